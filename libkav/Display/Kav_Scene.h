#ifndef Kav_Scene_H
#define Kav_Scene_H

#include "Kav_Allocator.h"
#include "Kav_PtrArray.h"

#include <stdint.h>
#include <set>

namespace Kav
{

class CPUResource;
class Display;
class DisplayObject;
class MFrameParticipant;
class PlatformSurface;
class Renderer;
class StageObject;

// The frame-level owner of the display tree: the stages, whether a frame
// needs drawing at all, the per-frame participants, the render pass, and the
// delayed clean-up that keeps the renderer from touching freed objects.
class Scene
{
	public:
		Scene(Kav_Allocator* allocator, Display& display);
		~Scene();

		Scene(const Scene&) = delete;
		Scene& operator=(const Scene&) = delete;

	public:
		// Draws the current and overlay stages unless nothing changed; always
		// ends with Collect.
		void Render(Renderer& renderer, PlatformSurface& surface);
		void UpdateParticipants();
		// A second insertion of the same participant has no effect.
		void AddParticipant(MFrameParticipant* participant);
		void RemoveParticipant(MFrameParticipant* participant);

		void Invalidate() { fIsValid = false; }
		bool IsValid() const { return fIsValid; }

		// Every 4th call the back release queue is emptied and the queues swap;
		// every 32nd the orphanage is collected.
		void Collect();
		// The resource is deleted 4 to 8 frames later.
		void QueueRelease(CPUResource* resource);

		Display& GetDisplay() const { return fDisplay; }
		StageObject* GetCurrentStage() const { return fCurrentStage; }
		StageObject* GetOffscreenStage() const { return fOffscreenStage; }
		StageObject* GetOrphanage() const { return fOrphanage; }
		StageObject* GetReserveStage() const { return fReserveStage; }
		StageObject* GetOverlay() const { return fOverlay; }
		uint8_t GetFrameCounter() const { return fFrameCounter; }

	private:
		void DrawStage(Renderer& renderer, StageObject& stage, bool isMain) const;

	private:
		Display& fDisplay;
		PtrArray<CPUResource> fQueueA;
		PtrArray<CPUResource> fQueueB;
		PtrArray<CPUResource>* fFrontQueue;
		PtrArray<CPUResource>* fBackQueue;
		StageObject* fCurrentStage;
		StageObject* fOffscreenStage;
		StageObject* fOrphanage;
		StageObject* fReserveStage;
		StageObject* fOverlay;
		bool fIsValid;
		uint8_t fFrameCounter;
		std::set<MFrameParticipant*> fParticipants;
};

} // namespace Kav

#endif
