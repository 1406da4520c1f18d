#ifndef Kav_PluginViewObject_H
#define Kav_PluginViewObject_H

#include "Kav_PlatformDisplayObject.h"
#include "Kav_Rect.h"

namespace Kav
{

// A plugin's own native object placed in the display tree: the engine keeps
// its bounds and transform and hands the object back to the plugin; the
// plugin draws it.
class PluginViewObject : public PlatformDisplayObject
{
	public:
		// bounds in content units, (xMin, yMin) the top-left corner.
		PluginViewObject(void* object, const Rect& bounds);

	public:
		virtual void GetSelfBounds(Rect& out) const override;
		virtual bool Initialize() override;
		virtual int ValueForKey(lua_State* L, const char* key) const override { return 0; }
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override { return false; }

		void* GetNativeObject() const { return fObject; }

	private:
		void* fObject;
		Rect fBounds;
		Rect fSelfBounds;
};

} // namespace Kav

#endif
