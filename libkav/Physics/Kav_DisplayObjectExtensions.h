#ifndef Kav_DisplayObjectExtensions_H
#define Kav_DisplayObjectExtensions_H

#include "Kav_MDisplayObjectExtensions.h"

class b2Body;

namespace Kav
{

class DisplayObject;
class PhysicsWorld;

// The physics side of a display object: holds its body and answers the body
// keys and methods as the proxy's second property table. Created by
// physics.addBody and handed to DisplayObject::SetExtensions, owned by the
// object. What touches the Lua stack is in Kav_DisplayObjectExtensionsAdapter.cpp.
class DisplayObjectExtensions : public MDisplayObjectExtensions
{
	public:
		DisplayObjectExtensions(DisplayObject& owner);
		// Lets go of the body: the next world step destroys it.
		virtual ~DisplayObjectExtensions();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;

	public:
		// A different body set before is destroyed.
		void SetBody(b2Body* body, PhysicsWorld& world);
		b2Body* GetBody() const { return fBody; }
		PhysicsWorld* GetWorld() const { return fWorld; }

		// The owner moved (or turned, when rotated) outside a world step: the
		// body follows unless the world is locked.
		virtual void DidMove(bool rotated) override;

	public:
		// The extensions of a display object; physics is the only subsystem
		// that attaches them. Null when it has none.
		static DisplayObjectExtensions* Of(const DisplayObject& object);
		// The body of a display object argument; null when it has none.
		static b2Body* ToBody(lua_State* L, int index, PhysicsWorld** world = nullptr);

	private:
		int PushProperties(lua_State* L, const MLuaProxyOwner& object) const;

	private:
		DisplayObject& fOwner;
		b2Body* fBody;
		PhysicsWorld* fWorld;
};

} // namespace Kav

#endif
