/*
 * Streams frames from a Video4Linux2 camera and turns them into RGBA. Open settles a format with
 * the driver, maps the driver's buffers, queues them and starts the stream; Read then takes out
 * one filled buffer, converts it and queues it again. The format, size and stride that SetFormat
 * keeps from the driver's answer are the ones Read converts by. Close undoes as much as Open got
 * done, so Open also uses it on its failure paths. Probe works on a descriptor of its own and
 * leaves no device open.
 */
#include "Kav_LinuxV4L2Capture.h"

#include "Kav_LinuxJPEG.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Kav
{

namespace
{

enum
{
	// Only a request: the driver may grant another number, and Open maps as many as it granted.
	// The size below is a wish too, and SetFormat keeps what the driver made of it.
	kBufferCount = 4,
	kPreferredWidth = 640,
	kPreferredHeight = 480
};

// Repeats a call that a signal interrupted. Other failures come back as a negative result with
// errno set, among them the EAGAIN that Read meets when no frame is ready.
int
Control(int device, unsigned long request, void* argument)
{
	int result;
	do {
		result = ioctl(device, request, argument);
	} while (result < 0 && errno == EINTR);
	return result;
}

// The node's own capabilities: a camera's second node (its metadata) shares
// the device's but captures no video.
bool
CanStream(const v4l2_capability& capability)
{
	// device_caps is filled in only when V4L2_CAP_DEVICE_CAPS is set; without the flag the
	// capabilities of the whole device are all there is to go by.
	uint32_t capabilities = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
	return (capabilities & V4L2_CAP_VIDEO_CAPTURE) && (capabilities & V4L2_CAP_STREAMING);
}

bool
ContainsNoCase(const std::string& text, const char* word)
{
	return strcasestr(text.c_str(), word) != nullptr;
}

// A camera built into the machine: the USB device above its interface is
// not removable, or the name says so.
bool
IsBuiltIn(const std::string& device, const std::string& name)
{
	if (ContainsNoCase(name, "integrated") || ContainsNoCase(name, "built-in") || ContainsNoCase(name, "front")) { return true; }
	size_t slash = device.rfind('/');
	std::string node = slash == std::string::npos ? device : device.substr(slash + 1);
	// "device" links to the USB interface, and the kernel follows the link before "..", which so
	// leads to the USB device's own directory. "/dev/video0" gives
	// "/sys/class/video4linux/video0/device/../removable".
	std::string path = "/sys/class/video4linux/" + node + "/device/../removable";
	char text[16] = { 0 };
	int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (file < 0) { return false; }
	ssize_t count = read(file, text, sizeof(text) - 1);
	close(file);
	// The file's text ends in a line break, so only the first five characters are compared. A
	// missing or shorter text counts as not built in.
	return count >= 5 && 0 == strncmp(text, "fixed", 5);
}

// Bright, strongly coloured pixels overshoot a byte: luma 235 with v at 112 gives a red of 434,
// which becomes 255 here instead of wrapping round to 178.
unsigned char
Clamp(int value)
{
	return (unsigned char)(value < 0 ? 0 : value > 255 ? 255
													   : value);
}

} // namespace

LinuxV4L2Capture::~LinuxV4L2Capture()
{
	Close();
}

bool
LinuxV4L2Capture::Open(const std::string& device)
{
	Close();
	// O_NONBLOCK makes taking out a buffer fail at once when none is filled; without it Read would
	// hold its caller until the next frame.
	fDevice = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (fDevice < 0) { return false; }

	v4l2_capability capability;
	memset(&capability, 0, sizeof(capability));
	bool canStream = Control(fDevice, VIDIOC_QUERYCAP, &capability) == 0 && CanStream(capability);
	if (!canStream || !(SetFormat(V4L2_PIX_FMT_YUYV) || SetFormat(V4L2_PIX_FMT_MJPEG)))
	{
		Close();
		return false;
	}

	v4l2_requestbuffers request;
	memset(&request, 0, sizeof(request));
	request.count = kBufferCount;
	request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
	request.memory = V4L2_MEMORY_MMAP;
	if (Control(fDevice, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
	{
		Close();
		return false;
	}
	// request.count now holds the number granted. Buffers are mapped in index order, so a buffer's
	// place in fBuffers is its index with the driver, which Read relies on.
	for (unsigned i = 0; i < request.count; ++i)
	{
		v4l2_buffer buffer;
		memset(&buffer, 0, sizeof(buffer));
		buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
		buffer.memory = V4L2_MEMORY_MMAP;
		buffer.index = i;
		if (Control(fDevice, VIDIOC_QUERYBUF, &buffer) < 0)
		{
			Close();
			return false;
		}
		void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fDevice, buffer.m.offset);
		if (start == MAP_FAILED)
		{
			Close();
			return false;
		}
		// Recorded before it is queued, so that Close unmaps it if the queueing fails.
		fBuffers.push_back(Buffer{ start, buffer.length });
		if (Control(fDevice, VIDIOC_QBUF, &buffer) < 0)
		{
			Close();
			return false;
		}
	}
	int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
	if (Control(fDevice, VIDIOC_STREAMON, &type) < 0)
	{
		Close();
		return false;
	}
	// Set only once the stream runs: until then Read gives nothing and Close skips stopping the
	// stream.
	fIsStreaming = true;
	return true;
}

bool
LinuxV4L2Capture::Probe(const std::string& device, std::string& name, bool& isFront)
{
	int file = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (file < 0) { return false; }
	v4l2_capability capability;
	memset(&capability, 0, sizeof(capability));
	bool isCamera = Control(file, VIDIOC_QUERYCAP, &capability) == 0 && CanStream(capability);
	bool hasFormat = false;
	v4l2_fmtdesc format;
	memset(&format, 0, sizeof(format));
	format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
	// The driver fills in one format for each index and fails past the last one, which ends the
	// loop; it ends sooner at the first format that can be read.
	for (; isCamera && !hasFormat && Control(file, VIDIOC_ENUM_FMT, &format) == 0; ++format.index)
	{
		hasFormat = format.pixelformat == V4L2_PIX_FMT_YUYV || format.pixelformat == V4L2_PIX_FMT_MJPEG;
	}
	close(file);
	if (!isCamera || !hasFormat) { return false; }
	// The name sits in a fixed-size array, so the length is bounded by the array and not by a
	// terminator alone.
	name.assign((const char*)capability.card, strnlen((const char*)capability.card, sizeof(capability.card)));
	isFront = IsBuiltIn(device, name);
	return true;
}

// Asks the driver for the format and stores the outcome only if it was taken, so a refused YUYV
// leaves the fields as they were for the MJPEG attempt.
bool
LinuxV4L2Capture::SetFormat(uint32_t pixelFormat)
{
	v4l2_format format;
	memset(&format, 0, sizeof(format));
	format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
	format.fmt.pix.width = kPreferredWidth;
	format.fmt.pix.height = kPreferredHeight;
	format.fmt.pix.pixelformat = pixelFormat;
	format.fmt.pix.field = V4L2_FIELD_NONE;
	// A driver answers a format it lacks with one it has.
	if (Control(fDevice, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != pixelFormat
		|| format.fmt.pix.width == 0 || format.fmt.pix.height == 0) { return false; }
	fPixelFormat = pixelFormat;
	fWidth = (int)format.fmt.pix.width;
	fHeight = (int)format.fmt.pix.height;
	// Without a row length from the driver, rows count as packed YUYV: 640 pixels make 1280 bytes.
	// ConvertFrame ignores the stride for MJPEG.
	fStride = format.fmt.pix.bytesperline ? format.fmt.pix.bytesperline : (size_t)fWidth * 2;
	return true;
}

void
LinuxV4L2Capture::Close()
{
	if (fDevice < 0) { return; }
	// The stream stops before the buffers are unmapped, and the descriptor goes last because
	// stopping needs it. With no device open nothing happens, so repeated calls do no harm.
	if (fIsStreaming)
	{
		int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
		Control(fDevice, VIDIOC_STREAMOFF, &type);
		fIsStreaming = false;
	}
	for (const Buffer& buffer : fBuffers) { munmap(buffer.start, buffer.length); }
	fBuffers.clear();
	close(fDevice);
	fDevice = -1;
}

bool
LinuxV4L2Capture::Read(std::vector<unsigned char>& rgba, int& width, int& height)
{
	if (!fIsStreaming) { return false; }
	v4l2_buffer buffer;
	memset(&buffer, 0, sizeof(buffer));
	buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
	buffer.memory = V4L2_MEMORY_MMAP;
	// Nothing new yet (EAGAIN) keeps the last frame on screen.
	if (Control(fDevice, VIDIOC_DQBUF, &buffer) < 0) { return false; }
	bool isRead = false;
	if (buffer.index < fBuffers.size())
	{
		const Buffer& mapped = fBuffers[buffer.index];
		// The byte count comes from the driver; held to the mapping's length, it cannot lead the
		// conversion past the mapped memory.
		size_t size = buffer.bytesused < mapped.length ? buffer.bytesused : mapped.length;
		width = fWidth;
		height = fHeight;
		isRead = ConvertFrame(fPixelFormat, static_cast<const unsigned char*>(mapped.start), size, fStride, rgba, width, height);
	}
	// Queued again even when the conversion failed, or the driver would run out of buffers to
	// fill. It must come after the conversion, as the driver may overwrite the buffer from here
	// on.
	Control(fDevice, VIDIOC_QBUF, &buffer);
	return isRead;
}

bool
LinuxV4L2Capture::ConvertFrame(
	uint32_t pixelFormat, const unsigned char* data, size_t size, size_t stride,
	std::vector<unsigned char>& rgba, int& width, int& height)
{
	if (pixelFormat == V4L2_PIX_FMT_YUYV)
	{
		// Rows may be padded, so the stride may exceed two bytes a pixel but not fall below. At
		// 640 x 480 with a stride of 1280, a frame under 614400 bytes is refused before rgba is
		// resized.
		if (width <= 0 || height <= 0 || stride < (size_t)width * 2 || size < stride * height) { return false; }
		rgba.resize((size_t)width * height * 4);
		ConvertYUYV(data, stride, width, height, rgba.data());
		return true;
	}
	if (pixelFormat != V4L2_PIX_FMT_MJPEG) { return false; }
	// A camera frame is never larger than this; a damaged header can claim more.
	const uint64_t kMaxPixels = 4096ull * 4096ull;
	uint32_t jpegWidth = 0;
	uint32_t jpegHeight = 0;
	char message[200];
	uint8_t* pixels = Kav_DecodeJPEGMemory(data, size, kMaxPixels, jpegWidth, jpegHeight, message, sizeof(message));
	if (!pixels) { return false; }
	// The decoded pixels are copied, four bytes each, and the decoder's buffer is freed here. The
	// picture's own size then replaces the one passed in.
	rgba.assign(pixels, pixels + (size_t)jpegWidth * jpegHeight * 4);
	free(pixels);
	width = (int)jpegWidth;
	height = (int)jpegHeight;
	return true;
}

void
LinuxV4L2Capture::ConvertYUYV(const unsigned char* yuyv, size_t stride, int width, int height, unsigned char* rgba)
{
	for (int y = 0; y < height; ++y)
	{
		const unsigned char* in = yuyv + (size_t)y * stride;
		unsigned char* out = rgba + (size_t)y * width * 4;
		for (int x = 0; x + 1 < width; x += 2, in += 4, out += 8)
		{
			// Four bytes hold luma, u, luma, v: both pixels of the pair share u and v, which are
			// stored with 128 as zero.
			int u = in[1] - 128;
			int v = in[3] - 128;
			for (int k = 0; k < 2; ++k)
			{
				// Fixed point with 8 fraction bits: 298 / 256 stretches luma 16..235 to 0..255,
				// and the 128 added below rounds before the shift. Without colour, luma 235 gives
				// 298 * 219 + 128 = 65390, which shifts down to 255; luma 16 gives 0.
				int c = 298 * (in[k * 2] - 16);
				out[k * 4 + 0] = Clamp((c + 409 * v + 128) >> 8);
				out[k * 4 + 1] = Clamp((c - 100 * u - 208 * v + 128) >> 8);
				out[k * 4 + 2] = Clamp((c + 516 * u + 128) >> 8);
				out[k * 4 + 3] = 255;
			}
		}
	}
}

} // namespace Kav
