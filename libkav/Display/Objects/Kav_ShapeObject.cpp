/*
 * Draws a closed path with an optional fill and an optional stroke, each with its own render data
 * and shader. Setters store the change in the path and raise dirty flags; Prepare works through
 * those flags in the order paint, geometry, colour, shader, and Draw submits the fill first so
 * that the stroke lies on top. Paints report their own changes through the observer methods, which
 * feed the same flags. Hit tests read the geometry that Prepare built, so a shape not yet prepared
 * has nothing to hit.
 */
#include "Kav_ShapeObject.h"

#include "Kav_Display.h"
#include "Kav_ImageFrame.h"
#include "Kav_ImageSheetPaint.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_Paint.h"
#include "Kav_Shader.h"
#include "Kav_ShaderFactory.h"
#include "Kav_ShapePath.h"

#include "Kav_Geometry.h"

namespace Kav
{

// Invalidate hands the observer flags to DisplayObject without translating them, so the two sets
// must keep equal values.
static_assert(int(kObserverGeometryFlag) == int(DisplayObject::kGeometryFlag)
		&& int(kObserverPaintFlag) == int(DisplayObject::kPaintFlag)
		&& int(kObserverColorFlag) == int(DisplayObject::kColorFlag)
		&& int(kObserverTransformFlag) == int(DisplayObject::kTransformFlag)
		&& int(kObserverProgramFlag) == int(DisplayObject::kProgramFlag),
	"paints raise the object's own dirty flags");

static bool
IsOfType(const Paint* paint, Paint::Type type)
{
	// The cast is there because AsPaint is called on a non-const paint; a null paint is of no
	// type.
	return paint && const_cast<Paint*>(paint)->AsPaint(type);
}

ShapeObject::ShapeObject(ShapePath* path) :
	DisplayObject(),
	fFillData(),
	fStroke(nullptr),
	fPath(path),
	fFillShader(nullptr)
{
	fPath->SetObserver(this);
	// DidUpdateTransform relies on this mark, so it must follow the fill from the start; SetFill
	// keeps it current afterwards.
	SetProperty(kHasSheetFill, IsOfType(path->GetFill(), Paint::kImageSheet));
	SetTypeName(kShapeObjectName);
}

ShapeObject::~ShapeObject()
{
	delete fPath;
	delete fStroke;
}

RenderData*
ShapeObject::StrokeData()
{
	// Stroke data is allocated when a stroke paint is first seen, so shapes with only a fill never
	// pay for it. It is kept after the paint is removed, and reused if another is set.
	if (!fStroke && fPath->GetStroke())
	{
		fStroke = new Stroke();
	}
	return fStroke ? &fStroke->fData : nullptr;
}

// A new matrix rewrites positions; the outlines stay.
bool
ShapeObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = DisplayObject::UpdateTransform(parentContentMatrix);
	if (updated)
	{
		fPath->SetPathFlags(ClosedPath::kPositions);
	}
	return updated;
}

void
ShapeObject::Prepare(const Display& display)
{
	DisplayObject::Prepare(display);
	// When the object should not update, its flags stay dirty and the work is left to a later
	// Prepare.
	if (!IsDirty(kRenderDirtyMask) || !ShouldUpdate())
	{
		return;
	}

	// Graph effects put their offscreen textures in place of the paint's
	// texture: a paint update asks the effect again.
	bool shaderDirty = IsDirty(kProgramFlag) || IsDirty(kPaintFlag);
	// The path holds the stroke's render data only for the updates below; it is set back to null
	// once they are done.
	fPath->SetStrokeData(StrokeData());
	if (IsDirty(kPaintFlag))
	{
		fPath->UpdatePaints(fFillData);
		SetValid(kPaintFlag);
	}
	if (IsDirty(kGeometryFlag))
	{
		fPath->Update(fFillData, GetContentMatrix());
		SetValid(kGeometryFlag);
	}
	if (IsDirty(kColorFlag))
	{
		fPath->UpdateColor(fFillData, GetAlphaCumulative());
		SetValid(kColorFlag);
	}
	SetValid(kSpareRenderFlag);
	fPath->SetStrokeData(nullptr);

	ShaderFactory* factory = display.GetShaderFactory();
	// The shaders come after the updates because they are prepared with the render data those
	// fill. Without a factory the program flag is not cleared.
	if (shaderDirty && factory)
	{
		Rect bounds;
		fPath->GetSelfBounds(bounds);
		// Whole units only: 64.5 by 32 gives 64 and 32, and empty bounds give 0 by 0.
		int width = bounds.NotEmpty() ? (int)bounds.Width() : 0;
		int height = bounds.NotEmpty() ? (int)bounds.Height() : 0;
		// A distorted quad needs the mode with a third texture coordinate; fill and stroke share
		// the choice.
		ShaderResource::ProgramMode mode = IsQuadDistorted() ? ShaderResource::kTexCoordZMode : ShaderResource::kDefaultMode;
		Paint* fill = fPath->GetFill();
		fFillShader = fill ? fill->GetShader(*factory) : nullptr;
		if (fFillShader)
		{
			fFillShader->Prepare(fFillData, width, height, mode);
		}
		Paint* stroke = fPath->GetStroke();
		if (fStroke)
		{
			// Stroke data can outlive its paint, so the shader is reset to null here and Draw then
			// skips the stroke.
			fStroke->fShader = stroke ? stroke->GetShader(*factory) : nullptr;
		}
		if (fStroke && fStroke->fShader)
		{
			fStroke->fShader->Prepare(fStroke->fData, width, height, mode);
		}
		SetValid(kProgramFlag);
	}
}

void
ShapeObject::Draw(Renderer& renderer) const
{
	if (!ShouldDraw())
	{
		return;
	}
	fPath->UpdateResources(renderer);
	if (fFillShader && fPath->IsFillVisible())
	{
		fFillShader->Draw(renderer, fFillData);
	}
	if (fStroke && fStroke->fShader && fPath->IsStrokeVisible())
	{
		fStroke->fShader->Draw(renderer, fStroke->fData);
	}
}

void
ShapeObject::GetSelfBounds(Rect& out) const
{
	fPath->GetSelfBounds(out);
}

// A trimmed sheet frame covers only its opaque pixels: move the geometry by
// the frame's offset so the image keeps its untrimmed placement and anchor.
void
ShapeObject::DidUpdateTransform(Matrix& contentMatrix)
{
	// Other fills never move: their path and paint stay out of the cache.
	const Paint* fill = IsProperty(kHasSheetFill) ? fPath->GetFill() : nullptr;
	// The type is checked again before the downcast to ImageSheetPaint.
	if (!fill || fill->GetType() != Paint::kImageSheet)
	{
		return;
	}
	const ImageFrame* frame = static_cast<const ImageSheetPaint*>(fill)->GetImageFrame();
	if (!frame || !frame->IsTrimmed())
	{
		return;
	}
	// A pure translation: a frame offset of (4, 6) shifts the content by 4 and 6 in the object's
	// own units, before its scale and rotation apply.
	contentMatrix.Prepend(Matrix(1.0f, 0.0f, frame->GetOffsetX(), 0.0f, 1.0f, frame->GetOffsetY()));
}

// A transparent fill catches touches only on a hit-testable object.
bool
ShapeObject::HitTest(float x, float y)
{
	bool isHitTestable = IsHitTestable();
	// Fill and stroke each need a paint, visibility or the hit-testable override, and built
	// geometry. The fill is tried first, and the stroke decides only when it misses.
	if (fPath->GetFill() && (fPath->IsFillVisible() || isHitTestable)
		&& fFillData.fGeometry && fFillData.fGeometry->HitTest(x, y))
	{
		return true;
	}
	return fPath->GetStroke() && (fPath->IsStrokeVisible() || isHitTestable)
		&& fStroke && fStroke->fData.fGeometry && fStroke->fData.fGeometry->HitTest(x, y);
}

const LuaProxyVTable&
ShapeObject::ProxyVTable() const
{
	return LuaShapeObjectProxyVTable::Instance();
}

// The anchor offset depends on the size, so the cached local matrix goes too.
void
ShapeObject::SetSelfBounds(float width, float height)
{
	// A path that refuses the size leaves the request to the base class.
	if (!fPath->SetSelfBounds(width, height))
	{
		DisplayObject::SetSelfBounds(width, height);
		return;
	}
	GetTransformForWrite().Invalidate();
	DisplayObject::Invalidate(kTransformFlag | kStageBoundsFlag | kGeometryFlag);
}

bool
ShapeObject::IsQuadDistorted() const
{
	return false;
}

void
ShapeObject::Invalidate(uint16_t flags)
{
	DisplayObject::Invalidate(flags);
}

void
ShapeObject::QueueRelease(CPUResource* resource)
{
	DisplayObject::QueueRelease(resource);
}

// ----------------------------------------------------------------------------

uint16_t
ShapeObject::FlagsForPaintChange(const Paint* oldPaint, const Paint* newPaint) const
{
	// Paint and program are flagged for each change, colour only when the two paints differ in it.
	// Going from no paint to a paint adds geometry, since none was kept up to date for it.
	uint16_t flags = Paint::ColorDiffers(oldPaint, newPaint)
		? (kPaintFlag | kColorFlag | kProgramFlag)
		: (kPaintFlag | kProgramFlag);
	if (newPaint && !oldPaint)
	{
		flags |= kGeometryFlag;
	}
	return flags;
}

void
ShapeObject::SetFill(Paint* paint)
{
	Paint* old = fPath->GetFill();
	// The old paint is examined here and below, before fPath->SetFill replaces it.
	uint16_t flags = FlagsForPaintChange(old, paint);
	// Gradients and image sheets bring their own texture coordinates.
	if (IsOfType(paint, Paint::kGradient) || IsOfType(old, Paint::kGradient))
	{
		flags |= kGeometryFlag;
	}
	bool isSheet = IsOfType(paint, Paint::kImageSheet);
	SetProperty(kHasSheetFill, isSheet);
	// Checked on both sides, because leaving a sheet must restore plain texture coordinates just
	// as entering one must replace them. Going from one sheet to another counts too, as the frames
	// may differ.
	if (isSheet || IsOfType(old, Paint::kImageSheet))
	{
		flags |= kGeometryFlag;
		fPath->SetPathFlags(ClosedPath::kFillTexCoordGeneration);
	}
	DisplayObject::Invalidate(flags);
	fPath->SetFill(paint);
	// Drops the old paint's entries; the paint flag raised above has Prepare fill them from the
	// new one.
	fFillData.ClearPaint();
}

void
ShapeObject::SetStroke(Paint* paint)
{
	// The flags are worked out from the old stroke, so this must precede the path's SetStroke.
	DisplayObject::Invalidate(FlagsForPaintChange(fPath->GetStroke(), paint));
	fPath->SetStroke(paint);
	if (fStroke)
	{
		fStroke->fData.ClearPaint();
	}
}

Paint*
ShapeObject::GetFill() const
{
	return fPath->GetFill();
}

Paint*
ShapeObject::GetStroke() const
{
	return fPath->GetStroke();
}

void
ShapeObject::SetFillColor(Color color)
{
	SetPaintColor(fPath->GetFill(), color);
}

void
ShapeObject::SetStrokeColor(Color color)
{
	SetPaintColor(fPath->GetStroke(), color);
}

void
ShapeObject::SetInnerStrokeWidth(uint8_t width)
{
	fPath->SetInnerStrokeWidth(width);
	// Stroke width changes the outline and the area it covers, so both geometry and stage bounds
	// are redone.
	DisplayObject::Invalidate(kGeometryFlag | kStageBoundsFlag);
}

void
ShapeObject::SetOuterStrokeWidth(uint8_t width)
{
	fPath->SetOuterStrokeWidth(width);
	DisplayObject::Invalidate(kGeometryFlag | kStageBoundsFlag);
}

uint8_t
ShapeObject::GetStrokeWidth() const
{
	return (uint8_t)(fPath->GetInnerStrokeWidth() + fPath->GetOuterStrokeWidth());
}

uint8_t
ShapeObject::GetInnerStrokeWidth() const
{
	return fPath->GetInnerStrokeWidth();
}

uint8_t
ShapeObject::GetOuterStrokeWidth() const
{
	return fPath->GetOuterStrokeWidth();
}

void
ShapeObject::SetBlendMode(RenderTypes::_BlendType type)
{
	Paint* fill = fPath->GetFill();
	Paint* stroke = fPath->GetStroke();
	if (fill)
	{
		fill->SetBlend(type);
	}
	if (stroke)
	{
		stroke->SetBlend(type);
	}
}

RenderTypes::_BlendType
ShapeObject::GetBlendType() const
{
	// Only the fill is asked, although SetBlendMode writes to both paints; a shape without a fill
	// reads as normal.
	Paint* fill = fPath->GetFill();
	return fill ? fill->GetBlend() : RenderTypes::kNormal;
}

} // namespace Kav
