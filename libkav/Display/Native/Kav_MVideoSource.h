#ifndef Kav_MVideoSource_H
#define Kav_MVideoSource_H

namespace Kav
{

// The platform's decoder behind a video view: it opens a file or URL and
// hands out pictures as the view's clock moves it on. Times are seconds from
// the start; they read as not a number while nothing is open.
class MVideoSource
{
	public:
		virtual ~MVideoSource() {}

	public:
		// False when the file or URL cannot be played; what was open is closed
		// either way. The first picture is there once this returns true.
		virtual bool Open(const char* path, bool isRemote) = 0;
		virtual bool IsOpen() const = 0;

		virtual void Play() = 0;
		virtual void Pause() = 0;
		virtual bool IsPaused() const = 0;
		virtual void Seek(double seconds) = 0;
		virtual double GetCurrentTime() const = 0;
		virtual double GetTotalTime() const = 0;
		virtual void SetMuted(bool muted) = 0;

		// Moves playback on by that much of the caller's clock; true when it
		// reached the end in this step (it then stands paused at the end).
		virtual bool Advance(double seconds) = 0;
		// The current picture, RGBA rows top first; serial changes with every
		// new picture. Null before the first.
		virtual const unsigned char* GetPicture(int& width, int& height, unsigned& serial) const = 0;
};

} // namespace Kav

#endif
