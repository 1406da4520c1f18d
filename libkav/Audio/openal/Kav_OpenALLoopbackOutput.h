#ifndef Kav_OpenALLoopbackOutput_H
#define Kav_OpenALLoopbackOutput_H

#include "Kav_OpenALMixerOutput.h"

namespace Kav
{

// An OpenAL loopback device: the mix is only computed, never heard. Rendered
// by the caller through Mixer::Render, so that a run is exactly reproducible;
// or, silent, by the mixer's thread in real time.
class OpenALLoopbackOutput : public OpenALMixerOutput
{
	public:
		OpenALLoopbackOutput(bool isSilent = false) :
			fIsSilent(isSilent) {}

	public:
		virtual bool Open(int frequency, bool tryDevice) override { return OpenLoopback(frequency); }
		virtual Output GetKind() const override { return fIsSilent ? kSilentOutput : kLoopbackOutput; }
		virtual bool WantsDevice() const override { return false; }

	private:
		bool fIsSilent;
};

} // namespace Kav

#endif
