#ifndef Kav_ShapeObject_H
#define Kav_ShapeObject_H

#include "Kav_DisplayObject.h"
#include "Kav_MPaintObserver.h"

#include "Kav_RenderData.h"
#include "Kav_RenderTypes.h"

namespace Kav
{

class Paint;
class Shader;
class ShapePath;

// The display object over a shape path: draws the path's fill and stroke,
// each through the shader its paint chooses, with one draw record per part.
class ShapeObject : public DisplayObject, public MPaintObserver
{
	public:
		// Takes ownership of the path.
		ShapeObject(ShapePath* path);
		virtual ~ShapeObject();

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual bool HitTest(float x, float y) override;
		virtual void DidUpdateTransform(Matrix& contentMatrix) override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		virtual void SetSelfBounds(float width, float height) override;
		virtual bool IsQuadDistorted() const;

		// MPaintObserver
		virtual void Invalidate(uint16_t flags) override;
		virtual void QueueRelease(CPUResource* resource) override;

	public:
		// Take ownership; null removes the paint.
		virtual void SetFill(Paint* paint);
		void SetStroke(Paint* paint);
		Paint* GetFill() const;
		Paint* GetStroke() const;
		// Nothing without the paint.
		void SetFillColor(Color color);
		void SetStrokeColor(Color color);

		void SetInnerStrokeWidth(uint8_t width);
		void SetOuterStrokeWidth(uint8_t width);
		// (inner + outer) modulo 256.
		uint8_t GetStrokeWidth() const;
		uint8_t GetInnerStrokeWidth() const;
		uint8_t GetOuterStrokeWidth() const;

		void SetBlendMode(RenderTypes::_BlendType type);
		RenderTypes::_BlendType GetBlendType() const;

		ShapePath& GetPath() const { return *fPath; }

	protected:
		// What the fill is drawn with, for objects that draw extra copies of it.
		const RenderData& GetFillData() const { return fFillData; }
		Shader* GetFillShader() const { return fFillShader; }

	private:
		uint16_t FlagsForPaintChange(const Paint* oldPaint, const Paint* newPaint) const;
		// The stroke's record, made when the path first has a stroke; null before.
		RenderData* StrokeData();

	private:
		// The stroke's draw record and the shader that draws it.
		struct Stroke
		{
				RenderData fData;
				Shader* fShader = nullptr;
		};

	private:
		RenderData fFillData;
		// Most shapes (every image) never have a stroke: its record is made
		// on first need, so they do not carry it.
		Stroke* fStroke;
		ShapePath* fPath;
		Shader* fFillShader;
};

} // namespace Kav

#endif
