#ifndef Kav_LuaLibStore_H
#define Kav_LuaLibStore_H

struct lua_State;

namespace Kav
{

// The Lua library "store": chooses the platform's store, loads product
// descriptions, starts purchases and restores, finishes transactions. Results
// come as "productList" and "storeTransaction" events.
class LuaLibStore
{
	public:
		// The preload opener of "store".
		static int Open(lua_State* L);

	public:
		static int init(lua_State* L);
		static int loadProducts(lua_State* L);
		static int purchase(lua_State* L);
		static int finishTransaction(lua_State* L);
		static int restore(lua_State* L);

	private:
		static int __index(lua_State* L);
		static int TransactionIndex(lua_State* L);
		static int TransactionFinalize(lua_State* L);
};

} // namespace Kav

#endif
