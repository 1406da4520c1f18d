// The pickers' process-wide state: the provider shown (at most one of
// sShownImage and sShownVideo), with its file list while the window shows
// one, or its camera picker (sCamera) when it asked for the camera; all null
// while no picker waits.
#include "Kav_LinuxMediaPicker.h"

#include "Kav_BufferBitmap.h"
#include "Kav_LinuxCamera.h"
#include "Kav_LinuxCameraPicker.h"
#include "Kav_LinuxFileBitmap.h"
#include "Kav_LinuxPickerList.h"
#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_String.h"
#include "Kav_Time.h"
#include "Kav_TouchEvent.h"

#include <SDL.h>
#include <glib.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace Kav
{

namespace
{

LinuxImageProvider* sShownImage = nullptr;
LinuxVideoProvider* sShownVideo = nullptr;
LinuxPickerList* sList = nullptr;
// The shown picker's camera, when it is a camera picker. Like the list it is
// left alone at the process's exit: its view lives on the display.
LinuxCameraPicker* sCamera = nullptr;

void
HideList()
{
	delete sList;
	sList = nullptr;
}

// The picker goes away; the providers it answered stay.
void
Dismiss()
{
	sShownImage = nullptr;
	sShownVideo = nullptr;
	HideList();
	delete sCamera;
	sCamera = nullptr;
}

bool
IsCameraSource(int source)
{
	return source == PlatformImageProvider::kCamera && LinuxCamera::IsAvailable();
}

} // namespace

// Images

LinuxImageProvider::LinuxImageProvider(const LuaStateHandle& handle, Kav_Allocator* allocator) :
	Super(handle),
	fAllocator(allocator)
{
}

LinuxImageProvider::~LinuxImageProvider()
{
	LinuxMediaPicker::Forget(this);
}

bool
LinuxImageProvider::IsSourceAvailable(int source) const
{
	if (source == kCamera) { return LinuxCamera::IsAvailable(); }
	return source >= 0 && source < kNumSources;
}

bool
LinuxImageProvider::HasAccessToSource(int source) const
{
	return IsSourceAvailable(source);
}

void
LinuxImageProvider::Show(int source, const char* destinationPath, lua_State* L)
{
	fDestination = destinationPath ? destinationPath : "";
	if (!IsSourceAvailable(source))
	{
		EndSession();
		return;
	}
	std::unique_ptr<LinuxCameraPicker> camera;
	if (IsCameraSource(source))
	{
		LinuxCameraPicker::Settings settings = { false, 0, 0, std::string() };
		camera.reset(new LinuxCameraPicker(settings));
	}
	LinuxMediaPicker::SetShown(this, nullptr, std::move(camera));
}

void
LinuxImageProvider::Answer(const std::string& path)
{
	if (path.empty())
	{
		Complete(nullptr);
		return;
	}
	LinuxFileBitmap* bitmap = new LinuxFileBitmap(path.c_str(), false, LinuxFileBitmap::Limits());
	if (!bitmap->GetBits(fAllocator))
	{
		OrvaneLuaError(GetLuaState(), "the picked photo '%s' could not be read", path.c_str());
		delete bitmap;
		bitmap = nullptr;
	}
	else
	{
		bitmap->FreeBits();
	}
	Complete(bitmap);
}

void
LinuxImageProvider::AnswerPicture(const unsigned char* rgba, int width, int height)
{
	BufferBitmap* bitmap = new BufferBitmap(fAllocator, (uint32_t)width, (uint32_t)height, PlatformBitmap::kRGBA, PlatformBitmap::kUp);
	void* bits = bitmap->GetBits(fAllocator);
	if (!bits)
	{
		OrvaneLuaError(GetLuaState(), "the camera's picture could not be kept");
		delete bitmap;
		Complete(nullptr);
		return;
	}
	memcpy(bits, rgba, (size_t)width * height * 4);
	Complete(bitmap);
}

void
LinuxImageProvider::Complete(PlatformBitmap* bitmap)
{
	Result result = { nullptr, bitmap != nullptr };
	if (bitmap && !fDestination.empty())
	{
		// The destination's extension picks the format, in any case; another
		// extension writes nothing, but the photo was still picked.
		const char* destination = fDestination.c_str();
		bool isPNG = Kav_StringEndsWithNoCase(destination, "png");
		bool isJPEG = Kav_StringEndsWithNoCase(destination, "jpg") || Kav_StringEndsWithNoCase(destination, "jpeg");
		if ((isPNG || isJPEG) && !LinuxFileBitmap::Save(*bitmap, destination, 1.0f, fAllocator))
		{
			OrvaneLuaError(GetLuaState(), "the picked photo could not be written to '%s'", destination);
		}
		delete bitmap;
	}
	else
	{
		result.bitmap = bitmap;
	}
	fDestination.clear();
	DispatchCompletion(AddProperties, &result);
	delete result.bitmap;
}

// Videos

LinuxVideoProvider::LinuxVideoProvider(const LuaStateHandle& handle, const std::string& folder) :
	Super(handle),
	fFolder(folder)
{
}

LinuxVideoProvider::~LinuxVideoProvider()
{
	LinuxMediaPicker::Forget(this);
}

bool
LinuxVideoProvider::IsSourceAvailable(int source) const
{
	if (source == PlatformImageProvider::kCamera) { return LinuxCamera::IsAvailable(); }
	return source >= 0 && source < PlatformImageProvider::kNumSources;
}

void
LinuxVideoProvider::Show(int source, lua_State* L, int maxDuration, int quality)
{
	if (!IsSourceAvailable(source))
	{
		EndSession();
		return;
	}
	std::unique_ptr<LinuxCameraPicker> camera;
	if (IsCameraSource(source))
	{
		LinuxCameraPicker::Settings settings = { true, maxDuration, quality, fFolder };
		camera.reset(new LinuxCameraPicker(settings));
	}
	LinuxMediaPicker::SetShown(nullptr, this, std::move(camera));
}

void
LinuxVideoProvider::Answer(const std::string& path, double seconds)
{
	Result result = { nullptr, 0, 0 };
	std::string url;
	struct stat info;
	char absolute[PATH_MAX];
	if (!path.empty() && 0 == stat(path.c_str(), &info) && realpath(path.c_str(), absolute))
	{
		url = std::string("file://") + absolute;
		result.url = url.c_str();
		result.fileSize = (int64_t)info.st_size;
		// Whole seconds, as a 2.9 second video lasts 2.
		result.duration = seconds > 0.0 && seconds < (double)INT_MAX ? (int)seconds : 0;
	}
	else if (!path.empty())
	{
		OrvaneLuaError(GetLuaState(), "the picked video '%s' does not exist", path.c_str());
	}
	DispatchCompletion(AddProperties, &result);
}

// The shown picker

namespace
{

// The photo is the picture the camera shows now.
bool
TakePhoto(LinuxImageProvider* image, std::string& error)
{
	int width = 0;
	int height = 0;
	const unsigned char* picture = sCamera->GetPicture(width, height);
	if (!picture)
	{
		error = "the camera has given no picture yet";
		return false;
	}
	// The provider's listener may show the picker again: the picture is
	// copied out before the picker goes.
	std::vector<unsigned char> photo(picture, picture + (size_t)width * height * 4);
	Dismiss();
	image->AnswerPicture(photo.data(), width, height);
	return true;
}

// A recording that cannot start ends the picker as a cancel would.
bool
StartVideo(LinuxVideoProvider* video, uint64_t now, std::string& error)
{
	int width = 0;
	int height = 0;
	if (!sCamera->GetPicture(width, height))
	{
		error = "the camera has given no picture yet";
		return false;
	}
	if (sCamera->StartRecording(now, error)) { return true; }
	Kav_Log("WARNING: the camera cannot record a video: %s", error.c_str());
	Dismiss();
	video->Answer(std::string());
	return true;
}

void
EndVideo(LinuxVideoProvider* video, uint64_t now)
{
	std::string path;
	double seconds = 0.0;
	std::string failure;
	bool isRecorded = sCamera->FinishRecording(now, path, seconds, failure);
	Dismiss();
	if (!isRecorded) { Kav_Log("WARNING: the video could not be recorded: %s", failure.c_str()); }
	video->Answer(isRecorded ? path : std::string(), seconds);
}

// The camera's shutter: a photo is taken at once; a video starts recording,
// and ends at the next press.
bool
PressShutter(std::string& error)
{
	if (!sCamera)
	{
		error = sShownImage || sShownVideo ? "the picker shown is not the camera" : "no picker is shown";
		return false;
	}
	uint64_t now = Kav_GetAbsoluteTime();
	if (sShownImage) { return TakePhoto(sShownImage, error); }
	if (!sCamera->IsRecording()) { return StartVideo(sShownVideo, now, error); }
	EndVideo(sShownVideo, now);
	return true;
}

} // namespace

bool
LinuxMediaPicker::Answer(const std::string& answer, std::string& error)
{
	if (answer == "shutter") { return PressShutter(error); }
	std::string path = answer == "cancel" ? std::string() : answer;
	LinuxImageProvider* image = sShownImage;
	LinuxVideoProvider* video = sShownVideo;
	Dismiss();
	if (image) { image->Answer(path); }
	else if (video) { video->Answer(path); }
	else
	{
		error = "no picker is shown";
		return false;
	}
	return true;
}

void
LinuxMediaPicker::SetShown(LinuxImageProvider* image, LinuxVideoProvider* video, std::unique_ptr<LinuxCameraPicker> camera)
{
	// Shown again before it answered, the picker stays as it was (the camera
	// with its recording).
	bool isSame = image == sShownImage && video == sShownVideo;
	if (isSame && (camera != nullptr) == (sCamera != nullptr)) { return; }
	Dismiss();
	sShownImage = image;
	sShownVideo = video;
	sCamera = camera.release();
}

void
LinuxMediaPicker::Forget(const void* provider)
{
	if (provider == sShownImage || provider == sShownVideo) { Dismiss(); }
}

bool
LinuxMediaPicker::WantsCamera()
{
	return sCamera != nullptr;
}

void
LinuxMediaPicker::UpdateCamera(const LinuxCamera& camera)
{
	if (!sCamera || !sCamera->Update(camera, Kav_GetAbsoluteTime())) { return; }
	// The recording reached its longest duration (or failed): it ends as a
	// press of the shutter ends it.
	std::string error;
	PressShutter(error);
}

void
LinuxMediaPicker::UpdateList(Display* display, const std::string& libraryFolder, bool showsList)
{
	bool isShown = (sShownImage || sShownVideo) && showsList && display;
	if (!isShown)
	{
		HideList();
		if (sCamera) { sCamera->Hide(); }
		return;
	}
	if (sCamera)
	{
		sCamera->Show(*display);
		return;
	}
	if (sList) { return; }
	bool isVideo = sShownVideo != nullptr;
	const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
	const char* videos = g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS);
	std::vector<std::string> folders = { libraryFolder, pictures ? pictures : "" };
	if (isVideo) { folders.push_back(videos ? videos : ""); }
	static const std::vector<std::string> kImages = { ".png", ".jpg", ".jpeg" };
	static const std::vector<std::string> kVideos = { ".mp4", ".m4v", ".mov", ".mkv", ".webm", ".avi" };
	std::vector<std::string> files = LinuxPickerList::FindFiles(folders, isVideo ? kVideos : kImages);
	const char* title = isVideo ? "Choose a video" : "Choose a photo";
	sList = new LinuxPickerList(*display, title, files);
	// From here on the list takes the window's clicks.
	Kav_Log("The window shows the list \"%s\" (%zu files)", title, files.size());
}

bool
LinuxMediaPicker::TakesTouch(int phase, float x, float y)
{
	std::string error;
	if (sCamera && sCamera->IsShown())
	{
		LinuxCameraView::Action action = sCamera->Touch(phase, x, y);
		if (action == LinuxCameraView::kShutter) { PressShutter(error); }
		else if (action == LinuxCameraView::kCancel) { Answer("cancel", error); }
		return true;
	}
	if (!sList) { return false; }
	std::string answer;
	if (sList->Touch(phase, x, y, answer)) { Answer(answer, error); }
	return true;
}

bool
LinuxMediaPicker::TakesWheel(int notches)
{
	if (!sList) { return false; }
	sList->Wheel(notches);
	return true;
}

bool
LinuxMediaPicker::TakesWindowEvent(const SDL_Event& event)
{
	if (!sCamera || !sCamera->IsShown()) { return false; }
	switch (event.type)
	{
		case SDL_KEYDOWN:
		{
			if (event.key.repeat) { return true; }
			SDL_Keycode key = event.key.keysym.sym;
			std::string error;
			if (key == SDLK_RETURN || key == SDLK_KP_ENTER) { PressShutter(error); }
			else if (key == SDLK_ESCAPE) { Answer("cancel", error); }
			return true;
		}
		case SDL_KEYUP:
		case SDL_TEXTINPUT:
		case SDL_TEXTEDITING:
			return true;
		default:
			return false;
	}
}

} // namespace Kav
