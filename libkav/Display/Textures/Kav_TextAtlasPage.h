#ifndef Kav_TextAtlasPage_H
#define Kav_TextAtlasPage_H

#include "Kav_Texture.h"

namespace Kav
{

// One square page of the display's text atlas: a one-byte texture whose
// pixels stay on this side after each upload, so texts keep writing into
// them. Only the band of rows written since the last upload goes up again.
class TextAtlasPage : public Texture
{
	public:
		TextAtlasPage(Kav_Allocator* allocator, uint32_t size);
		virtual ~TextAtlasPage();

		TextAtlasPage(const TextAtlasPage&) = delete;
		TextAtlasPage& operator=(const TextAtlasPage&) = delete;

	public:
		virtual uint32_t GetWidth() const override { return fSize; }
		virtual uint32_t GetHeight() const override { return fSize; }
		virtual _Format GetFormat() const override { return kLuminance; }
		virtual _Filter GetFilter() const override { return kLinear; }
		virtual uint32_t GetByteAlignment() const override { return 1; }
		virtual const unsigned char* GetData() const override { return fPixels; }
		virtual void GetChangedRows(uint32_t& first, uint32_t& count) const override;
		// The changed rows went up: the next change starts a new band.
		virtual void ReleaseData() override;

	public:
		unsigned char* Row(uint32_t y) { return fPixels + size_t(y) * fSize; }
		void MarkChanged(uint32_t firstRow, uint32_t rowCount);
		// Asks the renderer once for the upload of the changed rows; the
		// first upload of a new page sends all of them anyway.
		void RequestUpload();

	private:
		uint32_t fSize;
		unsigned char* fPixels;
		uint32_t fChangedFirst;
		uint32_t fChangedEnd;
		bool fIsUploadQueued;
};

} // namespace Kav

#endif
