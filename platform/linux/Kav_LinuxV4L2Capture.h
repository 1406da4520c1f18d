#ifndef Kav_LinuxV4L2Capture_H
#define Kav_LinuxV4L2Capture_H

#include <stddef.h>

#include <string>
#include <vector>

namespace Kav
{

// A camera through Video4Linux2: YUYV frames streamed through mapped
// buffers, read without waiting and turned into RGBA. Only devices that give
// YUYV are used; the camera class stands in with its pattern otherwise.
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

		// Whether the device exists and can capture video; opens nothing for
		// long.
		static bool CanOpen(const std::string& device);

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
		int fDevice = -1;
		int fWidth = 0;
		int fHeight = 0;
		size_t fStride = 0;
		std::vector<Buffer> fBuffers;
		bool fIsStreaming = false;
};

} // namespace Kav

#endif
