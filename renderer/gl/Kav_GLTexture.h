#ifndef Kav_GLTexture_H
#define Kav_GLTexture_H

#include "Kav_GPUResource.h"

#include <stddef.h>
#include <stdint.h>

namespace Kav
{

class Texture;

// The GL texture of a Kav::Texture: uploads its pixels and binds it to a
// texture unit.
class GLTexture : public GPUResource
{
	public:
		GLTexture();

	public:
		virtual void Create(CPUResource* resource);
		virtual void Update(CPUResource* resource);
		virtual void Destroy();
		virtual void Bind(unsigned int unit);
		virtual unsigned int GetName() const;

	public:
		// The GL pixel format a texture format is uploaded with.
		static unsigned int GLFormatFor(int format);

		// An upload of new pixels, decided where Update is called and done
		// by Upload, maybe later and on another thread: the same shape
		// replaces the changed rows, another one specifies the texture anew.
		struct Upload
		{
				// The format of the pixels handed over; a widened texture
				// takes them four bytes a texel.
				unsigned int fFormat;
				bool fWidened;
				// Four-byte texels stored in BGRA order (IsStoredBGRA).
				bool fBGRA;
				uint32_t fWidth;
				uint32_t fHeight;
				int32_t fAlignment;
				bool fIsSameShape;
				uint32_t fFirstRow;
				uint32_t fRowCount;
		};
		// Takes the texture's shape as the texture's from now on; for a
		// texture whose texels are at hand.
		Upload PrepareUpload(const Texture& texture);
		// The bytes GL reads for the upload's rows, and where the first of
		// them starts in the texture's data.
		static size_t UploadSize(const Upload& upload);
		static size_t UploadOffset(const Upload& upload);
		void DoUpload(const Upload& upload, const void* pixels) const;

	private:
		void Specify(const Texture& texture);
		static bool IsWidened(const Texture& texture);
		// Four-byte texels go to GL in BGRA order where it takes them: the
		// software driver draws its fast spans (axis-aligned quads, no depth
		// buffer) only from textures stored that way. Only textures made
		// with their texels: one made empty is drawn into, and the fast
		// spans do not keep the alpha of a target that has one.
		static bool IsStoredBGRA(unsigned int format, bool widened, bool hasTexels);
		// Rows of the upload's format into GL, widened when it says so.
		static void TexImage(const Upload& upload, const void* pixels, bool subImage);

	private:
		unsigned int fFormat;
		bool fWidened;
		bool fBGRA;
		uint32_t fWidth;
		uint32_t fHeight;
};

} // namespace Kav

#endif
