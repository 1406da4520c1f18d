/*
 * Draws the physics world by reducing each body, joint and helper shape to a list of points that
 * goes through Submit. DrawWorld must be the entry: it sets the renderer and scale, walks bodies
 * and then joints, and finally lets the engine draw what remains through the same virtual methods.
 * Shapes are worked out in metres, and Submit alone turns them into pixels. Outside DrawWorld
 * there is no renderer and Submit draws nothing.
 */
#include "Kav_PhysicsDebugDraw.h"

#include "Kav_Display.h"
#include "Kav_DisplayObject.h"
#include "Kav_Geometry.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_Renderer.h"
#include "Kav_Shader.h"
#include "Kav_ShaderFactory.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include <box2d/box2d.h>

#include <math.h>

namespace Kav
{

namespace
{

const int kCirclePoints = 16;
// A full turn over kCirclePoints: 16 * 0.3926991 is about 6.28319, or two pi. The two constants
// must change together.
const float kCircleStep = 0.3926991f;
// The bits masked off before the engine's own drawing, so that it does not repeat shapes, joints
// and axes drawn here. Others, such as e_pairBit, still reach it.
const uint32 kOwnFlags = b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit | 0x20;

const b2Color kJointColor(0.5f, 0.8f, 0.8f);
const b2Color kTouchPointColor(0.0f, 1.0f, 0.0f);

// Disabled wins over the body type, and only dynamic bodies show whether they are awake or asleep.
b2Color
BodyColor(const b2Body& body)
{
	if (!body.IsEnabled())
	{
		return b2Color(0.5f, 0.5f, 0.3f);
	}
	switch (body.GetType())
	{
		case b2_staticBody: return b2Color(0.5f, 0.9f, 0.5f);
		case b2_kinematicBody: return b2Color(0.5f, 0.5f, 0.9f);
		default: return body.IsAwake() ? b2Color(0.95f, 0.75f, 0.5f) : b2Color(0.55f, 0.55f, 0.55f);
	}
}

// Null for the ground body and for bodies without user data; DrawWorld skips these, while
// DrawnTransform falls back to the body's own transform.
DisplayObject*
ObjectOf(b2Body& body)
{
	void* data = reinterpret_cast<void*>(body.GetUserData().pointer);
	return (data && data != PhysicsWorld::GetGroundMarker()) ? static_cast<DisplayObject*>(data) : nullptr;
}

} // namespace

PhysicsDebugDraw::PhysicsDebugDraw(Display& display) :
	fRenderer(nullptr),
	fScale(1.0f),
	fInverseScale(1.0f),
	fRenderData(),
	fShader(nullptr),
	fTexture(display.GetTextureFactory().GetDefault())
{
	// Room for one circle to begin with; Submit enlarges it for longer outlines.
	fRenderData.fGeometry = new Geometry(display.GetAllocator(), Geometry::kLineLoop, kCirclePoints, 0, false);
	fRenderData.fGeometry->SetVerticesUsed(0);
	// The render data holds a bare pointer, and the fTexture member keeps the texture behind it
	// alive.
	fRenderData.fFillTexture0 = fTexture.NotNull() ? fTexture->GetTexture() : nullptr;
	ShaderFactory* factory = display.GetShaderFactory();
	// Without a factory or shader the object still works, but Submit returns early and nothing is
	// drawn.
	fShader = factory ? factory->NewShader(ShaderName::kCategoryFilter, "color") : nullptr;
	if (fShader)
	{
		fShader->Prepare(fRenderData, 0, 0, ShaderResource::kDefaultMode);
	}
}

// The shader and geometry are owned through plain pointers and deleted here; the texture is
// released by its shared pointer.
PhysicsDebugDraw::~PhysicsDebugDraw()
{
	delete fShader;
	delete fRenderData.fGeometry;
}

void
PhysicsDebugDraw::Submit(const b2Vec2* vertices, int count, int mode, float r, float g, float b, float a)
{
	if (!fRenderer || !fShader || count < 1)
	{
		return;
	}
	Geometry& geometry = *fRenderData.fGeometry;
	if ((int)geometry.GetVerticesAllocated() < count)
	{
		geometry.Resize(count, false);
	}
	// Fetched after the possible Resize, so that it points to the storage now in use.
	Geometry::Vertex* out = geometry.GetVertexData();
	for (int i = 0; i < count; i++)
	{
		out[i].Zero();
		out[i].SetPos(vertices[i].x * fScale, vertices[i].y * fScale);
	}
	Geometry::Vertex::SetColor(count, out, r, g, b, a);
	geometry.SetVerticesUsed(count);
	// Set on every call, since fills, outlines and segments take turns in the same geometry.
	geometry.SetPrimitiveType((Geometry::_Mode)mode);
	// The renderer copies the vertices now: the next primitive may reuse them.
	fShader->Draw(*fRenderer, fRenderData);
}

void
PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color)
{
	Submit(vertices, count, Geometry::kLineLoop, color.r, color.g, color.b, 1.0f);
}

void
PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color)
{
	// The fill goes first so the outline stays on top. It has half the colour at half opacity: a
	// channel of 0.9 becomes 0.45. A triangle fan from the first vertex suits the convex polygons
	// and circles drawn here.
	Submit(vertices, count, Geometry::kTriangleFan, 0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
	Submit(vertices, count, Geometry::kLineLoop, color.r, color.g, color.b, 1.0f);
}

// Writes kCirclePoints points, so out must have room for them. They start at angle 0, and index 4
// lands a quarter turn on, at centre + (0, radius). The first point is not repeated, because the
// line loop closes itself.
void
PhysicsDebugDraw::CirclePoints(const b2Vec2& center, float radius, b2Vec2* out) const
{
	for (int i = 0; i < kCirclePoints; i++)
	{
		float theta = i * kCircleStep;
		out[i] = center + radius * b2Vec2(cosf(theta), sinf(theta));
	}
}

void
PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
	b2Vec2 points[kCirclePoints];
	CirclePoints(center, radius, points);
	DrawSolidPolygon(points, kCirclePoints, color);
}

void
PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
	DrawCircle(center, radius, color);
	// The spoke along the axis makes the rotation of an otherwise even circle visible.
	DrawSegment(center, center + radius * axis, color);
}

void
PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
	const b2Vec2 points[2] = { p1, p2 };
	Submit(points, 2, Geometry::kLines, color.r, color.g, color.b, 1.0f);
}

void
PhysicsDebugDraw::DrawTransform(const b2Transform& xf)
{
	// In metres, so the axes grow with the scale: 12 pixels at 30 pixels per metre. X is red and y
	// is green.
	const float length = 0.4f;
	DrawSegment(xf.p, xf.p + length * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
	DrawSegment(xf.p, xf.p + length * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

// The size is used as a radius in metres, so a caller with a pixel size must multiply it by
// fInverseScale first.
void
PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
	DrawCircle(p, size, color);
}

b2Transform
PhysicsDebugDraw::DrawnTransform(b2Body& body) const
{
	DisplayObject* object = ObjectOf(body);
	if (!object)
	{
		return body.GetTransform();
	}
	// Starts at the object's local origin, moved back by the anchor offset where the object uses
	// one: an offset of (10, 0) starts from (-10, 0).
	Vertex2 origin = kVertex2Zero;
	if (object->ShouldOffsetWithAnchor())
	{
		Vertex2 offset = object->GetAnchorOffset();
		origin.x = -offset.x;
		origin.y = -offset.y;
	}
	object->LocalToContent(origin);
	// The place comes from the display object, turned from content pixels back into metres, so the
	// outline follows the object even when its parent has moved. The angle still comes from the
	// body.
	return b2Transform(b2Vec2(origin.x * fInverseScale, origin.y * fInverseScale), b2Rot(body.GetAngle()));
}

void
PhysicsDebugDraw::DrawBody(b2Body& body)
{
	b2Transform xf = DrawnTransform(body);
	b2Color color = BodyColor(body);
	if (GetFlags() & e_shapeBit)
	{
		for (b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext())
		{
			// A mirror is the reversed twin of a chain; drawing it would put the same lines down
			// twice.
			if (PhysicsWorld::IsMirror(*fixture))
			{
				continue;
			}
			const b2Shape* shape = fixture->GetShape();
			switch (shape->GetType())
			{
				case b2Shape::e_circle:
				{
					auto* circle = static_cast<const b2CircleShape*>(shape);
					DrawSolidCircle(b2Mul(xf, circle->m_p), circle->m_radius, xf.q.GetXAxis(), color);
					break;
				}
				case b2Shape::e_edge:
				{
					auto* edge = static_cast<const b2EdgeShape*>(shape);
					DrawSegment(b2Mul(xf, edge->m_vertex1), b2Mul(xf, edge->m_vertex2), color);
					break;
				}
				case b2Shape::e_polygon:
				{
					auto* polygon = static_cast<const b2PolygonShape*>(shape);
					// The engine never gives a polygon more than b2_maxPolygonVertices vertices,
					// so the fixed array is enough.
					b2Vec2 vertices[b2_maxPolygonVertices];
					for (int i = 0; i < polygon->m_count; i++)
					{
						vertices[i] = b2Mul(xf, polygon->m_vertices[i]);
					}
					DrawSolidPolygon(vertices, polygon->m_count, color);
					break;
				}
				case b2Shape::e_chain:
				{
					auto* chain = static_cast<const b2ChainShape*>(shape);
					// Each turn draws one segment and the dot at its start, and the last dot
					// follows the loop. Three vertices give two segments and three dots. A closed
					// chain repeats its first vertex at the end, so it closes without extra work.
					b2Vec2 a = b2Mul(xf, chain->m_vertices[0]);
					for (int i = 1; i < chain->m_count; i++)
					{
						b2Vec2 b = b2Mul(xf, chain->m_vertices[i]);
						DrawSegment(a, b, color);
						DrawCircle(a, 0.05f, color);
						a = b;
					}
					DrawCircle(a, 0.05f, color);
					break;
				}
				default:
					break;
			}
		}
	}
	if (GetFlags() & e_centerOfMassBit)
	{
		DrawTransform(xf);
	}
}

void
PhysicsDebugDraw::DrawJoint(b2Joint& joint)
{
	b2Body& bodyA = *joint.GetBodyA();
	b2Body& bodyB = *joint.GetBodyB();
	b2Transform xf1 = DrawnTransform(bodyA);
	b2Transform xf2 = DrawnTransform(bodyB);
	// World anchors from the engine, kept for the types not listed below, such as pulley and mouse
	// joints. The others replace them with local anchors placed by the drawn transforms.
	b2Vec2 p1 = joint.GetAnchorA();
	b2Vec2 p2 = joint.GetAnchorB();
	// Anchors fixed in the bodies go with where the bodies are drawn.
	switch (joint.GetType())
	{
		case e_revoluteJoint:
			p1 = b2Mul(xf1, static_cast<b2RevoluteJoint&>(joint).GetLocalAnchorA());
			p2 = b2Mul(xf2, static_cast<b2RevoluteJoint&>(joint).GetLocalAnchorB());
			break;
		case e_prismaticJoint:
			p1 = b2Mul(xf1, static_cast<b2PrismaticJoint&>(joint).GetLocalAnchorA());
			p2 = b2Mul(xf2, static_cast<b2PrismaticJoint&>(joint).GetLocalAnchorB());
			break;
		case e_distanceJoint:
			p1 = b2Mul(xf1, static_cast<b2DistanceJoint&>(joint).GetLocalAnchorA());
			p2 = b2Mul(xf2, static_cast<b2DistanceJoint&>(joint).GetLocalAnchorB());
			break;
		case e_wheelJoint:
			p1 = b2Mul(xf1, static_cast<b2WheelJoint&>(joint).GetLocalAnchorA());
			p2 = b2Mul(xf2, static_cast<b2WheelJoint&>(joint).GetLocalAnchorB());
			break;
		case e_weldJoint:
			p1 = b2Mul(xf1, static_cast<b2WeldJoint&>(joint).GetLocalAnchorA());
			p2 = b2Mul(xf2, static_cast<b2WeldJoint&>(joint).GetLocalAnchorB());
			break;
		case e_frictionJoint:
			p1 = b2Mul(xf1, static_cast<b2FrictionJoint&>(joint).GetLocalAnchorA());
			p2 = b2Mul(xf2, static_cast<b2FrictionJoint&>(joint).GetLocalAnchorB());
			break;
		default:
			break;
	}
	switch (joint.GetType())
	{
		case e_distanceJoint:
			DrawSegment(p1, p2, kJointColor);
			break;
		case e_pulleyJoint:
		{
			// The ground anchors are fixed in the world, so no body transform applies. The lines
			// trace the rope from one body over both anchors to the other.
			auto& pulley = static_cast<b2PulleyJoint&>(joint);
			b2Vec2 s1 = pulley.GetGroundAnchorA();
			b2Vec2 s2 = pulley.GetGroundAnchorB();
			DrawSegment(s1, p1, kJointColor);
			DrawSegment(s2, p2, kJointColor);
			DrawSegment(s1, s2, kJointColor);
			break;
		}
		case e_mouseJoint:
			DrawSegment(p1, p2, kJointColor);
			// A radius of 3 pixels at any scale: at 30 pixels per metre it is passed as 0.1
			// metres, and Submit multiplies it back to 3.
			DrawPoint(p1, 3.0f * fInverseScale, kTouchPointColor);
			DrawPoint(p2, 3.0f * fInverseScale, kTouchPointColor);
			break;
		default:
			// Links each body's origin to its anchor and the anchors to each other, which shows
			// any gap between them.
			DrawSegment(xf1.p, p1, kJointColor);
			DrawSegment(p1, p2, kJointColor);
			DrawSegment(xf2.p, p2, kJointColor);
			break;
	}
}

void
PhysicsDebugDraw::DrawWorld(b2World& world, float pixelsPerMetre, Renderer& renderer)
{
	// Set before anything is drawn, because Submit needs the renderer and scale. pixelsPerMetre
	// must not be zero, as it is inverted below.
	fRenderer = &renderer;
	fScale = pixelsPerMetre;
	fInverseScale = 1.0f / pixelsPerMetre;
	uint32 flags = GetFlags();
	for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
	{
		if (ObjectOf(*body))
		{
			DrawBody(*body);
		}
	}
	// Joints come after all bodies so that their lines are not covered by the fills.
	if (flags & e_jointBit)
	{
		for (b2Joint* joint = world.GetJointList(); joint; joint = joint->GetNext())
		{
			DrawJoint(*joint);
		}
	}
	// What is left to the engine's own drawing (pairs).
	SetFlags(flags & ~kOwnFlags);
	world.DebugDraw();
	// Restored at once, or the next call would find the shape and joint bits gone and draw
	// neither.
	SetFlags(flags);
	// The renderer is only borrowed for this call; clearing it keeps later draw calls from using a
	// stale pointer.
	fRenderer = nullptr;
	fScale = 1.0f;
	fInverseScale = 1.0f;
}

} // namespace Kav
