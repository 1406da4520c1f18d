#include "Kav_LinuxFont.h"
#include "Kav_LinuxFontMaps.h"
#include "Kav_LinuxTextBitmap.h"

#include "Kav_Log.h"
#include "Kav_RegularFile.h"
#include "Kav_String.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace Kav
{

namespace
{

// Pango refuses sizes it cannot scale; these bound what reaches it, while the
// font still answers the size it was given.
const float kMinPixelSize = 1.0f;
const float kMaxPixelSize = 10000.0f;

const char* const kFontFileSuffixes[] = { "", ".ttf", ".otf", ".ttc" };

struct PatternDeleter
{
		void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
typedef std::unique_ptr<FcPattern, PatternDeleter> PatternPtr;

struct FontSetDeleter
{
		void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
typedef std::unique_ptr<FcFontSet, FontSetDeleter> FontSetPtr;

// Reading fontconfig's configuration (its files, then the font caches they
// name) is the larger part of a game's first text. It is read ahead on a
// thread of its own from the platform's start, the system face resolved
// with it, and the first font call waits for that thread instead of reading
// a second copy. State: the thread is started at most once per process and
// joined, under the mutex, by the first font call (or at exit); the flag is
// set once that call is over, and no thread starts after it. Until then only
// that thread touches the system faces below.
struct AheadLoader
{
		std::mutex mutex;
		std::thread thread;
		std::atomic<bool> isJoined{ false };
};

// Never destroyed: joined from an exit handler.
AheadLoader&
GetAheadLoader()
{
	static AheadLoader* sLoader = new AheadLoader;
	return *sLoader;
}

void
JoinAheadLoader()
{
	AheadLoader& loader = GetAheadLoader();
	if (loader.isJoined.load(std::memory_order_acquire)) { return; }
	std::lock_guard<std::mutex> lock(loader.mutex);
	if (loader.thread.joinable()) { loader.thread.join(); }
	loader.isJoined.store(true, std::memory_order_release);
}

void
SetPixelSize(PangoFontDescription* description, float size)
{
	if (!(size >= kMinPixelSize)) { size = kMinPixelSize; }
	if (size > kMaxPixelSize) { size = kMaxPixelSize; }
	pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
}

std::string
GetPatternString(const FcPattern* pattern, const char* object)
{
	FcChar8* value = nullptr;
	if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) { return std::string(); }
	return (const char*)value;
}

// The face's own name: PostScript where the file has one, else its family.
std::string
FaceName(const FcPattern* face)
{
	std::string name = GetPatternString(face, FC_POSTSCRIPT_NAME);
	return name.empty() ? GetPatternString(face, FC_FAMILY) : name;
}

bool
HasFamily(const FcPattern* face, const char* family)
{
	FcChar8* value = nullptr;
	for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &value) == FcResultMatch; i++)
	{
		if (FcStrCmpIgnoreCase(value, (const FcChar8*)family) == 0) { return true; }
	}
	return false;
}

PangoStretch
StretchForWidth(int width)
{
	if (width <= 56) { return PANGO_STRETCH_ULTRA_CONDENSED; }
	if (width <= 69) { return PANGO_STRETCH_EXTRA_CONDENSED; }
	if (width <= 81) { return PANGO_STRETCH_CONDENSED; }
	if (width <= 93) { return PANGO_STRETCH_SEMI_CONDENSED; }
	if (width <= 106) { return PANGO_STRETCH_NORMAL; }
	if (width <= 119) { return PANGO_STRETCH_SEMI_EXPANDED; }
	if (width <= 137) { return PANGO_STRETCH_EXPANDED; }
	if (width <= 175) { return PANGO_STRETCH_EXTRA_EXPANDED; }
	return PANGO_STRETCH_ULTRA_EXPANDED;
}

// A description that makes Pango pick this face: its first family with its
// weight, slant and width.
PangoFontDescription*
NewDescriptionForFace(const FcPattern* face)
{
	PangoFontDescription* description = pango_font_description_new();
	std::string family = GetPatternString(face, FC_FAMILY);
	pango_font_description_set_family(description, family.empty() ? "Sans" : family.c_str());

	int value = 0;
	if (FcPatternGetInteger(face, FC_WEIGHT, 0, &value) == FcResultMatch)
	{
		pango_font_description_set_weight(description, (PangoWeight)FcWeightToOpenType(value));
	}
	if (FcPatternGetInteger(face, FC_SLANT, 0, &value) == FcResultMatch)
	{
		PangoStyle style = value == FC_SLANT_ITALIC ? PANGO_STYLE_ITALIC
			: value == FC_SLANT_OBLIQUE             ? PANGO_STYLE_OBLIQUE
													: PANGO_STYLE_NORMAL;
		pango_font_description_set_style(description, style);
	}
	if (FcPatternGetInteger(face, FC_WIDTH, 0, &value) == FcResultMatch)
	{
		pango_font_description_set_stretch(description, StretchForWidth(value));
	}
	return description;
}

LinuxFont*
NewFontForFace(const FcPattern* face, float size)
{
	PangoFontDescription* description = NewDescriptionForFace(face);
	LinuxFont* font = new LinuxFont(description, FaceName(face).c_str(), size);
	pango_font_description_free(description);
	return font;
}

PatternPtr
MatchPattern(FcPattern* pattern)
{
	FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	return PatternPtr(FcFontMatch(nullptr, pattern, &result));
}

// Matching alone would always answer: it falls back to some other family.
PatternPtr
MatchFamily(const char* family)
{
	PatternPtr pattern(FcPatternCreate());
	FcPatternAddString(pattern.get(), FC_FAMILY, (const FcChar8*)family);
	PatternPtr match = MatchPattern(pattern.get());
	if (!match || !HasFamily(match.get(), family)) { return PatternPtr(); }
	return match;
}

PatternPtr
ListFirstFace(const char* object, const char* value)
{
	PatternPtr pattern(FcPatternCreate());
	FcPatternAddString(pattern.get(), object, (const FcChar8*)value);
	FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_POSTSCRIPT_NAME, (char*)nullptr);
	FontSetPtr set(FcFontList(nullptr, pattern.get(), objects));
	FcObjectSetDestroy(objects);
	if (!set || set->nfont <= 0) { return PatternPtr(); }
	return PatternPtr(FcPatternDuplicate(set->fonts[0]));
}

// An installed (or registered) face by family, PostScript or full name.
PatternPtr
FindFace(const char* name)
{
	if (Kav_StringIsEmpty(name)) { return PatternPtr(); }

	PatternPtr face = MatchFamily(name);
	if (!face) { face = ListFirstFace(FC_POSTSCRIPT_NAME, name); }
	if (!face) { face = ListFirstFace(FC_FULLNAME, name); }
	return face;
}

// The name of the first face in a font file; empty when it holds none.
std::string
ScanFaceName(const std::string& path)
{
	FontSetPtr set(FcFontSetCreate());
	FcFileScan(set.get(), nullptr, nullptr, nullptr, (const FcChar8*)path.c_str(), FcTrue);
	return set->nfont > 0 ? FaceName(set->fonts[0]) : std::string();
}

// Resource font files: base path (directory and requested name) to the face
// found in the file, and the files already handed to fontconfig.
std::map<std::string, std::string>&
FaceNameCache()
{
	static std::map<std::string, std::string> sCache;
	return sCache;
}

std::set<std::string>&
RegisteredFiles()
{
	static std::set<std::string> sFiles;
	return sFiles;
}

// Fontconfig and Cairo open a font file by name, again whenever they need
// it, and cannot be handed a descriptor. A file the engine opened (and so
// knows is a regular file) goes to them by its descriptor's name, which
// opens that same file whatever later happens to the name in the game's
// folder. True when the file was added: the descriptor then stays open for
// the life of the process.
bool
RegisterFontFile(const std::string& path, const std::string& openedName, const char* requestedName)
{
	if (RegisteredFiles().count(path)) { return false; }

	if (!FcConfigAppFontAddFile(nullptr, (const FcChar8*)openedName.c_str()))
	{
		Kav_Log("Failed to register font: %s (%s)", requestedName, "the font file could not be added");
		return false;
	}
	RegisteredFiles().insert(path);
	// Pango's maps keep their own view of the installed faces until told.
	LinuxFontMaps::FontFilesAdded();
	return true;
}

bool&
AreFontCachesShared()
{
	static bool sIsShared = false;
	return sIsShared;
}

// Whether a thread Pango started (to load fontconfig, or to match and sort the
// faces of a font set) is still alive; GLib names them "[pango] ...", but only
// once they first run.
bool
HasFontThreads()
{
	DIR* tasks = opendir("/proc/self/task");
	if (!tasks) { return false; }
	bool found = false;
	while (struct dirent* entry = readdir(tasks))
	{
		if (entry->d_name[0] == '.') { continue; }
		std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
		FILE* file = fopen(path.c_str(), "r");
		if (!file) { continue; }
		char name[32] = { 0 };
		found = fgets(name, sizeof(name), file) && 0 == strncmp(name, "[pango]", 7);
		fclose(file);
		if (found) { break; }
	}
	closedir(tasks);
	return found;
}

// Pango's matching and sorting threads are detached: a sort can outlive the
// layout that asked for it and still be running, or ending, at exit, and the
// leak checker, which stops every thread to scan its stack, can crash on a
// thread that is unmapping its stack. They end on their own within moments:
// wait for them.
void
WaitForFontThreads()
{
	const int kMostWaits = 1000;
	const useconds_t kWait = 5000;
	for (int i = 0; i < kMostWaits && HasFontThreads(); i++) { usleep(kWait); }
}

// Cairo's and fontconfig's caches are emptied only once every font map is
// gone: a map holds the fonts, font sets and fontconfig patterns it matched,
// and a matching or sorting thread still to run (not named yet, so unseen by
// WaitForFontThreads) holds its map. Emptied under them, Cairo aborts on the
// fonts still alive and FcFini frees what the sort then reads. A map that is
// not let go in time keeps the caches as they are.
void
ReleaseFontCaches()
{
	JoinAheadLoader();
	const std::chrono::milliseconds kMostWait(5000);
	// Layouts hold fonts of the caches.
	LinuxTextBitmap::ReleaseKeptLayouts();
	bool isReleased = !AreFontCachesShared() && LinuxFontMaps::ReleaseAll(kMostWait);
	// Pango's threads still ending: with every map gone, each has named
	// itself, so none is missed.
	WaitForFontThreads();
	if (!isReleased) { return; }
	cairo_debug_reset_static_data();
	FcFini();
}

LinuxFont*
NewFontFromResources(const char* name, const char* directory, float size)
{
	std::string base = std::string(directory) + "/" + name;

	auto cached = FaceNameCache().find(base);
	if (cached != FaceNameCache().end())
	{
		PatternPtr face = FindFace(cached->second.c_str());
		if (face) { return NewFontForFace(face.get(), size); }
	}

	for (const char* suffix : kFontFileSuffixes)
	{
		std::string candidate = base + suffix;
		int fd = RegularFile::Open(candidate.c_str());
		if (fd < 0) { continue; }
		std::string opened = "/proc/self/fd/" + std::to_string(fd);

		std::string faceName = ScanFaceName(opened);
		PatternPtr face = faceName.empty() ? PatternPtr() : FindFace(faceName.c_str());
		bool isKept = false;
		if (!faceName.empty() && !face)
		{
			isKept = RegisterFontFile(candidate, opened, name);
			face = FindFace(faceName.c_str());
		}
		if (!isKept) { close(fd); }
		if (face)
		{
			FaceNameCache()[base] = faceName;
			return NewFontForFace(face.get(), size);
		}
	}
	return nullptr;
}

struct SystemFace
{
		PangoFontDescription* description;
		std::string name;
};

// Resolved once per kind: the desktop's sans-serif face.
const SystemFace&
GetSystemFace(int kind)
{
	static SystemFace sFaces[2] = {};

	bool isBold = kind == LinuxFont::kBoldSystemFont;
	SystemFace& face = sFaces[isBold ? 1 : 0];
	if (face.description) { return face; }

	PatternPtr pattern(FcPatternCreate());
	FcPatternAddString(pattern.get(), FC_FAMILY, (const FcChar8*)"sans-serif");
	FcPatternAddInteger(pattern.get(), FC_WEIGHT, isBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
	PatternPtr match = MatchPattern(pattern.get());
	face.description = match ? NewDescriptionForFace(match.get()) : pango_font_description_from_string("Sans");
	face.name = match ? FaceName(match.get()) : std::string("Sans");
	// The weight asked for, even where the family has no such face.
	pango_font_description_set_weight(face.description, isBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
	return face;
}

} // namespace

void
LinuxFont::LoadAhead()
{
	AheadLoader& loader = GetAheadLoader();
	std::lock_guard<std::mutex> lock(loader.mutex);
	if (loader.thread.joinable() || loader.isJoined.load()) { return; }
	// Joined at exit at the latest, before fontconfig could be emptied.
	atexit(JoinAheadLoader);
	loader.thread = std::thread([]
		{
			FcInit();
			GetSystemFace(kSystemFont); });
}

void
LinuxFont::WaitForLoadAhead()
{
	JoinAheadLoader();
}

void
LinuxFont::ShareFontCaches()
{
	AreFontCachesShared() = true;
}

void
LinuxFont::ReleaseFontCachesAtExit()
{
	static bool sIsRegistered = false;
	if (sIsRegistered) { return; }
	sIsRegistered = true;
	atexit(ReleaseFontCaches);
}

LinuxFont*
LinuxFont::NewSystemFont(int kind, float size)
{
	JoinAheadLoader();
	const SystemFace& face = GetSystemFace(kind);
	return new LinuxFont(face.description, face.name.c_str(), size);
}

LinuxFont*
LinuxFont::NewFont(const char* name, const char* directory, float size)
{
	if (!name) { return nullptr; }

	JoinAheadLoader();
	PatternPtr face = FindFace(name);
	if (face) { return NewFontForFace(face.get(), size); }

	if (directory && *name)
	{
		LinuxFont* font = NewFontFromResources(name, directory, size);
		if (font) { return font; }
	}

	Kav_Log("WARNING: The font (%s) could not be found. Using system font instead.\n", name);
	return NewSystemFont(kSystemFont, size);
}

std::vector<std::string>
LinuxFont::SystemFaceNames()
{
	JoinAheadLoader();
	std::vector<std::string> names;
	PatternPtr pattern(FcPatternCreate());
	FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, (char*)nullptr);
	FontSetPtr set(FcFontList(nullptr, pattern.get(), objects));
	FcObjectSetDestroy(objects);
	if (!set) { return names; }

	// By family, then by face, each face once.
	std::vector<std::pair<std::string, std::string>> faces;
	for (int i = 0; i < set->nfont; i++)
	{
		faces.emplace_back(GetPatternString(set->fonts[i], FC_FAMILY), FaceName(set->fonts[i]));
	}
	std::sort(faces.begin(), faces.end());
	faces.erase(std::unique(faces.begin(), faces.end()), faces.end());

	std::set<std::string> seen;
	for (const auto& face : faces)
	{
		if (face.second.empty() || !seen.insert(face.second).second) { continue; }
		names.push_back(face.second);
	}
	return names;
}

LinuxFont::LinuxFont(const PangoFontDescription* description, const char* name, float size) :
	fDescription(description ? pango_font_description_copy(description) : pango_font_description_new()),
	fName(name ? name : ""),
	fSize(size)
{
	SetPixelSize(fDescription, size);
}

LinuxFont::~LinuxFont()
{
	pango_font_description_free(fDescription);
}

PlatformFont*
LinuxFont::Clone(Kav_Allocator* allocator) const
{
	if (!allocator) { return nullptr; }
	return new LinuxFont(fDescription, fName.c_str(), fSize);
}

void
LinuxFont::SetSize(float size)
{
	if (size == fSize) { return; }
	fSize = size;
	SetPixelSize(fDescription, size);
}

} // namespace Kav
