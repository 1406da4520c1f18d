#ifndef Kav_LinuxV4L2Capture_H
#define Kav_LinuxV4L2Capture_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace Kav
{

// A camera through Video4Linux2: YUYV or MJPEG frames (the two formats USB
// cameras give) streamed through mapped buffers, read without waiting and
// turned into RGBA. YUYV is taken when the camera offers both: it needs no
// decoding.
class LinuxV4L2Capture
{
	public:
		LinuxV4L2Capture() = default;
		~LinuxV4L2Capture();

		LinuxV4L2Capture(const LinuxV4L2Capture&) = delete;
		LinuxV4L2Capture& operator=(const LinuxV4L2Capture&) = delete;

	public:
		// Opens the device (e.g. "/dev/video0") and starts streaming.
		bool Open(const std::string& device);
		void Close();
		bool IsOpen() const { return fDevice >= 0; }

		// Whether the device is a camera we can read: it captures video by
		// streaming, in YUYV or MJPEG. Gives its name and whether it faces the
		// user (built into the machine). Opens it only for the asking.
		static bool Probe(const std::string& device, std::string& name, bool& isFront);

		// A frame as the device gives it into RGBA: YUYV (4 bytes for 2
		// pixels, rows stride bytes apart, width x height) or a JPEG picture,
		// whose own size wins. False, with rgba untouched, for a short or
		// damaged frame.
		static bool ConvertFrame(
			uint32_t pixelFormat, const unsigned char* data, size_t size, size_t stride,
			std::vector<unsigned char>& rgba, int& width, int& height);

		// A new frame into rgba (width x height, rows top first); false when
		// none has come since the last call.
		bool Read(std::vector<unsigned char>& rgba, int& width, int& height);

		// YUYV (4 bytes for 2 pixels) to RGBA, BT.601 limited range.
		static void ConvertYUYV(const unsigned char* yuyv, size_t stride, int width, int height, unsigned char* rgba);

	private:
		struct Buffer
		{
				void* start;
				size_t length;
		};

	private:
		bool SetFormat(uint32_t pixelFormat);

	private:
		int fDevice = -1;
		uint32_t fPixelFormat = 0;
		int fWidth = 0;
		int fHeight = 0;
		size_t fStride = 0;
		std::vector<Buffer> fBuffers;
		bool fIsStreaming = false;
};

} // namespace Kav

#endif
