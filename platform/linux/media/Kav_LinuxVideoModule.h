#ifndef Kav_LinuxVideoModule_H
#define Kav_LinuxVideoModule_H

namespace Kav
{

class MVideoEncoder;
class MVideoSource;

// Video decoding and encoding (FFmpeg's libraries and the codecs they bring)
// is a module beside the executable, opened when a game first plays or
// records a video, so every other run starts without it.
class LinuxVideoModule
{
	public:
		// A decoder from the module, or, when the module cannot load, a source
		// that opens nothing (the view then reports its load as failed).
		static MVideoSource* NewSource();
		// An encoder from the module; null when the module cannot load.
		static MVideoEncoder* NewEncoder();
};

} // namespace Kav

#endif
