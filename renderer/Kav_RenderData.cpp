/*
 * Holds the defaults, the paint reset and the debug dump of a draw record. The constructor's state
 * doubles as the renderer's starting point: BeginFrame assigns a fresh record to its
 * previous-state copy and records that blend state. Pointers in the record are borrowed, since
 * nothing here deletes what they name.
 */
#include "Kav_RenderData.h"

#include "Kav_Geometry.h"
#include "Kav_Log.h"

#include <stddef.h>

namespace Kav
{

RenderData::RenderData() :
	fGeometry(NULL),
	fProgram(NULL),
	fFillTexture0(NULL),
	fFillTexture1(NULL),
	fMaskTexture(NULL),
	fMaskUniform(NULL),
	fUserUniform0(NULL),
	fUserUniform1(NULL),
	fUserUniform2(NULL),
	fUserUniform3(NULL),
	fBlendMode(),
	fBlendEquation(RenderTypes::kAddEquation)
{
}

static const char*
ParamName(int32_t param)
{
	// The lookup can return null, which must not reach a %s in Log, so an empty string takes its
	// place.
	const char* name = BlendMode::StringForParam(BlendMode::_Param(param));
	return name ? name : "";
}

void
RenderData::ClearPaint()
{
	// Insert skips a record whose program is null, so a cleared record draws nothing until a new
	// program is set.
	fProgram = nullptr;
	fFillTexture0 = nullptr;
	fFillTexture1 = nullptr;
	fUserUniform0 = nullptr;
	fUserUniform1 = nullptr;
	fUserUniform2 = nullptr;
	fUserUniform3 = nullptr;
}

void
RenderData::Log(const char* label) const
{
	Kav_Log("RenderData(%p) (%s)\n", (const void*)this, label ? label : "");
	Kav_Log("{\n");
	Kav_Log("\tblendColor [src,dst] = [%s,%s]\n", ParamName(fBlendMode.fSrcColor), ParamName(fBlendMode.fDstColor));
	Kav_Log("\tblendAlpha [src,dst] = [%s,%s]\n", ParamName(fBlendMode.fSrcAlpha), ParamName(fBlendMode.fDstAlpha));
	Kav_Log("\tblendEq =   %s\n", RenderTypes::StringForBlendEquation(fBlendEquation));
	Kav_Log("\tprogram = %p\n", (const void*)fProgram);
	Kav_Log("\tfillTex0 = %p\n", (const void*)fFillTexture0);
	Kav_Log("\tfillTex1 = %p\n", (const void*)fFillTexture1);
	Kav_Log("\tmaskTex = %p\n", (const void*)fMaskTexture);
	Kav_Log("\tmaskUniform = %p\n", (const void*)fMaskUniform);
	unsigned int count = fGeometry ? fGeometry->GetVerticesUsed() : 0;
	Kav_Log("\tgeometry: numVertices(%d)\n", (int)count);
	const Geometry::Vertex* vertices = fGeometry ? fGeometry->GetVertexData() : NULL;
	// Null vertex data ends the loop at once, even when the count printed above is not zero.
	for (unsigned int i = 0; vertices && i < count; i++)
	{
		const Geometry::Vertex& v = vertices[i];
		Kav_Log("\t[%d] = {\n", (int)i);
		Kav_Log("\t\t(x,y,z) =       (%g,%g,%g)\n", v.x, v.y, v.z);
		Kav_Log("\t\t(u,v,q) =       (%g,%g,%g)\n", v.u, v.v, v.q);
		Kav_Log("\t\t(rs,gs,bs,as) = (%02x,%02x,%02x,%02x)\n", v.rs, v.gs, v.bs, v.as);
		Kav_Log("\t\t(ux,uy,uz,uw) = (%g,%g,%g,%g)\n", v.ux, v.uy, v.uz, v.uw);
		Kav_Log("\t}\n");
	}
	Kav_Log("}\n");
}

} // namespace Kav
