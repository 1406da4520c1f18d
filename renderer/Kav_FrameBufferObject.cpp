/*
 * Stores the pointer to the target texture and reports the frame buffer resource type.
 */
#include "Kav_FrameBufferObject.h"

namespace Kav
{

FrameBufferObject::FrameBufferObject(Kav_Allocator* allocator, Texture* texture) :
	CPUResource(allocator),
	fTexture(texture)
{
}

CPUResource::_ResourceType
FrameBufferObject::GetType() const
{
	return kFrameBufferObject;
}

} // namespace Kav
