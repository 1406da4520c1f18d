#include "Kav_TextObject.h"

#include "Kav_BitmapMask.h"
#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MPlatform.h"
#include "Kav_Math.h"
#include "Kav_PlatformFont.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Rect.h"
#include "Kav_RectPath.h"
#include "Kav_Shader.h"
#include "Kav_ShaderFactory.h"
#include "Kav_ShaderResource.h"
#include "Kav_TextAtlasPage.h"
#include "Kav_TextLayoutQueue.h"
#include "Kav_TextureFactory.h"

#include "Kav_Geometry.h"
#include "Kav_Renderer.h"
#include "Kav_Uniform.h"

#include <math.h>

namespace Kav
{

static const float kScaleEpsilon = 1.1920929e-7f;
// Pixel sizes closer than this render alike: no new scaled font.
static const float kFontSizeHysteresis = 0.1f;

static bool
IsScaled(float sx, float sy)
{
	return fabsf(sx - 1.0f) >= kScaleEpsilon || fabsf(sy - 1.0f) >= kScaleEpsilon;
}

TextObject::TextObject(Display& display, const char* text, PlatformFont* font,
	const char* alignment, float width, float height) :
	RectObject(RectPath::NewRect(display.GetAllocator(), width, height)),
	fDisplay(display),
	fText(text ? text : ""),
	fFont(font),
	fScaledFont(nullptr),
	fWidth(width),
	fHeight(height),
	fBaselineOffset(0.0f),
	fAlignment(alignment ? alignment : ""),
	fTextMask(nullptr),
	fTextMaskUniform(new Uniform(display.GetAllocator(), Uniform::kMat3)),
	fHasBitmap(false),
	fIsMaskMatrixDirty(false),
	fBitmapFailed(false),
	fIsLayoutQueued(false),
	fHasSlot(false),
	fSlot(),
	fSlotBitmapWidth(0),
	fSlotBitmapHeight(0),
	fPageGeometry(new Geometry(display.GetAllocator(), Geometry::kTriangleStrip, 4)),
	fPageData()
{
	if (!fFont)
	{
		fFont = display.GetOwner().GetPlatform().CreateSystemFont(0, StandardSize());
	}
	// White until told otherwise: the mask alone shapes the glyphs.
	SetFill(Paint::NewColor(display.GetAllocator(), display.GetTextureFactory().GetDefault(), kColorWhite));
	RebuildBitmap();
	SetHitTestMasked(false);
	SetTypeName(kTextObjectName);
}

TextObject::~TextObject()
{
	if (fIsLayoutQueued)
	{
		fDisplay.GetTextLayoutQueue().Remove(*this);
	}
	FreeSlot();
	delete fTextMask;
	QueueRelease(fTextMaskUniform);
	QueueRelease(fPageGeometry);
	delete fFont;
	delete fScaledFont;
}

float
TextObject::StandardSize() const
{
	return fDisplay.GetOwner().GetPlatform().GetStandardFontSize() * fDisplay.ContentScaleX();
}

bool
TextObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	UpdateScaledFont();
	EnsureBitmap();
	bool updated = ShapeObject::UpdateTransform(parentContentMatrix);
	if (updated || fIsMaskMatrixDirty)
	{
		UpdateMaskMatrix();
	}
	return updated;
}

// Content coordinates onto the text bitmap, which covers the rect exactly.
void
TextObject::UpdateMaskMatrix()
{
	if (!fTextMask)
	{
		return;
	}
	Matrix m;
	ComputeMaskMatrix(m, GetContentMatrix(), *fTextMask);
	m.ToGLMatrix3x3(fTextMaskUniform->GetData());
	fTextMaskUniform->Invalidate();
	fIsMaskMatrixDirty = false;
}

void
TextObject::PushTextMask(Renderer& renderer, Uniform* uniform) const
{
	renderer.PushMask(fTextMask->GetPaint()->GetTexture(), uniform);
}

// Without a text bitmap there is nothing to show: the bare rect is not drawn.
void
TextObject::Draw(Renderer& renderer) const
{
	if (!fTextMask || !ShouldDraw())
	{
		return;
	}
	if (CanDrawFromPage(renderer))
	{
		DrawFromPage(renderer);
		return;
	}
	PushTextMask(renderer, fTextMaskUniform);
	ShapeObject::Draw(renderer);
	renderer.PopMask();
}

// The masked rect's fill is the colour alone (filter.color) times the mask:
// the page's kernel makes the same product from the same bitmap. Anything
// else the fill or a mask adds keeps the masked rect, and so does a turned
// or skewed text, whose samples fall between texels where the page and the
// text's own texture can round apart.
bool
TextObject::CanDrawFromPage(const Renderer& renderer) const
{
	if (!fHasSlot || GetStroke() || renderer.GetCurrentMaskCount() != 0 || IsQuadDistorted())
	{
		return false;
	}
	const Matrix& content = GetContentMatrix();
	if (content[Matrix::kB] != 0.0f || content[Matrix::kC] != 0.0f)
	{
		return false;
	}
	const Paint* fill = GetFill();
	const Geometry* quad = GetFillData().fGeometry;
	return fill && fill->GetType() == Paint::kColor && !fill->GetEffect() && GetFillShader()
		&& GetPath().IsFillVisible() && quad && quad->GetVerticesUsed() == 4 && !quad->GetStoredOnGPU();
}

// The fill's quad with the mask's coordinates of its corners moved into the
// slot, whose border sits one texel around the bitmap.
void
TextObject::DrawFromPage(Renderer& renderer) const
{
	ShaderFactory* factory = fDisplay.GetShaderFactory();
	Shader* shader = factory ? factory->GetTextShader() : nullptr;
	if (!shader)
	{
		return;
	}
	Matrix m;
	ComputeMaskMatrix(m, GetContentMatrix(), *fTextMask);
	float page = (float)fSlot.fPage->GetWidth();
	float x0 = (float)(fSlot.fX + TextAtlas::kBorder);
	float y0 = (float)(fSlot.fY + TextAtlas::kBorder);
	const Geometry::Vertex* in = GetFillData().fGeometry->GetVertexData();
	Geometry::Vertex* out = fPageGeometry->GetVertexData();
	for (int i = 0; i < 4; i++)
	{
		out[i] = in[i];
		Vertex2 uv{ in[i].x, in[i].y };
		m.Apply(uv);
		out[i].u = (x0 + uv.x * (float)fSlotBitmapWidth) / page;
		out[i].v = (y0 + uv.y * (float)fSlotBitmapHeight) / page;
		out[i].q = 1.0f;
	}
	fPageGeometry->SetVerticesUsed(4);
	fPageData = GetFillData();
	fPageData.fGeometry = fPageGeometry;
	fPageData.fProgram = shader->GetResource()->GetProgram(ShaderResource::kDefaultMode);
	fPageData.fFillTexture0 = fSlot.fPage;
	fPageData.fFillTexture1 = nullptr;
	fPageData.fMaskTexture = nullptr;
	fPageData.fMaskUniform = nullptr;
	fSlot.fPage->RequestUpload();
	shader->Draw(renderer, fPageData);
}

void
TextObject::PlaceInPage(BitmapPaint& paint)
{
	PlatformBitmap* bitmap = paint.GetBitmap();
	const unsigned char* bits = bitmap && bitmap->GetFormat() == PlatformBitmap::kMask
		? static_cast<const unsigned char*>(bitmap->GetBits(fDisplay.GetAllocator()))
		: nullptr;
	if (!bits)
	{
		FreeSlot();
		return;
	}
	uint32_t width = bitmap->Width();
	uint32_t height = bitmap->Height();
	TextAtlas& atlas = fDisplay.GetTextAtlas();
	if (fHasSlot && !TextAtlas::Fits(fSlot, width, height))
	{
		FreeSlot();
	}
	if (!fHasSlot)
	{
		fHasSlot = atlas.Allocate(width, height, fSlot);
	}
	if (!fHasSlot)
	{
		return;
	}
	uint32_t alignment = bitmap->GetByteAlignment();
	uint32_t stride = alignment > 1 ? Kav_AlignUp(width, alignment) : width;
	atlas.Write(fSlot, bits, width, height, stride);
	fSlotBitmapWidth = width;
	fSlotBitmapHeight = height;
}

void
TextObject::FreeSlot()
{
	if (fHasSlot)
	{
		fDisplay.GetTextAtlas().Free(fSlot);
		fHasSlot = false;
	}
}

void
TextObject::GetSelfBounds(Rect& out) const
{
	const_cast<TextObject*>(this)->EnsureBitmap();
	if (!fHasBitmap)
	{
		out.SetEmpty();
		return;
	}
	ShapeObject::GetSelfBounds(out);
}

const LuaProxyVTable&
TextObject::ProxyVTable() const
{
	return LuaTextObjectProxyVTable::Instance();
}

void
TextObject::SetText(const char* text)
{
	const char* value = text ? text : "";
	if (fText == value)
	{
		return;
	}
	fText = value;
	DropBitmap();
}

void
TextObject::SetAlignment(const char* alignment)
{
	if (!alignment || fAlignment == alignment)
	{
		return;
	}
	fAlignment = alignment;
	DropBitmap();
}

void
TextObject::SetSize(float size)
{
	if (!fFont)
	{
		return;
	}
	float value = size < 1.0f ? StandardSize() : size;
	if (fFont->Size() == value)
	{
		return;
	}
	fFont->SetSize(value);
	DropBitmap();
}

float
TextObject::GetSize() const
{
	return fFont ? fFont->Size() : 0.0f;
}

void
TextObject::SetFont(PlatformFont* font)
{
	if (!font || font == fFont)
	{
		return;
	}
	delete fFont;
	fFont = font;
	DropBitmap();
}

void
TextObject::EnsureBitmap()
{
	if (!fHasBitmap && !fBitmapFailed)
	{
		RebuildBitmap();
	}
}

void
TextObject::AddBitmapUpdate(std::vector<MPlatform::TextBitmapUpdate>& updates)
{
	fIsLayoutQueued = false;
	if (fHasBitmap || fBitmapFailed || !fTextMask)
	{
		return;
	}
	PlatformBitmap* bitmap = fTextMask->GetPaint()->GetBitmap();
	const PlatformFont* font = nullptr;
	float w = 0.0f;
	float h = 0.0f;
	if (bitmap && GetBitmapArguments(font, w, h))
	{
		updates.push_back(MPlatform::TextBitmapUpdate{ bitmap, GetBitmapText(), font, (int)w, (int)h, fAlignment.c_str() });
	}
}

// The last bitmap stays the mask until the new one replaces it, so a frame
// never shows the text missing. The bounds may change with the text, so the
// ancestors' bounds and the stage learn of it now; geometry and mask matrix
// change at the rebuild, and only when the size does. A text with a bitmap
// to lay the new one out in is queued for the next frame's layout.
void
TextObject::DropBitmap()
{
	fHasBitmap = false;
	fBitmapFailed = false;
	Invalidate(kStageBoundsFlag);
	if (fTextMask && !fIsLayoutQueued)
	{
		// Before the queue may hand this text over, which clears it.
		fIsLayoutQueued = true;
		fDisplay.GetTextLayoutQueue().Add(*this, fDisplay.GetOwner().GetPlatform());
	}
}

void
TextObject::DropScaledFont()
{
	delete fScaledFont;
	fScaledFont = nullptr;
	DropBitmap();
}

void
TextObject::UpdateScaledFont()
{
	if (!fFont)
	{
		return;
	}
	float size = fFont->Size();
	float target = size / fDisplay.ContentScaleX();
	bool needsScaled = target >= size + kFontSizeHysteresis || target <= size - kFontSizeHysteresis;
	if (!needsScaled)
	{
		if (fScaledFont)
		{
			DropScaledFont();
		}
		return;
	}
	if (fScaledFont)
	{
		float scaledSize = fScaledFont->Size();
		if (target > scaledSize - kFontSizeHysteresis && target < scaledSize + kFontSizeHysteresis)
		{
			return;
		}
	}
	DropScaledFont();
	fScaledFont = fFont->Clone(fDisplay.GetAllocator());
	if (fScaledFont)
	{
		fScaledFont->SetSize(target);
	}
}

bool
TextObject::GetBitmapArguments(const PlatformFont*& font, float& width, float& height)
{
	UpdateScaledFont();
	font = fScaledFont ? fScaledFont : fFont;
	if (!font)
	{
		return false;
	}
	float sx = fDisplay.ContentScaleX();
	float sy = fDisplay.ContentScaleY();
	width = fWidth;
	height = fHeight;
	if (IsScaled(sx, sy))
	{
		width = width > 0.0f ? width / sx : width;
		height = height > 0.0f ? height / sy : height;
	}
	return true;
}

void
TextObject::RebuildBitmap()
{
	const PlatformFont* font = nullptr;
	float w = 0.0f;
	float h = 0.0f;
	if (!GetBitmapArguments(font, w, h))
	{
		fBitmapFailed = true;
		return;
	}
	float sx = fDisplay.ContentScaleX();
	float sy = fDisplay.ContentScaleY();
	bool isScaled = IsScaled(sx, sy);
	const char* text = GetBitmapText();
	float baselineOffset = 0.0f;
	BitmapPaint* kept = fTextMask ? fTextMask->GetPaint() : nullptr;
	BitmapPaint* paint = kept && kept->UpdateTextBitmap(fDisplay, text, *font, w, h, fAlignment.c_str(), baselineOffset)
		? kept
		: BitmapPaint::NewTextBitmap(fDisplay, text, *font, w, h, fAlignment.c_str(), baselineOffset);
	if (!paint)
	{
		fBitmapFailed = true;
		SetSelfBounds(0.0f, 0.0f);
		return;
	}
	fBaselineOffset = isScaled ? baselineOffset * sy : baselineOffset;
	float bw = (float)paint->GetWidth();
	float bh = (float)paint->GetHeight();
	if (isScaled)
	{
		bw *= sx;
		bh *= sy;
	}
	float oldWidth = -1.0f;
	float oldHeight = -1.0f;
	if (fTextMask)
	{
		fTextMask->GetContentSize(oldWidth, oldHeight);
	}
	if (paint == kept)
	{
		fTextMask->SetContentSize(bw, bh);
	}
	else
	{
		// The old bitmap's texture waits in the release queue for frames in flight.
		delete fTextMask;
		fTextMask = new BitmapMask(paint, bw, bh);
	}
	fHasBitmap = true;
	PlaceInPage(*paint);
	// A text of the same size keeps its rect and mask matrix: only the mask's
	// pixels changed.
	if (bw != oldWidth || bh != oldHeight)
	{
		fIsMaskMatrixDirty = true;
		SetSelfBounds(bw, bh);
	}
}

} // namespace Kav
