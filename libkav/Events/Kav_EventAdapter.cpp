/*
 * Turns events into Lua tables and delivers them to the global Runtime. Each Push leaves one table
 * on top of the stack: a derived class calls its base first, then adds fields to that same table,
 * which works because every field writer leaves the table on top. Dispatch stacks the function,
 * Runtime and the event, makes a protected call and restores the stack height. Frame events wrap
 * this to expose their sink, while key and character events ask for one result and keep it as
 * their handled flag. LuaResource uses the same Push methods for single listeners.
 */
#include "Kav_Event.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_LuaEventFields.h"
#include "Kav_EventSources.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_MEventSink.h"

#include <string>

namespace Kav
{

using namespace EventFields;

// ----------------------------------------------------------------------------

int
BaseEvent::Push(lua_State* L) const
{
	// Name() is virtual, so this one line names every derived event. The returned 1 is the number
	// of values pushed, which PushRuntimeCall adds to its argument count.
	Lua::NewEvent(L, Name());
	return 1;
}

int
BaseEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	int top = lua_gettop(L);
	// The function and its arguments are pushed while the call's own arguments are evaluated, so
	// they are in place before DoCall starts. The count is 2: Runtime and the event.
	int status = LuaContext::DoCall(L, PushRuntimeCall(L), 0);
	// A failed call leaves its error value; the stack must not grow per event.
	lua_settop(L, top);
	return status;
}

int
BaseEvent::PushRuntimeCall(lua_State* L) const
{
	Lua::PushRuntime(L);
	// Indexing a Runtime that is not a table would raise outside any protected
	// call; calling nil instead is reported by the error handler.
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, "dispatchEvent");
	}
	else
	{
		lua_pushnil(L);
	}
	// The function must lie below its arguments: Runtime, function becomes function, Runtime, and
	// Push then adds the event on top.
	lua_insert(L, -2);
	return Push(L) + 1;
}

bool
BaseEvent::DispatchForAnswer(lua_State* L) const
{
	int top = lua_gettop(L);
	int status = LuaContext::DoCall(L, PushRuntimeCall(L), 1);

	// After a failed call the value on top is what the error handler left, so
	// a listener that raised an error counts as having answered.
	bool answer = lua_gettop(L) > top ? lua_toboolean(L, -1) : 0 != status;
	// The answer has to be read before this, because restoring the height drops the result.
	lua_settop(L, top);
	return answer;
}

// ----------------------------------------------------------------------------

int
ErrorEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	if (fErrorMessage)
	{
		SetString(L, "errorMessage", fErrorMessage);
		SetInteger(L, "errorCode", fErrorCode);
	}
	return 1;
}

// ----------------------------------------------------------------------------

int
FrameEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	// The sink is set only while Dispatch runs. Pushed another way, as by
	// LuaResource::PushListenerAndEvent, the event has no frame or time.
	if (fSink)
	{
		SetNumber(L, "frame", fSink->GetFrameCount());
		SetNumber(L, "time", fSink->GetElapsedMS());
	}
	return 1;
}

int
FrameEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	// The instance is shared, so a listener may cause a nested dispatch of the same event. Saving
	// the previous sink makes it go from A to B and back to A, and to null once the outermost
	// dispatch ends.
	const MEventSink* outer = fSink;
	fSink = &sink;
	int status = BaseEvent::Dispatch(L, sink);
	fSink = outer;
	return status;
}

// ----------------------------------------------------------------------------

int
SystemEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "type", StringForType(fType));
	return 1;
}

int
SystemOpenEvent::Push(lua_State* L) const
{
	SystemEvent::Push(L);
	SetString(L, "url", fUrl);

	// The table is created even for zero arguments, so listeners can iterate over it without a nil
	// check.
	lua_createtable(L, fArgCount > 0 ? fArgCount : 0, 0);
	for (int i = 0; i < fArgCount; ++i)
	{
		const char* arg = fCommandLineArgs[i];
		// A null entry still stores a string, so the array has no hole: three arguments fill
		// indices 1 to 3 whatever they hold.
		lua_pushstring(L, arg ? arg : "");
		lua_rawseti(L, -2, i + 1);
	}
	// This pops the array and brings the event table back to the top, where the next writer
	// expects it.
	lua_setfield(L, -2, "commandLineArgs");

	SetString(L, "commandLineDir", fCommandLineDir);
	return 1;
}

// ----------------------------------------------------------------------------

int
OrientationEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "type", DeviceOrientation::StringForType(fNew));
	// The sign is flipped: a calculated rotation of 90 from the previous to the new orientation is
	// pushed as a delta of -90.
	SetInteger(L, "delta", -DeviceOrientation::CalculateRotation(fPrevious, fNew));
	return 1;
}

// ----------------------------------------------------------------------------

static void
SetVector(lua_State* L, const char* const* keys, const double* values)
{
	// A null array leaves its three fields absent; otherwise it must hold at least three values.
	if (!values)
	{
		return;
	}
	for (int i = 0; i < 3; ++i)
	{
		SetNumber(L, keys[i], values[i]);
	}
}

int
AccelerometerEvent::Push(lua_State* L) const
{
	// Key order must match the x, y, z order of the arrays: element 1 of the gravity array becomes
	// yGravity.
	static const char* const kGravity[] = { "xGravity", "yGravity", "zGravity" };
	static const char* const kInstant[] = { "xInstant", "yInstant", "zInstant" };
	static const char* const kRaw[] = { "xRaw", "yRaw", "zRaw" };

	BaseEvent::Push(L);
	SetVector(L, kGravity, fGravity);
	SetVector(L, kInstant, fInstant);
	SetVector(L, kRaw, fRaw);
	SetBoolean(L, "isShake", fIsShake);
	SetNumber(L, "deltaTime", fDeltaTime);
	SetValue(L, "device", fDevice);
	return 1;
}

int
GyroscopeEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetNumber(L, "xRotation", fXRotation);
	SetNumber(L, "yRotation", fYRotation);
	SetNumber(L, "zRotation", fZRotation);
	SetNumber(L, "deltaTime", fDeltaTime);
	SetValue(L, "device", fDevice);
	return 1;
}

// ----------------------------------------------------------------------------

int
LocationEvent::Push(lua_State* L) const
{
	ErrorEvent::Push(L);
	// Negative accuracy means there is no position. The error constructor stores -1.0, so its
	// table holds the name and, if a message was set, the error fields.
	if (fAccuracy < 0.0)
	{
		return 1;
	}
	SetNumber(L, "latitude", fLatitude);
	SetNumber(L, "longitude", fLongitude);
	SetNumber(L, "altitude", fAltitude);
	SetNumber(L, "accuracy", fAccuracy);
	SetNumber(L, "speed", fSpeed);
	SetNumber(L, "direction", fDirection);
	SetNumber(L, "time", fTime);
	return 1;
}

int
HeadingEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetNumber(L, "geographic", fGeographic);
	SetNumber(L, "magnetic", fMagnetic);
	return 1;
}

int
NotificationEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);

	// The default covers kLocal and also any code outside the enum.
	const char* type = "local";
	if (kRemote == fType)
	{
		type = "remote";
	}
	else if (kRemoteRegistration == fType)
	{
		type = "remoteRegistration";
	}
	SetString(L, "type", type);

	// Likewise, kBackground and unlisted states both give "background".
	const char* state = "background";
	if (kActive == fApplicationState)
	{
		state = "active";
	}
	else if (kInactive == fApplicationState)
	{
		state = "inactive";
	}
	SetString(L, "applicationState", state);
	return 1;
}

// ----------------------------------------------------------------------------

int
KeyEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetValue(L, "device", fDevice);

	if (fDevice)
	{
		// Joins device and key: a device described as "Pad" and the key "a" give "Pad: a". Without
		// a device the descriptor is the key name alone, and is absent if that is null.
		std::string descriptor;
		const char* deviceDescriptor = fDevice->GetDescriptorString();
		descriptor.append(deviceDescriptor ? deviceDescriptor : "");
		descriptor.append(": ");
		descriptor.append(fKeyName ? fKeyName : "");
		// Lua copies the text, so the local string may be destroyed right after this.
		SetString(L, "descriptor", descriptor.c_str());
	}
	else
	{
		SetString(L, "descriptor", fKeyName);
	}

	SetString(L, "phase", StringForPhase(fPhase));
	SetString(L, "keyName", fKeyName);
	SetInteger(L, "nativeKeyCode", fNativeKeyCode);
	SetBoolean(L, "isShiftDown", fIsShiftDown);
	SetBoolean(L, "isAltDown", fIsAltDown);
	SetBoolean(L, "isCtrlDown", fIsCtrlDown);
	SetBoolean(L, "isCommandDown", fIsCommandDown);
	return 1;
}

int
KeyEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	fHandled = DispatchForAnswer(L);
	// Unlike BaseEvent::Dispatch, this returns the handled flag and not the call status: 1 means
	// handled, not failed.
	return fHandled;
}

int
CharacterEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetValue(L, "device", fDevice);
	SetString(L, "character", fCharacter);
	return 1;
}

int
CharacterEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	// As with keys, each dispatch overwrites the flag, and the return value is the answer.
	fHandled = DispatchForAnswer(L);
	return fHandled;
}

int
AxisEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetValue(L, "device", fDevice);
	SetValue(L, "axis", fAxis);
	SetNumber(L, "rawValue", fRawValue);
	// Only the axis can normalise, so without one the table has rawValue but no normalizedValue.
	if (fAxis)
	{
		SetNumber(L, "normalizedValue", fAxis->GetNormalizedValue(fRawValue));
	}
	return 1;
}

int
InputDeviceStatusEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetValue(L, "device", fDevice);
	SetBoolean(L, "connectionStateChanged", fConnectionStateChanged);
	SetBoolean(L, "reconfigured", fReconfigured);
	return 1;
}

// ----------------------------------------------------------------------------

int
FBConnectRequestEvent::Push(lua_State* L) const
{
	// Indexed by the Type enum, so both must keep the same order.
	static const char* const kTypes[] = { "session", "request", "dialog" };

	BaseEvent::Push(L);
	SetString(L, "type", NameForCode(kTypes, kNumTypes, fType));
	SetBoolean(L, "isError", fIsError);
	// Unlike most strings here, response is present even when null was given; a failed session's
	// error text arrives in this field.
	SetString(L, "response", fResponse ? fResponse : "");
	return 1;
}

int
FBConnectSessionEvent::Push(lua_State* L) const
{
	// In the order of the Phase enum; a code outside it leaves phase absent.
	static const char* const kPhases[] = { "login", "loginFailed", "loginCancelled", "logout" };

	FBConnectRequestEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
	// Expiration depends on the token: with a null token it is left out even if it is not zero.
	if (fToken)
	{
		SetString(L, "token", fToken);
		SetNumber(L, "expiration", fExpiration);
	}
	return 1;
}

int
FBConnectDialogEvent::Push(lua_State* L) const
{
	// The base call supplies name, type, isError and response before the dialog's own field is
	// added.
	FBConnectRequestEvent::Push(L);
	SetBoolean(L, "didComplete", fDidComplete);
	return 1;
}

int
AdsRequestEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	// A null provider leaves this field absent, while isError is still set.
	SetString(L, "provider", fProvider);
	SetBoolean(L, "isError", fIsError);
	return 1;
}

} // namespace Kav
