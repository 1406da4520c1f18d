/*
 * Gives Lua access to a mesh path and builds a mesh from a parameter table. ValueForKey pushes a C
 * function for a known key; when Lua calls it with the path as argument 1, MeshPath checks the
 * userdata and MeshOf recomputes and returns the tesselator. Vertices are stored around their
 * centre, which is kept as the vertex offset, so reads add the offset and writes subtract it.
 * After a change the functions invalidate the path with flags for the parts they touched.
 * InitializeMesh fills a new mesh, while update replaces parts of an existing one and keeps its
 * counts.
 */
#include "Kav_ShapeAdapterMesh.h"

#include "Kav_DisplayObject.h"
#include "Kav_Lua.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_Rect.h"
#include "Kav_ShapePath.h"
#include "Kav_StringHash.h"
#include "Kav_TesselatorMesh.h"
#include "OrvaneNative.h"

#include "lua.h"
#include "lauxlib.h"

#include <math.h>
#include <string.h>

namespace Kav
{

namespace
{

// Coordinate changes below this on both axes count as no change.
const float kEpsilon = 1.1920929e-7f;

const uint16_t kVertexPathFlags = ClosedPath::kFillVertices | ClosedPath::kStrokeVertices;
// Moved vertices also affect the transform and stage bounds; changed texture coordinates raise the
// geometry flag alone.
const uint16_t kVertexObjectFlags = DisplayObject::kGeometryFlag | DisplayObject::kTransformFlag | DisplayObject::kStageBoundsFlag;

// The mesh of the path whose userdata is argument 1; null for anything else.
ShapePath*
MeshPath(lua_State* L)
{
	LuaUserdataProxy* proxy = LuaUserdataProxy::CheckProxy(L, 1);
	// The adapter is a single shared instance, so its address identifies a mesh. This check is
	// what makes the cast in MeshOf valid.
	if (!proxy || proxy->GetAdapter() != &ShapeAdapterMesh::Constant())
	{
		return NULL;
	}
	return ShapeAdapter::GetPath(*proxy);
}

TesselatorMesh&
MeshOf(ShapePath& path)
{
	// The path must come from MeshPath, since the cast itself checks nothing.
	TesselatorMesh& mesh = static_cast<TesselatorMesh&>(path.GetTesselator());
	mesh.Recompute();
	return mesh;
}

bool
Differs(const Vertex2& a, const Vertex2& b)
{
	// One differing axis is enough. A NaN difference compares false, so it does not count as a
	// change by itself.
	return fabsf(a.x - b.x) >= kEpsilon || fabsf(a.y - b.y) >= kEpsilon;
}

float
NumberAt(lua_State* L, int index)
{
	return lua_type(L, index) == LUA_TNUMBER ? (float)lua_tonumber(L, index) : 0.0f;
}

// Appends the pairs of the flat array at index; with skipInvalid, pairs
// holding a non-number are left out, otherwise non-numbers read as 0.
void
ReadPairs(lua_State* L, int index, Tesselator::VertexArray& out, bool skipInvalid)
{
	// An odd trailing number is dropped: 7 entries give 3 pairs. The index must be absolute,
	// because the values pushed below would shift a relative one.
	int pairs = (int)lua_objlen(L, index) / 2;
	for (int k = 0; k < pairs; k++)
	{
		lua_rawgeti(L, index, 2 * k + 1);
		lua_rawgeti(L, index, 2 * k + 2);
		bool valid = lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TNUMBER;
		if (valid || !skipInvalid)
		{
			out.Append(Vertex2{ NumberAt(L, -2), NumberAt(L, -1) });
		}
		lua_pop(L, 2);
	}
}

// Centres the points on their bounds and returns the centre (0, 0 for none).
Vertex2
CenterPoints(Tesselator::VertexArray& points)
{
	// For corners (0, 0), (100, 0) and (100, 50) the centre is (50, 25), and the points become
	// (-50, -25), (50, -25) and (50, 25).
	Rect bounds;
	for (int k = 0; k < points.Length(); k++)
	{
		bounds.Union(points[k]);
	}
	Vertex2 offset = bounds.NotEmpty() ? bounds.GetCenter() : kVertex2Zero;
	for (int k = 0; k < points.Length(); k++)
	{
		points[k].x -= offset.x;
		points[k].y -= offset.y;
	}
	return offset;
}

// The table field pushed when it is a table whose pair count is count;
// otherwise nothing is pushed. Tells whether the field was a table.
bool
PushMatchingPairs(lua_State* L, int index, const char* field, int count, bool& matches)
{
	lua_getfield(L, index, field);
	bool isTable = lua_istable(L, -1);
	// On a match the table stays on the stack and the caller must pop it.
	matches = isTable && (int)lua_objlen(L, -1) / 2 == count;
	if (!matches)
	{
		lua_pop(L, 1);
	}
	return isTable;
}

int
IndexBase(lua_State* L, int index)
{
	lua_getfield(L, index, "zeroBasedIndices");
	// Only a boolean true selects zero-based indices; a missing field or another type keeps Lua's
	// base of 1, where index 1 is stored as 0.
	bool zeroBased = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
	lua_pop(L, 1);
	return zeroBased ? 0 : 1;
}

// Positions are given and read in the game's coordinates: stored relative to
// the offset.
int
setVertex(lua_State* L)
{
	ShapePath* path = MeshPath(L);
	if (!path)
	{
		return 0;
	}
	int index = (int)luaL_checkinteger(L, 2);
	float x = (float)luaL_checknumber(L, 3);
	float y = (float)luaL_checknumber(L, 4);
	TesselatorMesh& mesh = MeshOf(*path);
	Tesselator::VertexArray& vertices = mesh.GetVertices();
	// A bad index raises a Lua error here, while getVertex warns and returns nothing.
	luaL_argcheck(L, index >= 1 && index <= vertices.Length(), 2, "index is out of bounds");
	const Vertex2& offset = mesh.GetVertexOffset();
	// With an offset of (50, 25), setting (60, 25) stores (10, 0), and getVertex gives (60, 25)
	// back. The offset is left alone, so the other vertices keep their coordinates even if the
	// mesh is no longer centred.
	Vertex2 p = { x - offset.x, y - offset.y };
	if (!Differs(p, vertices[index - 1]))
	{
		return 0;
	}
	vertices[index - 1] = p;
	mesh.InvalidateBounds();
	ShapeAdapter::Invalidate(*path, kVertexPathFlags, kVertexObjectFlags);
	return 0;
}

int
getVertex(lua_State* L)
{
	ShapePath* path = MeshPath(L);
	if (!path)
	{
		return 0;
	}
	int index = (int)luaL_checkinteger(L, 2);
	TesselatorMesh& mesh = MeshOf(*path);
	const Tesselator::VertexArray& vertices = mesh.GetVertices();
	if (index < 1 || index > vertices.Length())
	{
		OrvaneLuaWarning(L, "mesh:getVertex() index is out of bounds");
		return 0;
	}
	const Vertex2& offset = mesh.GetVertexOffset();
	lua_pushnumber(L, vertices[index - 1].x + offset.x);
	lua_pushnumber(L, vertices[index - 1].y + offset.y);
	return 2;
}

int
setUV(lua_State* L)
{
	ShapePath* path = MeshPath(L);
	if (!path)
	{
		return 0;
	}
	int index = (int)luaL_checkinteger(L, 2);
	float u = (float)luaL_checknumber(L, 3);
	float v = (float)luaL_checknumber(L, 4);
	Tesselator::VertexArray& uvs = MeshOf(*path).GetTextureCoordinates();
	luaL_argcheck(L, index >= 1 && index <= uvs.Length(), 2, "index is out of bounds");
	Vertex2 p = { u, v };
	if (!Differs(p, uvs[index - 1]))
	{
		return 0;
	}
	uvs[index - 1] = p;
	// Positions are untouched, so neither the mesh bounds nor the stage bounds need invalidating.
	ShapeAdapter::Invalidate(*path, ClosedPath::kFillTexCoordGeneration, DisplayObject::kGeometryFlag);
	return 0;
}

// The same warning text as getVertex.
int
getUV(lua_State* L)
{
	ShapePath* path = MeshPath(L);
	if (!path)
	{
		return 0;
	}
	int index = (int)luaL_checkinteger(L, 2);
	const Tesselator::VertexArray& uvs = MeshOf(*path).GetTextureCoordinates();
	if (index < 1 || index > uvs.Length())
	{
		OrvaneLuaWarning(L, "mesh:getVertex() index is out of bounds");
		return 0;
	}
	lua_pushnumber(L, uvs[index - 1].x);
	lua_pushnumber(L, uvs[index - 1].y);
	return 2;
}

int
getVertexOffset(lua_State* L)
{
	ShapePath* path = MeshPath(L);
	if (!path)
	{
		return 0;
	}
	const Vertex2& offset = MeshOf(*path).GetVertexOffset();
	lua_pushnumber(L, offset.x);
	lua_pushnumber(L, offset.y);
	return 2;
}

// Replaces the indices when the table has as many; true when one changed.
bool
UpdateIndices(lua_State* L, int index, int base, TesselatorMesh& mesh, bool& mismatch)
{
	TesselatorShape::IndexArray& indices = mesh.GetIndices();
	int count = (int)lua_objlen(L, index);
	mismatch = count != indices.Length();
	if (mismatch)
	{
		return false;
	}
	bool changed = false;
	for (int k = 0; k < count; k++)
	{
		lua_rawgeti(L, index, k + 1);
		uint16_t value = (uint16_t)(lua_tointeger(L, -1) - base);
		lua_pop(L, 1);
		// The comparison must come before the store below, which overwrites the old value.
		changed = changed || value != indices[k];
		indices[k] = value;
	}
	return changed;
}

// Each part applies only when its table matches the mesh's counts; a
// mismatch is reported and skipped. Changed indices end the call.
int
update(lua_State* L)
{
	ShapePath* path = MeshPath(L);
	if (!path || !lua_istable(L, 2))
	{
		return 0;
	}
	TesselatorMesh& mesh = MeshOf(*path);
	uint16_t pathFlags = 0;
	uint16_t objectFlags = 0;

	bool matches = false;
	// The call runs first and sets matches, so the second operand sees its result. A missing or
	// non-table field gives no warning.
	if (PushMatchingPairs(L, 2, "vertices", mesh.GetVertices().Length(), matches) && !matches)
	{
		OrvaneLuaWarning(L, "Vertices not updated: the amount of vertices in the mesh is not equal to the amount of vertices in the table");
	}
	if (matches)
	{
		Tesselator::VertexArray& vertices = mesh.GetVertices();
		vertices.Empty();
		// Non-numbers are read as 0 instead of being skipped, so the vertex count stays the same
		// and existing indices still refer to valid positions.
		ReadPairs(L, lua_gettop(L), vertices, false);
		lua_pop(L, 1);
		// The new points are centred afresh, so the offset changes with them, unlike in setVertex.
		mesh.SetVertexOffset(CenterPoints(vertices));
		mesh.InvalidateBounds();
		pathFlags |= kVertexPathFlags;
		objectFlags |= kVertexObjectFlags;
	}

	// matches is overwritten here, so the vertex result does not carry over to this part.
	if (PushMatchingPairs(L, 2, "uvs", mesh.GetTextureCoordinates().Length(), matches) && !matches)
	{
		OrvaneLuaWarning(L, "UVS not updated: the amount of UVS in the mesh is not equal to the amount of UVS in the table");
	}
	if (matches)
	{
		Tesselator::VertexArray& uvs = mesh.GetTextureCoordinates();
		uvs.Empty();
		ReadPairs(L, lua_gettop(L), uvs, false);
		lua_pop(L, 1);
		pathFlags |= ClosedPath::kFillTexCoordGeneration;
		objectFlags |= DisplayObject::kGeometryFlag;
	}

	lua_getfield(L, 2, "indices");
	if (lua_istable(L, -1))
	{
		bool mismatch = false;
		bool changed = UpdateIndices(L, lua_gettop(L), IndexBase(L, 2), mesh, mismatch);
		lua_pop(L, 1);
		if (mismatch)
		{
			OrvaneLuaWarning(L, "Indices not updated: the amount of Indices in the mesh is not equal to the amount of UVS in the table");
		}
		if (changed)
		{
			mesh.InvalidateBounds();
			// The path flags collected from vertices and uvs go along with the index flag.
			// kVertexObjectFlags already includes every object flag those parts could have set.
			ShapeAdapter::Invalidate(*path, pathFlags | ClosedPath::kFillIndexGeneration, kVertexObjectFlags);
			return 0;
		}
	}
	else
	{
		lua_pop(L, 1);
	}

	// Reached when no index changed; zero flags mean that nothing was replaced and the observer is
	// left alone.
	if (pathFlags)
	{
		ShapeAdapter::Invalidate(*path, pathFlags, objectFlags);
	}
	return 0;
}

enum Key
{
	// Key, kKeys and kFunctions share one order, because the position found in the key hash picks
	// the function.
	kSetVertex = 0,
	kGetVertex,
	kSetUV,
	kGetUV,
	kGetVertexOffset,
	kUpdate,

	kNumKeys
};

const char* const kKeys[kNumKeys] = {
	"setVertex", "getVertex", "setUV", "getUV", "getVertexOffset", "update"
};

const lua_CFunction kFunctions[kNumKeys] = {
	setVertex, getVertex, setUV, getUV, getVertexOffset, update
};

} // namespace

const ShapeAdapterMesh&
ShapeAdapterMesh::Constant()
{
	static const ShapeAdapterMesh sAdapter;
	return sAdapter;
}

ShapeAdapterMesh::ShapeAdapterMesh() :
	ShapeAdapter(kMesh)
{
}

const StringHash&
ShapeAdapterMesh::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	return HashFor(L, kKeys, kNumKeys, sHash);
}

int
ShapeAdapterMesh::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	int index = (GetPath(sender) && key) ? GetHash(L).Lookup(key) : -1;
	if (index < 0)
	{
		return ShapeAdapter::ValueForKey(sender, L, key);
	}
	// The function is not bound to this path; it finds its mesh from argument 1, as in
	// path:getVertex(1).
	Lua::PushCachedCFunction(L, kFunctions[index]);
	return 1;
}

// The functions cannot be replaced.
bool
ShapeAdapterMesh::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	if (GetPath(sender) && key && GetHash(L).Lookup(key) >= 0)
	{
		// Reports the key as handled, so the assignment is ignored without reaching the base.
		return true;
	}
	return ShapeAdapter::SetValueForKey(sender, L, key, valueIndex);
}

int
ShapeAdapterMesh::GetMeshMode(lua_State* L, int index)
{
	static const struct
	{
			const char* name;
			int mode;
	} kModes[] = {
		{ "triangles", Tesselator::kTriangles },
		{ "strip", Tesselator::kTriangleStrip },
		{ "fan", Tesselator::kTriangleFan },
		{ "indexed", Tesselator::kIndexedTriangles },
		{ "lines", Tesselator::kLines },
		{ "lineLoop", Tesselator::kLineLoop },
	};
	if (!lua_istable(L, index))
	{
		return Tesselator::kTriangles;
	}
	lua_getfield(L, index, "mode");
	// A mode that is not a string becomes "", which matches no entry and leaves the default of
	// triangles. The field is popped after the loop because name points into the Lua string.
	const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
	int mode = Tesselator::kTriangles;
	for (const auto& entry : kModes)
	{
		if (0 == strcmp(name, entry.name))
		{
			mode = entry.mode;
		}
	}
	lua_pop(L, 1);
	return mode;
}

bool
ShapeAdapterMesh::InitializeMesh(lua_State* L, int index, TesselatorMesh& mesh)
{
	if (!lua_istable(L, index))
	{
		return false;
	}
	// The pushes below would shift a relative index, so it is made absolute first.
	index = Lua::Normalize(L, index);
	Tesselator::VertexArray& vertices = mesh.GetVertices();
	lua_getfield(L, index, "vertices");
	if (lua_istable(L, -1))
	{
		// Pairs are appended, so the mesh should start out empty. Here invalid pairs are skipped,
		// and the minimum of 3 applies to those that remain.
		ReadPairs(L, lua_gettop(L), vertices, true);
	}
	lua_pop(L, 1);
	mesh.SetVertexOffset(CenterPoints(vertices));
	if (vertices.Length() < 3)
	{
		OrvaneLuaError(L, "display.newMesh() at least 3 pairs of (x;y) coordinates must be provided in 'vertices' parameter");
		return false;
	}

	bool matches = false;
	// The uvs table is compared with the vertices kept, not with the table given: 4 pairs with one
	// invalid leave 3 vertices, so 3 uv pairs are needed. A mismatch is passed over without a
	// warning.
	PushMatchingPairs(L, index, "uvs", vertices.Length(), matches);
	if (matches)
	{
		ReadPairs(L, lua_gettop(L), mesh.GetTextureCoordinates(), true);
		lua_pop(L, 1);
	}

	int base = IndexBase(L, index);
	lua_getfield(L, index, "indices");
	if (lua_istable(L, -1))
	{
		int count = (int)lua_objlen(L, -1);
		for (int k = 1; k <= count; k++)
		{
			lua_rawgeti(L, -1, k);
			// Entries that are not numbers are left out, so later indices move up.
			if (lua_type(L, -1) == LUA_TNUMBER)
			{
				mesh.GetIndices().Append((uint16_t)(lua_tointeger(L, -1) - base));
			}
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);
	// The bounds are invalidated and the mesh recomputed after its arrays are filled, so that both
	// work from the final contents.
	mesh.InvalidateBounds();
	mesh.Recompute();
	return true;
}

} // namespace Kav
