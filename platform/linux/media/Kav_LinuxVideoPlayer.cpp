#include "Kav_LinuxVideoPlayer.h"

#include "Kav_Display.h"
#include "Kav_LinuxVideoModule.h"
#include "Kav_LuaContext.h"
#include "Kav_PlatformVideoObject.h"
#include "Kav_Runtime.h"
#include "Kav_ServiceEvent.h"
#include "Kav_StageObject.h"
#include "Kav_TouchEvent.h"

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
	fView = nullptr;
	view->SetObserver(nullptr, nullptr);
	GroupObject* parent = view->GetParent();
	int index = parent ? parent->Find(view) : -1;
	if (index >= 0) { parent->Remove(index); }
	else { delete view; }
	SetProperty(kDoNotSuspend, false);
}

bool
LinuxVideoPlayer::Load(const char* path, bool isRemote)
{
	Dismiss();
	lua_State* L = GetLuaState();
	if (!L || !LuaContext::HasRuntime(L)) { return false; }
	Display& display = LuaContext::GetRuntime(L)->GetDisplay();
	StageObject* overlay = display.GetOverlay();
	if (!overlay) { return false; }

	// The whole screen, in content units.
	float left = -display.GetXOriginOffset();
	float top = -display.GetYOriginOffset();
	Rect bounds(left, top, left + display.ActualContentWidth(), top + display.ActualContentHeight());
	fView = new PlatformVideoObject(bounds, LinuxVideoModule::NewSource());
	fView->Preinitialize(display);
	fView->SetObserver(OnVideo, this);
	overlay->Insert(-1, fView, false);
	return fView->Load(path, isRemote);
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
		// The display went first (the runtime is closing).
		player->fView = nullptr;
		return;
	}
	if (phase == VideoEvent::kReady) { return; }
	player->End();
}

void
LinuxVideoPlayer::End()
{
	Dismiss();
	DispatchCompletion(nullptr, nullptr);
}

bool
LinuxVideoPlayer::TakesTouch(int phase)
{
	if (!fView) { return false; }
	if (phase == TouchEvent::kEnded && IsProperty(kShowControls)) { End(); }
	return true;
}

} // namespace Kav
