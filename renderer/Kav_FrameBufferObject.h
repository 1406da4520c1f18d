#ifndef Kav_FrameBufferObject_H
#define Kav_FrameBufferObject_H

#include "Kav_CPUResource.h"

namespace Kav
{

class Texture;

// A render target drawing into a texture it does not own.
class FrameBufferObject : public CPUResource
{
	public:
		FrameBufferObject(Kav_Allocator* allocator, Texture* texture);

	public:
		virtual _ResourceType GetType() const;

	public:
		Texture* GetTexture() const { return fTexture; }

	private:
		Texture* fTexture;
};

} // namespace Kav

#endif
