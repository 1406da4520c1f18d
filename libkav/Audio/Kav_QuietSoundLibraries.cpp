#include "Kav_QuietSoundLibraries.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

namespace
{

extern "C" void
IgnoreAlsaError(const char*, int, const char*, int, const char*, ...)
{
}

// Set in the copy the OpenAL backend loads later (the same soname), kept for
// the process. No ALSA on the machine, nothing to quiet.
void
QuietAlsa()
{
	static bool sIsQuiet = false;
	if (sIsQuiet) { return; }
	sIsQuiet = true;
	typedef void (*ErrorHandler)(const char*, int, const char*, int, const char*, ...);
	typedef int (*SetErrorHandler)(ErrorHandler);
	void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
	SetErrorHandler set = alsa ? reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
	if (set) { set(IgnoreAlsaError); }
}

} // namespace

bool
QuietSoundLibraries::IsAudioDebug()
{
	const char* value = getenv("ORVANE_DEBUG_AUDIO");
	return value && *value && strcmp(value, "0") != 0;
}

QuietSoundLibraries::QuietSoundLibraries() :
	fDidSetLogLevel(false)
{
	if (IsAudioDebug()) { return; }
	QuietAlsa();
	fDidSetLogLevel = !getenv("ALSOFT_LOGLEVEL");
	if (fDidSetLogLevel) { setenv("ALSOFT_LOGLEVEL", "0", 1); }
}

QuietSoundLibraries::~QuietSoundLibraries()
{
	if (fDidSetLogLevel) { unsetenv("ALSOFT_LOGLEVEL"); }
}

} // namespace Kav
