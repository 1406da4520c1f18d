/*
 * Gives a recorder its starting state: idle, at 44100 Hz, with the file path empty unless one was
 * passed.
 */
#include "Kav_PlatformAudioRecorder.h"

namespace Kav
{

PlatformAudioRecorder::PlatformAudioRecorder(const LuaStateHandle& handle, Kav_Allocator* allocator, const char* filePath) :
	Super(handle, false),
	fFilePath(allocator),
	fAllocator(allocator),
	fIsRecording(false),
	fSampleRate(kDefaultSampleRate)
{
	if (filePath)
	{
		fFilePath.Set(filePath);
	}
}

PlatformAudioRecorder::~PlatformAudioRecorder()
{
}

} // namespace Kav
