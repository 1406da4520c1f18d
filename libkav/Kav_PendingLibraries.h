#ifndef _Kav_PendingLibraries_H__
#define _Kav_PendingLibraries_H__

struct lua_State;

namespace Kav
{

// Globals that the init module reads while it starts, for engine libraries
// that are not built yet. Each entry goes when its library is opened for real.
class PendingLibraries
{
	public:
		static void Open(lua_State* L);
};

} // namespace Kav

#endif // _Kav_PendingLibraries_H__
