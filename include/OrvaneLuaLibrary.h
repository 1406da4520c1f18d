#ifndef OrvaneLuaLibrary_H
#define OrvaneLuaLibrary_H

// The native base of plugin libraries: a plugin derives from
// Orvane::LuaLibrary, and its entry point "luaopen_<module>" calls
// OpenWrapper on a new object. The library table is an OrvaneLibrary instance
// whose native functions get the object as their upvalue (GetLibrary).

#include "OrvaneNative.h"

namespace Orvane
{

// Name, publisher id, version and revision of a library; copies the strings
// (null stays null).
class LuaLibraryMetadata
{
	public:
		LuaLibraryMetadata(const char* name, const char* publisherId, int version, int revision);
		~LuaLibraryMetadata();

		LuaLibraryMetadata(const LuaLibraryMetadata&) = delete;
		LuaLibraryMetadata& operator=(const LuaLibraryMetadata&) = delete;

	public:
		char* name;
		char* publisherId;
		int version;
		int revision;
};

class LuaLibrary
{
	public:
		// The publisher id of libraries without metadata and of the built-in ones.
		static const char kDefaultPublisherId[];
		static const char kMetatableName[];

	public:
		LuaLibrary();
		virtual ~LuaLibrary();

		LuaLibrary(const LuaLibrary&) = delete;
		LuaLibrary& operator=(const LuaLibrary&) = delete;

	public:
		virtual bool Initialize(lua_State* L, void* platformContext);
		virtual const char* GetName() const;
		virtual const char* GetPublisherId() const;
		virtual int GetVersion() const;
		virtual int GetRevision() const;
		// Answers a key the library table lacks (at stack index 2).
		virtual int ValueForKey(lua_State* L);
		// Pushes a ready library table (normally the loader of a Lua chunk).
		virtual lua_CFunction GetFactory() const;
		virtual const luaL_Reg* GetFunctions() const;
		virtual int Open(lua_State* L);

	public:
		static int GetProperty(lua_State* L);
		// The library of the running native function (its first upvalue).
		static LuaLibrary* GetLibrary(lua_State* L);
		// The body of a plugin's entry point.
		int OpenWrapper(lua_State* L);
		// Made by OpenWrapper in each state that opens a library; calling it
		// again changes nothing.
		static void InitializeMetatable(lua_State* L);
		static int Finalizer(lua_State* L);

	protected:
		// Takes ownership.
		void SetMetadata(LuaLibraryMetadata* metadata);

	private:
		LuaLibraryMetadata* fMetadata;
};

namespace Lua
{

// Opens a compiled chunk with the opener's own arguments: a factory or a
// package.preload loader over one chunk loader.
template <lua_CFunction Loader>
int
Open(lua_State* L)
{
	return OrvaneLuaOpenModule(L, Loader);
}

} // namespace Lua

} // namespace Orvane

// The Lua chunks of the built-in plugins: each pushes its compiled chunk and
// returns the load status.
int OrvanePluginLuaLoad_network(lua_State* L);
int OrvanePluginLuaLoad_ads(lua_State* L);
int OrvanePluginLuaLoad_OrvaneProvider_ads(lua_State* L);
int OrvanePluginLuaLoad_analytics(lua_State* L);
int OrvanePluginLuaLoad_OrvaneProvider_analytics(lua_State* L);
int OrvanePluginLuaLoad_gameNetwork(lua_State* L);
int OrvanePluginLuaLoad_OrvaneProvider_gameNetwork(lua_State* L);

#endif
