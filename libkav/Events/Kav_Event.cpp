/*
 * Builds the engine's event objects and supplies the names and code strings they carry into Lua,
 * without calling Lua itself. Constructors mostly just store what they are given; strings, arrays,
 * devices and axes are kept as plain pointers, so they must stay valid until the event has been
 * pushed. The Push methods in Kav_EventAdapter.cpp read these fields later, and BaseEvent::Push
 * puts the result of the virtual Name() into the event table. LuaResource also uses Name() as the
 * key under which it looks up a function in a listener table.
 */
#include "Kav_Event.h"

#include "Kav_EventNames.h"
#include "Kav_EventSources.h"

namespace Kav
{

using namespace EventFields;

// ----------------------------------------------------------------------------

void
ErrorEvent::SetError(const char* message, int code)
{
	// The text is not copied, so it must outlive the event's last push. A null message means no
	// error: IsError() is false and Push leaves out the code too, whatever its value.
	fErrorMessage = message;
	fErrorCode = code;
}

// ----------------------------------------------------------------------------

const EnterFrameEvent&
EnterFrameEvent::GetInstance()
{
	// Created on the first call and never deleted, so no destructor runs for it at process exit.
	// The instance is shared, and FrameEvent keeps the sink of the running dispatch in it.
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
	// A separate object from the enterFrame one, so each holds its own current sink.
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
	// The order must follow the Type enum, since the code is the index: kOnAppSuspend is 2 and
	// gives "applicationSuspend". Codes such as -1 or 5 give null, and SystemEvent::Push then
	// leaves the type field out.
	static const char* const kNames[] = {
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

// Push is inherited from SystemEvent, so the type strings are the same and only the event name
// differs.
const char*
InternalSystemEvent::Name() const
{
	return "_internalSystem";
}

// With no command line, Push still produces an empty commandLineArgs table but no commandLineDir
// field.
SystemOpenEvent::SystemOpenEvent(const char* url) :
	SystemOpenEvent(url, NULL, 0, NULL)
{
}

// A null array forces the count to 0, so a call with NULL and 3 stores 0 and the loop in Push
// never reads through the null pointer.
SystemOpenEvent::SystemOpenEvent(const char* url, const char* const* commandLineArgs, int argCount, const char* commandLineDir) :
	SystemEvent(kOnAppOpen),
	fUrl(url),
	fCommandLineArgs(commandLineArgs),
	fArgCount(commandLineArgs ? argCount : 0),
	fCommandLineDir(commandLineDir)
{
}

// ----------------------------------------------------------------------------

OrientationEvent::OrientationEvent(int newOrientation, int previousOrientation) :
	fNew(newOrientation),
	fPrevious(previousOrientation)
{
}

const char*
OrientationEvent::Name() const
{
	return "orientation";
}

// There is no Push override here or in MemoryWarningEvent: their tables are built by
// BaseEvent::Push alone.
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
	bool isShake, double deltaTime, const MEventDevice* device) :
	fGravity(gravity),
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

GyroscopeEvent::GyroscopeEvent(
	double xRotation, double yRotation, double zRotation, double deltaTime,
	const MEventDevice* device) :
	fXRotation(xRotation),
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

// ----------------------------------------------------------------------------

LocationEvent::LocationEvent(
	double latitude, double longitude, double altitude, double accuracy,
	double speed, double direction, double time) :
	fLatitude(latitude),
	fLongitude(longitude),
	fAltitude(altitude),
	fAccuracy(accuracy),
	fSpeed(speed),
	fDirection(direction),
	fTime(time)
{
}

// The negative accuracy is the marker that LocationEvent::Push tests to leave out the whole
// position; the zeros are never pushed.
LocationEvent::LocationEvent(const char* errorMessage, int errorCode) :
	fLatitude(0.0),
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

HeadingEvent::HeadingEvent(double geographic, double magnetic) :
	fGeographic(geographic),
	fMagnetic(magnetic)
{
}

const char*
HeadingEvent::Name() const
{
	return "heading";
}

// Neither code is checked here; Push gives unlisted values its default strings.
NotificationEvent::NotificationEvent(int type, int applicationState) :
	fType(type),
	fApplicationState(applicationState)
{
}

const char*
NotificationEvent::Name() const
{
	return "notification";
}

// ----------------------------------------------------------------------------

const char*
KeyEvent::StringForPhase(int phase)
{
	// Indexed by Phase: 0 is "down", 1 is "up". A code such as 2 gives null from the lookup and
	// becomes "unknown", so a key event table has a phase in every case.
	static const char* const kNames[] = { "down", "up" };
	const char* name = NameForCode(kNames, kNumPhases, phase);
	return name ? name : "unknown";
}

// The handled flag stays false until Dispatch has run, so IsHandled() is meaningful only after
// that.
KeyEvent::KeyEvent(
	const MEventDevice* device, int phase, const char* keyName, int nativeKeyCode,
	bool isShiftDown, bool isAltDown, bool isCtrlDown, bool isCommandDown) :
	fDevice(device),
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

CharacterEvent::CharacterEvent(const MEventDevice* device, const char* character) :
	fDevice(device),
	fCharacter(character),
	fHandled(false)
{
}

const char*
CharacterEvent::Name() const
{
	return "character";
}

// Only the raw value is stored; the axis normalises it when the event is pushed.
AxisEvent::AxisEvent(const MEventDevice* device, const MEventAxis* axis, float rawValue) :
	fDevice(device),
	fAxis(axis),
	fRawValue(rawValue)
{
}

const char*
AxisEvent::Name() const
{
	return "axis";
}

InputDeviceStatusEvent::InputDeviceStatusEvent(const MEventDevice* device, bool connectionStateChanged, bool reconfigured) :
	fDevice(device),
	fConnectionStateChanged(connectionStateChanged),
	fReconfigured(reconfigured)
{
}

const char*
InputDeviceStatusEvent::Name() const
{
	return "inputDeviceStatus";
}

// ----------------------------------------------------------------------------

FBConnectRequestEvent::FBConnectRequestEvent(const char* response, bool isError) :
	FBConnectRequestEvent(kRequest, response, isError)
{
}

// Protected so that derived events can choose the type; the public constructor fixes it to
// kRequest.
FBConnectRequestEvent::FBConnectRequestEvent(int type, const char* response, bool isError) :
	fType(type),
	fResponse(response),
	fIsError(isError)
{
}

const char*
FBConnectRequestEvent::Name() const
{
	return "fbconnect";
}

// The argument count decides what the string means: with three arguments it is a token, with two
// it is error text.
FBConnectSessionEvent::FBConnectSessionEvent(int phase, const char* token, double expiration) :
	FBConnectRequestEvent(kSession, NULL, false),
	fPhase(phase),
	fToken(token),
	fExpiration(expiration)
{
}

// The error text travels as the base event's response, and the null token keeps token and
// expiration out of the table.
FBConnectSessionEvent::FBConnectSessionEvent(int phase, const char* errorMessage) :
	FBConnectRequestEvent(kSession, errorMessage, true),
	fPhase(phase),
	fToken(NULL),
	fExpiration(0.0)
{
}

FBConnectDialogEvent::FBConnectDialogEvent(const char* response, bool isError, bool didComplete) :
	FBConnectRequestEvent(kDialog, response, isError),
	fDidComplete(didComplete)
{
}

AdsRequestEvent::AdsRequestEvent(const char* provider, bool isError) :
	fProvider(provider),
	fIsError(isError)
{
}

const char*
AdsRequestEvent::Name() const
{
	return "adsRequest";
}

// Called without arguments it sets a null message, so the event is not an error and carries just
// its name.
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
