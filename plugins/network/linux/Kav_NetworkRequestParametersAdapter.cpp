// The Lua side of NetworkRequestParameters: reading request_native's
// arguments and params table.

#include "Kav_NetworkRequestParameters.h"

#include "Kav_LuaNetworkRequestListener.h"
#include "Kav_NetworkCharset.h"
#include "Kav_NetworkLog.h"

#include "Kav_FileName.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kav
{

namespace
{

const char kNetworkRequestEvent[] = "networkRequest";

// Characters no URL holds unescaped.
bool
IsMalformedURL(const char* url, size_t length)
{
	if (length == 0) { return true; }
	for (size_t i = 0; i < length; i++)
	{
		unsigned char c = (unsigned char)url[i];
		// The first test takes in NUL as well as space and control characters; strchr would
		// otherwise match a NUL against the set's own terminator. Bytes from 0x80 up pass, so raw
		// UTF-8 is accepted here.
		if (c <= 0x20 || c == 0x7f || strchr("<>\"{}|\\^`", c)) { return true; }
	}
	return false;
}

// Turns a Lua value into header text. isTaken tells an empty string apart from a type that has no
// text form, such as a table, whose header ReadHeaders then leaves out.
std::string
HeaderValue(lua_State* L, int index, bool& isTaken)
{
	isTaken = true;
	switch (lua_type(L, index))
	{
		case LUA_TSTRING:
			return std::string(lua_tostring(L, index), lua_objlen(L, index));
		case LUA_TNUMBER:
		{
			double value = lua_tonumber(L, index);
			char text[64];
			// Whole numbers that fit an int print without decimals: 5 gives "5", while 2.5 gives
			// "2.500000". The range test comes before the cast because converting a double outside
			// int's range is undefined.
			if (value == floor(value) && fabs(value) < 2147483648.0)
			{
				snprintf(text, sizeof(text), "%i", (int)value);
			}
			else
			{
				snprintf(text, sizeof(text), "%f", value);
			}
			return text;
		}
		case LUA_TBOOLEAN:
			return lua_toboolean(L, index) ? "true" : "false";
		default:
			isTaken = false;
			return "";
	}
}

// The size of a regular file that can be read; -1 for anything else.
int64_t
ReadableFileSize(const std::string& path)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), R_OK) != 0) { return -1; }
	return (int64_t)info.st_size;
}

} // namespace

// Marks the parameters invalid but does not stop the reading, so one call can log several problems
// before ReadArguments returns false.
void
NetworkRequestParameters::Fail(lua_State* L, const char* format, ...)
{
	char message[1024];
	va_list arguments;
	va_start(arguments, format);
	vsnprintf(message, sizeof(message), format, arguments);
	va_end(arguments);
	// The finished message goes through "%s", so a percent sign in the game's text is not taken as
	// a format.
	NetworkLog::InvalidParameter(L, "%s", message);
	fIsValid = false;
}

// A name holding a NUL would reach another file than the one named: logged
// as a bad parameter, and the listener hears of it as the request's error.
bool
NetworkRequestParameters::RefusesFileName(lua_State* L, const char* what, const std::string& filename)
{
	if (!FileName::HoldsNul(filename.data(), filename.size()))
	{
		return false;
	}
	std::string shown = FileName::Printable(filename.data(), filename.size());
	// Logged directly and not through Fail, so fIsValid stays as it was and the problem travels in
	// fRefusal instead.
	NetworkLog::InvalidParameter(L, "%s 'filename' value holds a NUL character: %s", what, shown.c_str());
	// The first refusal is kept: with a bad body name and a bad response name, the text speaks of
	// the body, which is read first.
	if (fRefusal.empty())
	{
		fRefusal = std::string("The ") + what + " file name '" + shown + "' holds a NUL character.";
	}
	return true;
}

bool
NetworkRequestParameters::ReadArguments(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		Fail(L, "First argument to network.request() should be a URL string (got %s)", luaL_typename(L, 1));
		return false;
	}
	size_t length = 0;
	const char* url = lua_tolstring(L, 1, &length);
	if (IsMalformedURL(url, length))
	{
		Fail(L, "URL argument was malformed URL: %s", url);
		return false;
	}
	fRequestURL.assign(url, length);

	int listenerIndex = 2;
	// lua_type is compared, not lua_isstring, which would also accept a number as the method.
	if (lua_type(L, 2) == LUA_TSTRING)
	{
		// Kept whole: a NUL inside is refused when the request starts, never
		// cut off.
		size_t length = 0;
		const char* method = lua_tolstring(L, 2, &length);
		fMethod.assign(method, length);
		listenerIndex = 3;
	}

	// Params follow a listener, and a nil in its place: the Lua functions
	// always pass params after a listener that may be nil.
	int paramsIndex = listenerIndex;
	if (OrvaneLuaIsListener(L, listenerIndex, kNetworkRequestEvent))
	{
		fListener = new LuaNetworkRequestListener(L, OrvaneLuaNewRef(L, listenerIndex));
		paramsIndex = listenerIndex + 1;
	}
	else if (lua_isnil(L, listenerIndex) && !lua_isnone(L, listenerIndex + 1))
	{
		// For (url, "GET", nil, params) listenerIndex is 3 and params are read at 4. For (url,
		// params), where the table is no listener, neither branch runs and params are read at 2.
		paramsIndex = listenerIndex + 1;
	}

	if (lua_isnoneornil(L, paramsIndex)) { return fIsValid; }
	if (!lua_istable(L, paramsIndex))
	{
		Fail(L, "Fourth argument to network.request(), if provided, should be a params table (got %s)", luaL_typename(L, paramsIndex));
		return false;
	}
	ReadOptions(L, paramsIndex);
	return fIsValid;
}

// Headers and body type must be read before the body: ReadBody picks a default Content-Type from
// the body type, and only if the headers gave none.
void
NetworkRequestParameters::ReadOptions(lua_State* L, int params)
{
	lua_getfield(L, params, "headers");
	// The readers get an absolute index because they push values of their own, which would make -1
	// point elsewhere.
	ReadHeaders(L, lua_gettop(L));
	lua_pop(L, 1);

	lua_getfield(L, params, "bodyType");
	ReadBodyType(L, lua_gettop(L));
	lua_pop(L, 1);

	bool hasContentType = false;
	for (const auto& header : fRequestHeaders)
	{
		if (strcasecmp(header.first.c_str(), "Content-Type") == 0) { hasContentType = true; }
	}
	lua_getfield(L, params, "body");
	bool hasBody = ReadBody(L, lua_gettop(L), hasContentType);
	lua_pop(L, 1);
	// A string body has added its own type by now, so this concerns a body table without a
	// Content-Type header.
	if (hasBody && !hasContentType)
	{
		Fail(L, "Request Content-Type header is required when request 'body' is specified");
	}

	lua_getfield(L, params, "progress");
	ReadProgress(L, lua_gettop(L));
	lua_pop(L, 1);

	lua_getfield(L, params, "response");
	ReadResponse(L, lua_gettop(L));
	lua_pop(L, 1);

	lua_getfield(L, params, "timeout");
	if (lua_type(L, -1) == LUA_TNUMBER)
	{
		// The cast drops the fraction, so 2.5 becomes 2.
		fTimeout = (int)lua_tonumber(L, -1);
	}
	else if (!lua_isnil(L, -1))
	{
		Fail(L, "'timeout' value of params table, if provided, should be a numeric value (got %s)", luaL_typename(L, -1));
	}
	lua_pop(L, 1);

	lua_getfield(L, params, "debug");
	// A value of another type is ignored without an error, unlike the options around it.
	if (lua_type(L, -1) == LUA_TBOOLEAN) { fIsDebug = lua_toboolean(L, -1) != 0; }
	lua_pop(L, 1);

	lua_getfield(L, params, "handleRedirects");
	if (lua_type(L, -1) == LUA_TBOOLEAN)
	{
		fHandleRedirects = lua_toboolean(L, -1) != 0;
	}
	else if (!lua_isnil(L, -1))
	{
		Fail(L, "'handleRedirects' value of params table, if provided, should be a boolean value (got %s)", luaL_typename(L, -1));
	}
	lua_pop(L, 1);
}

void
NetworkRequestParameters::ReadHeaders(lua_State* L, int index)
{
	if (lua_isnil(L, index)) { return; }
	if (!lua_istable(L, index))
	{
		Fail(L, "'headers' value of params table, if provided, should be a table (got %s)", luaL_typename(L, index));
		return;
	}

	lua_pushnil(L);
	while (lua_next(L, index))
	{
		// A number key must not be turned into a string under lua_next.
		if (lua_type(L, -2) == LUA_TSTRING)
		{
			size_t length = 0;
			const char* text = lua_tolstring(L, -2, &length);
			std::string name(text, length);
			bool isTaken = false;
			std::string value = HeaderValue(L, -1, isTaken);
			// The transfer computes the length of what it sends.
			if (isTaken && strcasecmp(name.c_str(), "Content-Length") != 0)
			{
				// An unknown charset makes the request invalid, yet the header is still stored and
				// the loop goes on to the remaining headers.
				if (strcasecmp(name.c_str(), "Content-Type") == 0)
				{
					std::string charset = NetworkCharset::CharsetParameter(value.c_str());
					if (!charset.empty() && !NetworkCharset::IsKnown(charset))
					{
						Fail(L, "'header' value for Content-Type header contained an unsupported character encoding: %s", charset.c_str());
					}
				}
				// Lua keys are case-sensitive, so "Accept" and "accept" in one table both end up
				// in the list.
				fRequestHeaders.emplace_back(name, value);
			}
		}
		// Only the value is popped; lua_next needs the key to find the next pair.
		lua_pop(L, 1);
	}
}

void
NetworkRequestParameters::ReadBodyType(lua_State* L, int index)
{
	// An absent body type keeps the constructor's default, text.
	if (lua_isnil(L, index)) { return; }
	if (lua_type(L, index) != LUA_TSTRING)
	{
		Fail(L, "'bodyType' value of params table, if provided, should be a string value (got %s)", luaL_typename(L, index));
		return;
	}
	const char* bodyType = lua_tostring(L, index);
	if (strcasecmp(bodyType, "text") == 0)
	{
		fIsBodyTypeText = true;
	}
	else if (strcasecmp(bodyType, "binary") == 0)
	{
		fIsBodyTypeText = false;
	}
	else
	{
		Fail(L, "'bodyType' value of params table was invalid, must be either \"text\" or \"binary\", but was: \"%s\"", bodyType);
	}
}

bool
NetworkRequestParameters::PathForFile(lua_State* L, int baseDirectoryIndex, NetworkFileLocation& options)
{
	// The stack height is saved so that each way out can drop whatever the call left behind.
	int top = lua_gettop(L);
	lua_getglobal(L, "_network_pathForFile");
	if (!lua_isfunction(L, -1))
	{
		lua_settop(L, top);
		return false;
	}
	lua_pushlstring(L, options.fFilename.data(), options.fFilename.size());
	// The index must be absolute, since the function and the file name have already been pushed
	// above it.
	lua_pushvalue(L, baseDirectoryIndex);
	if (OrvaneLuaDoCall(L, 2, 2) != 0)
	{
		lua_settop(L, top);
		return false;
	}
	// The call leaves two results, the path at -2 and the resource flag at -1. Without a string
	// path fFullPath keeps its old value and the method returns false.
	bool hasPath = lua_type(L, -2) == LUA_TSTRING;
	if (hasPath) { options.fFullPath = lua_tostring(L, -2); }
	options.fIsResourceFile = lua_toboolean(L, -1) != 0;
	lua_settop(L, top);
	return hasPath;
}

bool
NetworkRequestParameters::ReadBody(lua_State* L, int index, bool& hasContentType)
{
	switch (lua_type(L, index))
	{
		case LUA_TNIL:
			return false;

		case LUA_TTABLE:
		{
			// A file body counts as binary even if bodyType said "text", because this runs after
			// ReadBodyType.
			fIsBodyTypeText = false;
			fBodyKind = kFileBody;
			lua_getfield(L, index, "filename");
			if (lua_type(L, -1) != LUA_TSTRING)
			{
				Fail(L, "body 'filename' value is required and must be a string value");
				lua_pop(L, 1);
				// True means that a body was given, not that it is usable, so ReadOptions still
				// checks for the Content-Type header.
				return true;
			}
			NetworkFileLocation& options = fRequestBodyFile;
			size_t length = 0;
			const char* filename = lua_tolstring(L, -1, &length);
			options.fFilename.assign(filename, length);
			lua_pop(L, 1);
			if (RefusesFileName(L, "body", options.fFilename))
			{
				return true;
			}
			if (FileName::LeavesBase(options.fFilename.c_str()))
			{
				Fail(L, "body 'filename' value leads out of its base directory: %s", options.fFilename.c_str());
				return true;
			}
			lua_getfield(L, index, "baseDirectory");
			// Anything but a userdata is stored as null, but PathForFile receives the Lua value
			// itself.
			options.fBaseDirectory = lua_touserdata(L, -1);
			bool hasPath = PathForFile(L, lua_gettop(L), options);
			lua_pop(L, 1);

			const char kFileScheme[] = "file:///";
			if (!hasPath && options.fFilename.compare(0, sizeof(kFileScheme) - 1, kFileScheme) == 0)
			{
				options.fFullPath = options.fFilename.substr(sizeof(kFileScheme) - 2);
				options.fFilename = options.fFullPath.substr(options.fFullPath.rfind('/') + 1);
			}
			// Unreadable counts as empty: the request still goes and ends
			// through the listener.
			fRequestBodySize = ReadableFileSize(options.fFullPath);
			if (fRequestBodySize < 0)
			{
				OrvaneLuaWarning(L, "network: the body file '%s' cannot be read: an empty body is sent", options.fFilename.c_str());
				fRequestBodySize = 0;
			}
			return true;
		}

		case LUA_TSTRING:
		{
			size_t length = 0;
			const char* body = lua_tolstring(L, index, &length);
			// The length is passed along so that a body with NUL bytes is kept whole; the size
			// below counts bytes, not characters.
			fRequestBody.assign(body, length);
			fBodyKind = kStringBody;
			fRequestBodySize = (int64_t)length;
			// A typed body always says its type, also without a headers table.
			if (!hasContentType)
			{
				fRequestHeaders.emplace_back("Content-Type", fIsBodyTypeText ? kTextContentType : kBinaryContentType);
				// hasContentType is a reference to the caller's flag, and setting it keeps
				// ReadOptions from reporting a missing header.
				hasContentType = true;
			}
			return true;
		}

		default:
			Fail(L, "Either body string or table specifying body file is required if 'body' is specified");
			// False stops ReadOptions from adding a complaint about Content-Type to the one just
			// logged.
			return false;
	}
}

void
NetworkRequestParameters::ReadProgress(lua_State* L, int index)
{
	if (lua_isnil(L, index)) { return; }
	if (lua_type(L, index) != LUA_TSTRING)
	{
		Fail(L, "'progress' value of params table, if provided, should be a string value (got %s)", luaL_typename(L, index));
		return;
	}
	const char* progress = lua_tostring(L, index);
	fProgressDirection = ParseProgressDirection(progress);
	// "none" parses to kNone and is accepted, although the message names just the other two words.
	if (fProgressDirection == kUnknown)
	{
		Fail(L, "'progress' value of params table was invalid, if provided, must be either \"upload\" or \"download\", but was: \"%s\"", progress);
	}
}

void
NetworkRequestParameters::ReadResponse(lua_State* L, int index)
{
	if (lua_isnil(L, index)) { return; }
	if (!lua_istable(L, index))
	{
		Fail(L, "'response' value of params table, if provided, should be a table specifying response location values");
		return;
	}
	lua_getfield(L, index, "filename");
	if (lua_type(L, -1) != LUA_TSTRING)
	{
		Fail(L, "response 'filename' value is required and must be a string value");
		lua_pop(L, 1);
		return;
	}
	size_t length = 0;
	const char* filename = lua_tolstring(L, -1, &length);
	fResponse.fFilename.assign(filename, length);
	lua_pop(L, 1);
	if (RefusesFileName(L, "response", fResponse.fFilename))
	{
		return;
	}
	if (FileName::LeavesBase(fResponse.fFilename.c_str()))
	{
		Fail(L, "response 'filename' value leads out of its base directory: %s", fResponse.fFilename.c_str());
		return;
	}

	lua_getfield(L, index, "baseDirectory");
	if (lua_isnil(L, -1))
	{
		lua_pop(L, 1);
		lua_getglobal(L, "system");
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, "DocumentsDirectory");
			// Removes the system table from beneath the directory constant. One value is left in
			// the slot in each case, which the single pop after PathForFile relies on.
			lua_remove(L, -2);
		}
	}
	fResponse.fBaseDirectory = lua_touserdata(L, -1);
	bool hasPath = PathForFile(L, lua_gettop(L), fResponse);
	lua_pop(L, 1);
	// A body file without a path is sent as empty, but a response without one is an error, as the
	// download would have no target.
	if (!hasPath)
	{
		Fail(L, "response location could not be resolved to a file path: %s", fResponse.fFilename.c_str());
		return;
	}
	// Set last, so a return on any problem above leaves the request without a response file.
	fHasResponse = true;
}

} // namespace Kav
