#ifndef Kav_SnapshotObject_H
#define Kav_SnapshotObject_H

#include "Kav_LuaProxyVTable.h"
#include "Kav_RectObject.h"

#include "Kav_Texture.h"

#include <stdint.h>

namespace Kav
{

class FrameBufferObject;

// A rectangle filled with a texture that it renders itself: the group is
// drawn into the texture over a cleared picture when invalidated, the canvas
// on top of what is there. Neither group is ever drawn on screen directly.
class SnapshotObject : public RectObject
{
	public:
		enum Target
		{
			kGroupTarget = 0x1,
			kCanvasTarget = 0x2
		};

		// What happens to canvas children once drawn.
		enum CanvasMode
		{
			kAppendMode = 0,
			kDiscardMode
		};

	public:
		SnapshotObject(Kav_Allocator* allocator, Display& display, float width, float height);
		virtual ~SnapshotObject();

	public:
		// Makes the texture, its paint and the frame buffer; call once the
		// object is in the tree.
		void Initialize(lua_State* L, Display& display, float width, float height);

		using RectObject::Invalidate;
		void Invalidate(Target target);

		GroupObject& GetGroup() const { return *fGroup; }
		GroupObject& GetCanvas() const { return *fCanvas; }
		uint32_t GetClearColor() const { return fClearColor; }
		void SetClearColor(uint32_t color) { fClearColor = color; }
		CanvasMode GetCanvasMode() const { return (CanvasMode)fCanvasMode; }
		void SetCanvasMode(CanvasMode mode) { fCanvasMode = (uint8_t)mode; }

		// The fill texture; null before Initialize.
		Texture* GetTexture() const;

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void FinalizeSelf(lua_State* L) override;
		virtual const LuaProxyVTable& ProxyVTable() const override;

	private:
		void UpdateGroupTransforms();
		void RenderGroup(Renderer& renderer, const GroupObject& group, const Rect& bounds, bool clear) const;
		void MoveCanvasChildren() const;

	private:
		Display& fDisplay;
		GroupObject* fGroup;
		GroupObject* fCanvas;
		FrameBufferObject* fFrameBuffer;
		uint32_t fClearColor;
		GroupObject* fOrphanage;
		mutable uint8_t fInvalidation;
		uint8_t fCanvasMode;
};

// group, canvas, invalidate, clearColor, canvasMode and the texture's
// filter and wrap modes.
class LuaSnapshotObjectProxyVTable : public LuaShapeObjectProxyVTable
{
	public:
		static const LuaSnapshotObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;

	protected:
		LuaSnapshotObjectProxyVTable() {}
};

} // namespace Kav

#endif
