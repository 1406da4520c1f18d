#ifndef Kav_GLFrameBufferObject_H
#define Kav_GLFrameBufferObject_H

#include "Kav_GPUResource.h"

namespace Kav
{

// The GL frame buffer of a Kav::FrameBufferObject, drawing into the GL
// texture of its texture.
class GLFrameBufferObject : public GPUResource
{
	public:
		virtual void Create(CPUResource* resource);
		virtual void Update(CPUResource* resource);
		virtual void Destroy();
		virtual void Bind();
		virtual unsigned int GetName() const;
		// The colour attachment of the frame buffer bound now.
		virtual unsigned int GetTextureName() const;
};

} // namespace Kav

#endif
