#ifndef Kav_LinuxCameraPicker_H
#define Kav_LinuxCameraPicker_H

#include "Kav_LinuxCameraView.h"

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

namespace Kav
{

class Display;
class LinuxCamera;
class MVideoEncoder;

// The picker that media.capturePhoto and captureVideo (and a picker given the
// camera source) show while there is a camera. It keeps the camera's newest
// picture, which the shutter takes as the photo; a video records from one
// press of the shutter to the next, or until the longest duration asked for.
// In a window whose host draws the pickers it shows as a LinuxCameraView.
class LinuxCameraPicker
{
	public:
		struct Settings
		{
				bool isVideo;
				// Seconds; 0 or less is no limit.
				int maxDuration;
				// A PlatformVideoProvider quality.
				int quality;
				// Where recordings go.
				std::string folder;
		};

	public:
		LinuxCameraPicker(const Settings& settings);
		~LinuxCameraPicker();

		LinuxCameraPicker(const LinuxCameraPicker&) = delete;
		LinuxCameraPicker& operator=(const LinuxCameraPicker&) = delete;

	public:
		bool IsVideo() const { return fSettings.isVideo; }
		bool IsRecording() const { return fEncoder != nullptr; }

		// Once per frame, after the camera's update; now is the engine's clock
		// (nanoseconds). True when the recording must end: it reached the
		// longest duration, or a picture could not be written.
		bool Update(const LinuxCamera& camera, uint64_t now);
		// The newest picture (RGBA, rows top first); null before the first.
		const unsigned char* GetPicture(int& width, int& height) const;

		// Starts recording with the newest picture; false with a message when
		// there is none yet or the file cannot be written.
		bool StartRecording(uint64_t now, std::string& error);
		// Ends the recording at now (at most the longest duration): the file
		// and its length in seconds, or false with a message (the file is gone).
		bool FinishRecording(uint64_t now, std::string& path, double& seconds, std::string& error);

		// The recording's picture size for a camera picture at a quality: high
		// keeps the camera's, medium fits in 480x360, low in 192x144, in the
		// picture's proportions, never larger than it, in even numbers.
		static void RecordingSize(int width, int height, int quality, int& outWidth, int& outHeight);

		// The view on the display's overlay, made when not there yet.
		void Show(Display& display);
		void Hide();
		bool IsShown() const { return fView != nullptr; }
		LinuxCameraView::Action Touch(int phase, float x, float y);

	private:
		// Seconds recorded by now, at most the longest duration.
		double RecordedSeconds(uint64_t now) const;
		void DiscardRecording();

	private:
		Settings fSettings;
		std::vector<unsigned char> fFrame;
		int fWidth;
		int fHeight;
		bool fIsMirrored;
		// The camera's serial of the picture held.
		unsigned fSerial;
		bool fHasFrame;
		std::unique_ptr<MVideoEncoder> fEncoder;
		std::string fPath;
		uint64_t fRecordingStart;
		// A picture the recording could not take: it ends with this message.
		std::string fRecordingError;
		std::unique_ptr<LinuxCameraView> fView;
};

} // namespace Kav

#endif
