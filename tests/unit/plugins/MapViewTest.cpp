/*
 * Checks the table that a map view gives Lua for the user's location. The states without
 * permission yield an error code and message, and the authorized state yields the location with no
 * error.
 */
#include "Kav_PlatformMapViewObject.h"

#include "lua.h"
#include "lauxlib.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kav;

// The getUserLocation table for every authorization state.
TEST(MapViewTest, UserLocationTableForEachStatus)
{
	lua_State* L = luaL_newstate();
	// A full location is passed for every status, so a nil latitude below means that the status
	// held it back.
	PlatformMapViewObject::UserLocation where = { 51.5, -0.125, 12.0, 5.0, 1.5, 1700000000.0, true };
	const struct
	{
			int status;
			int code;
			const char* message;
	} kCases[] = {
		{ PlatformMapViewObject::kServicesDisabled, -1, "Location services are disabled." },
		{ PlatformMapViewObject::kNotDetermined, 0, "Pending user authorization." },
		{ PlatformMapViewObject::kRestricted, 1, "Pending user authorization." },
		{ PlatformMapViewObject::kDenied, 2, "Location is denied by user." },
	};
	for (const auto& c : kCases)
	{
		ASSERT_EQ(1, PlatformMapViewObject::PushUserLocationTable(L, c.status, where));
		// Each lua_getfield pushes a value, which moves the table one place further from the top:
		// -1, then -2, then -3.
		lua_getfield(L, -1, "errorCode");
		lua_getfield(L, -2, "errorMessage");
		lua_getfield(L, -3, "latitude");
		EXPECT_EQ(c.code, lua_tointeger(L, -3)) << c.status;
		EXPECT_EQ(std::string(c.message), lua_tostring(L, -2)) << c.status;
		EXPECT_TRUE(lua_isnil(L, -1)) << "no location without authorization";
		lua_settop(L, 0);
	}
	PlatformMapViewObject::PushUserLocationTable(L, PlatformMapViewObject::kAuthorized, where);
	lua_getfield(L, -1, "errorCode");
	lua_getfield(L, -2, "latitude");
	lua_getfield(L, -3, "time");
	lua_getfield(L, -4, "isUpdating");
	EXPECT_TRUE(lua_isnil(L, -4));
	// Both samples are exact as floats: 1700000000 is a multiple of 128, the gap between floats of
	// that size.
	EXPECT_EQ((double)(float)51.5, lua_tonumber(L, -3));
	EXPECT_EQ((double)(float)1700000000.0, lua_tonumber(L, -2)) << "numbers travel as floats";
	EXPECT_TRUE(lua_toboolean(L, -1));
	lua_close(L);
}
