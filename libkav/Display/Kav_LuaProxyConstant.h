#ifndef Kav_LuaProxyConstant_H
#define Kav_LuaProxyConstant_H

struct lua_State;

namespace Kav
{

class LuaProxyVTable;

// A read-only "ProxyConstant" userdata whose fields a property table answers
// without an owner object.
class LuaProxyConstant
{
	public:
		static const char kMetatableName[];

	public:
		LuaProxyConstant(lua_State* L, const LuaProxyVTable& delegate);
		virtual ~LuaProxyConstant();

		LuaProxyConstant(const LuaProxyConstant&) = delete;
		LuaProxyConstant& operator=(const LuaProxyConstant&) = delete;

	public:
		// Creates the "ProxyConstant" metatable.
		static void Initialize(lua_State* L);
		static LuaProxyConstant* GetConstant(lua_State* L, int index);

	public:
		// The userdata takes ownership of the constant.
		void Push(lua_State* L) const;
		const LuaProxyVTable& Delegate() const { return fDelegate; }

	private:
		static int Index(lua_State* L);
		static int Finalize(lua_State* L);

	private:
		const LuaProxyVTable& fDelegate;
};

} // namespace Kav

#endif
