/*
 * Turns native events into Lua tables and hands them to the Runtime object's dispatchEvent. A Push
 * override first calls its base class, which creates the table under the event's Name(), then adds
 * its own fields and leaves that one table on the stack. BaseEvent::Dispatch drops the listener's
 * result, while key and character events go through DispatchForAnswer and keep it. Several events
 * hold plain pointers to the caller's data, so that data has to stay valid until the dispatch is
 * over.
 */
#include "Kav_Event.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_EventFields.h"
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
	// Name() is virtual, so this one line creates the right table for every derived event.
	// Overrides rely on the table being on top of the stack when this returns.
	Lua::NewEvent(L, Name());
	return 1;
}

int
BaseEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	// The height is taken before PushRuntimeCall pushes anything, so the settop below removes
	// whatever the call leaves, on success or failure.
	int top = lua_gettop(L);
	int status = LuaContext::DoCall(L, PushRuntimeCall(L), 0);
	// A failed call leaves its error value; the stack must not grow per event.
	lua_settop(L, top);
	return status;
}

// Prepares the method call Runtime:dispatchEvent(event) and returns its argument count. The stack
// ends as function, Runtime, event, so with the single value from Push the result is 1 + 1 = 2.
// Callers pass that number straight to DoCall.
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
	// Moves the function below Runtime, which thereby becomes the first argument, the self of the
	// method call.
	lua_insert(L, -2);
	// Push is virtual and adds the derived event's table. An override that left more or fewer than
	// the one value it reports would shift the function away from where the call expects it.
	return Push(L) + 1;
}

// Asks for one result and reads it as a Lua boolean: nil and false mean not handled, anything
// else, 0 included, means handled. If the call leaves nothing on the stack, a nonzero status
// counts as an answer.
bool
BaseEvent::DispatchForAnswer(lua_State* L) const
{
	int top = lua_gettop(L);
	int status = LuaContext::DoCall(L, PushRuntimeCall(L), 1);

	// After a failed call the value on top is what the error handler left, so
	// a listener that raised an error counts as having answered.
	bool answer = lua_gettop(L) > top ? lua_toboolean(L, -1) : 0 != status;
	lua_settop(L, top);
	return answer;
}

// ----------------------------------------------------------------------------

void
ErrorEvent::SetError(const char* message, int code)
{
	fErrorMessage = message;
	fErrorCode = code;
}

int
ErrorEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	// The message decides whether there is an error at all: with a null message the code is not
	// sent either, and a script finds both fields nil.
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
	// The sink is set only while Dispatch runs, so a table pushed at any other time has neither
	// frame nor time.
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
	// The instances from GetInstance are shared, so a listener may cause the same event to be
	// dispatched again from inside this call. Saving and restoring the previous sink lets the
	// outer dispatch go on with its own; resetting to null would lose it.
	const MEventSink* outer = fSink;
	fSink = &sink;
	int status = BaseEvent::Dispatch(L, sink);
	fSink = outer;
	return status;
}

const EnterFrameEvent&
EnterFrameEvent::GetInstance()
{
	// Created on first use and never deleted, so the reference stays valid even while other static
	// objects are being destroyed at exit.
	static const EnterFrameEvent* sInstance = new EnterFrameEvent;
	return *sInstance;
}

const char*
EnterFrameEvent::Name() const
{
	return "enterFrame";
}

const LateUpdateEvent&
LateUpdateEvent::GetInstance()
{
	static const LateUpdateEvent* sInstance = new LateUpdateEvent;
	return *sInstance;
}

const char*
LateUpdateEvent::Name() const
{
	return "lateUpdate";
}

// ----------------------------------------------------------------------------

const char*
SystemEvent::StringForType(int type)
{
	// The type code is the index into this list, so the order here has to follow the type
	// constants, and a new type needs its name at the same position.
	static const char* const kNames[] =
	{
		"applicationExit",
		"applicationStart",
		"applicationSuspend",
		"applicationResume",
		"applicationOpen",
	};
	return NameForCode(kNames, kNumTypes, type);
}

const char*
SystemEvent::Name() const
{
	return "system";
}

int
SystemEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "type", StringForType(fType));
	return 1;
}

const char*
InternalSystemEvent::Name() const
{
	return "_internalSystem";
}

// An open event without a command line. Scripts still get a commandLineArgs table, an empty one.
SystemOpenEvent::SystemOpenEvent(const char* url)
:	SystemOpenEvent(url, NULL, 0, NULL)
{
}

SystemOpenEvent::SystemOpenEvent(const char* url, const char* const* commandLineArgs, int argCount, const char* commandLineDir)
:	SystemEvent(kOnAppOpen),
	fUrl(url),
	fCommandLineArgs(commandLineArgs),
	fArgCount(commandLineArgs ? argCount : 0),
	fCommandLineDir(commandLineDir)
{
}

int
SystemOpenEvent::Push(lua_State* L) const
{
	SystemEvent::Push(L);
	SetString(L, "url", fUrl);

	// The size is only a hint for preallocation, but it must not be negative. A negative count
	// also skips the loop, which gives an empty table.
	lua_createtable(L, fArgCount > 0 ? fArgCount : 0, 0);
	for (int i = 0; i < fArgCount; ++i)
	{
		const char* arg = fCommandLineArgs[i];
		// A null argument becomes an empty string, since a nil would leave a hole in the array and
		// make its length unreliable. Positions shift by one for Lua: argument 0 is stored at
		// index 1.
		lua_pushstring(L, arg ? arg : "");
		lua_rawseti(L, -2, i + 1);
	}
	lua_setfield(L, -2, "commandLineArgs");

	SetString(L, "commandLineDir", fCommandLineDir);
	return 1;
}

// ----------------------------------------------------------------------------

OrientationEvent::OrientationEvent(int newOrientation, int previousOrientation)
:	fNew(newOrientation),
	fPrevious(previousOrientation)
{
}

const char*
OrientationEvent::Name() const
{
	return "orientation";
}

int
OrientationEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "type", DeviceOrientation::StringForType(fNew));
	// The sign is turned round: a calculated rotation of 90 from the previous to the new
	// orientation is sent as -90.
	SetInteger(L, "delta", -DeviceOrientation::CalculateRotation(fPrevious, fNew));
	return 1;
}

const char*
ResizeEvent::Name() const
{
	return "resize";
}

const char*
MemoryWarningEvent::Name() const
{
	return "memoryWarning";
}

// ----------------------------------------------------------------------------

AccelerometerEvent::AccelerometerEvent(
	const double* gravity, const double* instant, const double* raw,
	bool isShake, double deltaTime, const MEventDevice* device)
:	fGravity(gravity),
	fInstant(instant),
	fRaw(raw),
	fIsShake(isShake),
	fDeltaTime(deltaTime),
	fDevice(device)
{
}

const char*
AccelerometerEvent::Name() const
{
	return "accelerometer";
}

// Writes three values under three keys. A null vector writes nothing, so a script can tell a
// reading that was not supplied (nil) from one that is zero. Both arrays must hold at least three
// entries.
static void
SetVector(lua_State* L, const char* const* keys, const double* values)
{
	if (!values)
	{
		return;
	}
	for (int i = 0; i < 3; ++i)
	{
		SetNumber(L, keys[i], values[i]);
	}
}

// Each of the three vectors is optional on its own. They are read from the caller's arrays here
// and not when the event is constructed, so the arrays must still be valid at this point.
int
AccelerometerEvent::Push(lua_State* L) const
{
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

GyroscopeEvent::GyroscopeEvent(
	double xRotation, double yRotation, double zRotation, double deltaTime,
	const MEventDevice* device)
:	fXRotation(xRotation),
	fYRotation(yRotation),
	fZRotation(zRotation),
	fDeltaTime(deltaTime),
	fDevice(device)
{
}

const char*
GyroscopeEvent::Name() const
{
	return "gyroscope";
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

LocationEvent::LocationEvent(
	double latitude, double longitude, double altitude, double accuracy,
	double speed, double direction, double time)
:	fLatitude(latitude),
	fLongitude(longitude),
	fAltitude(altitude),
	fAccuracy(accuracy),
	fSpeed(speed),
	fDirection(direction),
	fTime(time)
{
}

// Builds the failed form of the event. The accuracy of -1 is what tells Push to leave out the
// position; the zeros are never sent.
LocationEvent::LocationEvent(const char* errorMessage, int errorCode)
:	fLatitude(0.0),
	fLongitude(0.0),
	fAltitude(0.0),
	fAccuracy(-1.0),
	fSpeed(0.0),
	fDirection(-1.0),
	fTime(0.0)
{
	SetError(errorMessage, errorCode);
}

const char*
LocationEvent::Name() const
{
	return "location";
}

int
LocationEvent::Push(lua_State* L) const
{
	// Error fields come first, because a failed reading returns early below and would otherwise
	// lose them.
	ErrorEvent::Push(L);
	// A negative accuracy marks a reading without a usable position. Leaving the fields out keeps
	// a script from taking latitude 0, longitude 0 for a real place.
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

HeadingEvent::HeadingEvent(double geographic, double magnetic)
:	fGeographic(geographic),
	fMagnetic(magnetic)
{
}

const char*
HeadingEvent::Name() const
{
	return "heading";
}

int
HeadingEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetNumber(L, "geographic", fGeographic);
	SetNumber(L, "magnetic", fMagnetic);
	return 1;
}

NotificationEvent::NotificationEvent(int type, int applicationState)
:	fType(type),
	fApplicationState(applicationState)
{
}

const char*
NotificationEvent::Name() const
{
	return "notification";
}

int
NotificationEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);

	// Local is the fallback: a code that is neither remote nor remote registration is sent as
	// "local", so the field is never nil. The application state below works the same way with
	// "background".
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

const char*
KeyEvent::StringForPhase(int phase)
{
	static const char* const kNames[] = { "down", "up" };
	const char* name = NameForCode(kNames, kNumPhases, phase);
	// Unlike the other code lists here, this one replaces a missing name, so a script can compare
	// phase without meeting nil.
	return name ? name : "unknown";
}

KeyEvent::KeyEvent(
	const MEventDevice* device, int phase, const char* keyName, int nativeKeyCode,
	bool isShiftDown, bool isAltDown, bool isCtrlDown, bool isCommandDown)
:	fDevice(device),
	fPhase(phase),
	fKeyName(keyName),
	fNativeKeyCode(nativeKeyCode),
	fIsShiftDown(isShiftDown),
	fIsAltDown(isAltDown),
	fIsCtrlDown(isCtrlDown),
	fIsCommandDown(isCommandDown),
	fHandled(false)
{
}

const char*
KeyEvent::Name() const
{
	return "key";
}

int
KeyEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetValue(L, "device", fDevice);

	// The descriptor names the key together with its device: a device described as "Keyboard" and
	// the key "a" give "Keyboard: a". Without a device it is just the key name. Null parts count
	// as empty, because appending a null pointer to a std::string is undefined.
	if (fDevice)
	{
		std::string descriptor;
		const char* deviceDescriptor = fDevice->GetDescriptorString();
		descriptor.append(deviceDescriptor ? deviceDescriptor : "");
		descriptor.append(": ");
		descriptor.append(fKeyName ? fKeyName : "");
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

// Returns 1 when a listener handled the key and 0 when not, whereas BaseEvent::Dispatch returns
// the status of the call. The answer is also kept in fHandled, which is assigned although the
// method is const.
int
KeyEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	fHandled = DispatchForAnswer(L);
	return fHandled;
}

CharacterEvent::CharacterEvent(const MEventDevice* device, const char* character)
:	fDevice(device),
	fCharacter(character),
	fHandled(false)
{
}

const char*
CharacterEvent::Name() const
{
	return "character";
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
	// Same contract as KeyEvent::Dispatch: the result is the listener's answer and not a call
	// status.
	fHandled = DispatchForAnswer(L);
	return fHandled;
}

AxisEvent::AxisEvent(const MEventDevice* device, const MEventAxis* axis, float rawValue)
:	fDevice(device),
	fAxis(axis),
	fRawValue(rawValue)
{
}

const char*
AxisEvent::Name() const
{
	return "axis";
}

int
AxisEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetValue(L, "device", fDevice);
	SetValue(L, "axis", fAxis);
	SetNumber(L, "rawValue", fRawValue);
	// Only the axis can normalize the raw value, so without one the script gets rawValue alone.
	if (fAxis)
	{
		SetNumber(L, "normalizedValue", fAxis->GetNormalizedValue(fRawValue));
	}
	return 1;
}

InputDeviceStatusEvent::InputDeviceStatusEvent(const MEventDevice* device, bool connectionStateChanged, bool reconfigured)
:	fDevice(device),
	fConnectionStateChanged(connectionStateChanged),
	fReconfigured(reconfigured)
{
}

const char*
InputDeviceStatusEvent::Name() const
{
	return "inputDeviceStatus";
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

FBConnectRequestEvent::FBConnectRequestEvent(const char* response, bool isError)
:	FBConnectRequestEvent(kRequest, response, isError)
{
}

FBConnectRequestEvent::FBConnectRequestEvent(int type, const char* response, bool isError)
:	fType(type),
	fResponse(response),
	fIsError(isError)
{
}

const char*
FBConnectRequestEvent::Name() const
{
	return "fbconnect";
}

int
FBConnectRequestEvent::Push(lua_State* L) const
{
	static const char* const kTypes[] = { "session", "request", "dialog" };

	BaseEvent::Push(L);
	SetString(L, "type", NameForCode(kTypes, kNumTypes, fType));
	SetBoolean(L, "isError", fIsError);
	// Response is always a string, empty when there is none. A successful session event relies on
	// this, since it passes null.
	SetString(L, "response", fResponse ? fResponse : "");
	return 1;
}

FBConnectSessionEvent::FBConnectSessionEvent(int phase, const char* token, double expiration)
:	FBConnectRequestEvent(kSession, NULL, false),
	fPhase(phase),
	fToken(token),
	fExpiration(expiration)
{
}

// The failed form reuses the response field for the error message and has no token, so Push leaves
// out token and expiration.
FBConnectSessionEvent::FBConnectSessionEvent(int phase, const char* errorMessage)
:	FBConnectRequestEvent(kSession, errorMessage, true),
	fPhase(phase),
	fToken(NULL),
	fExpiration(0.0)
{
}

int
FBConnectSessionEvent::Push(lua_State* L) const
{
	static const char* const kPhases[] = { "login", "loginFailed", "loginCancelled", "logout" };

	FBConnectRequestEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
	// The expiration has a meaning only together with a token, so both are sent or neither is.
	if (fToken)
	{
		SetString(L, "token", fToken);
		SetNumber(L, "expiration", fExpiration);
	}
	return 1;
}

FBConnectDialogEvent::FBConnectDialogEvent(const char* response, bool isError, bool didComplete)
:	FBConnectRequestEvent(kDialog, response, isError),
	fDidComplete(didComplete)
{
}

int
FBConnectDialogEvent::Push(lua_State* L) const
{
	FBConnectRequestEvent::Push(L);
	SetBoolean(L, "didComplete", fDidComplete);
	return 1;
}

AdsRequestEvent::AdsRequestEvent(const char* provider, bool isError)
:	fProvider(provider),
	fIsError(isError)
{
}

const char*
AdsRequestEvent::Name() const
{
	return "adsRequest";
}

int
AdsRequestEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "provider", fProvider);
	SetBoolean(L, "isError", fIsError);
	return 1;
}

GameNetworkEvent::GameNetworkEvent(const char* errorMessage, int errorCode)
{
	SetError(errorMessage, errorCode);
}

const char*
GameNetworkEvent::Name() const
{
	return "gameNetwork";
}

} // namespace Kav
