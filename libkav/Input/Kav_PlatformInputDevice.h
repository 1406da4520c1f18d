#ifndef Kav_PlatformInputDevice_H
#define Kav_PlatformInputDevice_H

#include "Kav_EventSources.h"
#include "Kav_InputAxisCollection.h"
#include "Kav_InputDeviceConnectionState.h"
#include "Kav_InputDeviceDescriptor.h"

struct lua_State;

namespace Kav
{

// A physical input device as the engine sees it: a game controller, a
// keyboard... Platform layers subclass it to say what they know. Lua sees it
// as one "InputDevice" userdata, made on first use; when the device dies
// first, that userdata stays behind inert.
class PlatformInputDevice : public MEventDevice
{
	public:
		static const char kMetatableName[];

	public:
		PlatformInputDevice(const InputDeviceDescriptor& descriptor);
		virtual ~PlatformInputDevice();

		PlatformInputDevice(const PlatformInputDevice&) = delete;
		PlatformInputDevice& operator=(const PlatformInputDevice&) = delete;

	public:
		// Null, or what the platform knows.
		virtual const char* GetProductName() const { return nullptr; }
		virtual const char* GetDisplayName() const { return nullptr; }
		virtual const char* GetPermanentStringId() const { return nullptr; }
		virtual const char* GetDriverName() const { return nullptr; }
		// 1 and up; 0 for none.
		virtual int GetPlayerNumber() const { return 0; }
		virtual InputDeviceConnectionState GetConnectionState() const { return InputDeviceConnectionState::kDisconnected; }
		virtual bool CanVibrate() const { return false; }
		virtual void Vibrate() {}

	protected:
		virtual PlatformInputAxis* CreateAxisUsing(const InputAxisDescriptor& descriptor, int axisNumber);
		virtual void DestroyAxis(PlatformInputAxis* axis);

	public:
		// Pushes one field of the Lua view and answers how many values it
		// pushed. Subclasses answer their own keys first, then ask the base.
		virtual int OnAccessingField(lua_State* L, const char* fieldName);
		// The base view accepts no assignment.
		virtual int OnAssigningField(lua_State* L, const char* fieldName, int valueIndex) { return 0; }

	public:
		// Always the same userdata.
		void PushTo(lua_State* L);

		// Makes the next axis (numbered after the existing ones).
		PlatformInputAxis* AddAxis();
		void RemoveAllAxes();
		ReadOnlyInputAxisCollection GetAxes() const { return ReadOnlyInputAxisCollection(&fAxes); }
		const InputDeviceDescriptor& GetDescriptor() const { return fDescriptor; }

	public:
		virtual void PushValue(lua_State* L) const override;
		virtual const char* GetDescriptorString() const override { return fDescriptor.GetInvariantName(); }

	private:
		static int Index(lua_State* L);
		static int PushDeadField(lua_State* L, const char* key);
		static int NewIndex(lua_State* L);
		static int Finalize(lua_State* L);
		static int vibrate(lua_State* L);
		static int getAxes(lua_State* L);
		// The device of a userdata argument; null when its device died.
		static PlatformInputDevice* CheckDevice(lua_State* L, int index);
		// Points the userdata, if any, at nothing and drops its reference.
		void ReleaseLuaView();

	private:
		static const int kNoRef = -2;

		InputDeviceDescriptor fDescriptor;
		InputAxisCollection fAxes;
		// The userdata's registry reference in fLuaState; kNoRef when none.
		lua_State* fLuaState;
		int fLuaRef;
};

} // namespace Kav

#endif
