#ifndef Kav_DisplayObject_H
#define Kav_DisplayObject_H

#include "Kav_Allocator.h"
#include "Kav_MLuaProxyOwner.h"
#include "Kav_Matrix.h"
#include "Kav_Rect.h"
#include "Kav_SmallBlockCache.h"
#include "Kav_LuaLocation.h"
#include "Kav_Transform.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class BitmapMask;
class CPUResource;
class Display;
class GroupObject;
class LuaProxy;
class LuaProxyVTable;
class MDisplayObjectExtensions;
class MEvent;
class Paint;
class Renderer;
class StageObject;
class Uniform;

// The abstract node of the display tree: transform, cached content matrix and
// content bounds, anchor, alpha, visibility, the dirty flags that drive the
// per-frame pipeline (UpdateTransform, Prepare, Draw) and the Lua proxy
// through which scripts reach it.
class DisplayObject : public MLuaProxyOwner
{
	public:
		enum DirtyFlag
		{
			kGeometryFlag = 0x001,
			kPaintFlag = 0x002,
			kColorFlag = 0x004,
			kTransformFlag = 0x008,
			kProgramFlag = 0x010,
			// Never raised: Prepare clears it with the other render flags.
			kSpareRenderFlag = 0x020,
			kMaskUniformFlag = 0x040,
			kStageBoundsFlag = 0x080,
			kContainerSizeFlag = 0x100,

			kDefaultDirtyFlags = kGeometryFlag | kPaintFlag | kColorFlag | kTransformFlag | kProgramFlag,
			// All but the stage bounds, which hit tests and culling rebuild.
			kRenderDirtyMask = kDefaultDirtyFlags | kSpareRenderFlag | kMaskUniformFlag | kContainerSizeFlag
		};

		enum PropertyFlag
		{
			kIsVisible = 0x0001,
			kIsHitTestable = 0x0002,
			kIsInHitTestTree = 0x0004,
			kIsForced = 0x0008,
			kIsHitTestMasked = 0x0010,
			kIsCulled = 0x0020,
			kIsSyncingFromBody = 0x0040,
			kIsV1Compatibility = 0x0080,
			kIsReferencePointSet = 0x0100,
			kIsAnchorChildren = 0x0200,
			kIsOffscreenRoot = 0x0400,
			// Being finalized by an orphan collection, with its subtree: it must
			// not move into a live group before it is deleted.
			kIsBeingCollected = 0x0800,
			// A group whose children are being collected: a nested collection of
			// it (a finalize listener that collects orphans) waits.
			kIsCollectingChildren = 0x1000,
			// A shape whose fill is an image sheet's frame, which may be
			// trimmed: the transform pass reads it for every moved shape.
			kHasSheetFill = 0x2000,

			kDefaultProperties = 0x0011
		};

		enum ListenerFlag
		{
			kTouchListener = 0x01,
			kTapListener = 0x02,
			kSpriteListener = 0x04,
			kMouseListener = 0x08,
			kFinalizeListener = 0x10
		};

		enum GeometricProperty
		{
			kOriginX = 0,
			kOriginY,
			kScaleX,
			kScaleY,
			kRotation,
			kWidth,
			kHeight,
			kStageWidth,
			kStageHeight,

			kNumGeometricProperties
		};

		// What "_type" answers for each kind of object.
		enum TypeName
		{
			kDisplayObjectName = 0,
			kGroupObjectName,
			kStageObjectName,
			kContainerObjectName,
			kShapeObjectName,
			kImageObjectName,
			kTextObjectName,
			kEmbossedTextObjectName,
			kLineObjectName,
			kSpriteObjectName,
			kSnapshotObjectName,
			kEmitterObjectName,
			kParticleSystemObjectName,

			kNumTypeNames
		};

		static const float kEpsilon;

	public:
		DisplayObject();
		virtual ~DisplayObject();

		DisplayObject(const DisplayObject&) = delete;
		DisplayObject& operator=(const DisplayObject&) = delete;

		// Games make and remove objects by the hundred a frame: their memory
		// goes through the thread's small block cache.
		static void* operator new(size_t size) { return SmallBlockCache::CheckedAllocate(size); }
		static void operator delete(void* block) { SmallBlockCache::Free(block); }

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix);
		virtual void Prepare(const Display& display);
		virtual void Translate(float dx, float dy);
		virtual void Draw(Renderer& renderer) const = 0;
		// Local bounds, before the object's own transform.
		virtual void GetSelfBounds(Rect& out) const = 0;
		virtual void GetSelfBoundsForAnchor(Rect& out) const;
		virtual void FinalizeSelf(lua_State* L);
		// x and y in content coordinates.
		virtual bool HitTest(float x, float y);
		virtual void DidUpdateTransform(Matrix& contentMatrix);
		virtual void Scale(float sx, float sy, bool isAbsolute);
		virtual void Rotate(float deltaDegrees);
		virtual void DidMoveOffscreen();
		virtual void WillMoveOnscreen();
		virtual bool CanCull() const;

		// MLuaProxyOwner
		virtual void InitProxy(lua_State* L) override;
		virtual LuaProxy* GetProxy() const override;
		virtual void DetachProxy() override;
		virtual const LuaProxyVTable* GetExtensionsDelegate() const override;

		virtual void DidInsertIntoParent(lua_State* L, GroupObject& parent);
		virtual void DidRemoveFromParent(lua_State* L, GroupObject& parent);
		virtual const LuaProxyVTable& ProxyVTable() const;
		virtual GroupObject* AsGroupObject();
		virtual const GroupObject* AsGroupObject() const;
		// Push and pop the mask around the drawing; nothing without a mask.
		void WillDraw(Renderer& renderer) const;
		void DidDraw(Renderer& renderer) const;
		virtual void SetSelfBounds(float width, float height);
		virtual bool ShouldOffsetWithAnchor() const;
		virtual void SetV1Compatibility(bool isV1);
		// Shapes put the mask into their draw records; groups push it.
		virtual void DidSetMask(BitmapMask* mask, Uniform* uniform);

	public:
		void Invalidate(uint16_t flags);
		// Redraws the scene without touching the object's flags.
		void InvalidateDisplay();

		StageObject* GetStage() const;
		GroupObject* GetParent() const { return fParent; }
		void SetParent(GroupObject* parent);

		bool IsProperty(uint16_t bits) const { return (fProperties & bits) != 0; }
		void SetProperty(uint16_t bits, bool on);
		uint16_t GetProperties() const { return fProperties; }
		uint16_t GetDirtyFlags() const { return fDirtyFlags; }
		bool IsDirty(uint16_t bits) const { return (fDirtyFlags & bits) != 0; }
		void SetValid(uint16_t bits) { fDirtyFlags &= ~bits; }

		bool IsVisible() const { return IsProperty(kIsVisible); }
		void SetVisible(bool visible);
		bool IsHitTestable() const { return IsProperty(kIsHitTestable); }
		bool IsOffscreenRoot() const { return IsProperty(kIsOffscreenRoot); }
		bool IsCulled() const { return IsProperty(kIsCulled); }
		void SetHitTestMasked(bool value);

		// Takes ownership of the mask; null removes the current one.
		void SetMask(Kav_Allocator* allocator, BitmapMask* mask);
		BitmapMask* GetMask() const { return fRare ? fRare->fMask : nullptr; }
		Uniform* GetMaskUniform() const { return fRare ? fRare->fMaskUniform : nullptr; }
		// Kinds 0 x, 1 y, 2 xScale, 3 yScale, 4 rotation of the mask's
		// transform; 0 and no change without a mask.
		void SetMaskGeometricProperty(int kind, float value);
		float GetMaskGeometricProperty(int kind) const;
		// Content coordinates to the mask texture's [0, 1] square.
		static void ComputeMaskMatrix(Matrix& out, const Matrix& content, const BitmapMask& mask);
		// Whether the mask lets a hit at the content point through; matrix is
		// the object's accumulated matrix. True without a mask.
		bool HitTestMask(const Matrix& matrix, float x, float y) const;

		uint8_t GetAlpha() const { return fAlpha; }
		void SetAlpha(uint8_t alpha);
		uint8_t GetAlphaCumulative() const { return fAlphaCumulative; }
		void UpdateAlphaCumulative(uint8_t parentCumulative);

		// The update test: visible and not transparent, or hit-testable.
		bool ShouldUpdate() const;
		// The draw test: prepared, visible and not transparent, or forced.
		bool ShouldDraw() const;

		float GetAnchorX() const { return fAnchorX + 0.5f; }
		float GetAnchorY() const { return fAnchorY + 0.5f; }
		void SetAnchorX(float value);
		void SetAnchorY(float value);
		void SetAnchorChildren(bool value);
		void SetReferencePoint(int index);
		void ResetReferencePoint();
		bool AnchorsAreCentred() const;
		Vertex2 GetAnchorOffset() const;

		void SetSyncingFromBody(bool value) { SetProperty(kIsSyncingFromBody, value); }

		// The physics body's glue and its property table; null without a body.
		MDisplayObjectExtensions* GetExtensions() const { return fRare ? fRare->fExtensions : nullptr; }
		// Takes extensions made above the display (a set before is deleted) and
		// installs them in the proxy.
		void SetExtensions(MDisplayObjectExtensions* extensions);
		// The body goes with the next world step.
		void RemoveExtensions();

		float GetGeometricProperty(int kind) const;
		void SetGeometricProperty(int kind, float value);

		const Matrix& GetLocalMatrix() const;
		Matrix& GetContentMatrix() { return fContentMatrix; }
		const Matrix& GetContentMatrix() const { return fContentMatrix; }
		const Transform& GetTransform() const { return fTransform; }
		// Translates the object so its position is the point.
		void MoveTo(float x, float y) { Translate(x - fTransform.GetX(), y - fTransform.GetY()); }
		void LocalToContent(Vertex2& point) const;
		void ContentToLocal(Vertex2& point) const;

		const Rect& GetStageBounds();
		void BuildStageBounds();
		void Cull(const Rect& screenBounds);

		void ResetTransform() { fTransform.SetIdentity(); }
		void CopyTransform(const Transform& source);

		// The status of the protected call; nothing is pushed without a proxy.
		int CallDispatchEvent(lua_State* L, const MEvent& event, int nresults) const;
		// True when a listener handled the event or failed.
		bool DispatchEvent(lua_State* L, const MEvent& event) const;
		void AddEventListener(lua_State* L, int index, const char* eventName) const;

		// Hands a resource to the release queue of the stage's scene; without a
		// stage the resource is deleted at once.
		void QueueRelease(CPUResource* resource) const;

		// The touch this object holds per-touch focus for; null when none.
		const void* GetFocusId() const { return fRare ? fRare->fFocusId : nullptr; }
		void SetFocusId(const void* id);

		uint8_t GetListenerMask() const { return fListenerMask; }
		bool HasListener(uint8_t mask) const { return (fListenerMask & mask) != 0; }
		void SetHasListener(uint8_t mask, bool value);

		// The kind's name, a byte in the object; another name (a test's) goes
		// to the rarely used block.
		const char* GetName() const;
		void SetName(const char* name) { Rare().fName = name; }
		void SetTypeName(TypeName name) { fTypeName = static_cast<uint8_t>(name); }
		const LuaLocation& GetDefinedLocation() const { return fDefinedLocation; }
		const LuaLocation& GetLastChangeLocation() const { return fLastChangeLocation; }
		// Takes the calling Lua location (luaL_where) when it is not empty.
		void SetLastChangeLocation(lua_State* L) { fLastChangeLocation.Take(L); }

		static uint8_t ListenerMaskForName(const char* name);
		// 0 to 8 for a geometric key, kNumGeometricProperties for any other name.
		static int GeometricPropertyForName(Kav_Allocator* allocator, const char* name);

	protected:
		// Marks stale content bounds on every ancestor up to the stage, an
		// already marked ancestor or an offscreen root.
		void InvalidateAncestorBounds();
		void InvalidateAncestorBounds(StageObject* stage);
		bool IsStageBoundsValid() const;
		// Self bounds clipped by the mask when hit tests are masked.
		void GetMaskedSelfBounds(Rect& out) const;
		// The fill or stroke colour of shapes and lines: recolours the paint
		// there is; without one there is nothing to recolour.
		void SetPaintColor(Paint* paint, uint32_t color);

		Transform& GetTransformForWrite() { return fTransform; }

	private:
		// What few objects have: a touch's focus, a mask, a physics body, a
		// name.
		struct RareFields
		{
				const char* fName = nullptr;
				const void* fFocusId = nullptr;
				BitmapMask* fMask = nullptr;
				Uniform* fMaskUniform = nullptr;
				MDisplayObjectExtensions* fExtensions = nullptr;
		};

		// Made on first need: most objects (every plain image) never do.
		RareFields& Rare();

	private:
		GroupObject* fParent;
		Matrix fContentMatrix;
		mutable Transform fTransform;
		Rect fStageBounds;
		LuaProxy* fProxy;
		RareFields* fRare;
		LuaLocation fDefinedLocation;
		LuaLocation fLastChangeLocation;
		float fAnchorX;
		float fAnchorY;
		uint16_t fDirtyFlags;
		uint16_t fProperties;
		uint8_t fAlpha;
		uint8_t fAlphaCumulative;
		uint8_t fListenerMask;
		uint8_t fTypeName;
};

} // namespace Kav

#endif
