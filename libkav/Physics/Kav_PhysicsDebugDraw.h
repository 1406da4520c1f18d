#ifndef Kav_PhysicsDebugDraw_H
#define Kav_PhysicsDebugDraw_H

#include "Kav_RenderData.h"
#include "Kav_SharedPtr.h"

#include <box2d/b2_draw.h>

class b2Body;
class b2Joint;
class b2World;
struct b2Transform;

namespace Kav
{

class Display;
class Renderer;
class Shader;
class TextureResource;

// Draws bodies, joints and centres of mass as flat outlines and fills in the
// "hybrid" and "debug" draw modes, every primitive through one reused
// geometry, bodies where their display objects are shown.
class PhysicsDebugDraw : public b2Draw
{
	public:
		explicit PhysicsDebugDraw(Display& display);
		virtual ~PhysicsDebugDraw();

	public:
		void DrawWorld(b2World& world, float pixelsPerMetre, Renderer& renderer);

	public:
		virtual void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
		virtual void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
		virtual void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
		virtual void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
		virtual void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
		virtual void DrawTransform(const b2Transform& xf) override;
		virtual void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

	private:
		// The transform a body is drawn with: its angle at its object's place.
		b2Transform DrawnTransform(b2Body& body) const;
		void DrawBody(b2Body& body);
		void DrawJoint(b2Joint& joint);
		void Submit(const b2Vec2* vertices, int count, int mode, float r, float g, float b, float a);
		void CirclePoints(const b2Vec2& center, float radius, b2Vec2* out) const;

	private:
		Renderer* fRenderer;
		float fScale;
		float fInverseScale;
		RenderData fRenderData;
		Shader* fShader;
		SharedPtr<TextureResource> fTexture;
};

} // namespace Kav

#endif
