/*
 * Looks up the video module's two factory functions by name and calls them to make a decoder or an
 * encoder. When a lookup yields nothing, playback gets a source whose Open fails, while NewEncoder
 * returns null, which its caller must check.
 */
#include "Kav_LinuxVideoModule.h"

#include "Kav_LinuxPlatform.h"
#include "Kav_MVideoEncoder.h"
#include "Kav_MVideoSource.h"

#include <math.h>

namespace Kav
{

namespace
{

class UnavailableVideoSource : public MVideoSource
{
	public:
		virtual bool Open(const char*, bool) override { return false; }
		virtual bool IsOpen() const override { return false; }
		virtual void Play() override {}
		virtual void Pause() override {}
		virtual bool IsPaused() const override { return true; }
		virtual void Seek(double) override {}
		// NaN fails every ordered comparison, so a test such as total > 0 is false for this
		// source.
		virtual double GetCurrentTime() const override { return NAN; }
		virtual double GetTotalTime() const override { return NAN; }
		virtual void SetMuted(bool) override {}
		virtual bool Advance(double) override { return false; }
		virtual const unsigned char* GetPicture(int&, int&, unsigned&) const override { return nullptr; }
};

} // namespace

MVideoSource*
LinuxVideoModule::NewSource()
{
	typedef MVideoSource* (*Factory)();
	// Initialised once, on the first call: a failed lookup is kept as well, and later calls do not
	// try again.
	static Factory sFactory = reinterpret_cast<Factory>(
		LinuxPlatform::FindModuleEntry("orvane-video.so", "OrvaneVideoNewDecoder"));
	return sFactory ? sFactory() : new UnavailableVideoSource();
}

MVideoEncoder*
LinuxVideoModule::NewEncoder()
{
	typedef MVideoEncoder* (*Factory)();
	static Factory sFactory = reinterpret_cast<Factory>(
		LinuxPlatform::FindModuleEntry("orvane-video.so", "OrvaneVideoNewEncoder"));
	return sFactory ? sFactory() : nullptr;
}

} // namespace Kav
