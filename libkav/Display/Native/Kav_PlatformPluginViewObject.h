#ifndef Kav_PlatformPluginViewObject_H
#define Kav_PlatformPluginViewObject_H

#include "Kav_PlatformDisplayObject.h"

#include "OrvaneNative.h"

namespace Kav
{

// A plugin's view in the display tree (OrvanePushNativeObject): the plugin
// answers its own property keys before the common ones and is told where its
// view goes.
class PlatformPluginViewObject : public PlatformDisplayObject
{
	public:
		PlatformPluginViewObject(const Rect& bounds, const OrvaneNativeObjectCallbacks& callbacks);
		virtual ~PlatformPluginViewObject();

	public:
		virtual bool Initialize() override;
		virtual void GetSelfBounds(Rect& out) const override;
		// Plugin keys are asked first, as for every native view.
		virtual const LuaProxyVTable& ProxyVTable() const override;
		// The plugin's view follows the object's screen rectangle each frame drawn.
		virtual void Prepare(const Display& display) override;

		// MNativeProperties
		virtual int ValueForKey(lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override;

	protected:
		virtual void DidChangeViewShown() override { PlaceView(); }

	private:
		// Tells the plugin's view where it goes, when it has one and that or
		// its shown state changed; it hides while the object is off-screen.
		void PlaceView();

	private:
		OrvaneNativeObjectCallbacks fCallbacks;
		float fHalfWidth;
		float fHalfHeight;
};

} // namespace Kav

#endif
