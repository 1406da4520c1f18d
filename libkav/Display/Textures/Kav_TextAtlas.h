#ifndef Kav_TextAtlas_H
#define Kav_TextAtlas_H

#include "Kav_Allocator.h"
#include "Kav_ShelfPacker.h"

#include <stdint.h>

#include <vector>

namespace Kav
{

class TextAtlasPage;

// The display's shared pages of text bitmaps, so that consecutive texts draw
// from one texture in one batch. Slots are packed on shelves; a text keeps
// its slot while its bitmap fits it and gives it back when it is deleted or
// outgrows it. A full page is followed by a new one, up to a limit; a bitmap
// that finds no room is drawn from its own texture as before.
class TextAtlas
{
	public:
		struct Slot
		{
				TextAtlasPage* fPage;
				// The reserved rectangle in the page, border included.
				uint32_t fX, fY, fWidth, fHeight;
		};

		enum
		{
			kDefaultPageSize = 1024,
			kMaxPageCount = 16,
			// A copy of the bitmap's edge on each side stands for the clamped
			// edge its own texture would give when sampled between texels.
			kBorder = 1
		};

	public:
		TextAtlas(Kav_Allocator* allocator, uint32_t pageSize = kDefaultPageSize);
		~TextAtlas();

		TextAtlas(const TextAtlas&) = delete;
		TextAtlas& operator=(const TextAtlas&) = delete;

	public:
		// A slot for a width x height bitmap, with some room to grow; false
		// when it fits no page.
		bool Allocate(uint32_t width, uint32_t height, Slot& out);
		void Free(const Slot& slot);
		static bool Fits(const Slot& slot, uint32_t width, uint32_t height);
		// Copies the bitmap (rows stride bytes apart) into the slot with its
		// border and marks the rows for the next upload.
		void Write(const Slot& slot, const unsigned char* pixels, uint32_t width, uint32_t height, uint32_t stride);

		uint32_t GetPageSize() const { return fPageSize; }
		size_t GetPageCount() const { return fPages.size(); }
		TextAtlasPage* GetPage(size_t index) const { return fPages[index].fTexture; }

	private:
		struct Page
		{
				TextAtlasPage* fTexture;
				ShelfPacker fPacker;
		};

	private:
		Kav_Allocator* fAllocator;
		uint32_t fPageSize;
		std::vector<Page> fPages;
};

} // namespace Kav

#endif
