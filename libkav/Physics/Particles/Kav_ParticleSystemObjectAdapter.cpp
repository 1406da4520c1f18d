/*
 * Turns a Lua options table into a running particle system and gives Lua the methods and
 * properties that act on it. Initialize reads the table, finds the texture, and only then creates
 * the solver in the physics world. Later access from Lua enters through the proxy table, which
 * looks a key up by name and either pushes a C function or reads and writes the solver. Both
 * routes ask GetSolver again each time, so nothing here holds on to a solver between calls.
 * Lengths are converted between content pixels and metres at this border.
 */
#include "Kav_ParticleSystemObject.h"

#include "Kav_ConvexSplitter.h"
#include "Kav_Display.h"
#include "Kav_FileName.h"
#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibPhysics.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaProxy.h"
#include "Kav_MPlatform.h"
#include "Kav_ParticleSolver.h"
#include "Kav_PhysicsPolygon.h"
#include "Kav_PhysicsWorld.h"
#include "Kav_String.h"
#include "Kav_TextureResource.h"

#include "Kav_BlendMode.h"
#include "Kav_Geometry.h"
#include "Kav_RenderTypes.h"

#include "OrvaneNative.h"

#include "lua.h"
#include "lauxlib.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <string.h>
#include <string>
#include <vector>

// The particle system made from its Lua options table, and its Lua methods
// and properties.
namespace Kav
{

// Fields read only when present with the right type.
static void
ReadNumber(lua_State* L, int table, const char* key, float& out)
{
	lua_getfield(L, table, key);
	// lua_isnumber also accepts strings that convert, so "2" reads as 2. In other cases out is
	// left alone, so callers put their default in it beforehand.
	if (lua_isnumber(L, -1))
	{
		out = (float)lua_tonumber(L, -1);
	}
	lua_pop(L, 1);
}

static void
ReadBoolean(lua_State* L, int table, const char* key, bool& out)
{
	lua_getfield(L, table, key);
	if (lua_isboolean(L, -1))
	{
		out = lua_toboolean(L, -1) != 0;
	}
	lua_pop(L, 1);
}

// Keys missing from the table keep the values def was constructed with. Only the radius is
// converted to metres here; the strengths, density and the rest go in as given.
static void
ReadSolverDef(lua_State* L, float metresPerPixel, ParticleSolver::Def& def)
{
	ReadBoolean(L, 1, "strictContactCheck", def.strictContactCheck);
	ReadNumber(L, 1, "density", def.density);
	ReadNumber(L, 1, "gravityScale", def.gravityScale);
	// The value -1 marks "not given", so a missing or negative radius keeps the default, while 0
	// is accepted. At 30 pixels per metre a radius of 6 becomes 0.2 m.
	float radius = -1.0f;
	ReadNumber(L, 1, "radius", radius);
	if (radius >= 0.0f)
	{
		def.radius = radius * metresPerPixel;
	}
	// The count passes through a float because ReadNumber fills one, and the cast back drops the
	// fraction: 100.7 gives 100.
	float maxCount = (float)def.maxCount;
	ReadNumber(L, 1, "maxCount", maxCount);
	def.maxCount = (int)maxCount;
	ReadNumber(L, 1, "pressureStrength", def.pressureStrength);
	ReadNumber(L, 1, "dampingStrength", def.dampingStrength);
	ReadNumber(L, 1, "elasticStrength", def.elasticStrength);
	ReadNumber(L, 1, "springStrength", def.springStrength);
	ReadNumber(L, 1, "viscousStrength", def.viscousStrength);
	ReadNumber(L, 1, "surfaceTensionPressureStrength", def.surfaceTensionPressureStrength);
	ReadNumber(L, 1, "surfaceTensionNormalStrength", def.surfaceTensionNormalStrength);
	ReadNumber(L, 1, "repulsiveStrength", def.repulsiveStrength);
	ReadNumber(L, 1, "powderStrength", def.powderStrength);
	ReadNumber(L, 1, "ejectionStrength", def.ejectionStrength);
	ReadNumber(L, 1, "staticPressureStrength", def.staticPressureStrength);
	ReadNumber(L, 1, "staticPressureRelaxation", def.staticPressureRelaxation);
	lua_getfield(L, 1, "staticPressureIterations");
	if (lua_isnumber(L, -1))
	{
		def.staticPressureIterations = (int)lua_tointeger(L, -1);
	}
	lua_pop(L, 1);
	ReadNumber(L, 1, "colorMixingStrength", def.colorMixingStrength);
	ReadBoolean(L, 1, "destroyByAge", def.destroyByAge);
	lua_getfield(L, 1, "lifetimeGranularity");
	if (lua_isnumber(L, -1))
	{
		def.lifetimeGranularity = (float)lua_tonumber(L, -1);
		// Negative values are replaced as well as zero. The test sits inside the number branch, so
		// the default of def is not checked.
		if (def.lifetimeGranularity <= 0.0f)
		{
			Kav_Log("Invalid lifetimeGranularity (this value MUST be non-zero). We'll set this to 0.01 for now.\n");
			def.lifetimeGranularity = 0.01f;
		}
	}
	lua_pop(L, 1);
}

void
ParticleSystemObject::ReadDrawingKeys(lua_State* L)
{
	lua_getfield(L, 1, "blendEquation");
	// lua_type is stricter than lua_isstring, which would also accept a number.
	if (lua_type(L, -1) == LUA_TSTRING)
	{
		fRenderData.fBlendEquation = RenderTypes::BlendEquationForString(lua_tostring(L, -1));
	}
	lua_pop(L, 1);

	lua_getfield(L, 1, "blendMode");
	if (lua_type(L, -1) == LUA_TSTRING)
	{
		fRenderData.fBlendMode = BlendMode(RenderTypes::BlendTypeForString(lua_tostring(L, -1)), false);
	}
	else if (lua_istable(L, -1))
	{
		// Expects the blendMode table on top of the stack and leaves it there, which is why the
		// calls below can follow one another. A missing or non-string factor comes back as
		// kUnknown.
		auto param = [L](const char* key)
		{
			lua_getfield(L, -1, key);
			BlendMode::_Param p = lua_type(L, -1) == LUA_TSTRING ? BlendMode::ParamForString(lua_tostring(L, -1)) : BlendMode::kUnknown;
			lua_pop(L, 1);
			return p;
		};
		// Works on a copy of the mode in force, which Initialize set to normal, so alpha factors
		// the table does not name have a value to fall back on.
		BlendMode mode = fRenderData.fBlendMode;
		mode.fSrcColor = param("srcColor");
		mode.fDstColor = param("dstColor");
		// Unknown alpha factors keep what was there.
		BlendMode::_Param srcAlpha = param("srcAlpha");
		BlendMode::_Param dstAlpha = param("dstAlpha");
		if (srcAlpha != BlendMode::kUnknown)
		{
			mode.fSrcAlpha = srcAlpha;
		}
		if (dstAlpha != BlendMode::kUnknown)
		{
			mode.fDstAlpha = dstAlpha;
		}
		fRenderData.fBlendMode = mode;
	}
	lua_pop(L, 1);
}

// The steps depend on each other: the scale is needed to convert the options, the solver radius to
// default the image radius, and the texture must be found before anything is added to the world.
void
ParticleSystemObject::Initialize(lua_State* L, Display& display)
{
	PhysicsWorld* world = LuaLibPhysics::FindPhysicsWorld(L);
	if (!world || !world->GetWorld())
	{
		luaL_error(L, "No physics world present.");
		return;
	}
	fPixelsPerMetre = world->GetPixelsPerMetre();
	fMetresPerPixel = 1.0f / fPixelsPerMetre;

	ParticleSolver::Def def;
	std::string filename;
	int directory = MPlatform::ResourceDirectory;
	bool hasTable = lua_istable(L, 1);
	// Set before the table is read, since ReadDrawingKeys replaces it or builds on it.
	fRenderData.fBlendMode = BlendMode(RenderTypes::kNormal, false);
	if (hasTable)
	{
		ReadSolverDef(L, fMetresPerPixel, def);
		ReadDrawingKeys(L);
		lua_getfield(L, 1, "filename");
		size_t length = 0;
		// Raises a Lua error when the field is neither a string nor a number. The length is kept
		// so that the file name check below sees the whole string, even past a zero byte.
		const char* text = luaL_checklstring(L, -1, &length);
		filename.assign(text, length);
		lua_pop(L, 1);
		lua_getfield(L, 1, "baseDir");
		directory = LuaDirectory::ToDirectoryOrDefault(L, lua_gettop(L), MPlatform::ResourceDirectory);
		lua_pop(L, 1);
		// The default is the physical radius turned back into pixels, so it has to come after
		// ReadSolverDef: 0.2 m at 30 pixels per metre draws with a radius of 6.
		float imageRadius = def.radius * fPixelsPerMetre;
		ReadNumber(L, 1, "imageRadius", imageRadius);
		SetImageRadius(imageRadius);
	}
	else
	{
		SetImageRadius(def.radius * fPixelsPerMetre);
	}

	bool refused = LuaDirectory::RefusesFileName(L, "physics.newParticleSystem()", filename.data(), filename.size());
	// A refused name short-circuits here, so FindTexture is not called for it. An empty name
	// counts as not found, and that is also where a call without an options table ends.
	bool found = !refused && FindTexture(display, filename.c_str(), directory, 0);
	if (filename.empty() || !found)
	{
		fTexture = SharedPtr<TextureResource>();
		luaL_error(L, "CAN'T find texture name: %s", FileName::Printable(filename.data(), filename.size()).c_str());
		return;
	}

	// Reached only with a texture in hand, so the errors above leave no system behind in the
	// world. The serial is stored together with the pointer because GetSolver compares it before
	// returning fSolver.
	fPhysicsWorld = world;
	fWorldSerial = world->GetWorldSerial();
	fSolver = world->CreateParticleSystem(def);

	// Starts with no vertices, as UpdateVertices grows the buffer on demand. The triangle list
	// fits the six corners written there, two triangles for each particle.
	Geometry* geometry = new Geometry(display.GetAllocator(), Geometry::kTriangles, 0, 0, false);
	geometry->SetVerticesUsed(0);
	UseDefaultShader(display, geometry);
	Attach(display);
}

static const double kDegreesToRadians = 3.141592653589793 / 180.0;

// The smallest circle a group or a destruction region is made of.
static const float kMinCircleRadius = 0.0625f;

// ----------------------------------------------------------------------------
// Lua methods

namespace
{

ParticleSystemObject*
Self(lua_State* L)
{
	if (!lua_istable(L, 1))
	{
		return nullptr;
	}
	MLuaProxyOwner* owner = LuaProxy::GetProxyableObject(L, 1);
	// The dynamic_cast gives null for a display object of another class, so a method called with
	// the wrong self finds no solver.
	return owner ? dynamic_cast<ParticleSystemObject*>(static_cast<DisplayObject*>(owner)) : nullptr;
}

// The system of argument 1 while it lives, else null (the method does nothing).
ParticleSolver*
SelfSolver(lua_State* L, ParticleSystemObject** object = nullptr)
{
	// The object pointer is written even when it is null, so callers may leave theirs
	// uninitialised. A non-null solver implies a non-null object, and callers therefore test only
	// the solver.
	ParticleSystemObject* self = Self(L);
	if (object)
	{
		*object = self;
	}
	return self ? self->GetSolver() : nullptr;
}

// The entry with the null name ends the table; FlagValue has no other bound, so it must stay last.
const struct
{
		const char* name;
		uint32_t value;
} kParticleFlags[] = {
	{ "water", ParticleSolver::kWater },
	{ "zombie", ParticleSolver::kZombie },
	{ "wall", ParticleSolver::kWall },
	{ "spring", ParticleSolver::kSpring },
	{ "elastic", ParticleSolver::kElastic },
	{ "viscous", ParticleSolver::kViscous },
	{ "powder", ParticleSolver::kPowder },
	{ "tensile", ParticleSolver::kTensile },
	{ "colorMixing", ParticleSolver::kColorMixing },
	{ "destructionListener", ParticleSolver::kDestructionListener },
	{ "barrier", ParticleSolver::kBarrier },
	{ "staticPressure", ParticleSolver::kStaticPressure },
	{ "reactive", ParticleSolver::kReactive },
	{ "repulsive", ParticleSolver::kRepulsive },
	{ "fixtureContactListener", ParticleSolver::kFixtureContactListener },
	{ "particleContactListener", ParticleSolver::kParticleContactListener },
	{ "fixtureContactFilter", ParticleSolver::kFixtureContactFilter },
	{ "particleContactFilter", ParticleSolver::kParticleContactFilter },
	{ nullptr, 0 }
};

// Ends with a null name like the table above. The mask 0x18 is willBeDestroyed and
// needsUpdateDepth together, 0x8 | 0x10.
const struct
{
		const char* name;
		uint32_t value;
} kGroupFlags[] = {
	{ "solid", 0x1 },
	{ "rigid", 0x2 },
	{ "canBeEmpty", 0x4 },
	{ "willBeDestroyed", 0x8 },
	{ "needsUpdateDepth", 0x10 },
	{ "internalMask", 0x18 },
	{ nullptr, 0 }
};

// A template because the two flag tables have separate unnamed struct types. A null name skips the
// loop and gives 0, just as an unknown one does.
template <typename Table>
uint32_t
FlagValue(const Table* table, const char* name)
{
	for (int i = 0; name && table[i].name; i++)
	{
		if (0 == strcmp(table[i].name, name))
		{
			return table[i].value;
		}
	}
	return 0;
}

// A string alone, or an array of names OR-ed; unknown names count 0.
template <typename Table>
uint32_t
ReadFlags(lua_State* L, int table, const char* key, const Table* names)
{
	uint32_t flags = 0;
	lua_getfield(L, table, key);
	if (lua_type(L, -1) == LUA_TSTRING)
	{
		flags = FlagValue(names, lua_tostring(L, -1));
	}
	else if (lua_istable(L, -1))
	{
		// Elements that are not strings are skipped. With the group table, { "solid", "rigid" }
		// gives 0x1 | 0x2 = 0x3.
		int n = (int)lua_objlen(L, -1);
		for (int i = 1; i <= n; i++)
		{
			lua_rawgeti(L, -1, i);
			if (lua_type(L, -1) == LUA_TSTRING)
			{
				flags |= FlagValue(names, lua_tostring(L, -1));
			}
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);
	return flags;
}

float
NumberField(lua_State* L, int table, const char* key, float fallback)
{
	float value = fallback;
	ReadNumber(L, table, key, value);
	return value;
}

// Tells a missing field from one that is 0, which NumberField with a fallback of 0 cannot do. The
// shape choices below rest on this.
bool
IsNumberField(lua_State* L, int table, const char* key)
{
	lua_getfield(L, table, key);
	bool is = lua_isnumber(L, -1) != 0;
	lua_pop(L, 1);
	return is;
}

void
ReadColor(lua_State* L, int table, uint8_t* out)
{
	lua_getfield(L, table, "color");
	// Without a colour table out is not touched, so the colour the definition was constructed with
	// stands.
	if (lua_istable(L, -1))
	{
		uint32_t color = 0;
		LuaLibDisplay::ArrayToColor(L, lua_gettop(L), color, false);
		RGBA rgba = RGBA::FromColor(color);
		out[0] = rgba.r;
		out[1] = rgba.g;
		out[2] = rgba.b;
		out[3] = rgba.a;
	}
	lua_pop(L, 1);
}

// The first pairs of the "shape" array (at least 3, at most 8) in metres; 0
// when there are fewer than 3.
int
ReadShapePoints(lua_State* L, int table, float metresPerPixel, b2Vec2* points)
{
	int count = 0;
	lua_getfield(L, table, "shape");
	if (lua_istable(L, -1))
	{
		// Halving drops an odd last number: 7 numbers make 3 pairs. The minimum keeps the writes
		// inside the caller's array, so 20 numbers fill 8 points and the other 2 pairs are
		// ignored.
		int pairs = std::min((int)lua_objlen(L, -1) / 2, b2_maxPolygonVertices);
		for (int i = 0; i < pairs; i++)
		{
			lua_rawgeti(L, -1, 2 * i + 1);
			// The index is -2 because the x just pushed lies above the table. For the same reason
			// x is at -2 and y at -1 in the next line.
			lua_rawgeti(L, -2, 2 * i + 2);
			points[i].Set((float)lua_tonumber(L, -2) * metresPerPixel, (float)lua_tonumber(L, -1) * metresPerPixel);
			lua_pop(L, 2);
		}
		count = pairs >= 3 ? pairs : 0;
	}
	lua_pop(L, 1);
	return count;
}

// The engine's own builder aborts on degenerate points; such a "shape" gets
// the 1 m box the engine would fall back to.
void
SetPolygon(const b2Vec2* points, int count, b2PolygonShape& out)
{
	if (!PhysicsPolygon::Set(points, count, out))
	{
		out.SetAsBox(1.0f, 1.0f);
	}
}

int
createParticle(lua_State* L)
{
	ParticleSystemObject* self;
	ParticleSolver* solver = SelfSolver(L, &self);
	if (!solver || !lua_istable(L, 2))
	{
		return 0;
	}
	// Multiplying by this turns pixels into metres, for velocities as well as positions: at 30
	// pixels per metre, x = 60 becomes 2 m.
	float mpp = 1.0f / self->GetPixelsPerMetre();
	ParticleSolver::ParticleDef def;
	def.flags = ReadFlags(L, 2, "flags", kParticleFlags);
	def.position.Set(NumberField(L, 2, "x", 0.0f) * mpp, NumberField(L, 2, "y", 0.0f) * mpp);
	def.velocity.Set(NumberField(L, 2, "velocityX", 0.0f) * mpp, NumberField(L, 2, "velocityY", 0.0f) * mpp);
	ReadColor(L, 2, def.color);
	def.lifetime = NumberField(L, 2, "lifetime", 0.0f);
	def.userData = self;
	solver->CreateParticle(def);
	return 0;
}

// Fills in the motion and looks, then picks one form by trying box, circle, "shape" and "outline"
// in that order; the first test that passes wins and the other keys are ignored. The group is
// requested even if no shape came out, with a shape count of 0.
int
createGroup(lua_State* L)
{
	ParticleSystemObject* self;
	ParticleSolver* solver = SelfSolver(L, &self);
	if (!solver || !lua_istable(L, 2))
	{
		return 0;
	}
	float mpp = 1.0f / self->GetPixelsPerMetre();
	ParticleSolver::GroupDef def;
	def.flags = ReadFlags(L, 2, "flags", kParticleFlags);
	def.groupFlags = ReadFlags(L, 2, "groupFlags", kGroupFlags);
	def.position.Set(NumberField(L, 2, "x", 0.0f) * mpp, NumberField(L, 2, "y", 0.0f) * mpp);
	def.angle = (float)(NumberField(L, 2, "angle", 0.0f) * kDegreesToRadians);
	def.linearVelocity.Set(NumberField(L, 2, "linearVelocityX", 0.0f) * mpp, NumberField(L, 2, "linearVelocityY", 0.0f) * mpp);
	def.angularVelocity = (float)(NumberField(L, 2, "angularVelocity", 0.0f) * kDegreesToRadians);
	ReadColor(L, 2, def.color);
	def.strength = NumberField(L, 2, "strength", 1.0f);
	def.stride = NumberField(L, 2, "stride", 0.0f);
	def.lifetime = NumberField(L, 2, "lifetime", 0.0f);
	def.userData = self;

	b2PolygonShape box;
	b2CircleShape circle;
	std::vector<b2PolygonShape> pieces;
	// Holds plain pointers into box, circle and pieces, so these are declared at function level
	// and stay alive until CreateGroup has returned.
	std::vector<const b2Shape*> shapes;
	b2Vec2 points[b2_maxPolygonVertices];
	int count = 0;
	if (IsNumberField(L, 2, "halfWidth") || IsNumberField(L, 2, "halfHeight") || IsNumberField(L, 2, "angle"))
	{
		float hw = NumberField(L, 2, "halfWidth", 0.0f) * mpp;
		float hh = NumberField(L, 2, "halfHeight", 0.0f) * mpp;
		// The engine's box builder needs some area: a zero-sized box fills nothing.
		if (hw > 0.0f && hh > 0.0f)
		{
			box.SetAsBox(hw, hh);
			shapes.push_back(&box);
		}
	}
	else if (IsNumberField(L, 2, "radius"))
	{
		// The minimum is in metres and applies after conversion: 1 pixel at 30 pixels per metre is
		// 0.033 m and is raised to 0.0625 m.
		circle.m_radius = std::max(NumberField(L, 2, "radius", 0.0f) * mpp, kMinCircleRadius);
		shapes.push_back(&circle);
	}
	else if ((count = ReadShapePoints(L, 2, mpp, points)) > 0)
	{
		// box is reused to store this polygon, which is possible because only one branch runs.
		SetPolygon(points, count, box);
		shapes.push_back(&box);
	}
	else
	{
		lua_getfield(L, 2, "outline");
		if (lua_istable(L, -1))
		{
			// The outline stays in pixels while it is validated and split, and is converted only
			// when the points of each piece are written.
			ConvexSplitter::Polygon outline;
			int n = (int)lua_objlen(L, -1) / 2;
			for (int i = 0; i < n; i++)
			{
				lua_rawgeti(L, -1, 2 * i + 1);
				lua_rawgeti(L, -2, 2 * i + 2);
				outline.push_back(Vertex2{ (float)lua_tonumber(L, -2), (float)lua_tonumber(L, -1) });
				lua_pop(L, 2);
			}
			// The size test comes first, so Validate is not given fewer than 3 points. An outline
			// that fails yields no pieces.
			if (outline.size() >= 3 && ConvexSplitter::Validate(outline) == ConvexSplitter::kValid)
			{
				std::vector<ConvexSplitter::Polygon> split;
				ConvexSplitter::CalcShapes(outline, split);
				for (const ConvexSplitter::Polygon& piece : split)
				{
					// Box2D polygons have a fixed vertex limit, and points is sized to it, so a
					// longer piece is cut to its first vertices.
					int m = std::min((int)piece.size(), b2_maxPolygonVertices);
					if (m < 3)
					{
						continue;
					}
					for (int i = 0; i < m; i++)
					{
						// Points are taken relative to the first outline point, which puts that
						// point at the group's origin. With a first point of (100, 50) and 30
						// pixels per metre, (130, 50) becomes (1, 0).
						points[i].Set((piece[i].x - outline[0].x) * mpp, (piece[i].y - outline[0].y) * mpp);
					}
					b2PolygonShape polygon;
					// A degenerate piece is dropped here, whereas SetPolygon would put a 1 m box
					// in its place.
					if (PhysicsPolygon::Set(points, m, polygon))
					{
						pieces.push_back(polygon);
					}
				}
			}
		}
		lua_pop(L, 1);
		// Addresses are taken only after the last push_back into pieces, since growing the vector
		// may move its elements and leave earlier pointers dangling.
		for (const b2PolygonShape& piece : pieces)
		{
			shapes.push_back(&piece);
		}
	}
	def.shapes = shapes.data();
	def.shapeCount = (int)shapes.size();
	solver->CreateGroup(def);
	return 0;
}

// Returns the number the solver reports as destroyed. Lua gets no value at all when the system is
// gone, but 0 when the second argument is not a table.
int
destroyParticles(lua_State* L)
{
	ParticleSystemObject* self;
	ParticleSolver* solver = SelfSolver(L, &self);
	if (!solver)
	{
		return 0;
	}
	if (!lua_istable(L, 2))
	{
		lua_pushinteger(L, 0);
		return 1;
	}
	float mpp = 1.0f / self->GetPixelsPerMetre();
	// The place and angle go into the transform, so the shapes below are built around their own
	// origin and are not shifted themselves.
	b2Transform xf(b2Vec2(NumberField(L, 2, "x", 0.0f) * mpp, NumberField(L, 2, "y", 0.0f) * mpp),
		b2Rot((float)(NumberField(L, 2, "angle", 0.0f) * kDegreesToRadians)));
	b2PolygonShape polygon;
	b2CircleShape circle;
	const b2Shape* shape = nullptr;
	b2Vec2 points[b2_maxPolygonVertices];
	int count = 0;
	if (IsNumberField(L, 2, "halfWidth") || IsNumberField(L, 2, "halfHeight"))
	{
		float hw = NumberField(L, 2, "halfWidth", 0.0f) * mpp;
		float hh = NumberField(L, 2, "halfHeight", 0.0f) * mpp;
		if (hw > 0.0f && hh > 0.0f)
		{
			polygon.SetAsBox(hw, hh);
			shape = &polygon;
		}
	}
	else if (IsNumberField(L, 2, "radius"))
	{
		circle.m_radius = std::max(NumberField(L, 2, "radius", 0.0f) * mpp, kMinCircleRadius);
		shape = &circle;
	}
	else if ((count = ReadShapePoints(L, 2, mpp, points)) > 0)
	{
		SetPolygon(points, count, polygon);
		shape = &polygon;
	}
	// A box without area, or a table that names no shape, leaves the pointer null; the solver is
	// then not asked and 0 is returned.
	lua_pushinteger(L, shape ? solver->DestroyParticlesInShape(*shape, xf) : 0);
	return 1;
}

int
applyForce(lua_State* L)
{
	ParticleSolver* solver = SelfSolver(L);
	if (!solver)
	{
		return 0;
	}
	// The force goes to the solver without pixel scaling. lua_tonumber reads a missing or
	// non-numeric argument as 0.
	b2Vec2 force((float)lua_tonumber(L, 2), (float)lua_tonumber(L, 3));
	for (int i = 0; i < solver->GetCount(); i++)
	{
		solver->ApplyForce(i, force);
	}
	return 0;
}

int
applyLinearImpulse(lua_State* L)
{
	ParticleSolver* solver = SelfSolver(L);
	if (!solver)
	{
		return 0;
	}
	b2Vec2 impulse((float)lua_tonumber(L, 2), (float)lua_tonumber(L, 3));
	for (int i = 0; i < solver->GetCount(); i++)
	{
		// The range covers one particle, so the full impulse is passed again for each index and
		// not once for the whole system.
		solver->ApplyLinearImpulse(i, i + 1, impulse);
	}
	return 0;
}

// Checks the arguments after self for rayCast and queryRegion. Strings that convert to numbers
// pass too.
bool
FourNumbers(lua_State* L)
{
	return lua_isnumber(L, 2) && lua_isnumber(L, 3) && lua_isnumber(L, 4) && lua_isnumber(L, 5);
}

int
rayCast(lua_State* L)
{
	ParticleSystemObject* self;
	ParticleSolver* solver = SelfSolver(L, &self);
	if (!solver)
	{
		return 0;
	}
	if (!FourNumbers(L))
	{
		OrvaneLuaError(L, "physics.rayCast() requires at least 4 parameters (number, number, number, number)");
		return 0;
	}
	float scale = self->GetPixelsPerMetre();
	b2Vec2 p1((float)lua_tonumber(L, 2) / scale, (float)lua_tonumber(L, 3) / scale);
	b2Vec2 p2((float)lua_tonumber(L, 4) / scale, (float)lua_tonumber(L, 5) / scale);
	// The behaviour is optional: when it is missing, or matches none of the names below, the
	// closest hit is returned.
	const char* behavior = lua_tostring(L, 6);
	enum Mode
	{
		kAny,
		kUnsorted,
		kSorted,
		kClosest
	} mode = kClosest;
	if (behavior && 0 == strcmp(behavior, "any"))
	{
		mode = kAny;
	}
	else if (behavior && 0 == strcmp(behavior, "unsorted"))
	{
		mode = kUnsorted;
	}
	else if (behavior && 0 == strcmp(behavior, "sorted"))
	{
		mode = kSorted;
	}
	struct Hit
	{
			b2Vec2 point;
			b2Vec2 normal;
			float fraction;
	};
	// The return value steers the cast by the Box2D convention: 0 ends it, 1 lets it go on at full
	// length. Hits may be reported in any order, so the modes differ in what they keep.
	struct Callback : public ParticleSolver::MRayCastCallback
	{
			Mode mode;
			std::vector<Hit> hits;
			float ReportParticle(int, const b2Vec2& point, const b2Vec2& normal, float fraction) override
			{
				Hit hit = { point, normal, fraction };
				switch (mode)
				{
					case kAny:
						hits.push_back(hit);
						return 0.0f;
					case kClosest:
						// Holds at most one hit, the nearest so far. Fractions reported as 0.6,
						// 0.3, 0.4 leave 0.3; on a tie the earlier one stays.
						if (hits.empty() || fraction < hits[0].fraction)
						{
							hits.assign(1, hit);
						}
						return 1.0f;
					default:
						hits.push_back(hit);
						return 1.0f;
				}
			}
	} callback;
	callback.mode = mode;
	solver->RayCast(callback, p1, p2);
	if (mode == kSorted)
	{
		// The stable sort keeps hits with equal fractions in the order they were reported.
		std::stable_sort(callback.hits.begin(), callback.hits.end(),
			[](const Hit& a, const Hit& b)
			{ return a.fraction < b.fraction; });
	}
	// A miss returns no value, so Lua sees nil and not an empty table.
	if (callback.hits.empty())
	{
		return 0;
	}
	lua_createtable(L, (int)callback.hits.size(), 0);
	for (size_t i = 0; i < callback.hits.size(); i++)
	{
		const Hit& hit = callback.hits[i];
		lua_createtable(L, 0, 5);
		lua_pushnumber(L, hit.point.x * scale);
		lua_setfield(L, -2, "x");
		lua_pushnumber(L, hit.point.y * scale);
		lua_setfield(L, -2, "y");
		// The normal is a direction and the fraction a ratio along the ray, so neither is scaled
		// to pixels.
		lua_pushnumber(L, hit.normal.x);
		lua_setfield(L, -2, "normalX");
		lua_pushnumber(L, hit.normal.y);
		lua_setfield(L, -2, "normalY");
		lua_pushnumber(L, hit.fraction);
		lua_setfield(L, -2, "fraction");
		lua_rawseti(L, -2, (int)i + 1);
	}
	return 1;
}

// The option pair (a, b) of the table at index: in force when either is a number.
bool
OptionPair(lua_State* L, int table, const char* a, const char* b, b2Vec2& out)
{
	if (!IsNumberField(L, table, a) && !IsNumberField(L, table, b))
	{
		return false;
	}
	// A missing partner counts as 0: deltaX = 5 alone gives (5, 0). The pair is still in pixels;
	// queryRegion scales it when applying it.
	out.Set(NumberField(L, table, a, 0.0f), NumberField(L, table, b, 0.0f));
	return true;
}

int
queryRegion(lua_State* L)
{
	ParticleSystemObject* self;
	ParticleSolver* solver = SelfSolver(L, &self);
	if (!solver)
	{
		return 0;
	}
	if (!FourNumbers(L))
	{
		OrvaneLuaError(L, "physics.queryRegion() requires 4 parameters (number, number, number, number)");
		return 0;
	}
	float scale = self->GetPixelsPerMetre();
	float mpp = 1.0f / scale;
	// The corners are taken as given: a box given backwards holds nothing.
	b2Vec2 lower((float)lua_tonumber(L, 2) * mpp, (float)lua_tonumber(L, 3) * mpp);
	b2Vec2 upper((float)lua_tonumber(L, 4) * mpp, (float)lua_tonumber(L, 5) * mpp);
	b2Vec2 delta, velocity, deltaVelocity;
	bool hasDelta = false, hasVelocity = false, hasDeltaVelocity = false;
	if (lua_istable(L, 6))
	{
		hasDelta = OptionPair(L, 6, "deltaX", "deltaY", delta);
		hasVelocity = OptionPair(L, 6, "velocityX", "velocityY", velocity);
		hasDeltaVelocity = OptionPair(L, 6, "deltaVelocityX", "deltaVelocityY", deltaVelocity);
	}
	std::vector<int> found;
	// The indices are collected before anything is changed, so moving one particle cannot affect
	// which others are found.
	solver->QueryAABB(lower, upper, found);
	if (found.empty())
	{
		return 0;
	}
	lua_createtable(L, (int)found.size(), 0);
	int n = 0;
	for (int i : found)
	{
		if (hasDelta)
		{
			solver->SetPosition(i, solver->GetPosition(i) + mpp * delta);
		}
		// The velocity is set before the delta is added, so the two combine: velocityX = 30 with
		// deltaVelocityX = 15 ends at 45 pixels per second.
		if (hasVelocity)
		{
			solver->SetVelocity(i, mpp * velocity);
		}
		if (hasDeltaVelocity)
		{
			solver->SetVelocity(i, solver->GetVelocity(i) + mpp * deltaVelocity);
		}
		// Read after the shift above, so Lua receives the new position.
		const b2Vec2& p = solver->GetPosition(i);
		lua_createtable(L, 0, 2);
		lua_pushnumber(L, p.x * scale);
		lua_setfield(L, -2, "x");
		lua_pushnumber(L, p.y * scale);
		lua_setfield(L, -2, "y");
		lua_rawseti(L, -2, ++n);
	}
	return 1;
}

// The order must match enum Key, because LookupKey returns the position in this array and the
// switches treat it as a Key: "imageRadius" is at 8, the value of kImageRadiusKey.
const char* const kKeys[] = {
	"particleDensity",
	"particleRadius",
	"particleDamping",
	"particleStrictContactCheck",
	"particleMaxCount",
	"particleGravityScale",
	"particleDestructionByAge",
	"particlePaused",
	"imageRadius",
	"particleMass",
	"particleCount",
	"applyForce",
	"applyLinearImpulse",
	"createGroup",
	"createParticle",
	"destroyParticles",
	"queryRegion",
	"rayCast",
};

enum Key
{
	kDensityKey,
	kRadiusKey,
	kDampingKey,
	kStrictKey,
	kMaxCountKey,
	kGravityScaleKey,
	kDestructionByAgeKey,
	kPausedKey,
	kImageRadiusKey,
	kMassKey,
	kCountKey,
	kApplyForceKey,
	kApplyLinearImpulseKey,
	kCreateGroupKey,
	kCreateParticleKey,
	kDestroyParticlesKey,
	kQueryRegionKey,
	kRayCastKey,
	// Must stay last: it is the number of names that LookupKey and DumpProperties go through.
	kNumKeys
};

int
LookupKey(const char* key)
{
	// strcmp needs a real string, so callers rule out a null key first.
	for (int i = 0; i < kNumKeys; i++)
	{
		if (0 == strcmp(kKeys[i], key))
		{
			return i;
		}
	}
	return -1;
}

} // namespace

const LuaParticleSystemObjectProxyVTable&
LuaParticleSystemObjectProxyVTable::Instance()
{
	static const LuaParticleSystemObjectProxyVTable sTable;
	return sTable;
}

int
LuaParticleSystemObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	int index = LookupKey(key);
	if (index < 0 && 0 == strcmp(key, "_properties"))
	{
		String own(LuaContext::GetAllocator(L));
		DumpProperties(*this, L, object, kKeys, kNumKeys, own);
		LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
		// Joins this class's properties with the text the base call left on top of the stack.
		// lua_pushfstring copies both, so the base string can be removed from beneath the result
		// afterwards.
		lua_pushfstring(L, "{ %s, %s }", own.GetString() ? own.GetString() : "", lua_tostring(L, -1));
		lua_remove(L, -2);
		return 1;
	}
	if (index < 0)
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	const ParticleSystemObject& system = static_cast<const ParticleSystemObject&>(static_cast<const DisplayObject&>(object));
	// Methods are answered before the solver is checked, so they can still be fetched after the
	// world has gone; calling them then does nothing, because SelfSolver gives null.
	switch (index)
	{
		case kApplyForceKey: Lua::PushCachedCFunction(L, applyForce); return 1;
		case kApplyLinearImpulseKey: Lua::PushCachedCFunction(L, applyLinearImpulse); return 1;
		case kCreateGroupKey: Lua::PushCachedCFunction(L, createGroup); return 1;
		case kCreateParticleKey: Lua::PushCachedCFunction(L, createParticle); return 1;
		case kDestroyParticlesKey: Lua::PushCachedCFunction(L, destroyParticles); return 1;
		case kQueryRegionKey: Lua::PushCachedCFunction(L, queryRegion); return 1;
		case kRayCastKey: Lua::PushCachedCFunction(L, rayCast); return 1;
		default: break;
	}
	// The system's properties read nil once the world has gone.
	const ParticleSolver* solver = system.GetSolver();
	if (!solver)
	{
		return 0;
	}
	switch (index)
	{
		case kImageRadiusKey: lua_pushnumber(L, system.GetImageRadius()); break;
		case kDensityKey: lua_pushnumber(L, solver->GetDensity()); break;
		// The solver keeps its radius in metres; 0.2 at 30 pixels per metre reads as 6. The setter
		// divides by the same factor.
		case kRadiusKey: lua_pushnumber(L, solver->GetRadius() * system.GetPixelsPerMetre()); break;
		case kDampingKey: lua_pushnumber(L, solver->GetDamping()); break;
		case kStrictKey: lua_pushboolean(L, solver->GetStrictContactCheck()); break;
		case kMaxCountKey: lua_pushinteger(L, solver->GetMaxCount()); break;
		case kGravityScaleKey: lua_pushnumber(L, solver->GetGravityScale()); break;
		case kDestructionByAgeKey: lua_pushboolean(L, solver->GetDestructionByAge()); break;
		case kPausedKey: lua_pushboolean(L, solver->IsPaused()); break;
		case kMassKey: lua_pushnumber(L, solver->GetParticleMass()); break;
		case kCountKey: lua_pushinteger(L, solver->GetCount()); break;
		default: return 0;
	}
	return 1;
}

bool
LuaParticleSystemObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	int index = key ? LookupKey(key) : -1;
	if (index < 0)
	{
		return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	ParticleSystemObject& system = static_cast<ParticleSystemObject&>(static_cast<DisplayObject&>(object));
	// Both readings are taken before the key is known, and each case uses the one it needs. A
	// value that is not a number counts as 0, and nil as false.
	float value = (float)lua_tonumber(L, valueIndex);
	bool truth = lua_toboolean(L, valueIndex) != 0;
	ParticleSolver* solver = system.GetSolver();
	// With the world gone, the write is dropped but reported as handled, so it does not reach the
	// display object's own keys.
	if (!solver)
	{
		return true;
	}
	switch (index)
	{
		case kImageRadiusKey: system.SetImageRadius(value); break;
		case kDensityKey: solver->SetDensity(value); break;
		case kRadiusKey: solver->SetRadius(value / system.GetPixelsPerMetre()); break;
		case kDampingKey: solver->SetDamping(value); break;
		case kStrictKey: solver->SetStrictContactCheck(truth); break;
		case kMaxCountKey: solver->SetMaxCount((int)value); break;
		case kGravityScaleKey: solver->SetGravityScale(value); break;
		case kDestructionByAgeKey: solver->SetDestructionByAge(truth); break;
		case kPausedKey: solver->SetPaused(truth); break;
		// Mass, count and the method names end here: assigning to them changes nothing, and
		// returning true keeps a script from replacing a method through the base class.
		default: break;
	}
	return true;
}

} // namespace Kav
