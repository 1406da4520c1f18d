/*
 * Draws an open path with one stroke paint. Setters change the path or its paint and raise dirty
 * flags; Prepare then redoes only the flagged parts of the render data and readies the shader, and
 * Draw submits the result. The path reports its paint's changes back through the observer methods,
 * which land in the same dirty flags. Prepare has to run before Draw, since it is what picks the
 * stroke shader.
 */
#include "Kav_LineObject.h"

#include "Kav_Display.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_OpenPath.h"
#include "Kav_Paint.h"
#include "Kav_Shader.h"
#include "Kav_ShaderFactory.h"

#include "Kav_Matrix.h"

namespace Kav
{

LineObject*
LineObject::Create(Kav_Allocator* allocator, float x1, float y1, float x2, float y2)
{
	OpenPath* path = new OpenPath(allocator);
	path->Append(x1, y1);
	path->Append(x2, y2);
	return new LineObject(path);
}

LineObject::LineObject(OpenPath* path) :
	DisplayObject(),
	fRenderData(),
	fPath(path),
	fStrokeShader(nullptr),
	fAnchorSegments(false)
{
	fPath->SetObserver(this);
	SetTypeName(kLineObjectName);
}

LineObject::~LineObject()
{
	delete fPath;
}

bool
LineObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = DisplayObject::UpdateTransform(parentContentMatrix);
	if (updated)
	{
		// Update writes positions with the content matrix already applied, so a new matrix makes
		// the stored ones stale.
		fPath->SetPositionsDirty();
	}
	return updated;
}

void
LineObject::Prepare(const Display& display)
{
	DisplayObject::Prepare(display);
	// Flags stay set when the object should not update, so the work waits for a later Prepare.
	if (!IsDirty(kRenderDirtyMask) || !ShouldUpdate())
	{
		return;
	}
	Paint* stroke = fPath->GetStroke();
	if (IsDirty(kPaintFlag))
	{
		fPath->UpdatePaint(fRenderData);
		SetValid(kPaintFlag);
	}
	if (IsDirty(kGeometryFlag))
	{
		fPath->Update(fRenderData, GetContentMatrix());
		SetValid(kGeometryFlag);
	}
	if (IsDirty(kColorFlag))
	{
		fPath->UpdateColor(fRenderData, GetAlphaCumulative());
		SetValid(kColorFlag);
	}
	SetValid(kSpareRenderFlag);
	ShaderFactory* factory = display.GetShaderFactory();
	// This step comes last because the shader is given the render data filled above. Without a
	// factory the program flag stays dirty and the next Prepare tries again.
	if (IsDirty(kProgramFlag) && factory)
	{
		Rect bounds;
		fPath->GetSelfBounds(bounds);
		// Sizes are cut to whole units, so a width of 10.9 gives 10; empty bounds give 0.
		int width = bounds.NotEmpty() ? (int)bounds.Width() : 0;
		int height = bounds.NotEmpty() ? (int)bounds.Height() : 0;
		fStrokeShader = stroke ? stroke->GetShader(*factory) : nullptr;
		if (fStrokeShader)
		{
			fStrokeShader->Prepare(fRenderData, width, height, ShaderResource::kDefaultMode);
		}
		SetValid(kProgramFlag);
	}
}

void
LineObject::Draw(Renderer& renderer) const
{
	if (!ShouldDraw())
	{
		return;
	}
	fPath->UpdateResources(renderer);
	if (fStrokeShader && fPath->IsStrokeVisible() && fPath->HasStrokeGeometry())
	{
		fStrokeShader->Draw(renderer, fRenderData);
	}
}

void
LineObject::GetSelfBounds(Rect& out) const
{
	fPath->GetSelfBounds(out);
}

bool
LineObject::ShouldOffsetWithAnchor() const
{
	if (IsProperty(kIsV1Compatibility))
	{
		return DisplayObject::ShouldOffsetWithAnchor();
	}
	return fAnchorSegments;
}

const LuaProxyVTable&
LineObject::ProxyVTable() const
{
	return LuaLineObjectProxyVTable::Instance();
}

void
LineObject::SetAnchorSegments(bool value)
{
	if (value != fAnchorSegments)
	{
		DisplayObject::Invalidate(kGeometryFlag | kTransformFlag | kMaskUniformFlag | kStageBoundsFlag);
		// The local matrix holds the anchor offset.
		GetTransformForWrite().Invalidate();
	}
	fAnchorSegments = value;
}

void
LineObject::Invalidate(uint16_t flags)
{
	// The qualified call matters: a plain Invalidate would call this override again without end.
	DisplayObject::Invalidate(flags);
}

void
LineObject::QueueRelease(CPUResource* resource)
{
	DisplayObject::QueueRelease(resource);
}

void
LineObject::SetStroke(Paint* paint)
{
	Paint* old = fPath->GetStroke();
	uint16_t flags = kPaintFlag | kProgramFlag;
	// The old paint is compared here, before the path takes the new one.
	if (Paint::ColorDiffers(old, paint))
	{
		flags |= kColorFlag;
	}
	// A first stroke needs geometry built for it; swapping one paint for another keeps the
	// existing outline.
	if (paint && !old)
	{
		flags |= kGeometryFlag;
	}
	DisplayObject::Invalidate(flags);
	fPath->SetStroke(paint);
	// The paint entries of the render data belong to the old paint; the paint flag raised above
	// makes the next Prepare fill them again.
	fRenderData.ClearPaint();
}

Paint*
LineObject::GetStroke() const
{
	return fPath->GetStroke();
}

void
LineObject::SetStrokeColor(uint32_t color)
{
	SetPaintColor(fPath->GetStroke(), color);
}

void
LineObject::SetStrokeWidth(float width)
{
	if (width == fPath->GetWidth())
	{
		return;
	}
	fPath->SetWidth(width);
	DisplayObject::Invalidate(kGeometryFlag | kStageBoundsFlag);
}

float
LineObject::GetStrokeWidth() const
{
	return fPath->GetWidth();
}

void
LineObject::Append(float x, float y)
{
	const Matrix& local = GetLocalMatrix();
	if (!local.IsIdentity())
	{
		// Only the translation is subtracted: with the line at (100, 50), the point (130, 70) is
		// stored as (30, 20).
		x -= local.GetElements()[Matrix::kTx];
		y -= local.GetElements()[Matrix::kTy];
	}
	fPath->Append(x, y);
	DisplayObject::Invalidate(kGeometryFlag | kStageBoundsFlag);
}

void
LineObject::SetBlend(RenderTypes::_BlendType type)
{
	Paint* stroke = fPath->GetStroke();
	if (stroke)
	{
		stroke->SetBlend(type);
	}
}

// Without a stroke paint the line reads as normal.
RenderTypes::_BlendType
LineObject::GetBlend() const
{
	Paint* stroke = fPath->GetStroke();
	return stroke ? stroke->GetBlend() : RenderTypes::kNormal;
}

} // namespace Kav
