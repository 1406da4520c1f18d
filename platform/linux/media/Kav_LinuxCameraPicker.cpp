// The camera picker of media.capturePhoto and captureVideo.
//
// State kept across calls: the newest camera picture with its size, mirror
// and serial, the recording (its encoder, file, start and first error) and
// the view. Owner: the media picker, which holds the one picker that waits
// for the camera and deletes it when the picker goes away.
//
// Between calls: fFrame holds the newest picture once fHasFrame (empty
// before the first). While a recording runs fEncoder is open on fPath, a
// file that is deleted unless the recording finished; without a recording
// fPath is empty. fView exists while the picker is shown, and goes before
// the recording it shows.

#include "Kav_LinuxCameraPicker.h"

#include "Kav_LinuxCamera.h"
#include "Kav_LinuxVideoModule.h"
#include "Kav_Log.h"
#include "Kav_MVideoEncoder.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace Kav
{

namespace
{

const double kNanoseconds = 1e9;

double
SecondsSince(uint64_t start, uint64_t now)
{
	return now > start ? (double)(now - start) / kNanoseconds : 0.0;
}

// A name of its own in the folder, made by the system so that no other file
// is ever overwritten: the file exists, empty, when this returns true.
bool
MakeRecordingFile(const std::string& folder, std::string& path, std::string& error)
{
	std::string name = folder + "/video-XXXXXX.mp4";
	std::vector<char> chars(name.begin(), name.end());
	chars.push_back('\0');
	int file = mkstemps(chars.data(), 4);
	if (file < 0)
	{
		error = std::string("the video file could not be made: ") + strerror(errno);
		return false;
	}
	close(file);
	path = chars.data();
	return true;
}

} // namespace

LinuxCameraPicker::LinuxCameraPicker(const Settings& settings) :
	fSettings(settings),
	fWidth(0),
	fHeight(0),
	fIsMirrored(false),
	fSerial(0),
	fHasFrame(false),
	fRecordingStart(0)
{
}

LinuxCameraPicker::~LinuxCameraPicker()
{
	// The view goes before the recording it shows.
	fView.reset();
	DiscardRecording();
}

void
LinuxCameraPicker::DiscardRecording()
{
	if (!fEncoder) { return; }
	fEncoder.reset();
	unlink(fPath.c_str());
	fPath.clear();
	fRecordingError.clear();
}

bool
LinuxCameraPicker::Update(const LinuxCamera& camera, uint64_t now)
{
	int width = 0;
	int height = 0;
	unsigned serial = 0;
	const unsigned char* rgba = camera.GetFrame(width, height, serial);
	bool isNew = rgba && (!fHasFrame || serial != fSerial);
	if (isNew)
	{
		fFrame.assign(rgba, rgba + (size_t)width * height * 4);
		fWidth = width;
		fHeight = height;
		fSerial = serial;
		fHasFrame = true;
		fIsMirrored = camera.IsMirrored();
		if (fView) { fView->SetPicture(fFrame.data(), fWidth, fHeight, fIsMirrored); }
	}
	if (!fEncoder) { return false; }

	double seconds = SecondsSince(fRecordingStart, now);
	if (fView) { fView->SetRecording(RecordedSeconds(now)); }
	if (fSettings.maxDuration > 0 && seconds >= fSettings.maxDuration) { return true; }
	if (isNew && fRecordingError.empty())
	{
		std::string error;
		if (!fEncoder->Add(fFrame.data(), fWidth, fHeight, seconds, error)) { fRecordingError = error; }
	}
	return !fRecordingError.empty();
}

const unsigned char*
LinuxCameraPicker::GetPicture(int& width, int& height) const
{
	width = fWidth;
	height = fHeight;
	return fHasFrame ? fFrame.data() : nullptr;
}

void
LinuxCameraPicker::RecordingSize(int width, int height, int quality, int& outWidth, int& outHeight)
{
	static const int kBoxes[][2] = { { 192, 144 }, { 480, 360 } };
	double scale = 1.0;
	if (quality >= 0 && quality < 2 && width > 0 && height > 0)
	{
		// A portrait picture fits the box turned.
		bool isPortrait = height > width;
		double boxWidth = kBoxes[quality][isPortrait ? 1 : 0];
		double boxHeight = kBoxes[quality][isPortrait ? 0 : 1];
		double fit = boxWidth / width < boxHeight / height ? boxWidth / width : boxHeight / height;
		if (fit < 1.0) { scale = fit; }
	}
	outWidth = (int)(width * scale) & ~1;
	outHeight = (int)(height * scale) & ~1;
}

bool
LinuxCameraPicker::StartRecording(uint64_t now, std::string& error)
{
	if (fEncoder) { return true; }
	if (!fHasFrame)
	{
		error = "the camera has given no picture yet";
		return false;
	}
	std::unique_ptr<MVideoEncoder> encoder(LinuxVideoModule::NewEncoder());
	if (!encoder)
	{
		error = "video recording is not available";
		return false;
	}
	std::string path;
	if (!MakeRecordingFile(fSettings.folder, path, error)) { return false; }

	MVideoEncoder::Settings settings;
	RecordingSize(fWidth, fHeight, fSettings.quality, settings.width, settings.height);
	settings.quality = (MVideoEncoder::Quality)fSettings.quality;
	if (!encoder->Open(path.c_str(), settings, error) || !encoder->Add(fFrame.data(), fWidth, fHeight, 0.0, error))
	{
		unlink(path.c_str());
		return false;
	}
	fEncoder = std::move(encoder);
	fPath = path;
	fRecordingStart = now;
	fRecordingError.clear();
	if (fView)
	{
		fView->SetRecording(0.0);
		Kav_Log("The camera records a video");
	}
	return true;
}

double
LinuxCameraPicker::RecordedSeconds(uint64_t now) const
{
	double seconds = SecondsSince(fRecordingStart, now);
	bool isOver = fSettings.maxDuration > 0 && seconds > fSettings.maxDuration;
	return isOver ? (double)fSettings.maxDuration : seconds;
}

bool
LinuxCameraPicker::FinishRecording(uint64_t now, std::string& path, double& seconds, std::string& error)
{
	if (!fEncoder)
	{
		error = "the camera does not record";
		return false;
	}
	seconds = RecordedSeconds(now);
	bool isFinished = fRecordingError.empty() && fEncoder->Finish(seconds, error);
	if (!fRecordingError.empty()) { error = fRecordingError; }
	if (!isFinished)
	{
		DiscardRecording();
		return false;
	}
	fEncoder.reset();
	path = fPath;
	fPath.clear();
	if (fView) { fView->SetRecording(-1.0); }
	return true;
}

void
LinuxCameraPicker::Show(Display& display)
{
	if (fView) { return; }
	fView.reset(new LinuxCameraView(display, fSettings.isVideo));
	if (fHasFrame) { fView->SetPicture(fFrame.data(), fWidth, fHeight, fIsMirrored); }
	// From here on the view takes the window's clicks and keys.
	Kav_Log("The window shows the camera for a %s", fSettings.isVideo ? "video" : "photo");
}

void
LinuxCameraPicker::Hide()
{
	fView.reset();
}

LinuxCameraView::Action
LinuxCameraPicker::Touch(int phase, float x, float y)
{
	return fView ? fView->Touch(phase, x, y) : LinuxCameraView::kNone;
}

} // namespace Kav
