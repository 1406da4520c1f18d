// The Lua side of NetworkRequestState: the networkRequest event's fields.

#include "Kav_NetworkRequestState.h"

#include "Kav_NetworkRequestCanceller.h"

namespace Kav
{

// Each lua_setfield pops the value it stores, so the event table is on top again at the end.
// Optional parts are left out, and Lua reads nil for them.
void
NetworkRequestState::Push(lua_State* L) const
{
	// An absolute index, because -1 would mean something else after each push.
	int event = lua_gettop(L);
	lua_pushboolean(L, fIsError);
	lua_setfield(L, event, "isError");
	lua_pushlstring(L, fName.data(), fName.size());
	lua_setfield(L, event, "name");
	lua_pushlstring(L, fPhase.data(), fPhase.size());
	lua_setfield(L, event, "phase");

	if (fHasResponseHeaders)
	{
		// The size is only a hint to Lua. When a header name occurs twice with the same spelling,
		// the later value overwrites the earlier one.
		lua_createtable(L, 0, (int)fResponseHeaders.size());
		for (const auto& header : fResponseHeaders)
		{
			lua_pushlstring(L, header.second.data(), header.second.size());
			lua_setfield(L, -2, header.first.c_str());
		}
		lua_setfield(L, event, "responseHeaders");
	}

	if (fResponseKind != kNoResponse)
	{
		lua_pushlstring(L, fResponseType.data(), fResponseType.size());
		lua_setfield(L, event, "responseType");
		if (fResponseKind == kStringResponse)
		{
			// Pushed with its length, so a binary body keeps its zero bytes.
			lua_pushlstring(L, fResponse.data(), fResponse.size());
		}
		else
		{
			lua_createtable(L, 0, 3);
			lua_pushstring(L, fResponseFile.fFilename.c_str());
			lua_setfield(L, -2, "filename");
			// A bare pointer: Lua neither frees it nor keeps its target alive.
			lua_pushlightuserdata(L, fResponseFile.fBaseDirectory);
			lua_setfield(L, -2, "baseDirectory");
			lua_pushstring(L, fResponseFile.fFullPath.c_str());
			lua_setfield(L, -2, "fullPath");
		}
		lua_setfield(L, event, "response");
	}

	lua_pushinteger(L, fStatus);
	lua_setfield(L, event, "status");
	lua_pushlstring(L, fRequestURL.data(), fRequestURL.size());
	lua_setfield(L, event, "url");
	if (fRequestCanceller)
	{
		NetworkRequestCanceller::Push(L, fRequestCanceller);
		lua_setfield(L, event, "requestId");
	}
	// Where lua_Number is a double, counts up to 2^53 stay exact.
	lua_pushnumber(L, (lua_Number)fBytesTransferred);
	lua_setfield(L, event, "bytesTransferred");
	lua_pushnumber(L, (lua_Number)fBytesEstimated);
	lua_setfield(L, event, "bytesEstimated");

	if (fHasDebugValues)
	{
		lua_createtable(L, 0, (int)fDebugValues.size());
		for (const auto& value : fDebugValues)
		{
			lua_pushlstring(L, value.second.data(), value.second.size());
			lua_setfield(L, -2, value.first.c_str());
		}
		lua_setfield(L, event, "debug");
	}
}

} // namespace Kav
