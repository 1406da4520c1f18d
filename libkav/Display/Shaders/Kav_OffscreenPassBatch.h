#ifndef Kav_OffscreenPassBatch_H
#define Kav_OffscreenPassBatch_H

#include <stddef.h>
#include <stdint.h>
#include <vector>

namespace Kav
{

class Renderer;
class ShaderComposite;

// Runs the offscreen passes of the stage's graph effects before the stage
// draws, grouped by effect and size: all passes of one node of a graph,
// then the next node's, so that the renderer changes program once per group
// and the screen's target is left once per frame rather than once per
// object. The graphs are those the stage drew last frame; one drawn first
// this frame, and one drawn outside the stage (a canvas, a snapshot of its
// own, a capture), does its passes where it is drawn, as before.
class OffscreenPassBatch
{
	public:
		OffscreenPassBatch();
		~OffscreenPassBatch();

		OffscreenPassBatch(const OffscreenPassBatch&) = delete;
		OffscreenPassBatch& operator=(const OffscreenPassBatch&) = delete;

	public:
		// Called right before the stage draws: runs the passes and opens the
		// stage's drawing.
		void RunPasses(Renderer& renderer);
		// Called after the stage drew.
		void Close() { fOpen = false; }

		// Called by a graph root about to draw: true when its passes already
		// ran this frame. Notes the root for the next frame's batch.
		bool DidRunPasses(ShaderComposite* root);
		// A dying root leaves the batch.
		void Forget(const ShaderComposite* root);

		uint32_t GetFrame() const { return fFrame; }

	private:
		struct Entry;
		// By effect, then size.
		static bool Precedes(const Entry* a, const Entry* b);
		// True when a pass drew.
		bool RunGroup(Renderer& renderer, size_t begin, size_t end);

	private:
		// Roots drawn by the stage this frame, and those the passes run for.
		std::vector<ShaderComposite*> fDrawn;
		std::vector<ShaderComposite*> fLast;
		// Kept across frames, with their pass lists, so steady frames allocate
		// nothing.
		std::vector<Entry*> fEntries;
		std::vector<Entry*> fOrder;
		bool fOpen;
		uint32_t fFrame;
};

} // namespace Kav

#endif
