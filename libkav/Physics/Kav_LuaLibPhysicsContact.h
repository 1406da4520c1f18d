#ifndef Kav_LuaLibPhysicsContact_H
#define Kav_LuaLibPhysicsContact_H

#include "Kav_EventSources.h"

class b2Contact;
struct lua_State;

namespace Kav
{

// The "physics.contact" userdata that collision events carry: Lua reads and
// sets a contact's state through it while the event is dispatched.
class LuaLibPhysicsContact
{
	public:
		static const char kMetatable[];

	public:
		static void Initialize(lua_State* L);

	public:
		// A contact lent to Lua for one dispatch: the userdata is made when an
		// event first pushes it and goes inert when the loan ends.
		class Loan : public MEventValue
		{
			public:
				explicit Loan(b2Contact* contact);
				virtual ~Loan();

				Loan(const Loan&) = delete;
				Loan& operator=(const Loan&) = delete;

				virtual void PushValue(lua_State* L) const override;

			private:
				b2Contact* fContact;
				mutable lua_State* fL;
				mutable int fRef;
		};
};

} // namespace Kav

#endif
