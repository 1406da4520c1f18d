#include "Kav_LinuxMediaPicker.h"

#include "Kav_LinuxCamera.h"
#include "Kav_LinuxFileBitmap.h"
#include "Kav_LinuxPickerList.h"
#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_TouchEvent.h"
#include "Kav_String.h"

#include <glib.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace Kav
{

namespace
{

LinuxImageProvider* sShownImage = nullptr;
LinuxVideoProvider* sShownVideo = nullptr;
LinuxPickerList* sList = nullptr;

void
HideList()
{
	delete sList;
	sList = nullptr;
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
	LinuxMediaPicker::SetShown(this, nullptr);
}

void
LinuxImageProvider::Answer(const std::string& path)
{
	Result result = { nullptr, false };
	if (!path.empty())
	{
		LinuxFileBitmap* bitmap = new LinuxFileBitmap(path.c_str(), false, LinuxFileBitmap::Limits());
		if (!bitmap->GetBits(fAllocator))
		{
			OrvaneLuaError(GetLuaState(), "the picked photo '%s' could not be read", path.c_str());
			delete bitmap;
		}
		else if (!fDestination.empty())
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
			result.completed = true;
		}
		else
		{
			bitmap->FreeBits();
			result.bitmap = bitmap;
			result.completed = true;
		}
	}
	fDestination.clear();
	DispatchCompletion(AddProperties, &result);
	delete result.bitmap;
}

// Videos

LinuxVideoProvider::LinuxVideoProvider(const LuaStateHandle& handle) :
	Super(handle)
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
	LinuxMediaPicker::SetShown(nullptr, this);
}

void
LinuxVideoProvider::Answer(const std::string& path)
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
	}
	else if (!path.empty())
	{
		OrvaneLuaError(GetLuaState(), "the picked video '%s' does not exist", path.c_str());
	}
	DispatchCompletion(AddProperties, &result);
}

// The shown picker

bool
LinuxMediaPicker::Answer(const std::string& answer, std::string& error)
{
	std::string path = answer == "cancel" ? std::string() : answer;
	LinuxImageProvider* image = sShownImage;
	LinuxVideoProvider* video = sShownVideo;
	sShownImage = nullptr;
	sShownVideo = nullptr;
	HideList();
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
LinuxMediaPicker::SetShown(LinuxImageProvider* image, LinuxVideoProvider* video)
{
	sShownImage = image;
	sShownVideo = video;
}

void
LinuxMediaPicker::Forget(const void* provider)
{
	if (provider == sShownImage) { sShownImage = nullptr; }
	if (provider == sShownVideo) { sShownVideo = nullptr; }
}

void
LinuxMediaPicker::UpdateList(Display* display, const std::string& libraryFolder, bool showsList)
{
	bool isShown = (sShownImage || sShownVideo) && showsList && display;
	if (!isShown)
	{
		HideList();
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
	if (!sList) { return false; }
	std::string answer;
	if (sList->Touch(phase, x, y, answer))
	{
		std::string error;
		Answer(answer, error);
	}
	return true;
}

bool
LinuxMediaPicker::TakesWheel(int notches)
{
	if (!sList) { return false; }
	sList->Wheel(notches);
	return true;
}

} // namespace Kav
