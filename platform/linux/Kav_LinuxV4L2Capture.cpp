/*
 * Streams YUYV pictures from a video device through kernel buffers mapped into the process, and
 * hands them out as RGBA. Open agrees on a format, maps and queues the buffers, then starts the
 * stream; Read takes one filled buffer, converts it and queues it again. A descriptor of -1 in
 * fDevice means closed, and Close releases whatever exists so far, so Open can call it from any
 * step that fails.
 */
#include "Kav_LinuxV4L2Capture.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Kav
{

namespace
{

// These are requests: the driver may grant another size or buffer count, so Open goes by the
// values it gets back.
enum { kBufferCount = 4, kPreferredWidth = 640, kPreferredHeight = 480 };

// A signal can interrupt an ioctl, and only that case is repeated. Other errors, EAGAIN among
// them, reach the caller with errno intact.
int Control(int device, unsigned long request, void* argument)
{
	int result;
	do { result = ioctl(device, request, argument); } while (result < 0 && errno == EINTR);
	return result;
}

// Bright or saturated samples leave the byte range: a luma of 255 with neutral chroma gives (298 *
// 239 + 128) >> 8 = 278, stored as 255.
unsigned char Clamp(int value)
{
	return (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value);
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
	fDevice = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (fDevice < 0) { return false; }

	v4l2_capability capability;
	memset(&capability, 0, sizeof(capability));
	bool canStream = Control(fDevice, VIDIOC_QUERYCAP, &capability) == 0
		&& (capability.capabilities & V4L2_CAP_VIDEO_CAPTURE) && (capability.capabilities & V4L2_CAP_STREAMING);
	v4l2_format format;
	memset(&format, 0, sizeof(format));
	format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
	format.fmt.pix.width = kPreferredWidth;
	format.fmt.pix.height = kPreferredHeight;
	format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
	format.fmt.pix.field = V4L2_FIELD_NONE;
	// VIDIOC_S_FMT can succeed and still replace the requested format with one the device prefers,
	// so the returned pixel format is checked too.
	if (!canStream || Control(fDevice, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV
		|| format.fmt.pix.width == 0 || format.fmt.pix.height == 0)
	{
		Close();
		return false;
	}
	fWidth = (int)format.fmt.pix.width;
	fHeight = (int)format.fmt.pix.height;
	// Rows may be padded, so the driver's stride wins. When it reports 0, rows count as packed at
	// 2 bytes a pixel: 1280 bytes for a width of 640.
	fStride = format.fmt.pix.bytesperline ? format.fmt.pix.bytesperline : (size_t)fWidth * 2;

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
		// Recorded before it is queued, so that Close also unmaps this buffer if queueing fails.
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
	fIsStreaming = true;
	return true;
}

bool
LinuxV4L2Capture::CanOpen(const std::string& device)
{
	int file = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (file < 0) { return false; }
	v4l2_capability capability;
	memset(&capability, 0, sizeof(capability));
	bool canCapture = Control(file, VIDIOC_QUERYCAP, &capability) == 0
		&& (capability.capabilities & V4L2_CAP_VIDEO_CAPTURE) && (capability.capabilities & V4L2_CAP_STREAMING);
	close(file);
	return canCapture;
}

void
LinuxV4L2Capture::Close()
{
	if (fDevice < 0) { return; }
	if (fIsStreaming)
	{
		int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
		Control(fDevice, VIDIOC_STREAMOFF, &type);
		fIsStreaming = false;
	}
	// The mappings go after streaming has stopped, when the driver no longer fills them.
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
	// A short frame is dropped and rgba stays untouched. With 480 rows of 1280 bytes, at least
	// 614400 bytes must have arrived.
	bool isWhole = buffer.index < fBuffers.size() && buffer.bytesused >= fStride * fHeight;
	if (isWhole)
	{
		rgba.resize((size_t)fWidth * fHeight * 4);
		ConvertYUYV(static_cast<const unsigned char*>(fBuffers[buffer.index].start), fStride, fWidth, fHeight, rgba.data());
		width = fWidth;
		height = fHeight;
	}
	// A rejected frame's buffer goes back as well; otherwise the driver would run out of buffers
	// to fill.
	Control(fDevice, VIDIOC_QBUF, &buffer);
	return isWhole;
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
			int u = in[1] - 128;
			int v = in[3] - 128;
			for (int k = 0; k < 2; ++k)
			{
				// Fixed point with 8 fraction bits, where adding 128 rounds. With neutral chroma,
				// luma 16 gives 0 and luma 235 gives (298 * 219 + 128) >> 8 = 255. Both pixels of
				// a pair share u and v.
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
