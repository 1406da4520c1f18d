#ifndef Kav_RenderData_H
#define Kav_RenderData_H

#include "Kav_BlendMode.h"
#include "Kav_RenderTypes.h"

namespace Kav
{

class Geometry;
class Program;
class Texture;
class Uniform;

// One draw record, filled by its caller and read by Renderer::Insert.
struct RenderData
{
		RenderData();

		// Forgets what came from the paint (program, fill textures, user
		// uniforms); geometry, mask and blend stay.
		void ClearPaint();

		// Writes the record and its used vertices to the log, for debugging.
		void Log(const char* label) const;

		Geometry* fGeometry;
		Program* fProgram;
		Texture* fFillTexture0;
		Texture* fFillTexture1;
		Texture* fMaskTexture;
		// A mat3 from content to mask texture coordinates.
		Uniform* fMaskUniform;
		Uniform* fUserUniform0;
		Uniform* fUserUniform1;
		Uniform* fUserUniform2;
		Uniform* fUserUniform3;
		BlendMode fBlendMode;
		RenderTypes::_BlendEquation fBlendEquation;
};

} // namespace Kav

#endif
