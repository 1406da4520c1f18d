#ifndef Kav_MVideoEncoder_H
#define Kav_MVideoEncoder_H

#include <string>

namespace Kav
{

// Writes a video file from pictures as they come (the camera picker's
// recordings). Times are seconds from the start of the recording.
class MVideoEncoder
{
	public:
		enum Quality
		{
			kLow = 0,
			kMedium = 1,
			kHigh = 2
		};

		struct Settings
		{
				// The file's picture size; odd sizes lose their last column or row.
				int width;
				int height;
				Quality quality;
		};

	public:
		virtual ~MVideoEncoder() {}

	public:
		// Starts the file; its extension picks the container. False with a
		// message when it cannot be written.
		virtual bool Open(const char* path, const Settings& settings, std::string& error) = 0;
		// A picture (RGBA, rows top first, any size: it is scaled to the
		// file's) shown from that time on. One not later than the last is
		// dropped. False with a message when it cannot be written.
		virtual bool Add(const unsigned char* rgba, int width, int height, double seconds, std::string& error) = 0;
		// Ends the file at that time, the last picture shown until then. False
		// with a message when the file could not be finished.
		virtual bool Finish(double seconds, std::string& error) = 0;
};

} // namespace Kav

#endif
