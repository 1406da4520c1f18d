/*
 * Carries a native Lua library from its opening to its collection by Lua. OpenWrapper runs
 * Initialize, then Open, then puts the object into a userdata whose finalizer deletes it. Open
 * builds the library table from a factory or, without one, from the metadata, which therefore has
 * to be set beforehand. Unknown keys of the table reach ValueForKey through GetProperty, unless
 * the library uses providers.
 */
#include "OrvaneLuaLibrary.h"

#include <stdlib.h>
#include <string.h>

namespace Orvane
{

namespace
{

// Null stays null, so a missing name remains distinct from an empty one.
char*
Copy(const char* text)
{
	if (!text) { return nullptr; }
	size_t length = strlen(text);
	char* copy = new char[length + 1];
	memcpy(copy, text, length + 1);
	return copy;
}

} // namespace

LuaLibraryMetadata::LuaLibraryMetadata(const char* name_, const char* publisherId_, int version_, int revision_) :
	name(Copy(name_)),
	publisherId(Copy(publisherId_)),
	version(version_),
	revision(revision_)
{
}

LuaLibraryMetadata::~LuaLibraryMetadata()
{
	delete[] publisherId;
	delete[] name;
}

const char LuaLibrary::kDefaultPublisherId[] = ORVANE_PUBLISHER_ID;
const char LuaLibrary::kMetatableName[] = "plugins/shared/OrvaneLuaLibrary";

LuaLibrary::LuaLibrary() :
	fMetadata(nullptr)
{
}

LuaLibrary::~LuaLibrary()
{
	delete fMetadata;
}

void
LuaLibrary::SetMetadata(LuaLibraryMetadata* metadata)
{
	// Takes over the metadata, which must come from new and must not be the object already held,
	// since that one is deleted first.
	delete fMetadata;
	fMetadata = metadata;
}

bool
LuaLibrary::Initialize(lua_State*, void*)
{
	return true;
}
const char*
LuaLibrary::GetName() const
{
	return fMetadata ? fMetadata->name : nullptr;
}
const char*
LuaLibrary::GetPublisherId() const
{
	return fMetadata ? fMetadata->publisherId : kDefaultPublisherId;
}
int
LuaLibrary::GetVersion() const
{
	return fMetadata ? fMetadata->version : 0;
}
int
LuaLibrary::GetRevision() const
{
	return fMetadata ? fMetadata->revision : 0;
}
int
LuaLibrary::ValueForKey(lua_State*)
{
	return 0;
}
lua_CFunction
LuaLibrary::GetFactory() const
{
	return nullptr;
}
const luaL_Reg*
LuaLibrary::GetFunctions() const
{
	return nullptr;
}

int
LuaLibrary::Open(lua_State* L)
{
	lua_CFunction factory = GetFactory();
	const luaL_Reg* functions = GetFunctions();
	int result = 0;
	if (factory)
	{
		result = OrvaneLibraryNewWithFactory(L, factory, functions, this);
		if (result > 0)
		{
			int library = lua_gettop(L);
			lua_getfield(L, library, "name");
			lua_getfield(L, library, "publisherId");
			lua_getfield(L, library, "version");
			lua_getfield(L, library, "revision");
			// With a factory the metadata is read back from the table it made, so that GetName can
			// answer in OpenWrapper. The fields lie at -4 to -1 in the order they were pushed, and
			// the strings are copied before settop drops them.
			SetMetadata(new LuaLibraryMetadata(
				lua_type(L, -4) == LUA_TSTRING ? lua_tostring(L, -4) : nullptr,
				lua_type(L, -3) == LUA_TSTRING ? lua_tostring(L, -3) : nullptr,
				(int)lua_tointeger(L, -2), (int)lua_tointeger(L, -1)));
			lua_settop(L, library);
		}
	}
	else
	{
		result = OrvaneLibraryNew(L, GetName(), GetPublisherId(), GetVersion(), GetRevision(),
			functions, this);
	}
	if (result < 1) { return result; }

	// Libraries that front providers read unknown keys from the provider.
	lua_getfield(L, -1, "usesProviders");
	bool usesProviders = !lua_isnil(L, -1);
	lua_pop(L, 1);
	if (usesProviders) { return result; }

	// The closure holds a bare pointer, which does not keep the object alive; the userdata made in
	// OpenWrapper does that.
	lua_pushlightuserdata(L, this);
	lua_pushcclosure(L, &GetProperty, 1);
	OrvaneLibrarySetExtension(L, -2);
	return result;
}

int
LuaLibrary::GetProperty(lua_State* L)
{
	LuaLibrary* library = GetLibrary(L);
	return library ? library->ValueForKey(L) : 0;
}

LuaLibrary*
LuaLibrary::GetLibrary(lua_State* L)
{
	return static_cast<LuaLibrary*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int
LuaLibrary::OpenWrapper(lua_State* L)
{
	if (!Initialize(L, OrvaneLuaGetContext(L))) { return 0; }

	int result = Open(L);
	// The Lua state owns the object from here: the registry keeps it, under
	// its name; an unnamed library is kept by an anonymous reference. The
	// finalizer's metatable is made by the first library opened in a state.
	InitializeMetatable(L);
	// Pushed above the results of Open and popped again by setfield or luaL_ref, so the results
	// are back on top when their count is returned.
	OrvaneLuaPushUserdata(L, this, kMetatableName);
	const char* name = GetName();
	if (name)
	{
		lua_setfield(L, LUA_REGISTRYINDEX, name);
	}
	else
	{
		luaL_ref(L, LUA_REGISTRYINDEX);
	}
	return result;
}

void
LuaLibrary::InitializeMetatable(lua_State* L)
{
	OrvaneLuaInitializeGCMetatable(L, kMetatableName, &Finalizer);
}

int
LuaLibrary::Finalizer(lua_State* L)
{
	delete static_cast<LuaLibrary*>(OrvaneLuaReleaseUserdata(L, 1, kMetatableName));
	return 0;
}

} // namespace Orvane
