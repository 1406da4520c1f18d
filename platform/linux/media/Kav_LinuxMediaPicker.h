#ifndef Kav_LinuxMediaPicker_H
#define Kav_LinuxMediaPicker_H

#include "Kav_Allocator.h"
#include "Kav_LinuxTouchTaker.h"
#include "Kav_PlatformImageProvider.h"
#include "Kav_PlatformVideoProvider.h"

#include <string>

namespace Kav
{

class Display;

// The photo and video pickers of the media library. Linux has no system
// picker: the one shown waits for its answer, which a headless run gives
// through the feed ("mediaPicker": a file, or "cancel").
class LinuxImageProvider : public PlatformImageProvider
{
	public:
		typedef PlatformImageProvider Super;

	public:
		LinuxImageProvider(const LuaStateHandle& handle, Kav_Allocator* allocator);
		virtual ~LinuxImageProvider();

	public:
		virtual bool IsSourceAvailable(int source) const override;
		virtual bool HasAccessToSource(int source) const override;
		virtual void Show(int source, const char* destinationPath, lua_State* L) override;

		// An empty path cancels.
		void Answer(const std::string& path);

	private:
		Kav_Allocator* fAllocator;
		std::string fDestination;
};

class LinuxVideoProvider : public PlatformVideoProvider
{
	public:
		typedef PlatformVideoProvider Super;

	public:
		LinuxVideoProvider(const LuaStateHandle& handle);
		virtual ~LinuxVideoProvider();

	public:
		virtual bool IsSourceAvailable(int source) const override;
		virtual void Show(int source, lua_State* L, int maxDuration, int quality) override;

		void Answer(const std::string& path);
};

// The picker on screen, if any. In a window whose run the feed does not
// answer, it shows as a list of the files in the photo library (the
// sandbox's Pictures folder) and the user's Pictures (and, for videos,
// Videos) folder, drawn by the engine; a long list scrolls.
// The pickers' state is one per process; an instance is the touch taker the
// platform adds for the list.
class LinuxMediaPicker : public LinuxTouchTaker
{
	public:
		// False with a message when no picker is shown.
		static bool Answer(const std::string& answer, std::string& error);

		static void SetShown(LinuxImageProvider* image, LinuxVideoProvider* video);
		static void Forget(const void* provider);

		// Once per frame: shows the list of the picker waiting (when showsList)
		// on the display's overlay. Null takes the list away, as the host does
		// before the display goes.
		static void UpdateList(Display* display, const std::string& libraryFolder, bool showsList);
		// While the list is shown it takes every touch; a finger lifted on a
		// row answers the picker.
		static bool TakesTouch(int phase, float x, float y);
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) override { return TakesTouch(phase, x, y); }
		// While the list is shown it takes the mouse wheel, which scrolls it.
		static bool TakesWheel(int notches);
};

} // namespace Kav

#endif
