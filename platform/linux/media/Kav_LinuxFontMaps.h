#ifndef Kav_LinuxFontMaps_H
#define Kav_LinuxFontMaps_H

#include <chrono>

typedef struct _PangoFontMap PangoFontMap;

namespace Kav
{

// The Pango font maps text is laid out with. Pango keeps one map per thread
// (the game's, the replay's), and each map holds the fonts, and through them
// Cairo's scaled fonts, it loaded. The maps in use are counted until Pango
// finalizes them: the caches of Cairo and fontconfig can be emptied only once
// none is left. Pango's matching and sorting threads hold a reference to the
// map they work for until their very last step, also before they first run,
// so a map that is gone has no such thread working for it any more.
//
// A map keeps the faces it first saw, and may only be touched on its own
// thread: font files added later reach each map the next time its thread
// asks for it.
class LinuxFontMaps
{
	public:
		// The calling thread's map, counted from its first use and told of the
		// font files added since it last asked. Fontconfig's set-up, which the
		// first map starts on a thread of Pango's, is over when it returns.
		static PangoFontMap* ForThisThread();

		// After a font file was added to fontconfig's faces, on any thread.
		static void FontFilesAdded();

		// Lets the calling thread's map go and waits at most timeout until
		// every counted map is finalized; false when some map is still in use.
		static bool ReleaseAll(std::chrono::milliseconds timeout);
};

} // namespace Kav

#endif
