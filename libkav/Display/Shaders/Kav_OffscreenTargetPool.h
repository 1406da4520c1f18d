#ifndef Kav_OffscreenTargetPool_H
#define Kav_OffscreenTargetPool_H

#include "Kav_Allocator.h"
#include "Kav_OffscreenAtlas.h"
#include "Kav_Shader.h"

#include <stdint.h>
#include <vector>

namespace Kav
{

class FrameBufferObject;
class MShaderReleaseQueue;
class TextureVolatile;

// A texture and the frame buffer that draws into it.
struct OffscreenTarget
{
		TextureVolatile* fTexture;
		FrameBufferObject* fFrameBuffer;
		Shader::TextureInfo fInfo;
		// The frame the target was last handed out or given back in.
		uint32_t fLastUse;
};

// The offscreen targets of every graph effect, shared by size, format,
// filter and wrap. A node whose result may be kept for a later frame takes
// a target for as long as it lives; a node whose result changes every frame
// borrows one for the frame only, so objects drawn at different times share
// targets instead of each holding its own. Kept results that output nodes
// draw on screen may instead take slots of the pool's shared pages.
class OffscreenTargetPool
{
	public:
		typedef OffscreenTarget Target;

		// Free targets unused for this many frames are released.
		enum
		{
			kIdleFrames = 120
		};

	public:
		// Idle targets go to the release queue (a frame in flight may still
		// draw into them); without one they are deleted at once.
		OffscreenTargetPool(Kav_Allocator* allocator, MShaderReleaseQueue* releaseQueue);
		// Deletes every target: by then no shader is left and no frame is in
		// flight.
		~OffscreenTargetPool();

		OffscreenTargetPool(const OffscreenTargetPool&) = delete;
		OffscreenTargetPool& operator=(const OffscreenTargetPool&) = delete;

	public:
		// A free target matching info, else a new one; the caller's until it
		// gives it back.
		Target* Take(const Shader::TextureInfo& info);
		void GiveBack(Target* target);
		// A target for this frame only: the pool takes it back at the next
		// BeginFrame. The frame's recording reads it after the pass that draws
		// it, and no later frame reads it.
		Target* Lend(const Shader::TextureInfo& info);

		// The lent targets are free again; idle ones are released.
		void BeginFrame();
		uint32_t GetFrame() const { return fFrame; }

		// Targets made and not released, free or in use.
		size_t GetTargetCount() const { return fTargetCount; }

		OffscreenAtlas& GetAtlas() { return fAtlas; }

		// A target outside any pool, and its end.
		static Target* NewTarget(Kav_Allocator* allocator, const Shader::TextureInfo& info);
		static void DeleteTarget(Target* target);

	private:
		static bool Matches(const Target& target, const Shader::TextureInfo& info);
		void Release(Target* target);

	private:
		Kav_Allocator* fAllocator;
		MShaderReleaseQueue* fReleaseQueue;
		std::vector<Target*> fFree;
		std::vector<Target*> fLent;
		std::vector<Target*> fTaken;
		size_t fTargetCount;
		uint32_t fFrame;
		OffscreenAtlas fAtlas;
};

} // namespace Kav

#endif
