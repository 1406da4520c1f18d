#include "Kav_Scene.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MFrameParticipant.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformSurface.h"
#include "Kav_MDisplayDelegate.h"
#include "Kav_OffscreenPassBatch.h"
#include "Kav_OffscreenTargetPool.h"
#include "Kav_ShaderFactory.h"
#include "Kav_StageObject.h"
#include "Kav_TextLayoutQueue.h"
#include "Kav_TextureFactory.h"

#include "Kav_CPUResource.h"
#include "Kav_Renderer.h"

namespace Kav
{

Scene::Scene(Kav_Allocator* allocator, Display& display) :
	fDisplay(display),
	fQueueA(allocator),
	fQueueB(allocator),
	fFrontQueue(&fQueueA),
	fBackQueue(&fQueueB),
	fCurrentStage(nullptr),
	fOffscreenStage(nullptr),
	fOrphanage(nullptr),
	fReserveStage(nullptr),
	fOverlay(nullptr),
	fIsValid(false),
	fFrameCounter(0),
	fParticipants()
{
	fCurrentStage = new StageObject(allocator, *this);
	fOffscreenStage = new StageObject(allocator, *this);
	fOrphanage = new StageObject(allocator, *this);
	fReserveStage = new StageObject(allocator, *this);
	fOverlay = new StageObject(allocator, *this);
	fOffscreenStage->SetProperty(DisplayObject::kIsOffscreenRoot, true);
}

// The stages' objects queue their resources while they go, so the queues are
// emptied last.
Scene::~Scene()
{
	delete fOverlay;
	delete fReserveStage;
	delete fOrphanage;
	delete fCurrentStage;
	delete fOffscreenStage;
	fBackQueue->Empty();
	fFrontQueue->Empty();
	fParticipants.clear();
}

void
Scene::DrawStage(Renderer& renderer, StageObject& stage, bool isMain) const
{
	Matrix identity;
	stage.UpdateTransform(identity);
	stage.Prepare(fDisplay);
	if (!isMain)
	{
		stage.Draw(renderer);
		return;
	}
	stage.WillDraw(renderer);
	// The debug mode draws only the physics world, the hybrid mode the world
	// over the stage.
	int mode = fDisplay.GetDrawMode();
	if (mode != Display::kDebugDrawMode)
	{
		renderer.SetWireframeEnabled(mode == Display::kWireframeDrawMode);
		ShaderFactory* shaders = fDisplay.GetShaderFactory();
		if (shaders)
		{
			shaders->GetPassBatch().RunPasses(renderer);
		}
		stage.Draw(renderer);
		if (shaders)
		{
			shaders->GetPassBatch().Close();
		}
		renderer.SetWireframeEnabled(false);
	}
	if (mode == Display::kHybridDrawMode || mode == Display::kDebugDrawMode)
	{
		MDisplayDelegate* delegate = fDisplay.GetDelegate();
		if (delegate)
		{
			delegate->DrawDebugLayer(renderer);
		}
	}
	stage.DidDraw(renderer);
}

void
Scene::Render(Renderer& renderer, PlatformSurface& surface)
{
	bool skip = fIsValid && fDisplay.GetDrawMode() != Display::kForceRenderDrawMode && fParticipants.empty();
	if (!skip)
	{
		float total = (float)(fDisplay.GetElapsedMS() / 1000.0);
		renderer.BeginFrame(total, fDisplay.GetFrameDelta(), fDisplay.GetSx(), fDisplay.GetSy());
		// Targets lent for the last frame are free again.
		if (fDisplay.GetShaderFactory())
		{
			fDisplay.GetShaderFactory()->GetTargetPool().BeginFrame();
		}
		// The changed texts are laid out together, then drawn as laid out, in
		// canvases too.
		fDisplay.GetTextLayoutQueue().LayOut(fDisplay.GetOwner().GetPlatform());
		// Uploads and canvas renders come before the stages that show them.
		TextureFactory& textures = fDisplay.GetTextureFactory();
		textures.Preload(renderer);
		textures.UpdateTextures(renderer);
		renderer.SetMultisampleEnabled(fDisplay.GetMultisample());
		renderer.SetViewport(0, 0, fDisplay.WindowWidth(), fDisplay.WindowHeight());

		float view[16];
		float projection[16];
		fDisplay.ComputeFrustum(view, projection);
		renderer.SetFrustum(view, projection);

		uint32_t background = fDisplay.GetDefaults().GetBackground();
		renderer.Clear(
			(background & 0xff) / 255.0f,
			((background >> 8) & 0xff) / 255.0f,
			((background >> 16) & 0xff) / 255.0f,
			((background >> 24) & 0xff) / 255.0f);

		DrawStage(renderer, *fCurrentStage, true);
		DrawStage(renderer, *fOverlay, false);

		renderer.EndFrame();
		// Effects that animate with time keep every frame drawing.
		fIsValid = renderer.GetTimeDependencyCount() == 0;
		// Everything above only records; the GL work starts here. A frame
		// with no GL objects to make, update or destroy leaves the context
		// where it is: taking it on this thread and letting it go again
		// costs a surface that replays on its own thread more than the swap.
		if (renderer.SwapNeedsContext())
		{
			surface.SetCurrent();
		}
		else
		{
			surface.WaitForReplay();
		}
		renderer.Swap();
		surface.RenderFrame(renderer);
	}
	Collect();
}

void
Scene::UpdateParticipants()
{
	// A participant may unregister itself during its call.
	std::set<MFrameParticipant*> participants = fParticipants;
	for (MFrameParticipant* participant : participants)
	{
		if (fParticipants.count(participant))
		{
			participant->UpdateFrame();
		}
	}
}

void
Scene::AddParticipant(MFrameParticipant* participant)
{
	if (participant)
	{
		fParticipants.insert(participant);
	}
}

void
Scene::RemoveParticipant(MFrameParticipant* participant)
{
	fParticipants.erase(participant);
}

void
Scene::Collect()
{
	++fFrameCounter;
	if (fFrameCounter % 4 == 0)
	{
		fBackQueue->Empty();
		PtrArray<CPUResource>* front = fFrontQueue;
		fFrontQueue = fBackQueue;
		fBackQueue = front;
	}
	if (fFrameCounter % 32 == 0)
	{
		GroupObject::CollectChildren(fDisplay.GetL(), *this, *fOrphanage);
	}
}

void
Scene::QueueRelease(CPUResource* resource)
{
	if (resource)
	{
		fFrontQueue->Append(resource);
	}
}

} // namespace Kav
