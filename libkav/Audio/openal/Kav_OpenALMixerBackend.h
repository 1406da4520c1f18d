#ifndef Kav_OpenALMixerBackend_H
#define Kav_OpenALMixerBackend_H

#include "Kav_MMixerBackend.h"

namespace Kav
{

// OpenAL behind the mixer: a device output (silent while there is no
// device) or a loopback one, and the "al" library over the mixer's context.
class OpenALMixerBackend : public MMixerBackend
{
	public:
		virtual std::unique_ptr<MMixerOutput> NewOutput(MMixerOutput::Output kind) override;
		virtual void OpenLibrary(lua_State* L) override;
};

} // namespace Kav

#endif
