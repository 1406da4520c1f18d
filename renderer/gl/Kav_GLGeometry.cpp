/*
 * Puts a geometry's vertices and indices where GL can draw them: in buffers of its own, or as
 * pointers into client memory. Create picks the path from the geometry's stored-on-GPU flag; after
 * that the GL names held decide it, since Bind, Update and the context queries test whether a
 * vertex array or vertex buffer exists. Both paths describe the same vertex record through
 * SetAttributePointers. Only the client path remembers a batch geometry, whose mask matrices Bind
 * then points at as well.
 */
#include "Kav_GLGeometry.h"

#include "Kav_GL.h"
#include "Kav_BatchGeometry.h"
#include "Kav_GLExtensions.h"
#include "Kav_Geometry.h"
#include "Kav_GeometryPool.h"

#include <stddef.h>

namespace Kav
{

namespace
{

const GLsizei kStride = sizeof(Geometry::Vertex);

enum
{
	// These numbers have to match the locations GLProgram gives its attribute names before
	// linking: 0 to 3 here, then 4 to 6 for the matrix columns.
	kPositionAttribute = 0,
	kTexCoordAttribute,
	kColorScaleAttribute,
	kUserDataAttribute,
	// The per-vertex mask matrix: three columns of two, one location each.
	kMaskMatrixAttribute
};

const GLsizei kMaskMatrixStride = BatchGeometry::kMaskMatrixFloats * sizeof(float);

const char*
Offset(const void* base, size_t offset)
{
	// Byte arithmetic: a null base turns the offset itself into the pointer value, which is how GL
	// takes an offset into a bound buffer.
	return static_cast<const char*>(base) + offset;
}

} // namespace

GLGeometry::GLGeometry() :
	fPositionStart(NULL),
	fTexCoordStart(NULL),
	fColorScaleStart(NULL),
	fUserDataStart(NULL),
	fVertexArray(0),
	fVertexBuffer(0),
	fIndexBuffer(0),
	fVertexCount(0),
	fIndexCount(0),
	fBatchGeometry(NULL)
{
}

// base is the start of the vertex data: a client pointer, or null for offsets
// into the bound buffer.
void
GLGeometry::SetAttributePointers(const void* base)
{
	glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, kStride, Offset(base, offsetof(Geometry::Vertex, x)));
	glVertexAttribPointer(kTexCoordAttribute, 3, GL_FLOAT, GL_FALSE, kStride, Offset(base, offsetof(Geometry::Vertex, u)));
	// Normalised bytes: 255 reaches the shader as 1.0.
	glVertexAttribPointer(kColorScaleAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, Offset(base, offsetof(Geometry::Vertex, rs)));
	glVertexAttribPointer(kUserDataAttribute, 4, GL_FLOAT, GL_FALSE, kStride, Offset(base, offsetof(Geometry::Vertex, ux)));
}

void
GLGeometry::SetClientPointers(Geometry& geometry)
{
	const Geometry::Vertex* vertices = geometry.GetVertexData();
	fPositionStart = vertices ? &vertices->x : NULL;
	fTexCoordStart = vertices ? &vertices->u : NULL;
	fColorScaleStart = vertices ? &vertices->rs : NULL;
	fUserDataStart = vertices ? &vertices->ux : NULL;
	fBatchGeometry = geometry.IsBatchGeometry() ? static_cast<BatchGeometry*>(&geometry) : NULL;
}

bool
GLGeometry::HasMaskMatrices() const
{
	return fBatchGeometry && fBatchGeometry->GetMaskMatrices();
}

void
GLGeometry::MarkDrawn()
{
	if (fBatchGeometry)
	{
		fBatchGeometry->SetDrawnByReplay(true);
		GeometryPool::NotifyDrawn();
	}
}

void
GLGeometry::CreateBuffers(const Geometry& geometry)
{
	GLExtensions::GenVertexArrays(1, &fVertexArray);
	GLExtensions::BindVertexArray(fVertexArray);

	glGenBuffers(1, &fVertexBuffer);
	glBindBuffer(GL_ARRAY_BUFFER, fVertexBuffer);
	// With a vertex array object bound, the enables, the pointers and the index buffer binding
	// below are recorded in it, so Bind has only the object to bind. The mask matrix locations are
	// not enabled here.
	for (GLuint i = kPositionAttribute; i <= kUserDataAttribute; i++)
	{
		glEnableVertexAttribArray(i);
	}
	glBufferData(GL_ARRAY_BUFFER, geometry.GetVerticesAllocated() * kStride, geometry.GetVertexData(), GL_STATIC_DRAW);
	SetAttributePointers(NULL);

	if (geometry.GetIndexData())
	{
		glGenBuffers(1, &fIndexBuffer);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fIndexBuffer);
		glBufferData(GL_ELEMENT_ARRAY_BUFFER, geometry.GetIndicesAllocated() * sizeof(uint16_t), geometry.GetIndexData(), GL_STATIC_DRAW);
	}
	GLExtensions::BindVertexArray(0);

	// The capacity of the buffers: Update compares later contents with it and the uploads clamp to
	// it.
	fVertexCount = geometry.GetVerticesAllocated();
	fIndexCount = geometry.GetIndicesAllocated();
}

void
GLGeometry::DeleteBuffers()
{
	// Zeroing each name makes a second call harmless and sends Bind and Update back to the client
	// path.
	if (fVertexArray)
	{
		GLExtensions::DeleteVertexArrays(1, &fVertexArray);
		fVertexArray = 0;
	}
	if (fVertexBuffer)
	{
		glDeleteBuffers(1, &fVertexBuffer);
		fVertexBuffer = 0;
	}
	if (fIndexBuffer)
	{
		glDeleteBuffers(1, &fIndexBuffer);
		fIndexBuffer = 0;
	}
}

void
GLGeometry::Create(CPUResource* resource)
{
	Geometry* geometry = static_cast<Geometry*>(resource);
	if (!geometry->GetStoredOnGPU())
	{
		Update(resource);
		return;
	}
	CreateBuffers(*geometry);
}

void
GLGeometry::UploadVertices(const Geometry& geometry)
{
	uint32_t count = geometry.GetVerticesAllocated() < fVertexCount ? geometry.GetVerticesAllocated() : fVertexCount;
	glBindBuffer(GL_ARRAY_BUFFER, fVertexBuffer);
	glBufferSubData(GL_ARRAY_BUFFER, 0, count * kStride, geometry.GetVertexData());
	glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void
GLGeometry::UploadIndices(const Geometry& geometry)
{
	uint32_t count = geometry.GetIndicesAllocated() < fIndexCount ? geometry.GetIndicesAllocated() : fIndexCount;
	// The index buffer binding belongs to the vertex array object. Without this unbind, the last
	// line here would take the index buffer away from whichever object was bound.
	GLExtensions::BindVertexArray(0);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fIndexBuffer);
	glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, count * sizeof(uint16_t), geometry.GetIndexData());
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Buffers made for fewer vertices or indices than the geometry now holds are
// made again; smaller contents reuse them.
void
GLGeometry::Update(CPUResource* resource)
{
	Geometry* geometry = static_cast<Geometry*>(resource);
	if (!fVertexArray && !fVertexBuffer)
	{
		SetClientPointers(*geometry);
		return;
	}
	// Buffers made for 100 vertices take 60 in place and keep their capacity of 100, so a return
	// to 100 still fits; 101 makes them again.
	bool outgrown = geometry->GetVerticesAllocated() > fVertexCount || geometry->GetIndicesAllocated() > fIndexCount;
	if (outgrown)
	{
		DeleteBuffers();
		CreateBuffers(*geometry);
	}
	if (!geometry->GetVertexData())
	{
		return;
	}
	UploadVertices(*geometry);
	if (geometry->GetIndexData() && fIndexBuffer)
	{
		UploadIndices(*geometry);
	}
}

bool
GLGeometry::NeedsContextFor(const CPUResource& resource) const
{
	// Existing buffers count whatever the geometry's flag says now, because Update writes to them.
	return fVertexArray || fVertexBuffer || static_cast<const Geometry&>(resource).GetStoredOnGPU();
}

bool
GLGeometry::NeedsContextToDestroy() const
{
	return fVertexArray || fVertexBuffer || fIndexBuffer;
}

void
GLGeometry::Destroy()
{
	DeleteBuffers();
	// Once these are cleared, HasMaskMatrices and MarkDrawn no longer reach the geometry.
	fBatchGeometry = NULL;
	fPositionStart = NULL;
	fTexCoordStart = NULL;
	fColorScaleStart = NULL;
	fUserDataStart = NULL;
}

void
GLGeometry::Bind()
{
	if (fVertexArray)
	{
		GLExtensions::BindVertexArray(fVertexArray);
		return;
	}
	// Binding the default object keeps the pointers set below out of the state recorded for
	// another geometry.
	GLExtensions::BindVertexArray(0);
	// For client geometry this binds buffer 0, without which GL would read the addresses as
	// offsets into a buffer.
	glBindBuffer(GL_ARRAY_BUFFER, fVertexBuffer);
	// The position start serves as the base of the whole record, which needs x to be the first
	// member of Geometry::Vertex.
	SetAttributePointers(fVertexBuffer ? NULL : fPositionStart);
	// Made by the recording of a frame before its replay binds the geometry.
	// The columns' third row is left to GL's default (0): the shader reads
	// only the first two rows of the product.
	if (const float* matrices = fBatchGeometry ? fBatchGeometry->GetMaskMatrices() : NULL)
	{
		for (GLuint column = 0; column < 3; column++)
		{
			// Two floats a column: column 1 starts at float 2 and column 2 at float 4 of each
			// matrix.
			glVertexAttribPointer(kMaskMatrixAttribute + column, 2, GL_FLOAT, GL_FALSE, kMaskMatrixStride, matrices + 2 * column);
		}
	}
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fIndexBuffer);
}

void
GLGeometry::SetMaskMatricesEnabled(bool enabled)
{
	for (GLuint column = 0; column < 3; column++)
	{
		if (enabled)
		{
			glEnableVertexAttribArray(kMaskMatrixAttribute + column);
		}
		else
		{
			glDisableVertexAttribArray(kMaskMatrixAttribute + column);
		}
	}
}

} // namespace Kav
