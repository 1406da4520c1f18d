#ifndef Kav_LinuxVideoControls_H
#define Kav_LinuxVideoControls_H

#include "Kav_MFrameParticipant.h"

#include <string>

namespace Kav
{

class Display;
class GroupObject;
class MVideoSource;
class RectObject;
class ShapeObject;
class TextObject;

// The playback controls of the full-screen player, drawn by the engine on the
// display's overlay above the video: a bar across the top with "Done" at its
// left, and one across the bottom with the play/pause button, the position
// track (its played part, a knob) and the time played over the whole. Each
// frame they follow the video: the button shows play while it stands paused,
// pause while it plays. The group is the overlay's from construction to
// destruction, unless Abandon was called because the display went first.
class LinuxVideoControls final : public MFrameParticipant
{
	public:
		enum Action
		{
			kNone = 0,
			kDone,
			kPlayPause,
			// Go to the fraction of the whole the finger points at.
			kSeek
		};

		// Content units.
		static constexpr float kBarHeight = 44.0f;
		static constexpr float kMargin = 10.0f;
		static constexpr float kButtonSize = 30.0f;
		static constexpr float kDoneWidth = 64.0f;
		static constexpr float kTimeWidth = 100.0f;
		static constexpr float kTrackHeight = 4.0f;
		static constexpr float kKnobRadius = 7.0f;

	public:
		// Covers the whole screen, as the video does.
		LinuxVideoControls(Display& display, const MVideoSource& source);
		~LinuxVideoControls();

		LinuxVideoControls(const LinuxVideoControls&) = delete;
		LinuxVideoControls& operator=(const LinuxVideoControls&) = delete;

	public:
		// A finger at a screen point (pixels), phase a TouchEvent phase. Done
		// and play/pause act when a finger lifts on the control it went down
		// on, as buttons do; the track seeks wherever a finger on it goes
		// (fraction 0 to 1 of the whole).
		Action Touch(int phase, float x, float y, double& fraction);
		// The display is going away with the overlay and its objects: they are
		// left alone from now on.
		void Abandon();

		// MFrameParticipant
		virtual void UpdateFrame() override;

		// "m:ss" (or "h:mm:ss" from an hour on); "--:--" for a time not known.
		static std::string FormatTime(double seconds);

	private:
		Action ControlAt(float contentX, float contentY) const;
		// Where a content x falls along the track, 0 to 1.
		double FractionAt(float contentX) const;
		ShapeObject* NewPlayGlyph() const;
		TextObject* NewLabel(const char* text, const char* alignment, float width) const;
		void Add(RectObject* rect, uint32_t color, float centerX, float centerY);

	private:
		Display* fDisplay;
		const MVideoSource& fSource;
		GroupObject* fGroup;
		// The screen in content units.
		float fLeft;
		float fTop;
		float fRight;
		float fBottom;
		// The track, content units along the bottom bar's middle.
		float fTrackLeft;
		float fTrackRight;
		ShapeObject* fPlayGlyph;
		GroupObject* fPauseGlyph;
		RectObject* fPlayed;
		ShapeObject* fKnob;
		TextObject* fTime;
		// The control the finger went down on.
		Action fPressed;
};

} // namespace Kav

#endif
