#ifndef Kav_GroupObject_H
#define Kav_GroupObject_H

#include "Kav_DisplayObject.h"
#include "Kav_PtrArray.h"

namespace Kav
{

class FrameBufferObject;

class Scene;

// A display object that owns an ordered array of children (index 0 is drawn
// first, at the back), passes its content matrix and cumulative alpha down,
// culls its children against the screen and reports the union of their
// bounds as its own.
class GroupObject : public DisplayObject
{
	public:
		// stage is null for ordinary groups.
		GroupObject(Kav_Allocator* allocator, StageObject* stage);
		virtual ~GroupObject();

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual bool HitTest(float x, float y) override;
		virtual bool CanCull() const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		virtual GroupObject* AsGroupObject() override;
		virtual const GroupObject* AsGroupObject() const override;
		virtual bool ShouldOffsetWithAnchor() const override;

		// isNewChild false: a reorder.
		virtual void DidInsert(bool isNewChild);
		virtual void DidRemove();

	public:
		// An index below 0 or above the child count appends. Inserting a stage,
		// this group or one of its ancestors (a cycle), or moving an object
		// into or out of a subtree under collection, does nothing.
		void Insert(int index, DisplayObject* child, bool resetTransform);
		// Moves every child, first child first, to the end of target; a child
		// target refuses stays here.
		void MoveChildrenTo(GroupObject& target);
		// Draws this group into frameBuffer (pixelWidth x pixelHeight) with
		// bounds, in content units, filling it; clears first to the packed
		// RGBA colour when clearColor is given. The renderer's frame buffer,
		// frustum and viewport are restored afterwards.
		void DrawOffscreen(Renderer& renderer, FrameBufferObject* frameBuffer, const Rect& bounds,
			int pixelWidth, int pixelHeight, const uint32_t* clearColor) const;
		// Takes the child out without deleting it; null past the end.
		DisplayObject* Release(int index);
		// Deletes the child.
		void Remove(int index);
		// -1 when it is not a child.
		int Find(const DisplayObject* child) const;

		int NumChildren() const { return fChildren.Length(); }
		DisplayObject& ChildAt(int index) const { return *fChildren[index]; }

		StageObject* GetOwnStage() const { return fStage; }
		void SetOwnStage(StageObject* stage) { fStage = stage; }

		// True when object is this group or one of its ancestors; above an
		// offscreen root comes the object that draws it.
		bool IsSelfOrAncestor(const DisplayObject& object) const;
		// The object that draws this offscreen root (a snapshot); null for
		// others.
		void SetOffscreenOwner(const DisplayObject* owner) { fOffscreenOwner = owner; }

		// Finalizes, then deletes every child, last to first. Each child leaves
		// the array before its finalize listeners run.
		static void CollectChildren(lua_State* L, Scene& scene, GroupObject& group);
		void FinalizeChildren(lua_State* L);

	protected:
		// First to last.
		void DeleteChildren();

	private:
		static void FinalizeTree(lua_State* L, DisplayObject& object);
		static void MarkCollected(DisplayObject& object);

	private:
		StageObject* fStage;
		PtrArray<DisplayObject> fChildren;
		const DisplayObject* fOffscreenOwner;
};

} // namespace Kav

#endif
