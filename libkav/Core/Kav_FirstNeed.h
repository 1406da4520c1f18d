#ifndef Kav_FirstNeed_H
#define Kav_FirstNeed_H

namespace Kav
{

// Parts that most objects never use (a plain image's stroke, mask, Lua
// userdata...) live in a block the object makes when first asked for it.
template <typename T>
T&
MadeOnFirstNeed(T*& block)
{
	if (!block)
	{
		block = new T();
	}
	return *block;
}

} // namespace Kav

#endif
