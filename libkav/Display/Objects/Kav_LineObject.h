#ifndef Kav_LineObject_H
#define Kav_LineObject_H

#include "Kav_DisplayObject.h"
#include "Kav_MPaintObserver.h"

#include "Kav_RenderData.h"
#include "Kav_RenderTypes.h"

namespace Kav
{

class OpenPath;
class Paint;
class Shader;

// An open polyline drawn with a stroke paint; the line ignores its anchor
// unless anchorSegments is set.
class LineObject : public DisplayObject, public MPaintObserver
{
	public:
		static LineObject* Create(Kav_Allocator* allocator, float x1, float y1, float x2, float y2);

	public:
		// Takes ownership of the path.
		LineObject(OpenPath* path);
		virtual ~LineObject();

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual bool ShouldOffsetWithAnchor() const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		virtual void SetAnchorSegments(bool value);

		// MPaintObserver
		virtual void Invalidate(uint16_t flags) override;
		virtual void QueueRelease(CPUResource* resource) override;

	public:
		// Takes ownership; null removes the stroke.
		void SetStroke(Paint* paint);
		Paint* GetStroke() const;
		// Nothing without a stroke paint.
		void SetStrokeColor(uint32_t color);
		void SetStrokeWidth(float width);
		float GetStrokeWidth() const;
		// (x, y) in the parent's space, stored relative to the line's position.
		void Append(float x, float y);
		void SetBlend(RenderTypes::_BlendType type);
		RenderTypes::_BlendType GetBlend() const;

		OpenPath& GetPath() const { return *fPath; }

	private:
		RenderData fRenderData;
		OpenPath* fPath;
		Shader* fStrokeShader;
		bool fAnchorSegments;
};

} // namespace Kav

#endif
