/*
 * Carries a paint's colour, blend state, texture and optional effect into the draw data. Setters
 * return early when nothing changes; otherwise they tell the observer, and blend and effect
 * changes also leave a dirty bit on the paint. UpdatePaint later copies blend state, texture and
 * uniforms into the render record, and UpdateColor writes colour and the effect's vertex values
 * into the vertices; each clears the bits it has served. The effect and the Lua userdata live in a
 * side block that Rare makes on demand, so code that only reads tests fRare first.
 */
#include "Kav_Paint.h"
#include "Kav_FirstNeed.h"

#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPaintObserver.h"
#include "Kav_PaintAdapter.h"
#include "Kav_Shader.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderFactory.h"
#include "Kav_TextureResource.h"
#include "Kav_Transform.h"

#include "Kav_RenderData.h"

namespace Kav
{

Paint*
Paint::NewColor(Kav_Allocator* allocator, const SharedPtr<TextureResource>& texture, Color color)
{
	Paint* result = new Paint(texture);
	result->fColor = color;
	return result;
}

Paint*
Paint::NewColorFromBytes(Kav_Allocator* allocator, const SharedPtr<TextureResource>& texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
	RGBA color = { r, g, b, a };
	return NewColor(allocator, texture, color.ToColor());
}

Paint::Paint(const SharedPtr<TextureResource>& texture) :
	fColor(kColorWhite),
	fBlendMode(),
	fBlendEquation(RenderTypes::kAddEquation),
	fPremultiplied(1),
	fType(kColor),
	fDirtyFlags(kBlendFlag),
	fObserver(NULL),
	fTexture(texture),
	fRare(nullptr)
{
}

// The effect goes first: its uniforms are released through this paint's
// observer.
Paint::~Paint()
{
	if (!fRare)
	{
		return;
	}
	delete fRare->fEffect;
	fRare->fEffect = nullptr;
	// Lua may still hold the userdata: it stays, inert, until collected.
	if (fRare->fUserdata)
	{
		fRare->fUserdata->Invalidate(fRare->fState);
	}
	delete fRare->fTextureTransform;
	delete fRare;
}

Paint::RareFields&
Paint::Rare()
{
	// Calling this allocates the block, so only code about to store something in it should do so;
	// GetEffect and ClearProxy look at fRare instead.
	return MadeOnFirstNeed(fRare);
}

void
Paint::ClearProxy()
{
	if (fRare)
	{
		// Both go together, as PushProxy sets them as a pair and takes a null fUserdata as the
		// sign to make a new one.
		fRare->fUserdata = nullptr;
		fRare->fState = nullptr;
	}
}

void
Paint::UpdatePaint(RenderData& data)
{
	// The constructor starts with this bit set, so a new paint's first update writes its blend
	// state even if no setter ran.
	if (fDirtyFlags & kBlendFlag)
	{
		data.fBlendMode = fBlendMode;
		data.fBlendEquation = GetBlendEquation();
		fDirtyFlags &= ~kBlendFlag;
	}

	// No dirty bit tracks the texture, hence the copy on each call.
	data.fFillTexture0 = GetTexture();

	if (fDirtyFlags & kUniformsFlag)
	{
		Shader* effect = GetEffect();
		ShaderData* shaderData = effect ? effect->GetData() : NULL;
		Uniform** slots[ShaderData::kNumData] = {
			&data.fUserUniform0, &data.fUserUniform1, &data.fUserUniform2, &data.fUserUniform3
		};
		// All the slots are written, with null where there is no effect data. This also removes
		// pointers to the uniforms of an effect that SetEffect has deleted.
		for (int i = 0; i < ShaderData::kNumData; ++i)
		{
			*slots[i] = shaderData ? shaderData->GetUniform(i) : NULL;
		}
		fDirtyFlags &= ~kUniformsFlag;
	}
}

Texture*
Paint::GetTexture() const
{
	return fTexture.NotNull() ? fTexture->GetTexture() : NULL;
}

Paint*
Paint::AsPaint(Type type)
{
	return type == kColor ? this : NULL;
}

// Leaves the argument as it came, so a caller must pass a transform that is already valid.
void
Paint::GetTextureTransform(Transform& transform) const
{
}

void
Paint::UpdateTextureCoordinates(Array<Vertex2>& coordinates) const
{
}

const MLuaUserdataAdapter&
Paint::GetObjectProxyVTable() const
{
	return PaintAdapter::Constant();
}

int
Paint::PushEffectProxy(lua_State* L)
{
	Shader* effect = GetEffect();
	return effect ? effect->PushProxy(L) : 0;
}

void
Paint::SetColor(Color color)
{
	if (color == fColor)
	{
		return;
	}
	fColor = color;
	InvalidateObserver(kObserverColorFlag);
}

bool
Paint::ColorDiffers(const Paint* a, const Paint* b)
{
	return !a || !b || a->fColor != b->fColor;
}

RenderTypes::_BlendType
Paint::GetBlend() const
{
	return RenderTypes::BlendTypeForBlendMode(fBlendMode, fPremultiplied != 0);
}

void
Paint::SetBlend(RenderTypes::_BlendType type)
{
	if (type == GetBlend())
	{
		return;
	}
	// The type is turned into factors that depend on fPremultiplied, the same flag GetBlend uses
	// to turn them back.
	Invalidate(kBlendFlag);
	fBlendMode = BlendMode(type, fPremultiplied != 0);
}

void
Paint::SetBlendMode(const BlendMode& mode)
{
	if (mode == fBlendMode)
	{
		return;
	}
	Invalidate(kBlendFlag);
	fBlendMode = mode;
}

RenderTypes::_BlendEquation
Paint::GetBlendEquation() const
{
	return static_cast<RenderTypes::_BlendEquation>(fBlendEquation);
}

void
Paint::SetBlendEquation(RenderTypes::_BlendEquation equation)
{
	if (equation == fBlendEquation)
	{
		return;
	}
	Invalidate(kBlendFlag);
	fBlendEquation = static_cast<uint8_t>(equation);
}

// Parameters of an effect with uniforms reach the draw record through the
// uniform slots; vertex parameters ride in the vertices.
void
Paint::SetEffect(Shader* effect)
{
	Shader* old = GetEffect();
	if (effect == old)
	{
		return;
	}
	if (effect && effect->GetData())
	{
		bool usesUniforms = effect->UsesUniforms();
		fDirtyFlags |= usesUniforms ? kUniformsFlag : kUserDataFlag;
		InvalidateObserver(usesUniforms ? kObserverPaintFlag : kObserverColorFlag);
	}
	// The old effect is asked before it is deleted below. Its uniforms may still be named by the
	// draw record, so the bit is raised even when the new effect has none or is null.
	if (old && old->UsesUniforms())
	{
		fDirtyFlags |= kUniformsFlag;
		InvalidateObserver(kObserverPaintFlag);
	}
	InvalidateObserver(kObserverPaintFlag | kObserverProgramFlag);

	delete old;
	Rare().fEffect = effect;
	if (effect)
	{
		effect->SetPaint(this);
	}
}

Shader*
Paint::GetShader(ShaderFactory& factory) const
{
	Shader* effect = GetEffect();
	if (effect)
	{
		return effect;
	}
	return IsTextured() ? factory.GetDefaultShader() : factory.GetDefaultColorShader();
}

bool
Paint::IsTextured() const
{
	// Relies on the order of Type: kBitmap (1) to kCamera (5) count as textured, kColor (0) does
	// not. A new textured kind must be placed inside that range.
	return fType >= kBitmap && fType <= kCamera;
}

// Kinds map to the display flag of what must be rebuilt; any other kind
// still asks the scene for a redraw.
void
Paint::Invalidate(uint8_t kind)
{
	fDirtyFlags |= kind;

	uint16_t flags = 0;
	// Matches one kind at a time. A combination such as kBlendFlag | kUniformsFlag (0x0A) would
	// set both dirty bits but match no case and send the observer 0.
	switch (kind)
	{
		case 0x01:
		case kUserDataFlag:
			flags = kObserverColorFlag;
			break;
		case kBlendFlag:
		case kUniformsFlag:
			flags = kObserverPaintFlag;
			break;
		case kTextureTransformFlag:
			flags = kObserverGeometryFlag;
			break;
		default:
			break;
	}
	InvalidateObserver(flags);
}

void
Paint::InvalidateObserver(uint16_t flags) const
{
	if (fObserver)
	{
		fObserver->Invalidate(flags);
	}
}

unsigned int
Paint::UpdateColor(Geometry& geometry, uint8_t objectAlpha)
{
	RGBA k = RGBA::FromColor(fColor);
	// The object's alpha goes in before premultiplying, so that the colour channels are scaled by
	// the combined alpha.
	k.ModulateAlpha(objectAlpha);
	if (fPremultiplied)
	{
		k.PremultiplyAlpha();
	}

	const float* userData = NULL;
	Shader* effect = GetEffect();
	ShaderData* shaderData = effect ? effect->GetData() : NULL;
	// Without the dirty bit the vertices keep the user values they already hold.
	if (shaderData && (fDirtyFlags & kUserDataFlag))
	{
		userData = shaderData->GetVertexData();
	}

	const uint32_t* colors = geometry.GetPerVertexColorData();
	// White skips the multiplication because the shift by 8 is not exact: 255 * 255 >> 8 is 254,
	// so vertex colours would darken slightly. With k.r at 128, a vertex red of 200 becomes 100.
	bool modulate = k.ToColor() != kColorWhite;
	unsigned int count = geometry.GetVerticesUsed();
	Geometry::Vertex* vertices = geometry.GetVertexData();
	for (unsigned int i = 0; i < count; ++i)
	{
		Geometry::Vertex& vertex = vertices[i];
		RGBA c = k;
		if (colors)
		{
			c = RGBA::FromColor(colors[i]);
			if (modulate)
			{
				c.r = (c.r * k.r) >> 8;
				c.g = (c.g * k.g) >> 8;
				c.b = (c.b * k.b) >> 8;
				c.a = (c.a * k.a) >> 8;
			}
		}
		vertex.rs = c.r;
		vertex.gs = c.g;
		vertex.bs = c.b;
		vertex.as = c.a;
		if (userData)
		{
			vertex.ux = userData[0];
			vertex.uy = userData[1];
			vertex.uz = userData[2];
			vertex.uw = userData[3];
		}
	}

	fDirtyFlags &= ~kUserDataFlag;
	return count;
}

} // namespace Kav
