// physics.addBody and physics.removeBody: bodies, their fixtures and the
// shapes read from fixture tables.

#include "Kav_LuaLibPhysics.h"

#include "Kav_BitmapPaint.h"
#include "Kav_ConvexSplitter.h"
#include "Kav_DisplayObject.h"
#include "Kav_DisplayObjectExtensions.h"
#include "Kav_ImageFrame.h"
#include "Kav_ImageSheetPaint.h"
#include "Kav_LineObject.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_OpenPath.h"
#include "Kav_PhysicsMass.h"
#include "Kav_PhysicsPolygon.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_ShapeObject.h"
#include "Kav_ShapePath.h"
#include "Kav_TesselatorPolygon.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace Kav
{

namespace
{

// One spelling for the checks and for the messages built with %s, so they all name the call alike.
const char kAddBody[] = "physics.addBody()";

typedef std::vector<b2Vec2> Points;

// What the fixtures of one addBody call share.
struct BodyBuilder
{
		// The references are borrowed for the length of one addBody call; the builder must not
		// outlive it.
		lua_State* L;
		DisplayObject& object;
		b2Body& body;
		// Content pixels in the object's own coordinates.
		Vertex2 offset;
		// Pixels per metre: pixel values are divided by it before they reach the engine.
		float scale;
		// Number given to the next fixture, starting at 1. It moves on only after a fixture was
		// created, so a refused shape leaves no gap in the numbering.
		int element;
};

b2FixtureDef
DefaultFixtureDef()
{
	b2FixtureDef def;
	def.density = 0.01f;
	def.friction = 0.3f;
	def.restitution = 0.5f;
	def.isSensor = false;
	def.filter.categoryBits = 0x0001;
	def.filter.maskBits = 0xFFFF;
	def.filter.groupIndex = 0;
	return def;
}

// A number truncated to 16 bits the way a C cast of an integer would; values
// that are not finite give 0.
uint16_t
ToBits(lua_Number value)
{
	if (!isfinite(value))
	{
		return 0;
	}
	// fmod keeps the sign of its input, so negative results are moved up by 65536: 65537 gives 1,
	// and -1 gives 65535, or 0xFFFF. Reducing first matters because casting a double outside the
	// target's range is undefined.
	double wrapped = fmod(trunc(value), 65536.0);
	return (uint16_t)(int32_t)(wrapped < 0.0 ? wrapped + 65536.0 : wrapped);
}

void
CreateFixture(BodyBuilder& b, b2FixtureDef& def, const b2Shape& shape, bool isMirror)
{
	// Box2D clones the shape inside CreateFixture, so callers may pass one from their stack. The
	// shape and user data are rewritten on each call, which lets one def serve several fixtures.
	def.shape = &shape;
	def.userData.pointer = PhysicsWorld::FixtureData(b.element, isMirror);
	b.body.CreateFixture(&def);
}

// A fixture with mass; refused, with a message, when the engine could not sum
// the body's mass with it (it aborts on that).
void
AddFixture(BodyBuilder& b, b2FixtureDef& def, const b2Shape& shape)
{
	// Must run before CreateFixture, since the engine sums the mass again as soon as a fixture
	// with density is added.
	if (!PhysicsMass::IsSound(b.body, PhysicsMass::Added{ &shape, def.density }))
	{
		OrvaneLuaError(b.L, "%s of a fixture too small for its distance from the body's origin, or of a mass that is not a finite number, has been rejected.",
			kAddBody);
		return;
	}
	CreateFixture(b, def, shape, false);
	b.element++;
}

// The pairs of a Lua array { x1, y1, x2, y2, ... }, shifted by the anchor
// offset and turned into metres when convert is set.
Points
ReadVertexArray(const BodyBuilder& b, int index, bool convert)
{
	// Integer division drops an unpaired last number: five numbers give two points.
	int count = (int)lua_objlen(b.L, index) / 2;
	Points points;
	points.reserve(count);
	for (int i = 0; i < count; i++)
	{
		// The pair for i = 1 is at Lua positions 3 and 4. Index must be absolute, because the
		// first push would shift what a negative index refers to; callers pass lua_gettop for this
		// reason.
		lua_rawgeti(b.L, index, 2 * i + 1);
		lua_rawgeti(b.L, index, 2 * i + 2);
		float x = (float)lua_tonumber(b.L, -2);
		float y = (float)lua_tonumber(b.L, -1);
		lua_pop(b.L, 2);
		if (convert)
		{
			// The offset is in pixels, so it is added before dividing: x = 30 with offset 15 and
			// scale 30 gives 45 / 30 = 1.5 metres.
			x = (x + b.offset.x) / b.scale;
			y = (y + b.offset.y) / b.scale;
		}
		points.push_back(b2Vec2(x, y));
	}
	return points;
}

// False means that no polygon could be built from the points, and the caller decides what to log.
// A refusal over mass is logged by AddFixture and still returns true, so it is not reported twice.
bool
AddPolygon(BodyBuilder& b, b2FixtureDef& def, const b2Vec2* points, int count)
{
	b2PolygonShape polygon;
	if (!PhysicsPolygon::Set(points, count, polygon))
	{
		return false;
	}
	AddFixture(b, def, polygon);
	return true;
}

// The engine accepts a chain only when every edge is longer than its linear
// slop; a closed chain also checks the edge back to the first point.
bool
IsValidChain(const Points& points, bool isLoop)
{
	// Finite values are checked first because the distance test below would let NaN through:
	// comparing NaN with <= gives false.
	for (const b2Vec2& p : points)
	{
		if (!p.IsValid())
		{
			return false;
		}
	}
	int n = (int)points.size();
	// Four points have three edges when open and four when closed; the last closed edge runs from
	// index 3 to (3 + 1) % 4 = 0.
	int edges = isLoop ? n : n - 1;
	for (int i = 0; i < edges; i++)
	{
		if (b2DistanceSquared(points[i], points[(i + 1) % n]) <= b2_linearSlop * b2_linearSlop)
		{
			return false;
		}
	}
	return true;
}

// An open chain needs at least two points, since the ghost points below read the neighbours of
// both ends, and the engine asks for three in a loop. Callers check the counts.
void
MakeChain(b2ChainShape& chain, const Points& points, bool isLoop)
{
	int n = (int)points.size();
	if (isLoop)
	{
		chain.CreateLoop(points.data(), n);
		return;
	}
	// Straight ghost edges at both ends: nothing joins them.
	b2Vec2 prev = 2.0f * points[0] - points[1];
	// Each ghost point continues the end edge by its own length: for (1, 0) and (3, 0), prev is
	// (-1, 0) and next is (5, 0).
	b2Vec2 next = 2.0f * points[n - 1] - points[n - 2];
	chain.CreateChain(points.data(), n, prev, next);
}

// Chains of the engine collide from one side only: each is built twice, the
// second time reversed, and the twin shares the element number.
bool
AddChain(BodyBuilder& b, b2FixtureDef& def, const Points& points, bool isLoop)
{
	// One check serves both chains, because reversing the points keeps the same edges.
	if (!IsValidChain(points, isLoop))
	{
		OrvaneLuaError(b.L, "%s of a \"chain\" whose vertices are closer than %g pixels, or not finite numbers, has been rejected.",
			kAddBody, b2_linearSlop * b.scale);
		return false;
	}
	b2ChainShape chain;
	MakeChain(chain, points, isLoop);
	// Created directly, without the mass check of AddFixture: chain shapes have no mass in Box2D.
	CreateFixture(b, def, chain, false);

	Points reversed(points.rbegin(), points.rend());
	b2ChainShape mirror;
	MakeChain(mirror, reversed, isLoop);
	CreateFixture(b, def, mirror, true);
	// Advanced once, after both chains, so that the pair counts as a single element.
	b.element++;
	return true;
}

// Sizes and centre are in metres and the angle in radians, so callers convert first. The text in
// what completes the error message.
void
AddBox(BodyBuilder& b, b2FixtureDef& def, float halfWidth, float halfHeight, const b2Vec2& centre, float angle,
	const char* what)
{
	b2Rot rotation(angle);
	b2Vec2 corners[4] = {
		b2Vec2(-halfWidth, -halfHeight), b2Vec2(halfWidth, -halfHeight),
		b2Vec2(halfWidth, halfHeight), b2Vec2(-halfWidth, halfHeight)
	};
	for (b2Vec2& corner : corners)
	{
		// Rotated about the box's own middle and only then moved. At 90 degrees the corner (1,
		// 0.5) becomes (-0.5, 1) before the centre is added; the other order would swing the box
		// around the body's origin.
		corner = b2Mul(rotation, corner) + centre;
	}
	if (!AddPolygon(b, def, corners, 4))
	{
		OrvaneLuaError(b.L, "%s of %s with no area, or nearly no area, has been rejected.", kAddBody, what);
	}
}

// The box of the object's width and height around its anchor offset.
void
AddObjectBox(BodyBuilder& b, b2FixtureDef& def)
{
	float w = b.object.GetGeometricProperty(DisplayObject::kWidth);
	float h = b.object.GetGeometricProperty(DisplayObject::kHeight);
	b2Vec2 centre(b.offset.x / b.scale, b.offset.y / b.scale);
	// Half sizes in metres: an object 60 pixels wide at 30 pixels per metre gives 60 * 0.5 / 30 =
	// 1.
	AddBox(b, def, w * 0.5f / b.scale, h * 0.5f / b.scale, centre, 0.0f, "a display object");
}

void
AddShape(BodyBuilder& b, b2FixtureDef& def, int index)
{
	Points points = ReadVertexArray(b, index, true);
	// Counted after pairing, so five numbers make two vertices and are refused.
	if (points.size() < 3)
	{
		OrvaneLuaError(b.L, "physics.addBody() with a \"shape\" requires at least 3 vertices.");
		return;
	}
	if (!AddPolygon(b, def, points.data(), (int)points.size()))
	{
		OrvaneLuaError(b.L, "physics.addBody() of a \"shape\" with no area, or nearly no area, has been rejected.");
	}
}

// A missing key and a value that is not a number both read as 0, so callers cannot tell them from
// a real 0.
lua_Number
NumberField(lua_State* L, int index, const char* key)
{
	lua_getfield(L, index, key);
	lua_Number value = lua_tonumber(L, -1);
	lua_pop(L, 1);
	return value;
}

void
AddBoxTable(BodyBuilder& b, b2FixtureDef& def, int index)
{
	float halfWidth = (float)NumberField(b.L, index, "halfWidth") / b.scale;
	float halfHeight = (float)NumberField(b.L, index, "halfHeight") / b.scale;
	float angle = (float)(NumberField(b.L, index, "angle") * PhysicsWorld::kPi / 180.0);
	lua_getfield(b.L, index, "x");
	lua_getfield(b.L, index, "y");
	// The centre is taken from the table only if x and y are both true numbers, and then the
	// anchor offset is not added. With one of them missing, the box sits at the anchor offset.
	bool hasCentre = lua_type(b.L, -2) == LUA_TNUMBER && lua_type(b.L, -1) == LUA_TNUMBER;
	b2Vec2 centre = hasCentre
		? b2Vec2((float)lua_tonumber(b.L, -2) / b.scale, (float)lua_tonumber(b.L, -1) / b.scale)
		: b2Vec2(b.offset.x / b.scale, b.offset.y / b.scale);
	lua_pop(b.L, 2);
	AddBox(b, def, halfWidth, halfHeight, centre, angle, "a \"box\"");
}

void
AddCircle(BodyBuilder& b, b2FixtureDef& def, lua_Number radius)
{
	b2CircleShape circle;
	circle.m_p.Set(b.offset.x / b.scale, b.offset.y / b.scale);
	// A negative radius selects a fixed 0.0625, already in metres and so independent of the scale.
	// NaN is not below zero, so it passes through the division and is caught by the finite test
	// that follows.
	circle.m_radius = radius < 0.0 ? 0.0625f : (float)(radius / b.scale);
	if (!isfinite(circle.m_radius) || !circle.m_p.IsValid())
	{
		OrvaneLuaError(b.L, "%s of a \"radius\" that is not a finite number has been rejected.", kAddBody);
		return;
	}
	AddFixture(b, def, circle);
}

// The size of the image an outline was traced from: the fill's frame or
// texture, else the object's own size.
void
GetImageSize(const DisplayObject& object, float& width, float& height)
{
	// Set first as the fallback: objects that are not shapes, have no fill, or have a fill without
	// a usable image keep this size.
	width = object.GetGeometricProperty(DisplayObject::kWidth);
	height = object.GetGeometricProperty(DisplayObject::kHeight);
	const ShapeObject* shape = dynamic_cast<const ShapeObject*>(&object);
	Paint* fill = shape ? shape->GetFill() : nullptr;
	if (!fill)
	{
		return;
	}
	auto* sheet = static_cast<ImageSheetPaint*>(fill->AsPaint(Paint::kImageSheet));
	const ImageFrame* frame = sheet ? sheet->GetImageFrame() : nullptr;
	// A sheet paint without a frame does not end the search; the bitmap is tried next.
	if (frame)
	{
		width = frame->GetWidth() * frame->GetScaleX();
		height = frame->GetHeight() * frame->GetScaleY();
		return;
	}
	auto* bitmap = static_cast<BitmapPaint*>(fill->AsPaint(Paint::kBitmap));
	if (bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0)
	{
		width = (float)bitmap->GetWidth();
		height = (float)bitmap->GetHeight();
	}
}

// The outline at index of the fixture table at tableIndex.
void
AddOutline(BodyBuilder& b, int tableIndex, int index)
{
	// Left unconverted because outline points are in pixels of the traced image, which may differ
	// in size from the object. They are mapped to metres further down.
	Points raw = ReadVertexArray(b, index, false);
	ConvexSplitter::Polygon outline;
	bool finite = true;
	for (const b2Vec2& p : raw)
	{
		finite = finite && p.IsValid();
		outline.push_back(Vertex2{ p.x, p.y });
	}
	// The order matters: Validate sees only finite outlines with at least three points.
	if (!finite || outline.size() < 3 || ConvexSplitter::Validate(outline) != ConvexSplitter::kValid)
	{
		OrvaneLuaError(b.L, "physics.addBody() : invalid \"outline\"");
		return;
	}
	// Has its own def, read from the enclosing table, because the outline array holds just
	// coordinates.
	b2FixtureDef def = DefaultFixtureDef();
	LuaLibPhysics::ReadFixtureDef(b.L, def, tableIndex);

	std::vector<ConvexSplitter::Polygon> pieces;
	// Polygon shapes of the engine must be convex, so a concave outline turns into several
	// fixtures on the same body.
	ConvexSplitter::CalcShapes(outline, pieces);

	float imageWidth, imageHeight;
	GetImageSize(b.object, imageWidth, imageHeight);
	// Both sizes are divisors below. The negated form also stops on NaN, and the table then adds
	// no fixture.
	if (!(imageWidth > 0.0f) || !(imageHeight > 0.0f))
	{
		return;
	}
	float objectWidth = b.object.GetGeometricProperty(DisplayObject::kWidth);
	float objectHeight = b.object.GetGeometricProperty(DisplayObject::kHeight);
	b2Vec2 o(b.offset.x - imageWidth * 0.5f, b.offset.y - imageHeight * 0.5f);
	// Combines image to object size and pixels to metres. With no offset, a 100 pixel image on a
	// 50 pixel object at scale 10 maps x = 100 to (100 - 50) * (50 / 100 / 10) = 2.5 metres, which
	// is the object's right edge.
	b2Vec2 s(objectWidth / imageWidth / b.scale, objectHeight / imageHeight / b.scale);
	for (const ConvexSplitter::Polygon& piece : pieces)
	{
		// Keeps the copy within the fixed array below.
		int count = std::min((int)piece.size(), b2_maxPolygonVertices);
		if (count < 3)
		{
			continue;
		}
		b2Vec2 points[b2_maxPolygonVertices];
		for (int i = 0; i < count; i++)
		{
			points[i].Set((piece[i].x + o.x) * s.x, (piece[i].y + o.y) * s.y);
		}
		// The result is ignored on purpose of the loop: a piece that gives no polygon is skipped
		// and the remaining ones are still added.
		AddPolygon(b, def, points, count);
	}
}

// A fixture table without a shape key: a closed chain around a static
// polygon, an open chain along a line (whose body is made static), else the
// object's box.
void
AddDefaultShape(BodyBuilder& b, b2FixtureDef& def)
{
	if (auto* line = dynamic_cast<LineObject*>(&b.object))
	{
		// Overrides the type given to addBody, even "kinematic", and happens before the point
		// count is checked. Chains have no mass, so they suit a body that does not move.
		b.body.SetType(b2_staticBody);
		const Array<Vertex2>& linePoints = line->GetPath().GetPoints();
		if (linePoints.Length() < 2)
		{
			OrvaneLuaError(b.L, "physics.addBody() with a LineObject requires at least 2 vertices.");
			return;
		}
		Points points;
		for (int i = 0; i < linePoints.Length(); i++)
		{
			points.push_back(b2Vec2((linePoints[i].x + b.offset.x) / b.scale, (linePoints[i].y + b.offset.y) / b.scale));
		}
		AddChain(b, def, points, false);
		return;
	}
	auto* shape = dynamic_cast<ShapeObject*>(&b.object);
	// The type tag is tested first because the cast to TesselatorPolygon below is unchecked.
	bool isPolygon = shape && shape->GetPath().GetTesselator().GetType() == Tesselator::kTypePolygon;
	// A polygon on a dynamic or kinematic body skips this branch and gets the object's box
	// instead.
	if (isPolygon && b.body.GetType() == b2_staticBody)
	{
		const auto& contour = static_cast<TesselatorPolygon&>(shape->GetPath().GetTesselator()).GetContour();
		Points points;
		for (int i = 0; i < contour.Length(); i++)
		{
			points.push_back(b2Vec2((contour[i].x + b.offset.x) / b.scale, (contour[i].y + b.offset.y) / b.scale));
		}
		// A contour with fewer than three points adds no fixture and logs nothing.
		if (points.size() >= 3)
		{
			AddChain(b, def, points, true);
		}
		return;
	}
	AddObjectBox(b, def);
}

// One fixture table: the first shape key present decides the shape.
void
AddFixtureTable(BodyBuilder& b, int index)
{
	// Keys are tried in the order shape, box, chain, radius, outline, so a table with both "box"
	// and "radius" makes a box. A key whose value has the wrong type counts as absent. Index must
	// be absolute, as values are pushed above the table, and each path pops what it pushed.
	lua_State* L = b.L;
	b2FixtureDef def = DefaultFixtureDef();

	lua_getfield(L, index, "shape");
	if (lua_istable(L, -1))
	{
		LuaLibPhysics::ReadFixtureDef(L, def, index);
		AddShape(b, def, lua_gettop(L));
		lua_pop(L, 1);
		return;
	}
	lua_pop(L, 1);

	lua_getfield(L, index, "box");
	if (lua_istable(L, -1))
	{
		LuaLibPhysics::ReadFixtureDef(L, def, index);
		AddBoxTable(b, def, lua_gettop(L));
		lua_pop(L, 1);
		return;
	}
	lua_pop(L, 1);

	// Read and popped before "chain" is fetched, so that the chain table is on top when its index
	// is taken. Only a true boolean closes the chain.
	lua_getfield(L, index, "connectFirstAndLastChainVertex");
	bool isLoop = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
	lua_pop(L, 1);
	lua_getfield(L, index, "chain");
	if (lua_istable(L, -1))
	{
		Points points = ReadVertexArray(b, lua_gettop(L), true);
		// The points are already copied, so the array can go before the early return below.
		lua_pop(L, 1);
		// Two points make an open chain; closing one takes three. These are the counts MakeChain
		// depends on.
		if ((isLoop && points.size() < 3) || (!isLoop && points.size() < 2))
		{
			OrvaneLuaError(L, "physics.addBody() with a \"chain\" requires at least 3 vertices.");
			return;
		}
		LuaLibPhysics::ReadFixtureDef(L, def, index);
		AddChain(b, def, points, isLoop);
		return;
	}
	lua_pop(L, 1);

	lua_getfield(L, index, "radius");
	if (lua_type(L, -1) == LUA_TNUMBER)
	{
		lua_Number radius = lua_tonumber(L, -1);
		lua_pop(L, 1);
		LuaLibPhysics::ReadFixtureDef(L, def, index);
		AddCircle(b, def, radius);
		return;
	}
	lua_pop(L, 1);

	lua_getfield(L, index, "outline");
	if (lua_istable(L, -1))
	{
		AddOutline(b, index, lua_gettop(L));
		lua_pop(L, 1);
		return;
	}
	lua_pop(L, 1);

	// A table that names no shape still supplies the material for the default one.
	LuaLibPhysics::ReadFixtureDef(L, def, index);
	AddDefaultShape(b, def);
}

} // namespace

void
LuaLibPhysics::ReadFixtureDef(lua_State* L, b2FixtureDef& def, int index)
{
	if (!lua_istable(L, index))
	{
		return;
	}
	lua_Number density = NumberField(L, index, "density");
	// Zero, negative, missing or non-finite densities leave the caller's value in place.
	if (density > 0.0 && isfinite(density))
	{
		def.density = (float)density;
	}
	// A missing key reads as 0 here: a table without friction or bounce has none.
	lua_Number friction = NumberField(L, index, "friction");
	// A negative or non-finite value keeps what def already held, unlike a missing key, which sets
	// 0.
	if (friction >= 0.0 && isfinite(friction))
	{
		def.friction = (float)friction;
	}
	lua_Number bounce = NumberField(L, index, "bounce");
	if (bounce >= 0.0 && isfinite(bounce))
	{
		def.restitution = (float)bounce;
	}
	lua_getfield(L, index, "isSensor");
	// Follows Lua truth: a missing key gives false, while 0 counts as true.
	def.isSensor = lua_toboolean(L, -1) != 0;
	lua_pop(L, 1);

	lua_getfield(L, index, "filter");
	if (lua_istable(L, -1))
	{
		// Made absolute because the three lookups below stay on the stack until they are popped
		// together.
		int filter = lua_gettop(L);
		lua_getfield(L, filter, "categoryBits");
		// Nil is told apart from 0 here, so that a missing key keeps the default bits while an
		// explicit 0 is stored.
		if (!lua_isnil(L, -1))
		{
			def.filter.categoryBits = ToBits(lua_tonumber(L, -1));
		}
		lua_getfield(L, filter, "maskBits");
		if (!lua_isnil(L, -1))
		{
			def.filter.maskBits = ToBits(lua_tonumber(L, -1));
		}
		lua_getfield(L, filter, "groupIndex");
		if (!lua_isnil(L, -1))
		{
			// Going through the 16 bits keeps the sign: -1 becomes 65535 in ToBits and -1 again as
			// int16_t.
			def.filter.groupIndex = (int16_t)ToBits(lua_tonumber(L, -1));
		}
		lua_pop(L, 3);
	}
	lua_pop(L, 1);
}

// Takes the object, an optional type name and then any number of fixture tables. Returns true once
// the body exists, even if some of its fixtures were refused with a message, and false when no
// body was made.
int
LuaLibPhysics::addBody(lua_State* L)
{
	PhysicsWorld* world = NeedUnlockedWorld(L, kAddBody);
	DisplayObject* object = world ? LuaLibDisplay::ToDisplayObject(L, 1) : nullptr;
	// An object that already has a body is refused without a message; extensions without a body do
	// not stand in the way.
	if (!object || (DisplayObjectExtensions::Of(*object) && DisplayObjectExtensions::Of(*object)->GetBody()))
	{
		lua_pushboolean(L, 0);
		return 1;
	}
	float scale = world->GetPixelsPerMetre();
	b2Vec2 position(object->GetGeometricProperty(DisplayObject::kOriginX) / scale,
		object->GetGeometricProperty(DisplayObject::kOriginY) / scale);
	float angle = (float)(object->GetGeometricProperty(DisplayObject::kRotation) * PhysicsWorld::kPi / 180.0);
	// Checked before CreateBody, since the engine asserts that a body's position and angle are
	// finite.
	if (!position.IsValid() || !isfinite(angle))
	{
		OrvaneLuaError(L, "%s given a display object whose position or rotation is not a finite number", kAddBody);
		lua_pushboolean(L, 0);
		return 1;
	}

	// Stack index of the first fixture table: 2, or 3 when a type name comes before it.
	int next = 2;
	b2BodyDef def;
	def.type = b2_dynamicBody;
	if (lua_isstring(L, 2))
	{
		const char* name = lua_tostring(L, 2);
		// Any text other than "static" and "kinematic" gives a dynamic body.
		def.type = 0 == strcmp(name, "static") ? b2_staticBody
			: 0 == strcmp(name, "kinematic")   ? b2_kinematicBody
											   : b2_dynamicBody;
		next = 3;
	}
	def.position = position;
	def.angle = angle;
	// Lets code that holds only the b2Body get back to its display object.
	def.userData.pointer = reinterpret_cast<uintptr_t>(object);
	b2Body* body = world->GetWorld()->CreateBody(&def);

	// Attached before any fixture table is read: a Lua error in a table must
	// not leave a body pointing at an object that does not know it.
	if (!DisplayObjectExtensions::Of(*object))
	{
		object->SetExtensions(new DisplayObjectExtensions(*object));
	}
	DisplayObjectExtensions::Of(*object)->SetBody(body, *world);

	// The offset stays zero unless the object asks to be shifted by its anchor.
	BodyBuilder builder = { L, *object, *body, kVertex2Zero, scale, 1 };
	if (object->ShouldOffsetWithAnchor())
	{
		builder.offset = object->GetAnchorOffset();
	}
	if (lua_istable(L, next))
	{
		// Taken once before the loop: AddFixtureTable leaves the stack at the height it found, so
		// each index still names the same argument. Two tables with one simple shape each become
		// elements 1 and 2.
		int top = lua_gettop(L);
		for (int i = next; i <= top; i++)
		{
			AddFixtureTable(builder, i);
		}
	}
	else
	{
		// The same shape a table without shape keys gets: a line keeps its
		// chain, with the default material.
		b2FixtureDef fixture = DefaultFixtureDef();
		AddDefaultShape(builder, fixture);
	}
	lua_pushboolean(L, 1);
	return 1;
}

// Refused during a step, like addBody. Returns true only when the object had extensions and they
// were removed; an object without them gets a warning, and an argument that is no display object
// gives false.
int
LuaLibPhysics::removeBody(lua_State* L)
{
	if (!NeedUnlockedWorld(L, "physics.removeBody()"))
	{
		lua_pushboolean(L, 0);
		return 1;
	}
	DisplayObject* object = LuaLibDisplay::ToDisplayObject(L, 1);
	if (!object)
	{
		lua_pushboolean(L, 0);
		return 1;
	}
	if (!object->GetExtensions())
	{
		OrvaneLuaWarning(L, "physics.removeBody() given a display object that is not a physics object");
		lua_pushboolean(L, 0);
		return 1;
	}
	object->RemoveExtensions();
	lua_pushboolean(L, 1);
	return 1;
}

} // namespace Kav
