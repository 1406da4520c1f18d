#ifndef Kav_GLTexture_H
#define Kav_GLTexture_H

#include "Kav_GPUResource.h"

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

	private:
		void Specify(const Texture& texture);

	private:
		unsigned int fFormat;
		uint32_t fWidth;
		uint32_t fHeight;
};

} // namespace Kav

#endif
