#ifndef Kav_OffscreenResult_H
#define Kav_OffscreenResult_H

#include "Kav_Allocator.h"
#include "Kav_Texture.h"

#include <stdint.h>
#include <vector>

namespace Kav
{

class Geometry;
class MPaintObserver;
class OffscreenTargetPool;
class Renderer;
struct OffscreenSlot;
struct OffscreenTarget;
struct RenderData;

// What an inner node renders into: the size, format and filter of the
// paint's texture (Shader::TextureInfo).
struct OffscreenTextureInfo
{
		uint32_t fWidth;
		uint32_t fHeight;
		Texture::_Format fFormat;
		Texture::_Filter fFilter;
		Texture::_Wrap fWrap;
};

// Where one node of a multi-pass effect keeps what its offscreen pass drew,
// and what that was drawn from. The node (Shader) owns it for its life; the
// node's pool hands out its targets and the pool's atlas its slots. A node
// drawing on screen draws through the paint's record and needs none.
//
// Once the node's size is known (SetInfo), the result sits in one of: a
// target of its own, for as long as the node keeps it; a target lent for
// one frame, when it changes every frame; or a slot of a shared page, with
// a border of its edge repeated around it, when the output node drawing it
// on screen asked for one (Place) and a page had room. The last key is
// what the pixels there were drawn from, empty whenever they may not be
// drawn again as they are.
class OffscreenResult
{
	public:
		// Without a pool (a bare resource) the node makes its own target.
		OffscreenResult(Kav_Allocator* allocator, OffscreenTargetPool* pool);
		// Gives the slot and target back; a target outside a pool goes at
		// once unless Release handed it on.
		~OffscreenResult();

		OffscreenResult(const OffscreenResult&) = delete;
		OffscreenResult& operator=(const OffscreenResult&) = delete;

	public:
		// Gives the slot and target back, a target outside a pool to the
		// observer's release queue (a frame in flight may still name it).
		void Release(MPaintObserver* observer);

		// The first size asked for stays for the result's life.
		void SetInfo(const OffscreenTextureInfo& info);
		bool HasInfo() const { return fHasInfo; }
		const OffscreenTextureInfo& GetInfo() const { return fInfo; }

		// A place to draw the result into, from now on: lent for this frame
		// when live (it changes every frame), else the slot asked for or a
		// target of its own.
		void Ensure(bool live);
		// Asks for a slot with borderX and borderY texels of the result's
		// edge around it (inPage), or for a target of its own; true when the
		// result moved and must be drawn again. A slot refused for lack of
		// room is asked for again only with another border.
		bool Place(bool inPage, uint32_t borderX, uint32_t borderY, bool live);
		// False when no slot can be had at all: no pool, or no copy program.
		bool CanTakeSlot() const;

		// What the nodes reading the result sample: the slot's page, or the
		// target; null before the first target, and for a target lent in an
		// earlier frame, which may be another node's by now.
		Texture* GetTexture() const;
		// The slot, or null; x and y are the result's first texel in the
		// page, inside the border.
		const OffscreenSlot* GetSlot(uint32_t& x, uint32_t& y) const;

		// The target a pass draws into: for a slot a scratch target of the
		// pool, drawn as into a target of its own. EndPass copies that into
		// the slot, gives it back and stamps the result's content.
		OffscreenTarget* BeginPass();
		void EndPass(Renderer& renderer, OffscreenTarget& into);

		// True when the pixels drawn may be kept for a later frame: the
		// target is not lent and its GPU object exists.
		bool CanKeep() const;
		// The key of a pass about to run (or just run): StartKey empties it
		// and writes the result's own place; the node appends what the pass
		// reads. Holds answers whether the pixels were drawn from the same
		// and keeps the new key; Keep keeps it after a pass.
		std::vector<uint64_t>& StartKey();
		bool Holds();
		void Keep();
		void Forget() { fKey.clear(); }

	private:
		Texture* GetDrawnTexture() const;
		void GiveBackOwnTarget();
		// A slot with the asked border; false (and none held) when no page
		// has room. A slot that still fits keeps its place.
		bool EnsureSlot();
		void FreeSlot();
		// What the copy into the slot draws: the result's quad, and a ring of
		// quads around it repeating its edge texels.
		Geometry& BuildSlotQuad();

	private:
		Kav_Allocator* fAllocator;
		OffscreenTargetPool* fPool;
		OffscreenTextureInfo fInfo;
		bool fHasInfo;
		OffscreenTarget* fTarget;
		bool fTargetLent;
		uint32_t fLentFrame;
		// The slot, and the border it was taken with.
		OffscreenSlot* fSlot;
		uint32_t fBorderX;
		uint32_t fBorderY;
		// What the output node asks for.
		bool fWantsSlot;
		uint32_t fWantedBorderX;
		uint32_t fWantedBorderY;
		bool fSlotRefused;
		// The copy into the slot and its quad, made on the first such copy.
		Geometry* fSlotQuad;
		RenderData* fCopyData;
		// What the pixels were last drawn from, and the one being built.
		std::vector<uint64_t> fKey;
		std::vector<uint64_t> fNextKey;
};

} // namespace Kav

#endif
