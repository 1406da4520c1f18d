#ifndef Kav_LinuxFont_H
#define Kav_LinuxFont_H

#include "Kav_PlatformFont.h"

#include <string>
#include <vector>

struct lua_State;
typedef struct _PangoFontDescription PangoFontDescription;

namespace Kav
{

// A platform font over a Pango font description whose size is absolute: one
// unit of size is one pixel of the text bitmaps. Faces come from fontconfig,
// which also learns the font files of the game's resource directory.
class LinuxFont : public PlatformFont
{
	public:
		enum Kind
		{
			kSystemFont = 0,
			kBoldSystemFont = 1
		};

	public:
		// The system font; kind kBoldSystemFont is the bold face, any other
		// kind the regular one.
		static LinuxFont* NewSystemFont(int kind, float size);
		// The face named (family, PostScript or full name), else the first
		// font file in directory called name, name.ttf, name.otf or name.ttc,
		// else the system font with a warning. Null only for a null name.
		static LinuxFont* NewFont(const char* name, const char* directory, float size);
		// The name of every installed face, by family, then by face, each once.
		static std::vector<std::string> SystemFaceNames();
		// Stores SystemFaceNames() at 1, 2, 3... of the table at index;
		// returns how many.
		static int PushSystemFontNames(lua_State* L, int index);
		// Starts reading fontconfig's configuration on a thread of its own;
		// once per process, the later calls do nothing. Every font call
		// waits for it to end first.
		static void LoadAhead();
		// Returns once what LoadAhead started has ended (at once without it).
		static void WaitForLoadAhead();
		// Has the process release Pango's font map, Cairo's font caches and
		// fontconfig's state when it exits, so that the leak checker sees
		// only what the engine itself kept. Called once fonts may be used.
		static void ReleaseFontCachesAtExit();
		// Another toolkit in the process (GTK) holds fonts of the same caches:
		// they are left alone at exit.
		static void ShareFontCaches();

	public:
		// Copies description; name is the face's own (PostScript) name.
		LinuxFont(const PangoFontDescription* description, const char* name, float size);
		virtual ~LinuxFont();

	public:
		virtual PlatformFont* Clone(Kav_Allocator* allocator) const override;
		virtual const char* Name() const override { return fName.c_str(); }
		virtual void SetSize(float size) override;
		virtual float Size() const override { return fSize; }
		// The PangoFontDescription, sized in pixels.
		virtual void* NativeObject() const override { return fDescription; }

	public:
		const PangoFontDescription* GetDescription() const { return fDescription; }

	private:
		PangoFontDescription* fDescription;
		std::string fName;
		float fSize;
};

} // namespace Kav

#endif
