#ifndef Kav_LuaUserdataProxy_H
#define Kav_LuaUserdataProxy_H

struct lua_State;

namespace Kav
{

class MLuaUserdataAdapter;

// Binds one native object to an adapter and one Lua userdata. The proxy
// outlives the object: once detached, the userdata stays behind, inert.
class LuaUserdataProxy
{
	public:
		// Creates a proxy with its userdata referenced in the registry; nothing
		// stays on the stack. The owner sets the adapter next.
		static LuaUserdataProxy* New(lua_State* L, void* object);
		// The proxy held by the userdata at index when a proxy made it (its
		// metatable is the proxies'), null for any other value: another kind
		// of userdata is never read as a proxy.
		static LuaUserdataProxy* ToProxy(lua_State* L, int index);
		// The same.
		static LuaUserdataProxy* CheckProxy(lua_State* L, int index);
		static void Initialize(lua_State* L);

	public:
		explicit LuaUserdataProxy(void* object);
		virtual ~LuaUserdataProxy();

		LuaUserdataProxy(const LuaUserdataProxy&) = delete;
		LuaUserdataProxy& operator=(const LuaUserdataProxy&) = delete;

	public:
		void CreateUserdata(lua_State* L);
		void Push(lua_State* L) const;
		// The native object is dying: the adapter is told, the userdata stays.
		void Detach();
		// Detach, and let Lua collect the userdata.
		void Invalidate(lua_State* L);

		void* GetObject() const { return fObject; }
		const MLuaUserdataAdapter* GetAdapter() const { return fAdapter; }
		void SetAdapter(const MLuaUserdataAdapter* adapter) { fAdapter = adapter; }
		bool HasReference() const { return kNoReference != fReference; }

	public:
		// The "_properties" listing of every key with a value, without braces;
		// pushes it and returns 1, or returns 0 when nothing was written.
		int PushProperties(lua_State* L) const;

	private:
		enum
		{
			kNoReference = -2
		};

		static int Index(lua_State* L);
		static int NewIndex(lua_State* L);
		static int Finalize(lua_State* L);

	private:
		void* fObject;
		const MLuaUserdataAdapter* fAdapter;
		int fReference;
};

} // namespace Kav

#endif
