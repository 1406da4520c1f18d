#ifndef Kav_ShapePath_H
#define Kav_ShapePath_H

#include "Kav_ClosedPath.h"
#include "Kav_VertexCache.h"

struct lua_State;

namespace Kav
{

class Geometry;
class LuaUserdataProxy;
class MLuaUserdataAdapter;
class Paint;
class TesselatorShape;
class Transform;

// A closed path over a shape tesselator: fill and stroke outlines cached in
// local space, written into their geometries in content coordinates.
class ShapePath : public ClosedPath
{
	public:
		// Writes a cache into a geometry in place of UpdateGeometry.
		class MGeometryWriter
		{
			public:
				virtual void WriteGeometry(Geometry& geometry, const VertexCache& cache, const Matrix& matrix, uint32_t writeFlags) = 0;

			protected:
				~MGeometryWriter() {}
		};

	public:
		static ShapePath* NewCircle(Kav_Allocator* allocator, float radius);
		static ShapePath* NewRoundedRect(Kav_Allocator* allocator, float width, float height, float radius);
		// An empty polygon: the owner fills and centres its contour.
		static ShapePath* NewPolygon(Kav_Allocator* allocator);
		// An empty mesh of a geometry mode: the owner fills its arrays.
		static ShapePath* NewMesh(Kav_Allocator* allocator, int mode);

	public:
		// Takes ownership of the tesselator.
		ShapePath(Kav_Allocator* allocator, TesselatorShape* tesselator);
		virtual ~ShapePath();

	public:
		virtual void Update(RenderData& fillData, const Matrix& contentMatrix) override;
		virtual void UpdateResources(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual bool SetSelfBounds(float width, float height) override;

	public:
		TesselatorShape& GetTesselator() const { return *fTesselator; }

		// The Lua adapter of the path's kind; null for kinds without one.
		const MLuaUserdataAdapter* GetAdapter() const;
		// Pushes the path's userdata (object.path), made on first use; nil
		// without an adapter.
		void PushProxy(lua_State* L);
		// Lua collected the userdata: a later push makes a new one.
		void ClearProxy()
		{
			if (fRare)
			{
				fRare->fProxy = nullptr;
				fRare->fProxyState = nullptr;
			}
		}

		// The fill's texture coordinates as the fill paint's texture transform
		// makes them, into out; paint and path flags stay as they are.
		void GetTextureVertices(Array<Vertex2>& out) const;
		// The bounds of the points; empty for none.
		static Rect GetTextureExtents(const Array<Vertex2>& vertices);

		// The allocated vertex counts, or the tesselator's before any geometry.
		int GetFillVertexCount() const;
		int GetStrokeVertexCount() const;
		// Per-vertex colours (0-based); the first use gives every vertex white.
		// True when the colour changed; an index outside the outline changes nothing.
		bool SetFillVertexColor(int index, uint32_t color);
		bool SetStrokeVertexColor(int index, uint32_t color);

	protected:
		// Hands the tesselator to a path that frees it itself; the path
		// forgets it.
		TesselatorShape* TakeTesselator();
		// Whether the fill's local vertices are kept between updates. A path
		// whose tesselator makes them cheaply (a rectangle's four corners)
		// makes them again for each write instead of holding them.
		virtual bool KeepsFillVertices() const { return true; }
		// What writes the caches into the geometries in place of
		// UpdateGeometry; null for the plain write.
		virtual MGeometryWriter* GetGeometryWriter() { return nullptr; }
		void UpdateFill(RenderData& fillData, const Matrix& contentMatrix);
		void UpdateStroke(const Matrix& contentMatrix);
		// Texture notices of the paints: their texture coordinates changed.
		void ReadPaintTextureNotices();

	private:
		static void GetFillTextureTransform(const Paint& paint, Transform& transform);
		void UpdateFillTexture(Array<Vertex2>& out, Paint& paint, bool force);
		void WriteGeometry(Geometry& geometry, const VertexCache& cache, const Matrix& matrix,
			uint32_t writeFlags, const Array<uint16_t>* indices);
		// Made with the stroke's cache when a stroke or its vertex colours
		// first need it: most shapes (every image) never have a stroke.
		Geometry& StrokeGeometry();
		VertexCache& FillCache();

	private:
		// What few paths use, in one block made on first need: an image's
		// path never makes it.
		struct RareFields
		{
				// Both null until StrokeGeometry makes them.
				Geometry* fStrokeGeometry = nullptr;
				VertexCache* fStrokeCache = nullptr;
				// Only indexed meshes have indices: null until they are first made.
				Array<uint16_t>* fFillIndices = nullptr;
				// Null until FillCache makes it: a rectangle holds neither its
				// fill's vertices nor, without vertex colours, their colours.
				VertexCache* fFillCache = nullptr;
				LuaUserdataProxy* fProxy = nullptr;
				// The main thread of the state that owns the userdata; it
				// outlives fProxy, which its closing clears.
				lua_State* fProxyState = nullptr;
		};

		RareFields& Rare();
		Array<uint16_t>* FillIndices() const { return fRare ? fRare->fFillIndices : nullptr; }
		Geometry* StrokeGeometryIfMade() const { return fRare ? fRare->fStrokeGeometry : nullptr; }

	private:
		Geometry* fFillGeometry;
		TesselatorShape* fTesselator;
		RareFields* fRare;
};

} // namespace Kav

#endif
