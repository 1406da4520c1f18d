#ifndef Kav_Event_H
#define Kav_Event_H

#include "Kav_MEvent.h"

#include <stddef.h>

namespace Kav
{

class MEventAxis;
class MEventDevice;

// The base of every engine event: pushes { name = Name() } and dispatches to
// the global Runtime ("runtime" dispatch): Runtime.dispatchEvent(Runtime, event)
// through a protected call whose status it returns.
class BaseEvent : public MEvent
{
	public:
		virtual int Push(lua_State* L) const;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const;

	protected:
		// Pushes Runtime.dispatchEvent, Runtime and the event; returns the
		// number of call arguments.
		int PushRuntimeCall(lua_State* L) const;
		// The runtime dispatch asking for one result: its Lua truth.
		bool DispatchForAnswer(lua_State* L) const;
};

// An event that may carry an error: errorMessage and errorCode are pushed
// first, and only when a message is set.
class ErrorEvent : public BaseEvent
{
	public:
		ErrorEvent() :
			fErrorMessage(NULL), fErrorCode(0) {}

	public:
		virtual int Push(lua_State* L) const;

	public:
		void SetError(const char* message, int code);
		bool IsError() const { return NULL != fErrorMessage; }
		const char* GetErrorMessage() const { return fErrorMessage; }
		int GetErrorCode() const { return fErrorCode; }

	private:
		const char* fErrorMessage;
		int fErrorCode;
};

// The two per-frame events: one instance each for the process, pushed with
// the runtime's frame counter and elapsed milliseconds.
class FrameEvent : public BaseEvent
{
	public:
		FrameEvent() :
			fSink(NULL) {}

	public:
		// frame and time come from the runtime of the dispatch in progress.
		virtual int Push(lua_State* L) const;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const;

	private:
		mutable const MEventSink* fSink;
};

class EnterFrameEvent : public FrameEvent
{
	public:
		static const EnterFrameEvent& GetInstance();

	public:
		virtual const char* Name() const;
};

class LateUpdateEvent : public FrameEvent
{
	public:
		static const LateUpdateEvent& GetInstance();

	public:
		virtual const char* Name() const;
};

class SystemEvent : public BaseEvent
{
	public:
		typedef enum _Type
		{
			kOnAppExit = 0,
			kOnAppStart,
			kOnAppSuspend,
			kOnAppResume,
			kOnAppOpen,

			kNumTypes
		} Type;

		// "applicationExit"... or null for a code outside the list.
		static const char* StringForType(int type);

	public:
		SystemEvent(int type) :
			fType(type) {}

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	public:
		int GetType() const { return fType; }

	private:
		int fType;
};

// The same types for the engine's own Lua modules.
class InternalSystemEvent : public SystemEvent
{
	public:
		InternalSystemEvent(int type) :
			SystemEvent(type) {}

	public:
		virtual const char* Name() const;
};

// "system" of type "applicationOpen" with the URL and command line the app
// was opened with.
class SystemOpenEvent : public SystemEvent
{
	public:
		SystemOpenEvent(const char* url);
		SystemOpenEvent(const char* url, const char* const* commandLineArgs, int argCount, const char* commandLineDir);

	public:
		virtual int Push(lua_State* L) const;

	private:
		const char* fUrl;
		const char* const* fCommandLineArgs;
		int fArgCount;
		const char* fCommandLineDir;
};

class OrientationEvent : public BaseEvent
{
	public:
		// Device orientation codes.
		OrientationEvent(int newOrientation, int previousOrientation);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		int fNew;
		int fPrevious;
};

class ResizeEvent : public BaseEvent
{
	public:
		virtual const char* Name() const;
};

class AccelerometerEvent : public BaseEvent
{
	public:
		// Each array holds x, y, z; the arrays are borrowed.
		AccelerometerEvent(
			const double* gravity, const double* instant, const double* raw,
			bool isShake, double deltaTime, const MEventDevice* device = NULL);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const double* fGravity;
		const double* fInstant;
		const double* fRaw;
		bool fIsShake;
		double fDeltaTime;
		const MEventDevice* fDevice;
};

class GyroscopeEvent : public BaseEvent
{
	public:
		GyroscopeEvent(
			double xRotation, double yRotation, double zRotation, double deltaTime,
			const MEventDevice* device = NULL);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		double fXRotation;
		double fYRotation;
		double fZRotation;
		double fDeltaTime;
		const MEventDevice* fDevice;
};

class LocationEvent : public ErrorEvent
{
	public:
		LocationEvent(
			double latitude, double longitude, double altitude, double accuracy,
			double speed, double direction, double time);
		// The error form carries no position.
		LocationEvent(const char* errorMessage, int errorCode);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		double fLatitude;
		double fLongitude;
		double fAltitude;
		double fAccuracy;
		double fSpeed;
		double fDirection;
		double fTime;
};

class HeadingEvent : public BaseEvent
{
	public:
		HeadingEvent(double geographic, double magnetic);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		double fGeographic;
		double fMagnetic;
};

class MemoryWarningEvent : public BaseEvent
{
	public:
		virtual const char* Name() const;
};

class NotificationEvent : public BaseEvent
{
	public:
		typedef enum _Type
		{
			kLocal = 0,
			kRemote,
			kRemoteRegistration
		} Type;

		typedef enum _ApplicationState
		{
			kBackground = 0,
			kActive,
			kInactive
		} ApplicationState;

	public:
		NotificationEvent(int type, int applicationState);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		int fType;
		int fApplicationState;
};

// Key presses. Dispatched to Runtime asking for one result; the handled flag
// is its Lua truth (a listener that raised an error counts as handled), and
// the producer reads it afterwards to decide whether the system gets the key.
class KeyEvent : public BaseEvent
{
	public:
		typedef enum _Phase
		{
			kDown = 0,
			kUp,

			kNumPhases
		} Phase;

		// "down", "up", else "unknown".
		static const char* StringForPhase(int phase);

	public:
		KeyEvent(
			const MEventDevice* device, int phase, const char* keyName, int nativeKeyCode,
			bool isShiftDown, bool isAltDown, bool isCtrlDown, bool isCommandDown);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const;

	public:
		bool IsHandled() const { return fHandled; }

	private:
		const MEventDevice* fDevice;
		int fPhase;
		const char* fKeyName;
		int fNativeKeyCode;
		bool fIsShiftDown;
		bool fIsAltDown;
		bool fIsCtrlDown;
		bool fIsCommandDown;
		mutable bool fHandled;
};

// Typed text, dispatched like keys.
class CharacterEvent : public BaseEvent
{
	public:
		CharacterEvent(const MEventDevice* device, const char* character);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const;

	public:
		bool IsHandled() const { return fHandled; }

	private:
		const MEventDevice* fDevice;
		const char* fCharacter;
		mutable bool fHandled;
};

class AxisEvent : public BaseEvent
{
	public:
		AxisEvent(const MEventDevice* device, const MEventAxis* axis, float rawValue);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const MEventDevice* fDevice;
		const MEventAxis* fAxis;
		float fRawValue;
};

class InputDeviceStatusEvent : public BaseEvent
{
	public:
		InputDeviceStatusEvent(const MEventDevice* device, bool connectionStateChanged, bool reconfigured);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const MEventDevice* fDevice;
		bool fConnectionStateChanged;
		bool fReconfigured;
};

// Social-network requests; nothing in this system produces them.
class FBConnectRequestEvent : public BaseEvent
{
	public:
		typedef enum _Type
		{
			kSession = 0,
			kRequest,
			kDialog,

			kNumTypes
		} Type;

	public:
		FBConnectRequestEvent(const char* response, bool isError);

	protected:
		FBConnectRequestEvent(int type, const char* response, bool isError);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		int fType;
		const char* fResponse;
		bool fIsError;
};

class FBConnectSessionEvent : public FBConnectRequestEvent
{
	public:
		typedef enum _Phase
		{
			kLogin = 0,
			kLoginFailed,
			kLoginCancelled,
			kLogout,

			kNumPhases
		} Phase;

	public:
		// A null token leaves out token and expiration.
		FBConnectSessionEvent(int phase, const char* token, double expiration);
		FBConnectSessionEvent(int phase, const char* errorMessage);

	public:
		virtual int Push(lua_State* L) const;

	private:
		int fPhase;
		const char* fToken;
		double fExpiration;
};

class FBConnectDialogEvent : public FBConnectRequestEvent
{
	public:
		FBConnectDialogEvent(const char* response, bool isError, bool didComplete);

	public:
		virtual int Push(lua_State* L) const;

	private:
		bool fDidComplete;
};

class AdsRequestEvent : public BaseEvent
{
	public:
		AdsRequestEvent(const char* provider, bool isError);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const char* fProvider;
		bool fIsError;
};

class GameNetworkEvent : public ErrorEvent
{
	public:
		GameNetworkEvent(const char* errorMessage = NULL, int errorCode = 0);

	public:
		virtual const char* Name() const;
};

} // namespace Kav

#endif
