/*
 * Keeps size, format and filter fixed from construction and owns the heap buffer that GetData
 * hands to uploads and WriteAccess opens for writing.
 */
#ifndef Kav_TextureBitmap_H
#define Kav_TextureBitmap_H

#include "Kav_Texture.h"

namespace Kav
{

// A texture with a pixel buffer of its own, rows packed without padding.
class TextureBitmap : public Texture
{
	public:
		TextureBitmap(Kav_Allocator* allocator, uint32_t width, uint32_t height, _Format format, _Filter filter);
		virtual ~TextureBitmap();

	public:
		virtual void Allocate();
		virtual void Deallocate();
		virtual uint32_t GetWidth() const;
		virtual uint32_t GetHeight() const;
		virtual _Format GetFormat() const;
		virtual _Filter GetFilter() const;
		virtual uint32_t GetByteAlignment() const;
		virtual const unsigned char* GetData() const;

	public:
		// Writing through this pointer takes no new content stamp by itself: Invalidate or
		// TouchContent must follow.
		unsigned char* WriteAccess() { return fData; }

	private:
		uint32_t fWidth;
		uint32_t fHeight;
		_Format fFormat;
		_Filter fFilter;
		unsigned char* fData;
};

} // namespace Kav

#endif
