/*
 * Gives native display objects a common base: a Lua state to send events to, stage bounds turned
 * into screen bounds, and the two functions through which Lua reads and writes native properties.
 * Those functions find their object with ResolveTarget and hand the key to GetNativeProperty or
 * SetNativeProperty, which here log a warning and refuse. Preinitialize has to run before screen
 * bounds are asked for, as the inverse scales are 1 until then.
 */
#include "Kav_PlatformDisplayObject.h"

#include "Kav_Display.h"
#include "Kav_Log.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_LuaStateHandle.h"
#include "Kav_StageObject.h"

#include "lua.h"

namespace Kav
{

namespace
{

const char kGetterName[] = "getNativeProperty";
const char kSetterName[] = "setNativeProperty";

// Called as obj.f("key", ...) the object is the one the function was read
// from; called as obj:f("key", ...) it is the one behind argument 1. The
// function holds the proxy table, not the object, so a function kept after
// the object died finds no object instead of a dangling one.
PlatformDisplayObject* ResolveTarget(lua_State* L, const char* functionName, int& keyIndex)
{
	MLuaProxyOwner* owner = nullptr;
	// The type is tested exactly, as lua_isstring would take a number too. Argument 1 goes first:
	// in obj.setNativeProperty("a", "b") the key is "a", though "b" is also a string.
	if (LUA_TSTRING == lua_type(L, 1))
	{
		keyIndex = 1;
		owner = LuaProxy::GetProxyableObject(L, lua_upvalueindex(1));
	}
	else if (LUA_TSTRING == lua_type(L, 2))
	{
		keyIndex = 2;
		owner = LuaProxy::GetProxyableObject(L, 1);
	}
	// A null owner and an owner of another class both end as null here, so the callers need one
	// test.
	PlatformDisplayObject* object = dynamic_cast<PlatformDisplayObject*>(owner);
	if (!object)
	{
		Kav_Log("WARNING: [object.%s()] Key parameter is mandatory\n", functionName);
	}
	return object;
}

int getNativeProperty(lua_State* L)
{
	int keyIndex = 0;
	PlatformDisplayObject* object = ResolveTarget(L, kGetterName, keyIndex);
	if (!object)
	{
		return 0;
	}
	// The results are counted by how far the stack has grown, so GetNativeProperty may push
	// several values and its return value is not used.
	int top = lua_gettop(L);
	object->GetNativeProperty(L, lua_tostring(L, keyIndex));
	return lua_gettop(L) - top;
}

int setNativeProperty(lua_State* L)
{
	int keyIndex = 0;
	PlatformDisplayObject* object = ResolveTarget(L, kSetterName, keyIndex);
	if (!object)
	{
		return 0;
	}
	// The value follows the key: index 2 for a call with a dot, 3 for a call with a colon.
	lua_pushboolean(L, object->SetNativeProperty(L, lua_tostring(L, keyIndex), keyIndex + 1));
	return 1;
}

} // namespace

PlatformDisplayObject::PlatformDisplayObject()
:	fLuaState(nullptr),
	fInverseScaleX(1.0f),
	fInverseScaleY(1.0f)
{
}

PlatformDisplayObject::~PlatformDisplayObject()
{
	delete fLuaState;
}

void
PlatformDisplayObject::Draw(Renderer& renderer) const
{
}

bool
PlatformDisplayObject::HitTest(float x, float y)
{
	return false;
}

void
PlatformDisplayObject::Preinitialize(const Display& display)
{
	float sx = 1.0f;
	float sy = 1.0f;
	display.CalculateContentToScreenScale(sx, sy);
	// Kept inverted because bounds are multiplied by it: with a content-to-screen scale of 0.5 the
	// factor is 2, and 100 content units cover 200 on the screen.
	fInverseScaleX = 1.0f / sx;
	fInverseScaleY = 1.0f / sy;
}

int
PlatformDisplayObject::GetNativeProperty(lua_State* L, const char* key) const
{
	OrvaneLog("WARNING: [object.%s()] The native object does not support the key (%s) on this platform.\n", kGetterName, key);
	return 0;
}

bool
PlatformDisplayObject::SetNativeProperty(lua_State* L, const char* key, int valueIndex)
{
	OrvaneLog("WARNING: [object.%s()] The native object does not support the key (%s) on this platform.\n", kSetterName, key);
	return false;
}

void
PlatformDisplayObject::SetLuaStateHandle(const LuaStateHandle& handle)
{
	delete fLuaState;
	// The object owns this copy, so the caller's handle need not outlive the call.
	fLuaState = new LuaStateHandle(handle);
}

lua_State*
PlatformDisplayObject::GetLuaState() const
{
	return fLuaState ? fLuaState->GetLuaState() : nullptr;
}

int
PlatformDisplayObject::DispatchEventWithTarget(const MEvent& event) const
{
	lua_State* L = GetLuaState();
	if (!L)
	{
		// Having no state gives the same 0 as an event sent without error.
		return 0;
	}
	// The error handler has reported a failure; the caller gets a clean stack.
	int status = CallDispatchEvent(L, event, 0);
	if (0 != status)
	{
		lua_pop(L, 1);
	}
	return status;
}

const Display*
PlatformDisplayObject::GetDisplay() const
{
	StageObject* stage = GetStage();
	return stage ? &stage->GetDisplay() : nullptr;
}

void
PlatformDisplayObject::GetScreenBounds(Rect& out)
{
	out = GetStageBounds();
	const Display* display = GetDisplay();
	if (display)
	{
		// The offset is in content units and so is added before scaling: x 10 with offset 5 and
		// factor 2 gives 30, where the other order would give 25.
		out.Translate(display->GetXOriginOffset(), display->GetYOriginOffset());
	}
	out.Scale(fInverseScaleX, fInverseScaleY);
}

void
PlatformDisplayObject::GetScreenOffsets(float& x, float& y) const
{
	const Display* display = GetDisplay();
	x = display ? display->GetXOriginOffset() : 0.0f;
	y = display ? display->GetYOriginOffset() : 0.0f;
}

void
PlatformDisplayObject::CalculateScreenBounds(const Display& display, Rect& bounds, float sx, float sy)
{
	bounds.Translate(display.GetXOriginOffset(), display.GetYOriginOffset());
	bounds.Scale(sx, sy);
}

void
PlatformDisplayObject::PushNativePropertyFunction(lua_State* L, bool setter)
{
	// Takes the value on top of the stack as upvalue 1, which ResolveTarget reads, so the caller
	// pushes the proxy table first.
	lua_pushcclosure(L, setter ? &setNativeProperty : &getNativeProperty, 1);
}

const LuaProxyVTable&
PlatformDisplayObject::GetTextFieldObjectProxyVTable()
{
	return LuaPlatformTextFieldObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetTextBoxObjectProxyVTable()
{
	return LuaPlatformTextBoxObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetMapViewObjectProxyVTable()
{
	return LuaPlatformMapViewObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetWebViewObjectProxyVTable()
{
	return LuaPlatformWebViewObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetVideoObjectProxyVTable()
{
	return LuaPlatformVideoObjectProxyVTable::Instance();
}

} // namespace Kav
