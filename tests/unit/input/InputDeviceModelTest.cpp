/*
 * Checks the input device model from its lookup types up to its Lua view, and the accelerometer
 * filter beside it. A fake manager builds fake devices whose public fields let a test set the
 * player number or connection state and count vibrations. The fixture's tests add devices through
 * a manager, then read them back through descriptors, collections, axes or a Lua userdata. The
 * fixture owns the allocator, so a manager must be gone before the fixture is.
 */
#include "Kav_AccelerometerFilter.h"
#include "Kav_InputAxisType.h"
#include "Kav_InputDeviceConnectionState.h"
#include "Kav_InputDeviceType.h"
#include "Kav_PlatformInputDevice.h"
#include "Kav_PlatformInputDeviceManager.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

using namespace Kav;

namespace
{

// A device that says what a platform would, so the Lua view has something to show.
class FakeDevice : public PlatformInputDevice
{
	public:
		FakeDevice(const InputDeviceDescriptor& descriptor) :
			PlatformInputDevice(descriptor) {}

		virtual const char* GetProductName() const override { return "Pad"; }
		virtual int GetPlayerNumber() const override { return fPlayerNumber; }
		virtual InputDeviceConnectionState GetConnectionState() const override { return fState; }
		virtual void Vibrate() override { fVibrations++; }

		int fPlayerNumber = 0;
		int fVibrations = 0;
		InputDeviceConnectionState fState = InputDeviceConnectionState::kConnected;
};

class FakeManager : public PlatformInputDeviceManager
{
	public:
		FakeManager(Kav_Allocator* allocator) :
			PlatformInputDeviceManager(allocator) {}
		// Ends the devices while the derived object still exists. The Lua test deletes its manager
		// to make the device go before the Lua state.
		virtual ~FakeManager() { DestroyAll(); }

	protected:
		virtual PlatformInputDevice* CreateUsing(const InputDeviceDescriptor& descriptor) override
		{
			return new FakeDevice(descriptor);
		}
};

class InputDeviceModelTest : public testing::Test
{
	protected:
		InputDeviceModelTest() :
			fAllocator(Kav_AllocatorCreate()) {}
		~InputDeviceModelTest() { Kav_AllocatorDestroy(fAllocator); }

		Kav_Allocator* fAllocator;
};

TEST(InputTypes, LookupsAndNames)
{
	InputDeviceType type;
	ASSERT_TRUE(InputDeviceType::FromIntegerId(8, type));
	EXPECT_STREQ("gamepad", type.GetInvariantName());
	ASSERT_TRUE(InputDeviceType::FromDisplayName("Directional Pad", type));
	EXPECT_EQ(9, type.GetIntegerId());
	ASSERT_TRUE(InputDeviceType::FromInvariantName("dancePad", type));
	EXPECT_EQ(InputDeviceType::kDancePad, type);
	EXPECT_FALSE(InputDeviceType::FromIntegerId(15, type));
	EXPECT_FALSE(InputDeviceType::FromInvariantName("", type));
	EXPECT_FALSE(InputDeviceType::FromDisplayName(nullptr, type));
	EXPECT_NE(InputDeviceType::kGamepad, InputDeviceType::kJoystick);

	InputAxisType axis;
	ASSERT_TRUE(InputAxisType::FromInvariantName("generic16", axis));
	EXPECT_EQ(46, axis.GetIntegerId());
	ASSERT_TRUE(InputAxisType::FromIntegerId(48, axis));
	EXPECT_STREQ("whammyBar", axis.GetInvariantName());
	EXPECT_STREQ("leftTrigger", InputAxisType::kLeftTrigger.GetInvariantName());
	EXPECT_FALSE(InputAxisType::FromIntegerId(49, axis));

	EXPECT_STREQ("connecting", InputDeviceConnectionState::FromInvariantName("connecting").GetInvariantName());
	// Connection states have no failure result: an unknown name, a null name and an unknown id
	// come back as kDisconnected, so a caller can't tell them from a real disconnection.
	EXPECT_EQ(InputDeviceConnectionState::kDisconnected, InputDeviceConnectionState::FromInvariantName("plugged"));
	EXPECT_EQ(InputDeviceConnectionState::kDisconnected, InputDeviceConnectionState::FromInvariantName(nullptr));
	EXPECT_EQ(InputDeviceConnectionState::kDisconnected, InputDeviceConnectionState::FromIntegerId(7));
	EXPECT_TRUE(InputDeviceConnectionState::kConnected.IsConnected());
	EXPECT_FALSE(InputDeviceConnectionState::kConnecting.IsConnected());
}

TEST_F(InputDeviceModelTest, DescriptorsAreNumberedPerType)
{
	FakeManager manager(fAllocator);
	PlatformInputDevice* pad1 = manager.Add(InputDeviceType::kGamepad);
	PlatformInputDevice* keyboard = manager.Add(InputDeviceType::kKeyboard);
	PlatformInputDevice* pad2 = manager.Add(InputDeviceType::kGamepad);

	EXPECT_STREQ("Gamepad 1", pad1->GetDescriptorString());
	EXPECT_STREQ("Keyboard 1", keyboard->GetDescriptorString());
	EXPECT_STREQ("Gamepad 2", pad2->GetDescriptorString());
	// The device number sits in the upper 32 bits and the type id in the lower ones: number 2 and
	// type 8 give 8589934600. The cast comes before the shift because a 32-bit int could not hold
	// the result.
	EXPECT_EQ((int64_t)2 << 32 | 8, pad2->GetDescriptor().GetPackedId());

	ReadOnlyInputDeviceCollection devices = manager.GetDevices();
	EXPECT_EQ(3, devices.GetCount());
	EXPECT_EQ(pad2, devices.GetBy("Gamepad 2"));
	EXPECT_EQ(keyboard, devices.GetBy(keyboard->GetDescriptor()));
	EXPECT_EQ(pad1, devices.GetBy(pad1->GetDescriptor().GetPackedId()));
	EXPECT_EQ(nullptr, devices.GetByIndex(3));
	EXPECT_EQ(nullptr, devices.GetBy((const char*)nullptr));

	// A descriptor text never runs past its buffer.
	InputDeviceDescriptor big(fAllocator, InputDeviceType::kSteeringWheel, 2000000000);
	EXPECT_STREQ("Steering Wheel 2000000000", big.GetInvariantName());
	InputAxisDescriptor axis(big, 123456);
	// The full text, "Steering Wheel 2000000000: Axis 123456", would be 38 characters; the name is
	// cut to 31.
	EXPECT_EQ(31u, strlen(axis.GetInvariantName()));
	EXPECT_EQ(nullptr, InputDeviceDescriptor(nullptr, InputDeviceType::kMouse, 1).GetInvariantName());
}

TEST_F(InputDeviceModelTest, CollectionOperations)
{
	FakeManager manager(fAllocator);
	FakeDevice* a = static_cast<FakeDevice*>(manager.Add(InputDeviceType::kGamepad));
	FakeDevice* b = static_cast<FakeDevice*>(manager.Add(InputDeviceType::kGamepad));
	FakeDevice* c = static_cast<FakeDevice*>(manager.Add(InputDeviceType::kKeyboard));
	b->fState = InputDeviceConnectionState::kDisconnected;

	InputDeviceCollection list(fAllocator);
	list.Add(a);
	list.Add(a);
	list.Add(nullptr);
	EXPECT_EQ(1, list.GetCount());
	list.Add(c);
	list.Add(b);
	EXPECT_TRUE(list.Remove("Keyboard 1"));
	EXPECT_FALSE(list.Contains(c));
	EXPECT_FALSE(list.RemoveAt(5));
	// The keyboard went by its descriptor string, b goes by its packed id, and the bad index 5
	// changed nothing: a alone remains.
	EXPECT_TRUE(list.Remove(b->GetDescriptor().GetPackedId()));
	EXPECT_EQ(1, list.GetCount());

	InputDeviceCollection connected(fAllocator);
	connected.Add(a);
	// The target already has a, b is skipped as disconnected and c is added, which makes two. The
	// result tells whether the target grew: the same copy run again adds nothing and returns
	// false.
	EXPECT_TRUE(manager.GetDevices().CopyConnectedDevicesTo(connected));
	EXPECT_EQ(2, connected.GetCount());
	EXPECT_FALSE(connected.Contains(b));
	EXPECT_FALSE(manager.GetDevices().CopyConnectedDevicesTo(connected));

	list.CopyFrom(connected);
	EXPECT_EQ(2, list.GetCount());
	list.Clear();
	EXPECT_EQ(0, list.GetCount());
	EXPECT_EQ(0, ReadOnlyInputDeviceCollection().GetCount());
}

TEST_F(InputDeviceModelTest, AxisNormalisation)
{
	FakeManager manager(fAllocator);
	PlatformInputDevice* device = manager.Add(InputDeviceType::kGamepad);
	PlatformInputAxis* axis = device->AddAxis();
	EXPECT_EQ(1, axis->GetDescriptor().GetAxisNumber());
	EXPECT_STREQ("Gamepad 1: Axis 1", axis->GetDescriptor().GetInvariantName());

	struct Case
	{
			float minimum, maximum, raw, expected;
	};
	// Raw values past a limit are clamped: 300 in 0..255 gives 1. When the range spans zero, each
	// side is scaled by its own limit: in -2..4, raw -1 gives -0.5 and raw 2 gives 0.5. In -10..-2
	// the result is measured from the minimum: (-6 + 10) / 8 = 0.5. An empty range or a NaN gives
	// 0, and so does raw 0 in -10..-2.
	const Case cases[] = {
		{ -1, 1, 0.5f, 0.5f },
		{ -1, 1, -0.25f, -0.25f },
		{ -1, 1, 2, 1 },
		{ -1, 1, -3, -1 },
		{ 0, 255, 51, 0.2f },
		{ 0, 255, 300, 1 },
		{ 0, 255, -5, 0 },
		{ 1, 1, 0, 0 },
		{ 1, 1, 1, 0 },
		{ 1, 1, 5, 0 },
		{ -2, 4, -1, -0.5f },
		{ -2, 4, 2, 0.5f },
		{ -10, -2, -6, 0.5f },
		{ -10, -2, 0, 0 },
		{ NAN, 1, 0.5f, 0 },
		{ -1, 1, NAN, 0 },
	};
	for (const Case& c : cases)
	{
		axis->SetMinValue(c.minimum);
		axis->SetMaxValue(c.maximum);
		EXPECT_FLOAT_EQ(c.expected, axis->GetNormalizedValue(c.raw)) << c.minimum << ".." << c.maximum << " raw " << c.raw;
	}

	axis->SetAccuracy(-3.0f);
	EXPECT_EQ(0.0f, axis->GetAccuracy());
	device->AddAxis();
	EXPECT_EQ(2, device->GetAxes().GetBy(2)->GetDescriptor().GetAxisNumber());
	device->RemoveAllAxes();
	EXPECT_EQ(0, device->GetAxes().GetCount());
}

TEST_F(InputDeviceModelTest, LuaViewAndItsInertUserdata)
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);

	FakeManager* manager = new FakeManager(fAllocator);
	FakeDevice* device = static_cast<FakeDevice*>(manager->Add(InputDeviceType::kGamepad));
	PlatformInputAxis* axis = device->AddAxis();
	axis->SetType(InputAxisType::kLeftX);
	device->PushTo(L);
	device->PushTo(L);
	EXPECT_TRUE(lua_rawequal(L, -1, -2));
	lua_pop(L, 1);
	lua_setglobal(L, "d");

	// table.concat accepts only strings and numbers, so fields that may be nil or boolean go
	// through tostring first. The unset display name, the player number 0 and the unknown key read
	// as nil.
	const char* chunk =
		"local axes = d:getAxes() "
		"return table.concat({ d.descriptor, d.type, d.productName, tostring(d.displayName), tostring(d.playerNumber), "
		"tostring(d.canVibrate), d.connectionState, tostring(d.isConnected), tostring(d.nothing), #axes, "
		"axes[1].descriptor, axes[1].type, axes[1].minValue, axes[1].maxValue, tostring(axes[1].absolute) }, ',')";
	ASSERT_EQ(0, luaL_dostring(L, chunk)) << lua_tostring(L, -1);
	EXPECT_STREQ("Gamepad 1,gamepad,Pad,nil,nil,false,connected,true,nil,1,Gamepad 1: Axis 1,leftX,-1,1,nil", lua_tostring(L, -1));
	lua_pop(L, 1);

	device->fPlayerNumber = 2;
	// The player number set after the push shows up, so the userdata reads the live device.
	// Writing to d.type raises no error and changes nothing.
	ASSERT_EQ(0, luaL_dostring(L, "d.type = 'x' d:vibrate() return d.playerNumber, d.type"));
	EXPECT_EQ(2, lua_tointeger(L, -2));
	EXPECT_STREQ("gamepad", lua_tostring(L, -1));
	EXPECT_EQ(1, device->fVibrations);
	lua_pop(L, 2);
	// A self that is not a device userdata raises a Lua error instead of reaching a device.
	EXPECT_NE(0, luaL_dostring(L, "return d.vibrate({})"));
	lua_pop(L, 1);

	// The device goes first: its userdata answers nothing and does nothing.
	delete manager;
	ASSERT_EQ(0, luaL_dostring(L, "d:vibrate() return tostring(d.descriptor) .. ' ' .. d.connectionState .. ' ' .. #d:getAxes()"));
	EXPECT_STREQ("nil disconnected 0", lua_tostring(L, -1));
	lua_close(L);
}

// Covers the opposite order: the state goes while the device lives, so a reference the device kept
// into that state is dead.
TEST_F(InputDeviceModelTest, LuaStateClosedBeforeTheDevice)
{
	FakeManager manager(fAllocator);
	PlatformInputDevice* device = manager.Add(InputDeviceType::kGamepad);
	lua_State* L = luaL_newstate();
	device->PushTo(L);
	lua_close(L);

	// A new state gets a new userdata; the old reference is not reused.
	L = luaL_newstate();
	device->PushTo(L);
	EXPECT_TRUE(lua_isuserdata(L, -1));
	lua_close(L);
}

// Gravity keeps 0.9 of its old value and takes 0.1 of the new sample; instant is the sample minus
// gravity. With x = 2, gravity is 0.2 and instant 1.8. With x = 3, gravity is 0.9 * 0.2 + 0.3 =
// 0.48 and instant 2.52, whose square, about 6.35, is enough for a shake.
TEST(AccelerometerFilter, GravityShakeAndFirstSample)
{
	AccelerometerFilter filter;
	AccelerometerFilter::Reading reading;
	const double samples[][3] = { { 0, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 3, 0, 0 } };

	EXPECT_FALSE(filter.AddSample(samples[0], 1.0, reading));
	ASSERT_TRUE(filter.AddSample(samples[1], 1.1, reading));
	EXPECT_NEAR(0.2, reading.gravity[0], 1e-9);
	EXPECT_NEAR(1.8, reading.instant[0], 1e-9);
	EXPECT_NEAR(0.1, reading.deltaTime, 1e-9);
	EXPECT_FALSE(reading.isShake);
	ASSERT_TRUE(filter.AddSample(samples[2], 1.2, reading));
	EXPECT_NEAR(0.48, reading.gravity[0], 1e-9);
	EXPECT_TRUE(reading.isShake);
	// Within half a second of the last shake: no second one.
	ASSERT_TRUE(filter.AddSample(samples[3], 1.3, reading));
	EXPECT_FALSE(reading.isShake);

	filter.Reset();
	EXPECT_FALSE(filter.AddSample(samples[3], 5.0, reading));
	ASSERT_TRUE(filter.AddSample(samples[3], 5.1, reading));
	EXPECT_EQ(3.0, reading.raw[0]);
}

// The first sample sends nothing but already moves gravity and may shake.
TEST(AccelerometerFilter, FirstSampleMovesGravity)
{
	AccelerometerFilter filter;
	AccelerometerFilter::Reading reading;
	const double still[3] = { 0, -1, 0 };
	const double pushed[3] = { 2, -1, 0 };

	EXPECT_FALSE(filter.AddSample(still, 1.0, reading));
	ASSERT_TRUE(filter.AddSample(pushed, 1.1, reading));
	EXPECT_NEAR(0.2, reading.gravity[0], 1e-12);
	// The first sample left gravity y at -0.1, so now it is 0.9 * -0.1 - 0.1 = -0.19. Had that
	// sample been skipped, it would be -0.1.
	EXPECT_NEAR(-0.19, reading.gravity[1], 1e-12);
	EXPECT_NEAR(1.8, reading.instant[0], 1e-12);
	EXPECT_NEAR(-0.81, reading.instant[1], 1e-12);
	// |instant|^2 = 3.8961: under the threshold.
	EXPECT_FALSE(reading.isShake);

	// A first sample that shakes starts the half second without a second one.
	AccelerometerFilter shaken;
	const double hard[3] = { 3, 0, 0 };
	const double harder[3] = { 6, 0, 0 };
	EXPECT_FALSE(shaken.AddSample(hard, 1.0, reading));
	ASSERT_TRUE(shaken.AddSample(harder, 1.2, reading));
	EXPECT_FALSE(reading.isShake);
	// This is 0.6 s after the shake at 1.0, so a new one is due. The one held back at 1.2 must not
	// restart the wait: 1.6 is just 0.4 s after it.
	ASSERT_TRUE(shaken.AddSample(harder, 1.6, reading));
	EXPECT_TRUE(reading.isShake);
}

} // namespace
