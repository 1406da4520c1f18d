#ifndef Kav_StageObject_H
#define Kav_StageObject_H

#include "Kav_GroupObject.h"
#include "Kav_LightPtrArray.h"

namespace Kav
{

class Display;
class Scene;

// The root group of a display tree. Its stage is itself; it knows its scene
// and display, invalidates the scene for every object below it, and may
// override the screen rectangle that culling compares against.
class StageObject : public GroupObject
{
	public:
		StageObject(Kav_Allocator* allocator, Scene& scene);
		virtual ~StageObject();

	public:
		virtual void GetSelfBounds(Rect& out) const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		virtual bool ShouldOffsetWithAnchor() const override;
		virtual void SetV1Compatibility(bool isV1) override;

	public:
		using DisplayObject::Invalidate;
		// Invalidates the scene: the next frame renders.
		void Invalidate();
		bool IsCurrent() const;
		// Links stage below this one; the displaced next stage goes below it.
		void SetNext(StageObject* stage);

		Scene& GetScene() const { return fScene; }
		Display& GetDisplay() const { return fDisplay; }

		// Null: the display's screen bounds. An empty rect switches culling off.
		const Rect* GetScreenBoundsOverride() const { return fScreenBoundsOverride; }
		void SetScreenBoundsOverride(const Rect* bounds) { fScreenBoundsOverride = bounds; }
		// What culling compares against.
		Rect GetCullingBounds() const;

		// The single focus: when set, it is offered every touch.
		DisplayObject* GetFocusObject() const { return fFocusObject; }
		void SetFocusObject(DisplayObject* object) { fFocusObject = object; }
		// Per-touch focus. (object, id) gives object the touch id; (object,
		// null) takes its id away; (null, id) frees whoever holds id.
		void SetFocus(DisplayObject* object, const void* id);
		// The object holding id (the latest one when several do); null when none.
		DisplayObject* GetFocus(const void* id);
		// Clears every focus that object holds on this stage.
		void DropFocus(DisplayObject& object);

	private:
		Scene& fScene;
		Display& fDisplay;
		StageObject* fNext;
		const Rect* fScreenBoundsOverride;
		DisplayObject* fFocusObject;
		LightPtrArray<DisplayObject> fFocusList;
};

} // namespace Kav

#endif
