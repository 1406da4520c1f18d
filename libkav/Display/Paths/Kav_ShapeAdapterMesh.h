#ifndef Kav_ShapeAdapterMesh_H
#define Kav_ShapeAdapterMesh_H

#include "Kav_ShapeAdapter.h"

namespace Kav
{

class TesselatorMesh;

// A mesh's path: functions, called with the colon syntax, that read and
// change single vertices and texture coordinates or replace them all. Also
// reads the options of display.newMesh into a mesh tesselator.
class ShapeAdapterMesh : public ShapeAdapter
{
	public:
		static const ShapeAdapterMesh& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	public:
		// The geometry mode named by the options' mode; triangles by default.
		static int GetMeshMode(lua_State* L, int index);
		// Reads vertices (centred on their bounds), uvs, indices and
		// zeroBasedIndices of the options at index; false, with the error
		// logged, when the mesh is unusable.
		static bool InitializeMesh(lua_State* L, int index, TesselatorMesh& mesh);

	private:
		ShapeAdapterMesh();
};

} // namespace Kav

#endif
