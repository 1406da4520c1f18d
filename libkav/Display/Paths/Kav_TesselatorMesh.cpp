/*
 * Passes given vertices, texture coordinates and indices through as the fill, and works out a
 * stroke from the mesh's outline. UpdateBounds builds the bounds on demand and spreads texture
 * coordinates over them when their number does not match the vertices. After the arrays are edited
 * InvalidateBounds must be called, or the cached bounds and stroke count stay old. For a stroke,
 * strips and fans are walked by vertex order, while separate and indexed triangles are broken into
 * edges, rid of the shared ones and chained into polylines. TesselatorLine then strokes the
 * outlines, which are linked into one strip.
 */
#include "Kav_TesselatorMesh.h"

#include "Kav_Matrix.h"
#include "Kav_TesselatorLine.h"
#include "Kav_Transform.h"

namespace Kav
{

namespace
{

struct Edge
{
		Vertex2 a;
		Vertex2 b;
};

// Ends are compared by position and in either direction, so two triangles match even when they
// hold separate copies of the vertices.
bool
SameEdge(const Edge& e, const Edge& f)
{
	return (Tesselator::Coincide(e.a, f.a) && Tesselator::Coincide(e.b, f.b))
		|| (Tesselator::Coincide(e.a, f.b) && Tesselator::Coincide(e.b, f.a));
}

void
AppendTriangleEdges(Array<Edge>& edges, const Vertex2& a, const Vertex2& b, const Vertex2& c)
{
	edges.Append(Edge{ a, b });
	edges.Append(Edge{ b, c });
	edges.Append(Edge{ c, a });
}

// An edge shared by two triangles lies inside the mesh.
void
RemoveInteriorEdges(Array<Edge>& edges)
{
	for (int i = 0; i < edges.Length(); i++)
	{
		for (int j = i + 1; j < edges.Length(); j++)
		{
			if (SameEdge(edges[i], edges[j]))
			{
				// j goes first because it is the larger index and removing i would shift it. Two
				// triangles sharing an edge start with 6 edges and keep 4.
				edges.Remove(j, 1);
				edges.Remove(i, 1);
				// The next edge has moved into slot i, so that slot is looked at again.
				i--;
				break;
			}
		}
	}
}

// Appends the far end of an edge that touches the polyline's last point and
// removes that edge.
bool
ContinuePolyline(Array<Edge>& edges, Tesselator::VertexArray& polyline)
{
	Vertex2 last = polyline[polyline.Length() - 1];
	for (int j = 0; j < edges.Length(); j++)
	{
		Edge edge = edges[j];
		if (Tesselator::Coincide(edge.a, last) || Tesselator::Coincide(edge.b, last))
		{
			polyline.Append(Tesselator::Coincide(edge.a, last) ? edge.b : edge.a);
			edges.Remove(j, 1);
			return true;
		}
	}
	return false;
}

} // namespace

TesselatorMesh::TesselatorMesh(Kav_Allocator* allocator, int mode) :
	TesselatorShape(),
	fMode(mode),
	fVertices(allocator),
	fTextureCoordinates(allocator),
	fIndices(allocator),
	fBounds(),
	fBoundsValid(false),
	fStrokeVertexCount(-1),
	fVertexOffset(kVertex2Zero)
{
}

void
TesselatorMesh::InvalidateBounds()
{
	fBoundsValid = false;
	fStrokeVertexCount = -1;
}

void
TesselatorMesh::UpdateBounds()
{
	if (fBoundsValid)
	{
		return;
	}
	int count = fVertices.Length();
	fBounds.SetEmpty();
	for (int i = 0; i < count; i++)
	{
		fBounds.Union(fVertices[i]);
	}
	fBoundsValid = true;
	// One coordinate per vertex is taken as a full set and kept; another count is replaced below.
	if (fTextureCoordinates.Length() == count)
	{
		return;
	}

	float fx = 0.0f, fy = 0.0f;
	if (fBounds.NotEmpty())
	{
		// A flat mesh has no width or height to divide by, so that axis maps to 0.
		fx = IsZero(fBounds.Width()) ? 0.0f : 1.0f / fBounds.Width();
		fy = IsZero(fBounds.Height()) ? 0.0f : 1.0f / fBounds.Height();
	}
	fTextureCoordinates.Empty();
	for (int i = 0; i < count; i++)
	{
		const Vertex2& p = fVertices[i];
		fTextureCoordinates.Append(Vertex2{ (p.x - fBounds.xMin) * fx, (p.y - fBounds.yMin) * fy });
	}
}

void
TesselatorMesh::GenerateFill(VertexArray& out)
{
	UpdateBounds();
	for (int i = 0; i < fVertices.Length(); i++)
	{
		out.Append(fVertices[i]);
	}
}

int
TesselatorMesh::CountValidIndices() const
{
	int vertexCount = fVertices.Length();
	for (int i = 0; i < fIndices.Length(); i++)
	{
		if (fIndices[i] >= vertexCount)
		{
			// Rounds down to whole triangles: a bad index at position 7 leaves 6 usable.
			return i - i % 3;
		}
	}
	return fIndices.Length();
}

void
TesselatorMesh::GenerateFillIndices(IndexArray& indices)
{
	// An index past the vertices would make the draw read out of bounds.
	int count = CountValidIndices();
	for (int i = 0; i < count; i++)
	{
		indices.Append(fIndices[i]);
	}
}

void
TesselatorMesh::GenerateFillTexture(VertexArray& out, const Transform& textureTransform)
{
	UpdateBounds();
	int start = out.Length();
	for (int i = 0; i < fTextureCoordinates.Length(); i++)
	{
		out.Append(fTextureCoordinates[i]);
	}
	if (textureTransform.IsIdentity())
	{
		return;
	}
	Matrix m;
	// Moves the centre (0.5, 0.5) to the origin so that the transform acts about the middle of the
	// texture.
	m.Translate(-0.5f, -0.5f);
	ConcatTextureTransform(m, textureTransform);
	m.Translate(0.5f, 0.5f);
	m.Apply(out.WriteAccess() + start, out.Length() - start);
}

Tesselator::Primitive
TesselatorMesh::GetFillPrimitive() const
{
	return static_cast<Primitive>(fMode);
}

int
TesselatorMesh::GetFillVertexCount()
{
	return fVertices.Length();
}

void
TesselatorMesh::GetSelfBounds(Rect& rect)
{
	UpdateBounds();
	rect = fBounds;
}

void
TesselatorMesh::StrokeOutline(VertexArray& out, const VertexArray& outline, bool closed)
{
	TesselatorLine line(&outline, closed ? TesselatorLine::kClosed : TesselatorLine::kOpen);
	line.SetInnerWidth(fInnerWidth);
	line.SetOuterWidth(fOuterWidth);
	if (out.Length() == 0)
	{
		line.GenerateStroke(out);
		return;
	}
	// Later outlines join the same strip through two degenerate vertices.
	VertexArray scratch(out.Allocator());
	line.GenerateStroke(scratch);
	if (scratch.Length() == 0)
	{
		return;
	}
	// Repeating the last vertex and the next outline's first makes the linking triangles zero in
	// area, so nothing is drawn between the outlines.
	Vertex2 last = out[out.Length() - 1];
	out.Append(last);
	out.Append(scratch[0]);
	for (int i = 0; i < scratch.Length(); i++)
	{
		out.Append(scratch[i]);
	}
}

void
TesselatorMesh::StrokeTriangleEdges(VertexArray& out)
{
	Array<Edge> edges(fVertices.Allocator());
	const Vertex2* v = fVertices.ReadAccess();
	if (fMode == kTriangles)
	{
		for (int i = 0; i + 2 < fVertices.Length(); i += 3)
		{
			AppendTriangleEdges(edges, v[i], v[i + 1], v[i + 2]);
		}
	}
	else
	{
		int count = CountValidIndices();
		for (int i = 0; i + 2 < count; i += 3)
		{
			AppendTriangleEdges(edges, v[fIndices[i]], v[fIndices[i + 1]], v[fIndices[i + 2]]);
		}
	}
	RemoveInteriorEdges(edges);

	while (edges.Length() > 0)
	{
		VertexArray polyline(fVertices.Allocator());
		polyline.Append(edges[0].a);
		polyline.Append(edges[0].b);
		edges.Remove(0, 1);
		while (ContinuePolyline(edges, polyline))
		{
		}
		int last = polyline.Length() - 1;
		// A lone triangle chains to A, B, C, A, so a ring has at least 4 entries before its
		// repeated end is dropped.
		bool closed = polyline.Length() > 3 && Coincide(polyline[0], polyline[last]);
		if (closed)
		{
			polyline.Remove(last, 1);
		}
		StrokeOutline(out, polyline, closed);
	}
}

void
TesselatorMesh::GenerateStroke(VertexArray& out)
{
	int count = fVertices.Length();
	if (count < 3 || IsZero(fInnerWidth) || IsZero(fOuterWidth))
	{
		return;
	}
	switch (fMode)
	{
		case kTriangleStrip:
		{
			// Around the strip: one side up through the odd vertices, the
			// other back down through the even ones.
			VertexArray outline(fVertices.Allocator());
			outline.Append(fVertices[0]);
			for (int i = 1; i < count; i += 2)
			{
				outline.Append(fVertices[i]);
			}
			// Starts at the highest even index, so 6 vertices give the outline 0, 1, 3, 5, 4, 2.
			for (int i = (count - 1) & ~1; i >= 2; i -= 2)
			{
				outline.Append(fVertices[i]);
			}
			StrokeOutline(out, outline, true);
			break;
		}
		case kTriangleFan:
			// A fan's own order, hub then rim, already runs around its edge.
			StrokeOutline(out, fVertices, true);
			break;
		case kTriangles:
		case kIndexedTriangles:
			StrokeTriangleEdges(out);
			break;
		default:
			break;
	}
}

int
TesselatorMesh::GetStrokeVertexCount()
{
	if (fStrokeVertexCount >= 0)
	{
		return fStrokeVertexCount;
	}
	// A copy is stroked at width 1, since this mesh's own widths may be zero and would give no
	// vertices. The result is cached until InvalidateBounds.
	TesselatorMesh counter(fVertices.Allocator(), fMode);
	for (int i = 0; i < fVertices.Length(); i++)
	{
		counter.fVertices.Append(fVertices[i]);
	}
	for (int i = 0; i < fIndices.Length(); i++)
	{
		counter.fIndices.Append(fIndices[i]);
	}
	counter.SetStrokeWidth(1.0f);
	VertexArray scratch(fVertices.Allocator());
	counter.GenerateStroke(scratch);
	fStrokeVertexCount = scratch.Length();
	return fStrokeVertexCount;
}

Tesselator::Type
TesselatorMesh::GetType() const
{
	return kTypeMesh;
}

} // namespace Kav
