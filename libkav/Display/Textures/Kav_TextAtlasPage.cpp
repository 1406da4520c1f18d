/*
 * Tracks the rows changed since the last upload as one half-open band, fChangedFirst up to but not
 * including fChangedEnd; equal ends mean nothing changed. MarkChanged widens the band,
 * RequestUpload invalidates the texture at most once until ReleaseData empties it.
 */
#include "Kav_TextAtlasPage.h"

#include <string.h>

namespace Kav
{

TextAtlasPage::TextAtlasPage(Kav_Allocator* allocator, uint32_t size) :
	Texture(allocator),
	fSize(size),
	fPixels(new unsigned char[size_t(size) * size]),
	fChangedFirst(0),
	fChangedEnd(0),
	fIsUploadQueued(false)
{
	memset(fPixels, 0, size_t(size) * size);
}

TextAtlasPage::~TextAtlasPage()
{
	delete[] fPixels;
}

void
TextAtlasPage::GetChangedRows(uint32_t& first, uint32_t& count) const
{
	first = fChangedFirst;
	count = fChangedEnd - fChangedFirst;
}

void
TextAtlasPage::ReleaseData()
{
	fChangedFirst = 0;
	fChangedEnd = 0;
	fIsUploadQueued = false;
}

void
TextAtlasPage::MarkChanged(uint32_t firstRow, uint32_t rowCount)
{
	uint32_t end = firstRow + rowCount;
	if (fChangedEnd == fChangedFirst)
	{
		fChangedFirst = firstRow;
		fChangedEnd = end;
		return;
	}
	// Rows 10 to 13, then 40 to 43, give first 10 and end 44.
	fChangedFirst = firstRow < fChangedFirst ? firstRow : fChangedFirst;
	fChangedEnd = end > fChangedEnd ? end : fChangedEnd;
}

void
TextAtlasPage::RequestUpload()
{
	if (fIsUploadQueued || fChangedEnd == fChangedFirst || !GetGPUResource())
	{
		return;
	}
	Invalidate();
	fIsUploadQueued = true;
}

} // namespace Kav
