#include "Kav_CameraPaint.h"

#include "Kav_Transform.h"

namespace Kav
{

CameraPaint::CameraPaint(const SharedPtr<TextureResource>& videoTexture) :
	Paint(videoTexture)
{
	SetType(kCamera);
	Invalidate(kTextureTransformFlag);
}

Paint*
CameraPaint::AsPaint(Type type)
{
	return type == kColor || type == kCamera ? this : NULL;
}

// The camera delivers landscape frames: a quarter turn stands them upright.
void
CameraPaint::GetTextureTransform(Transform& transform) const
{
	transform.Rotate(90.0f);
}

} // namespace Kav
