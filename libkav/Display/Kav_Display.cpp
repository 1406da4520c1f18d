#include "Kav_Display.h"

#include "Kav_Event.h"
#include "Kav_MDisplayDelegate.h"
#include "Kav_Runtime.h"

namespace Kav
{

Display::Display(Runtime& owner)
:	fOwner(owner),
	fDelegate(nullptr),
	fMultisample(false),
	fIsInitialized(false)
{
}

Display::~Display()
{
}

// The content settings are read by the display tree; here Initialize only
// records that start-up reached the display, once.
bool
Display::Initialize(lua_State* L, int configIndex, int orientation)
{
	if (fIsInitialized)
	{
		return false;
	}
	fIsInitialized = true;
	return true;
}

void
Display::Teardown()
{
}

// The viewport that Start readies arrives with the display tree.
void
Display::Start()
{
}

// Nothing to draw without a renderer.
void
Display::Render()
{
}

void
Display::Invalidate()
{
}

StageObject*
Display::GetStage() const
{
	return nullptr;
}

void
Display::Update()
{
	lua_State* L = GetL();
	if (fDelegate)
	{
		fDelegate->WillDispatchFrameEvent(*this);
	}
	if (! L)
	{
		return;
	}
	EnterFrameEvent::GetInstance().Dispatch(L, fOwner);
	LateUpdateEvent::GetInstance().Dispatch(L, fOwner);
}

// No display object can be orphaned yet.
void
Display::Collect(lua_State* L)
{
}

lua_State*
Display::GetL() const
{
	return fOwner.GetL();
}

Kav_Allocator*
Display::GetAllocator() const
{
	return fOwner.GetAllocator();
}

int
Display::GetMaxTextureSize()
{
	return 1024;
}

const char*
Display::GetGlString(const char* name)
{
	return "";
}

bool
Display::GetGpuSupportsHighPrecisionFragmentShaders()
{
	return false;
}

int
Display::GetMaxVertexTextureUnits()
{
	return 0;
}

} // namespace Kav
