#ifndef Kav_OffscreenAtlas_H
#define Kav_OffscreenAtlas_H

#include "Kav_Allocator.h"
#include "Kav_Shader.h"
#include "Kav_ShelfPacker.h"

#include <stdint.h>
#include <vector>

namespace Kav
{

class FrameBufferObject;
class MShaderReleaseQueue;
class Program;
class TextureVolatile;

// One render target page: a square texture, the frame buffer drawing into
// it, and its free room.
struct OffscreenPage
{
		TextureVolatile* fTexture;
		FrameBufferObject* fFrameBuffer;
		Shader::TextureInfo fInfo;
		ShelfPacker fPacker;
		uint32_t fSlotCount;
};

// A rectangle of a page, in pixels from its first row (the bottom one, as
// a frame buffer draws it).
struct OffscreenSlot
{
		OffscreenPage* fPage;
		uint32_t fX, fY, fWidth, fHeight;
};

// The shared render target pages in which graph effects keep the results
// their output nodes draw on screen, so that the objects showing them draw
// from one texture and join one batch. Slots are packed on shelves; pages
// hold slots of one format and filter; a page whose last slot goes is
// released, a full one is followed by a new one up to a limit, and a result
// that finds no room keeps a target of its own.
class OffscreenAtlas
{
	public:
		enum
		{
			kDefaultPageSize = 1024,
			kMaxPageCount = 16
		};

	public:
		// Released pages go to the release queue (a frame in flight may still
		// draw from them); without one they are deleted at once.
		OffscreenAtlas(Kav_Allocator* allocator, MShaderReleaseQueue* releaseQueue, uint32_t pageSize = kDefaultPageSize);
		// Deletes every page: by then no shader holds a slot and no frame is
		// in flight.
		~OffscreenAtlas();

		OffscreenAtlas(const OffscreenAtlas&) = delete;
		OffscreenAtlas& operator=(const OffscreenAtlas&) = delete;

	public:
		// A slot of at least width x height pixels in a page of info's format
		// and filter; null when it is larger than half a page or no page has
		// room.
		OffscreenSlot* Allocate(const Shader::TextureInfo& info, uint32_t width, uint32_t height);
		void Free(OffscreenSlot* slot);
		static bool Fits(const OffscreenSlot& slot, uint32_t width, uint32_t height);

		// What copies a result into its slot: the default kernel's program
		// (the texture times the vertex colour); not owned. Without it no
		// slot is asked for.
		Program* GetCopyProgram() const { return fCopyProgram; }
		void SetCopyProgram(Program* program) { fCopyProgram = program; }

		size_t GetPageCount() const { return fPages.size(); }
		uint32_t GetPageSize() const { return fPageSize; }

	private:
		OffscreenSlot* AllocateInPage(OffscreenPage& page, uint32_t width, uint32_t height);
		void Release(OffscreenPage* page);

	private:
		Kav_Allocator* fAllocator;
		MShaderReleaseQueue* fReleaseQueue;
		uint32_t fPageSize;
		std::vector<OffscreenPage*> fPages;
		Program* fCopyProgram;
};

} // namespace Kav

#endif
