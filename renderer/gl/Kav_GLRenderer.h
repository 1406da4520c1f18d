#ifndef Kav_GLRenderer_H
#define Kav_GLRenderer_H

#include "Kav_Renderer.h"

namespace Kav
{

// The OpenGL ES 2.0 renderer: two GL command buffers and the GL object for
// each kind of CPU resource. Made once a GL context exists.
class GLRenderer : public Renderer
{
	public:
		GLRenderer(Kav_Allocator* allocator);

	public:
		virtual GPUResource* Create(const CPUResource* resource);
};

} // namespace Kav

#endif
