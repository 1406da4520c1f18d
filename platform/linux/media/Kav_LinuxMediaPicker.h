#ifndef Kav_LinuxMediaPicker_H
#define Kav_LinuxMediaPicker_H

#include "Kav_Allocator.h"
#include "Kav_LinuxTouchTaker.h"
#include "Kav_PlatformImageProvider.h"
#include "Kav_PlatformVideoProvider.h"

#include <memory>
#include <string>

union SDL_Event;

namespace Kav
{

class Display;
class LinuxCamera;
class LinuxCameraPicker;

// The photo and video pickers of the media library. Linux has no system
// picker: the one shown waits for its answer, which a headless run gives
// through the feed ("mediaPicker": a file, "cancel", or for the camera
// "shutter"). The camera source, when there is a camera, shows the camera
// (LinuxCameraPicker); the other sources a list of files.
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
		// The camera's picture (RGBA, rows top first) is the photo.
		void AnswerPicture(const unsigned char* rgba, int width, int height);

	private:
		// Takes the bitmap (null: cancelled) to the destination or the event.
		void Complete(PlatformBitmap* bitmap);

	private:
		Kav_Allocator* fAllocator;
		std::string fDestination;
};

class LinuxVideoProvider : public PlatformVideoProvider
{
	public:
		typedef PlatformVideoProvider Super;

	public:
		// Recordings from the camera go to the folder.
		LinuxVideoProvider(const LuaStateHandle& handle, const std::string& folder);
		virtual ~LinuxVideoProvider();

	public:
		virtual bool IsSourceAvailable(int source) const override;
		virtual void Show(int source, lua_State* L, int maxDuration, int quality) override;

		// An empty path cancels; seconds is the video's length when known.
		void Answer(const std::string& path, double seconds = 0.0);

	private:
		std::string fFolder;
};

// The picker on screen, if any. In a window whose run the feed does not
// answer, it shows as a list of the files in the photo library (the
// sandbox's Pictures folder) and the user's Pictures (and, for videos,
// Videos) folder, drawn by the engine; a long list scrolls. A camera picker
// shows the camera instead, with its shutter (or Return) and "Cancel" (or
// Escape).
// The pickers' state is one per process: the provider shown, and with the
// camera its LinuxCameraPicker; an instance is the touch taker the platform
// adds for the list and the camera.
class LinuxMediaPicker : public LinuxTouchTaker
{
	public:
		// "cancel", "shutter" (the camera's) or a file. False with a message
		// when no picker is shown or it cannot take the answer.
		static bool Answer(const std::string& answer, std::string& error);

		// camera (null for a list of files) is the picker's from now on; a
		// provider shown again while its camera picker waits keeps that one.
		static void SetShown(LinuxImageProvider* image, LinuxVideoProvider* video,
			std::unique_ptr<LinuxCameraPicker> camera);
		static void Forget(const void* provider);

		// Whether a camera picker waits: the camera runs for it.
		static bool WantsCamera();
		// Once per frame, after the camera's update: the camera picker takes
		// the new picture, and a recording that reached its longest duration
		// ends.
		static void UpdateCamera(const LinuxCamera& camera);
		// While the camera is shown in the window it takes the keys: Return
		// takes the picture, Escape cancels.
		static bool TakesWindowEvent(const SDL_Event& event);

		// Once per frame: shows the list or the camera of the picker waiting
		// (when showsList) on the display's overlay. Null takes it away, as the
		// host does before the display goes.
		static void UpdateList(Display* display, const std::string& libraryFolder, bool showsList);
		// While the list or the camera is shown it takes every touch; a finger
		// lifted on a row or control answers the picker.
		static bool TakesTouch(int phase, float x, float y);
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) override { return TakesTouch(phase, x, y); }
		// While the list is shown it takes the mouse wheel, which scrolls it.
		static bool TakesWheel(int notches);
};

} // namespace Kav

#endif
