/*
 * Lets Lua read and write a paint's properties by name. A key is looked up in a shared hash that
 * yields a Key value, and a switch on it calls the paint's getters and setters, which do the
 * invalidating. Reads return the number of values pushed, writes return whether the key was
 * recognised. Paint::PushProxy, at the end, ties a paint to its userdata and adapter, and
 * WillFinalize unties them when Lua collects the userdata.
 */
#include "Kav_PaintAdapter.h"

#include "Kav_Display.h"
#include "Kav_DisplayObject.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPaintObserver.h"
#include "Kav_Paint.h"
#include "Kav_Shader.h"
#include "Kav_ShaderFactory.h"
#include "Kav_ShaderName.h"
#include "Kav_StageObject.h"
#include "Kav_StringHash.h"

#include "Kav_BlendMode.h"
#include "Kav_RenderTypes.h"

#include "lua.h"

#include <math.h>

namespace Kav
{

namespace
{

// Values are positions in kKeys, so both lists must keep the same order. The four channels must
// also stay at 0 to 3, because SetChannel and GetChannel use them as array indices.
enum Key
{
	kR = 0,
	kG,
	kB,
	kA,
	kEffect,
	kBlendMode,
	kBlendEquation,

	kNumKeys
};

const char* const kKeys[kNumKeys] = {
	"r", "g", "b", "a", "effect", "blendMode", "blendEquation"
};

// Clamped to 0..1, scaled and truncated; NaN counts as 0.
uint8_t
ChannelByte(float value)
{
	// Written as a negated comparison so that NaN, which fails every comparison, ends here too. A
	// value of 0.5 gives 127.5, stored as 127.
	if (!(value > 0.0f))
	{
		return 0;
	}
	return value >= 1.0f ? 255 : (uint8_t)(value * 255.0f);
}

// A named blend factor from the table's field, or kUnknown.
BlendMode::_Param
FactorField(lua_State* L, int index, const char* field)
{
	lua_getfield(L, index, field);
	const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : NULL;
	// The name belongs to Lua and is sure to stay valid only while it is on the stack, so it is
	// converted before the pop. The pop also restores the stack height, which keeps a negative
	// table index usable for the next field.
	BlendMode::_Param result = BlendMode::ParamForString(name);
	lua_pop(L, 1);
	return result;
}

bool
IsFactor(BlendMode::_Param param)
{
	return param >= BlendMode::kZero && param < BlendMode::kNumParams;
}

// The alpha factors default to the colour factors.
void
SetBlendFromTable(Paint& paint, lua_State* L, int index)
{
	BlendMode::_Param srcColor = FactorField(L, index, "srcColor");
	BlendMode::_Param dstColor = FactorField(L, index, "dstColor");
	// Both colour factors are required. If either is missing or unknown, the paint keeps its whole
	// blend mode rather than taking part of the new one.
	if (!IsFactor(srcColor) || !IsFactor(dstColor))
	{
		return;
	}
	BlendMode::_Param srcAlpha = FactorField(L, index, "srcAlpha");
	BlendMode::_Param dstAlpha = FactorField(L, index, "dstAlpha");
	paint.SetBlendMode(BlendMode(srcColor,
		dstColor,
		IsFactor(srcAlpha) ? srcAlpha : srcColor,
		IsFactor(dstAlpha) ? dstAlpha : dstColor));
}

// Effects come from the shader factory of the display the paint's object is
// shown on; an object on no stage, or a name the factory does not know,
// gets no effect.
Shader*
NewEffect(const Paint& paint, lua_State* L, int index)
{
	if (lua_type(L, index) != LUA_TSTRING)
	{
		return NULL;
	}
	// A paint knows its object only as an observer. The cast yields null for a paint without an
	// observer or with one that is not a display object, and the checks that follow pass that on
	// as no factory.
	DisplayObject* object = dynamic_cast<DisplayObject*>(paint.GetObserver());
	StageObject* stage = object ? object->GetStage() : NULL;
	ShaderFactory* factory = stage ? stage->GetDisplay().GetShaderFactory() : NULL;
	if (!factory)
	{
		return NULL;
	}
	ShaderName name(lua_tostring(L, index));
	if (name.GetCategory() == ShaderName::kCategoryDefault)
	{
		return NULL;
	}
	return factory->NewShader(name);
}

void
SetChannel(Paint& paint, int channel, uint8_t value)
{
	// Changes one byte and writes the whole colour back, leaving the other three channels as they
	// were. SetColor ignores the write if the byte was already the same.
	RGBA color = RGBA::FromColor(paint.GetColor());
	uint8_t* bytes[] = { &color.r, &color.g, &color.b, &color.a };
	*bytes[channel] = value;
	paint.SetColor(color.ToColor());
}

uint8_t
GetChannel(const Paint& paint, int channel)
{
	RGBA color = RGBA::FromColor(paint.GetColor());
	const uint8_t bytes[] = { color.r, color.g, color.b, color.a };
	return bytes[channel];
}

} // namespace

const PaintAdapter&
PaintAdapter::Constant()
{
	static const PaintAdapter sAdapter;
	return sAdapter;
}

Paint*
PaintAdapter::GetPaint(const LuaUserdataProxy& sender)
{
	// PushProxy gives the userdata a Paint pointer, so the cast must go back to Paint and not to a
	// subclass.
	return static_cast<Paint*>(sender.GetObject());
}

float
PaintAdapter::ToNumber(lua_State* L, int index)
{
	// Tests the exact type because lua_tonumber would also accept numeric strings; here "0.5"
	// counts as 0.
	return lua_type(L, index) == LUA_TNUMBER ? (float)lua_tonumber(L, index) : 0.0f;
}

int
PaintAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	Paint* paint = GetPaint(sender);
	if (!paint || !key)
	{
		return 0;
	}
	// The qualified call bypasses a subclass's GetHash, whose indices would not match the Key
	// values in the switch.
	int index = PaintAdapter::GetHash(L).Lookup(key);
	switch (index)
	{
		case kR:
		case kG:
		case kB:
		case kA:
			// Rounding down on write shows on read: 0.5 is stored as 127 and comes back as about
			// 0.498.
			lua_pushnumber(L, GetChannel(*paint, index) / 255.0);
			return 1;
		case kEffect:
			return paint->PushEffectProxy(L);
		case kBlendMode:
			lua_pushstring(L, RenderTypes::StringForBlendType(paint->GetBlend()));
			return 1;
		case kBlendEquation:
			lua_pushstring(L, RenderTypes::StringForBlendEquation(paint->GetBlendEquation()));
			return 1;
		default:
			return 0;
	}
}

bool
PaintAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	Paint* paint = GetPaint(sender);
	if (!paint || !key)
	{
		return false;
	}
	int index = PaintAdapter::GetHash(L).Lookup(key);
	switch (index)
	{
		case kR:
		case kG:
		case kB:
		case kA:
			SetChannel(*paint, index, ChannelByte(ToNumber(L, valueIndex)));
			return true;
		case kEffect:
			// A null result is passed on as well, so assigning nil or an unknown name removes the
			// current effect.
			paint->SetEffect(NewEffect(*paint, L, valueIndex));
			return true;
		case kBlendMode:
			// A string picks a named blend type, a table gives separate factors. Other values
			// change nothing, but the key still counts as handled.
			if (lua_type(L, valueIndex) == LUA_TSTRING)
			{
				paint->SetBlend(RenderTypes::BlendTypeForString(lua_tostring(L, valueIndex)));
			}
			else if (lua_istable(L, valueIndex))
			{
				SetBlendFromTable(*paint, L, valueIndex);
			}
			return true;
		case kBlendEquation:
			if (lua_type(L, valueIndex) == LUA_TSTRING)
			{
				paint->SetBlendEquation(RenderTypes::BlendEquationForString(lua_tostring(L, valueIndex)));
			}
			return true;
		default:
			return false;
	}
}

void
PaintAdapter::WillFinalize(const LuaUserdataProxy& sender) const
{
	Paint* paint = GetPaint(sender);
	if (paint)
	{
		// The paint outlives its userdata here and must drop the pointer before the memory goes.
		paint->ClearProxy();
	}
}

const StringHash&
PaintAdapter::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	if (!sHash)
	{
		// Built on the first lookup and then kept for all paints.
		sHash = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(kKeys), kNumKeys, 0, 0, 1, __FILE__, __LINE__);
	}
	return *sHash;
}

void
Paint::PushProxy(lua_State* L)
{
	RareFields& rare = Rare();
	if (!rare.fUserdata)
	{
		LuaContext* context = LuaContext::GetContext(L);
		rare.fUserdata = LuaUserdataProxy::New(L, this);
		// L may be a coroutine that dies before the userdata, so the context's own state is
		// preferred.
		rare.fState = context ? context->L() : L;
		// The call is virtual, so a paint subclass supplies its own adapter.
		rare.fUserdata->SetAdapter(&GetObjectProxyVTable());
	}
	rare.fUserdata->Push(L);
}

} // namespace Kav
