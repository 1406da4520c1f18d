#include "Kav_ContainerObject.h"

#include "Kav_Display.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "Kav_Matrix.h"
#include "Kav_Rect.h"
#include "Kav_Renderer.h"
#include "Kav_Texture.h"
#include "Kav_Uniform.h"

#include <math.h>

namespace Kav
{

static const float kSizeEpsilon = 1.1920929e-7f;

ContainerObject::ContainerObject(Kav_Allocator* allocator, StageObject* stage, float width, float height) :
	GroupObject(allocator, stage),
	fClipMask(),
	fClipMaskUniform(nullptr),
	fWidth(width),
	fHeight(height)
{
	Invalidate(kContainerSizeFlag);
	SetProperty(kIsAnchorChildren, true);
	SetTypeName(kContainerObjectName);
}

// A frame in flight may still read the uniform: it waits in the release queue.
ContainerObject::~ContainerObject()
{
	if (fClipMaskUniform)
	{
		QueueRelease(fClipMaskUniform);
	}
}

void
ContainerObject::Initialize(Display& display)
{
	if (fClipMask.NotNull())
	{
		return;
	}
	fClipMask = display.GetTextureFactory().GetMaskDefault();
	// Every pixel of a turned container's children samples it.
	if (fClipMask.NotNull() && fClipMask->GetTexture())
	{
		fClipMask->GetTexture()->SetWidenedOnGPU(true);
	}
	fClipMaskUniform = new Uniform(display.GetAllocator(), Uniform::kMat3);
	Invalidate(kContainerSizeFlag);
}

bool
ContainerObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = GroupObject::UpdateTransform(parentContentMatrix);
	if (updated || IsDirty(kContainerSizeFlag))
	{
		UpdateClipMatrix();
	}
	return updated;
}

// Content coordinates to the clip rectangle's [0, 1], then onto the white
// centre [0.25, 0.75] of the mask texture.
void
ContainerObject::UpdateClipMatrix()
{
	if (!fClipMaskUniform || fWidth <= 0.0f || fHeight <= 0.0f)
	{
		return;
	}
	Rect bounds;
	GetSelfBounds(bounds);
	Matrix m;
	GetContentMatrix().Invert(m);
	m.Translate(-bounds.xMin, -bounds.yMin);
	m.Scale(1.0f / fWidth, 1.0f / fHeight);
	m.Scale(0.5f, 0.5f);
	m.Translate(0.25f, 0.25f);
	m.ToGLMatrix3x3(fClipMaskUniform->GetData());
	fClipMaskUniform->Invalidate();
}

void
ContainerObject::Prepare(const Display& display)
{
	GroupObject::Prepare(display);
	SetValid(kContainerSizeFlag);
}

void
ContainerObject::Draw(Renderer& renderer) const
{
	if (!ShouldDraw() || fWidth <= 0.0f || fHeight <= 0.0f)
	{
		return;
	}
	if (fClipMask.IsNull())
	{
		GroupObject::Draw(renderer);
		return;
	}
	// An unrotated container clips with the scissor test: the same pixels as
	// its mask, without a mask texture read in every child's fragments.
	const Matrix& m = GetContentMatrix();
	if (m[Matrix::kB] == 0.0f && m[Matrix::kC] == 0.0f)
	{
		Rect bounds;
		GetSelfBounds(bounds);
		m.Apply(bounds);
		if (renderer.PushClipRect(bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax))
		{
			GroupObject::Draw(renderer);
			renderer.PopClipRect();
			return;
		}
	}
	renderer.PushMask(fClipMask->GetTexture(), fClipMaskUniform);
	GroupObject::Draw(renderer);
	renderer.PopMask();
}

void
ContainerObject::GetSelfBoundsForAnchor(Rect& out) const
{
	out = Rect(-0.5f * fWidth, -0.5f * fHeight, 0.5f * fWidth, 0.5f * fHeight);
}

// Without anchored children the rectangle keeps its anchor point at the
// origin while the children stay put.
void
ContainerObject::GetSelfBounds(Rect& out) const
{
	GetSelfBoundsForAnchor(out);
	if (!ShouldOffsetWithAnchor() && !AnchorsAreCentred())
	{
		out.Translate(-(GetAnchorX() - 0.5f) * fWidth, -(GetAnchorY() - 0.5f) * fHeight);
	}
}

bool
ContainerObject::HitTest(float x, float y)
{
	BuildStageBounds();
	return GetStageBounds().HitTest(x, y);
}

bool
ContainerObject::CanCull() const
{
	return true;
}

void
ContainerObject::SetSelfBounds(float width, float height)
{
	if (fabsf(width - fWidth) < kSizeEpsilon && fabsf(height - fHeight) < kSizeEpsilon)
	{
		return;
	}
	if (width >= 0.0f)
	{
		fWidth = width;
	}
	if (height >= 0.0f)
	{
		fHeight = height;
	}
	Invalidate(kContainerSizeFlag | kTransformFlag);
	GetTransformForWrite().Invalidate();
}

} // namespace Kav
