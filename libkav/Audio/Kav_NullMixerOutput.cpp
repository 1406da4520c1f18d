#include "Kav_NullMixerOutput.h"

#include <string.h>

namespace Kav
{

void
NullMixerOutput::Render(float* buffer, int frames)
{
	if (buffer && frames > 0) { memset(buffer, 0, sizeof(float) * 2 * frames); }
}

void
NullMixerOutput::RestoreListener(const std::vector<float>& values)
{
	if (!values.empty()) { fMasterGain = values[0]; }
}

// Sources and buffers are told apart by name only: one counter serves both.
void
NullMixerOutput::Name(int count, unsigned* names)
{
	for (int i = 0; i < count; ++i) { names[i] = fNextName++; }
}

} // namespace Kav
