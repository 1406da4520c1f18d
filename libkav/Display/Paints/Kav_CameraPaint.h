#ifndef Kav_CameraPaint_H
#define Kav_CameraPaint_H

#include "Kav_Paint.h"

namespace Kav
{

// The live camera picture: the texture factory's shared video texture,
// turned upright on the object.
class CameraPaint : public Paint
{
	public:
		explicit CameraPaint(const SharedPtr<TextureResource>& videoTexture);

	public:
		virtual Paint* AsPaint(Type type) override;
		virtual void GetTextureTransform(Transform& transform) const override;
};

} // namespace Kav

#endif
