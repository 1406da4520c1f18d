#ifndef Kav_ShelfPacker_H
#define Kav_ShelfPacker_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace Kav
{

// The free room of one square page, packed on shelves: rows of whole
// heights from the top, each with its free stretches by x. A rectangle
// takes the first stretch wide enough on a shelf at most half as high again
// as itself, else a new shelf below the last; a freed rectangle's stretch
// goes back in x order and joins its free neighbours. Shelves stay once made.
class ShelfPacker
{
	public:
		// Where a rectangle went: its left and top, and the height of its
		// shelf, which is its own height or more.
		struct Place
		{
				uint32_t fX, fY, fHeight;
		};

	public:
		explicit ShelfPacker(uint32_t size);

	public:
		// False when the page has no room for width x height.
		bool Allocate(uint32_t width, uint32_t height, Place& out);
		// Gives back the width at (x, y) that Allocate handed out.
		void Free(uint32_t x, uint32_t y, uint32_t width);

		uint32_t GetSize() const { return fSize; }

	private:
		struct Span
		{
				uint32_t fX, fWidth;
		};
		struct Shelf
		{
				uint32_t fY, fHeight;
				std::vector<Span> fFree;
		};

		bool AllocateOnShelf(Shelf& shelf, uint32_t width, Place& out);

	private:
		uint32_t fSize;
		std::vector<Shelf> fShelves;
		uint32_t fNextShelfY;
};

} // namespace Kav

#endif
