/*
 * Puts a video view on the display's overlay, lays controls over it and turns touches into play,
 * pause, seek and end. Load builds the view and registers OnVideo as its observer; a later report
 * from the view, or the Done control, leads to End, which clears up and then dispatches the
 * completion. A non-null fView marks a shown video, and the controls are built on that view's
 * source, so Dismiss drops them before the view.
 */
#include "Kav_LinuxVideoPlayer.h"

#include "Kav_Display.h"
#include "Kav_LinuxOverlayObject.h"
#include "Kav_LinuxVideoControls.h"
#include "Kav_LinuxVideoModule.h"
#include "Kav_LuaContext.h"
#include "Kav_MVideoSource.h"
#include "Kav_PlatformVideoObject.h"
#include "Kav_Runtime.h"
#include "Kav_ServiceEvent.h"
#include "Kav_StageObject.h"

namespace Kav
{

LinuxVideoPlayer::LinuxVideoPlayer(const LuaStateHandle& handle) :
	Super(handle),
	fView(nullptr)
{
}

LinuxVideoPlayer::~LinuxVideoPlayer()
{
	Dismiss();
}

void
LinuxVideoPlayer::Dismiss()
{
	PlatformVideoObject* view = fView;
	if (!view) { return; }
	fControls.reset();
	// Cleared before the view is removed, so a nested Dismiss would find nothing to do. The
	// observer is unset next, which keeps the departing view from reporting to this player.
	fView = nullptr;
	view->SetObserver(nullptr, nullptr);
	RemoveOverlayObject(view);
	SetProperty(kDoNotSuspend, false);
}

Display*
LinuxVideoPlayer::GetDisplay() const
{
	lua_State* L = GetLuaState();
	return L && LuaContext::HasRuntime(L) ? &LuaContext::GetRuntime(L)->GetDisplay() : nullptr;
}

bool
LinuxVideoPlayer::Load(const char* path, bool isRemote)
{
	Dismiss();
	Display* shown = GetDisplay();
	StageObject* overlay = shown ? shown->GetOverlay() : nullptr;
	if (!overlay) { return false; }
	Display& display = *shown;

	// The whole screen, in content units.
	float left = -display.GetXOriginOffset();
	float top = -display.GetYOriginOffset();
	Rect bounds(left, top, left + display.ActualContentWidth(), top + display.ActualContentHeight());
	fView = new PlatformVideoObject(bounds, LinuxVideoModule::NewSource());
	fView->Preinitialize(display);
	fView->SetObserver(OnVideo, this);
	overlay->Insert(-1, fView, false);
	bool isLoaded = fView->Load(path, isRemote);
	// Has to follow Load, which decides whether the source is open; UpdateControls makes controls
	// only for an open one.
	UpdateControls();
	return isLoaded;
}

void
LinuxVideoPlayer::SetProperty(uint32_t mask, bool set)
{
	Super::SetProperty(mask, set);
	if (mask & kShowControls) { UpdateControls(); }
}

// A video that cannot be played goes on the next frame: no controls for it.
void
LinuxVideoPlayer::UpdateControls()
{
	bool wanted = fView && IsProperty(kShowControls) && fView->GetSource().IsOpen();
	if (!wanted)
	{
		fControls.reset();
		return;
	}
	Display* display = GetDisplay();
	if (!fControls && display) { fControls.reset(new LinuxVideoControls(*display, fView->GetSource())); }
}

void
LinuxVideoPlayer::Play()
{
	if (fView) { fView->Play(); }
}

void
LinuxVideoPlayer::OnVideo(void* user, int phase)
{
	LinuxVideoPlayer* player = static_cast<LinuxVideoPlayer*>(user);
	if (phase < 0)
	{
		// The display went first (the runtime is closing), the controls'
		// objects with it.
		player->fView = nullptr;
		if (player->fControls) { player->fControls->Abandon(); }
		player->fControls.reset();
		return;
	}
	if (phase == VideoEvent::kReady) { return; }
	player->End();
}

void
LinuxVideoPlayer::End()
{
	// Clearing up comes first, so a video that a listener starts on the completion is not taken
	// down by this one's cleanup.
	Dismiss();
	DispatchCompletion(nullptr, nullptr);
}

bool
LinuxVideoPlayer::TakesTouch(int phase, float x, float y)
{
	if (!fView) { return false; }
	double fraction = 0.0;
	LinuxVideoControls::Action action = fControls ? fControls->Touch(phase, x, y, fraction) : LinuxVideoControls::kNone;
	MVideoSource& source = fView->GetSource();
	switch (action)
	{
		case LinuxVideoControls::kDone:
			// Drops the controls and the view, so neither they nor source may be used after it.
			End();
			break;
		case LinuxVideoControls::kPlayPause:
			if (source.IsPaused()) { fView->Play(); }
			else { fView->Pause(); }
			break;
		case LinuxVideoControls::kSeek:
			// The fraction along the track becomes a time: 0.25 of an 80 second video seeks to 20
			// seconds. A total of zero or NaN fails the test and the touch does nothing.
			if (source.GetTotalTime() > 0.0) { fView->Seek(fraction * source.GetTotalTime()); }
			break;
		default:
			break;
	}
	return true;
}

} // namespace Kav
