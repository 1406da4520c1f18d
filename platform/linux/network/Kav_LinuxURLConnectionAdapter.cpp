/*
 * Builds a request from a Lua call and passes it to the Start that takes HttpRequestOptions.
 * ReadParams fills in the headers, body and timeout and leaves the Lua stack as it found it.
 */
#include "Kav_LinuxURLConnection.h"

#include "lua.h"

namespace Kav
{

namespace
{

void
ReadParams(lua_State* L, int paramsIndex, HttpRequestOptions& request)
{
	if (paramsIndex <= 0 || !lua_istable(L, paramsIndex)) { return; }

	// Each value is pushed on top of the stack, which would shift a negative index; hence the
	// check for a positive one.
	lua_getfield(L, paramsIndex, "headers");
	if (lua_istable(L, -1))
	{
		lua_pushnil(L);
		while (lua_next(L, -2))
		{
			// Numbers pass lua_isstring too, so a header value of 5 is sent as "5"; a boolean is
			// skipped.
			if (lua_isstring(L, -2) && lua_isstring(L, -1))
			{
				// Copies: lua_tostring would turn a number key into a string.
				// Whole texts: a NUL inside is refused when the request starts.
				lua_pushvalue(L, -2);
				size_t nameLength = 0;
				size_t valueLength = 0;
				const char* name = lua_tolstring(L, -1, &nameLength);
				const char* value = lua_tolstring(L, -2, &valueLength);
				request.headers.emplace_back(std::string(name, nameLength), std::string(value, valueLength));
				lua_pop(L, 1);
			}
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);

	lua_getfield(L, paramsIndex, "body");
	if (lua_isstring(L, -1))
	{
		size_t length = 0;
		const char* body = lua_tolstring(L, -1, &length);
		request.body.assign(body, length);
		// Set for an empty string as well, so an empty body differs from none.
		request.hasBody = true;
	}
	lua_pop(L, 1);

	lua_getfield(L, paramsIndex, "timeout");
	if (lua_type(L, -1) == LUA_TNUMBER)
	{
		double timeout = lua_tonumber(L, -1);
		// Fractions are cut off: 2.9 gives 2, and -1 gives 0.
		request.timeoutSeconds = timeout > 0 ? (long)timeout : 0;
	}
	lua_pop(L, 1);
}

} // namespace

LinuxURLConnection*
LinuxURLConnection::Start(LinuxHttpSession& session, Set& live, lua_State* L, const char* url,
	const char* method, LuaResource* listener, int paramsIndex, const std::string& filePath)
{
	HttpRequestOptions request;
	request.url = url ? url : "";
	request.method = method ? method : "GET";
	request.timeoutSeconds = kDefaultTimeoutSeconds;
	ReadParams(L, paramsIndex, request);
	return Start(session, live, request, listener, filePath);
}

} // namespace Kav
