#ifndef Kav_ContainerObject_H
#define Kav_ContainerObject_H

#include "Kav_GroupObject.h"
#include "Kav_SharedPtr.h"

namespace Kav
{

class Display;
class TextureResource;
class Uniform;

// A group of a width and a height whose children are clipped to its
// rectangle, drawn through the default mask texture stretched so that its
// white centre covers the rectangle, and hit only inside it.
class ContainerObject : public GroupObject
{
	public:
		ContainerObject(Kav_Allocator* allocator, StageObject* stage, float width, float height);
		virtual ~ContainerObject();

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual void GetSelfBoundsForAnchor(Rect& out) const override;
		virtual bool HitTest(float x, float y) override;
		virtual bool CanCull() const override;
		virtual void SetSelfBounds(float width, float height) override;

	public:
		// Takes the default mask and makes the clip uniform; once.
		void Initialize(Display& display);

		float GetWidth() const { return fWidth; }
		float GetHeight() const { return fHeight; }

	private:
		void UpdateClipMatrix();

	private:
		SharedPtr<TextureResource> fClipMask;
		Uniform* fClipMaskUniform;
		float fWidth;
		float fHeight;
};

} // namespace Kav

#endif
