/*
 * Checks the exact Lua table that each kind of event pushes, with no runtime involved. A table of
 * cases pairs a function that makes an event with the expected result written as a Lua
 * constructor. One loop pushes the event, evaluates the constructor and lets a Lua comparison walk
 * both tables, so a missing field, an extra field and a wrong value all fail. A separate test
 * covers the store transaction, whose ownership moves to Lua when the event is pushed.
 */
#include "Kav_CollisionEvent.h"
#include "Kav_Event.h"
#include "Kav_EventSources.h"
#include "Kav_ServiceEvent.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

// An input device or display object whose Lua value is a string naming it.
class NamedObject : public Kav::MEventObject, public Kav::MEventDevice
{
	public:
		// Keeps the pointer, not a copy, so the name has to outlive the object; the ones here are
		// string literals.
		NamedObject(const char* name) :
			fName(name) {}

		// Pushing a plain string lets an expected table name an object as text, such as target =
		// 'crate', and compare it with ==.
		void PushValue(lua_State* L) const override { lua_pushstring(L, fName); }
		bool DispatchEvent(lua_State* L, const Kav::MEvent& event) const override { return false; }
		const char* GetDescriptorString() const override { return fName; }

	private:
		const char* fName;
};

// These live as long as the program, so the events can point at them without owning them.
const NamedObject kGamepad("Gamepad 1");
const NamedObject kCrate("crate");
const NamedObject kFloor("floor");

struct TableCase
{
		const char* label;
		// Builds a new event on each call; the caller takes ownership of it.
		std::function<Kav::MEvent*()> make;
		// The whole table the event must push, as a Lua constructor.
		const char* expected;
};

// The vectors are in x, y, z order. The expected tables repeat the same decimal literals, so the
// comparison can be exact instead of allowing a tolerance.
const double kGravity[] = { 0.1, -0.9, 0.0 };
const double kInstant[] = { 0.0, 0.5, 0.25 };
const double kRaw[] = { 1.0, 2.0, 3.0 };
// The NULL entry is counted in the 2 passed along with the array, and has to arrive in Lua as an
// empty string rather than cut the list short.
const char* const kArgs[] = { "-v", NULL };
// Colour bytes reach Lua scaled to the range 0 to 1, so 255 is expected as 1.
const unsigned char kRed[] = { 255, 0, 0, 255 };

// Beyond the plain fields, the cases fix what happens to absent or unknown input. A system type of
// 7 leaves out type altogether, a key without a device has no device field and a descriptor
// without the device prefix, and a particle without a body object omits that object. A NULL
// network response becomes an empty string. A key phase of 5 is reported as 'unknown'. To add an
// event, write out its whole table here, since a field left out of the expected text fails the
// test.
const TableCase kCases[] = {
	{ "system start", []
		{ return new Kav::SystemEvent(Kav::SystemEvent::kOnAppStart); },
		"{ name = 'system', type = 'applicationStart' }" },
	{ "system type above 4", []
		{ return new Kav::SystemEvent(7); },
		"{ name = 'system' }" },
	{ "internal resume", []
		{ return new Kav::InternalSystemEvent(Kav::SystemEvent::kOnAppResume); },
		"{ name = '_internalSystem', type = 'applicationResume' }" },
	{ "system open", []
		{ return new Kav::SystemOpenEvent("app://x", kArgs, 2, NULL); },
		"{ name = 'system', type = 'applicationOpen', url = 'app://x', commandLineArgs = { '-v', '' } }" },
	{ "orientation", []
		{ return new Kav::OrientationEvent(2, 1); },
		"{ name = 'orientation', type = 'landscapeRight', delta = -90 }" },
	{ "accelerometer", []
		{ return new Kav::AccelerometerEvent(kGravity, kInstant, kRaw, true, 0.5, &kGamepad); },
		"{ name = 'accelerometer', xGravity = 0.1, yGravity = -0.9, zGravity = 0, xInstant = 0, yInstant = 0.5,"
		" zInstant = 0.25, xRaw = 1, yRaw = 2, zRaw = 3, isShake = true, deltaTime = 0.5, device = 'Gamepad 1' }" },
	{ "location", []
		{ return new Kav::LocationEvent(1, 2, 3, 4, 5, 6, 7); },
		"{ name = 'location', latitude = 1, longitude = 2, altitude = 3, accuracy = 4, speed = 5, direction = 6, time = 7 }" },
	{ "location error", []
		{ return new Kav::LocationEvent("denied", 3); },
		"{ name = 'location', errorMessage = 'denied', errorCode = 3 }" },
	{ "notification", []
		{ return new Kav::NotificationEvent(2, 9); },
		"{ name = 'notification', type = 'remoteRegistration', applicationState = 'background' }" },
	{ "keyboard key", []
		{ return new Kav::KeyEvent(NULL, 0, "a", 4, true, false, false, false); },
		"{ name = 'key', descriptor = 'a', phase = 'down', keyName = 'a', nativeKeyCode = 4,"
		" isShiftDown = true, isAltDown = false, isCtrlDown = false, isCommandDown = false }" },
	{ "controller key", []
		{ return new Kav::KeyEvent(&kGamepad, 5, "buttonA", 96, false, false, false, false); },
		"{ name = 'key', device = 'Gamepad 1', descriptor = 'Gamepad 1: buttonA', phase = 'unknown', keyName = 'buttonA',"
		" nativeKeyCode = 96, isShiftDown = false, isAltDown = false, isCtrlDown = false, isCommandDown = false }" },
	{ "collision to Runtime", []
		{ return new Kav::CollisionEvent(&kCrate, &kFloor, 10, 20, 1, 2, "began"); },
		"{ name = 'collision', object1 = 'crate', object2 = 'floor', element1 = 1, element2 = 2, x = 10, y = 20, phase = 'began' }" },
	{ "post-collision", []
		{ return new Kav::PostCollisionEvent(&kCrate, &kFloor, 1, 2, 3, 4, 0.5, 0.25); },
		"{ name = 'postCollision', object1 = 'crate', object2 = 'floor', element1 = 3, element2 = 4, x = 1, y = 2,"
		" force = 0.5, friction = 0.25 }" },
	{ "particle without body object", []
		{ return new Kav::ParticleCollisionBeganEvent(NULL, 2, &kFloor, 1, 2, 0, 1, kRed); },
		"{ name = 'particleCollision', phase = 'began', element = 2, particleSystem = 'floor', x = 1, y = 2,"
		" normalX = 0, normalY = 1, r = 1, g = 0, b = 0, a = 1 }" },
	{ "map location ui", []
		{ return new Kav::MapLocationEvent(1.5, 2.5); },
		"{ name = 'mapLocation', latitude = 1.5, longitude = 2.5, type = 'ui', isError = false }" },
	{ "map location error", []
		{ return new Kav::MapLocationEvent("not found", 8, "Paris"); },
		"{ name = 'mapLocation', errorMessage = 'not found', errorCode = 8, type = 'request', request = 'Paris', isError = true }" },
	{ "url request error", []
		{ return new Kav::UrlRequestEvent("http://a", "offline", -1009); },
		"{ name = 'urlRequest', url = 'http://a', errorMessage = 'offline', errorCode = -1009 }" },
	{ "user input editing", []
		{ return new Kav::UserInputEvent(2, 1, "b", "ac", "abc"); },
		"{ name = 'userInput', phase = 'editing', startPosition = 2, numDeleted = 1, newCharacters = 'b', oldText = 'ac', text = 'abc' }" },
	{ "network request 200", []
		{ return new Kav::NetworkRequestEvent("http://a", NULL, 200, NULL); },
		"{ name = 'networkRequest', url = 'http://a', response = '', status = 200, isError = false }" },
	{ "network request error", []
		{ return new Kav::NetworkRequestEvent("http://a", "timed out"); },
		"{ name = 'networkRequest', url = 'http://a', response = 'timed out', isError = true }" },
	{ "sprite", []
		{ return new Kav::SpriteEvent(Kav::SpriteEvent::kLoop, &kCrate); },
		"{ name = 'sprite', phase = 'loop', target = 'crate' }" },
	{ "completion", []
		{ return new Kav::CompletionEvent; },
		"{ name = 'completion' }" },
	{ "fbconnect session", []
		{ return new Kav::FBConnectSessionEvent(0, "tok", 60); },
		"{ name = 'fbconnect', type = 'session', isError = false, response = '', phase = 'login', token = 'tok', expiration = 60 }" },
};

// True when the table on the top equals the expected one key by key, both
// ways; describes the first difference in why.
const char* kCompare =
	"local actual, expected = ...\n"
	"local function same(a, b, path)\n"
	"  if type(a) ~= 'table' or type(b) ~= 'table' then\n"
	"    if a == b then return true end\n"
	"    return false, path .. ': ' .. tostring(a) .. ' ~= ' .. tostring(b)\n"
	"  end\n"
	"  for k, v in pairs(a) do\n"
	"    local ok, why = same(v, b[k], path .. '.' .. tostring(k))\n"
	"    if not ok then return false, why end\n"
	"  end\n"
	"  for k in pairs(b) do\n"
	"    if a[k] == nil then return false, path .. '.' .. tostring(k) .. ' missing' end\n"
	"  end\n"
	"  return true\n"
	"end\n"
	"return same(actual, expected, 'event')\n";

// All cases share one state, which is why the loop empties the stack after each of them.
TEST(EventTableTest, EachEventPushesExactlyItsFields)
{
	lua_State* L = luaL_newstate();
	// The comparison script needs pairs, type and tostring from the base library.
	luaL_openlibs(L);

	for (const TableCase& c : kCases)
	{
		SCOPED_TRACE(c.label);
		// Owns the event for this round, so it is deleted even when an ASSERT leaves the test
		// early.
		std::unique_ptr<Kav::MEvent> event(c.make());

		// The function goes on the stack first and its two arguments follow: the pushed event,
		// then the expected table. The call consumes the function, so it is compiled anew for each
		// case.
		ASSERT_EQ(0, luaL_loadstring(L, kCompare));
		ASSERT_EQ(1, event->Push(L));
		ASSERT_EQ(0, luaL_dostring(L, (std::string("return ") + c.expected).c_str())) << lua_tostring(L, -1);
		// Asks for two results, so a bare true is padded with nil. The verdict is then at -2 and
		// the description of the difference at -1.
		ASSERT_EQ(0, lua_pcall(L, 2, 2, 0)) << lua_tostring(L, -1);
		EXPECT_TRUE(lua_toboolean(L, -2)) << lua_tostring(L, -1);
		lua_settop(L, 0);
	}

	lua_close(L);
}

// The event owns the transaction until Push wraps it in a userdata. After that the event must not
// delete it as well.
TEST(EventTableTest, StoreTransactionIsHandedToItsUserdataAtTheFirstPush)
{
	struct Transaction : Kav::MEventTransaction
	{
	};

	lua_State* L = luaL_newstate();
	Transaction* transaction = new Transaction;
	{
		// The inner block ends the event's life before the transaction is deleted below. Had the
		// event kept ownership, its destructor would already have deleted the object.
		Kav::StoreTransactionEvent event(transaction);
		event.Push(L);
		lua_getfield(L, -1, "transaction");
		ASSERT_TRUE(lua_isuserdata(L, -1));
		// The userdata's memory holds a pointer to the transaction, not the transaction itself,
		// hence the extra dereference.
		EXPECT_EQ(transaction, *static_cast<void**>(lua_touserdata(L, -1)));
	}
	// The event no longer owned it; the userdata's finalizer would.
	delete transaction;
	lua_close(L);
}

} // namespace
