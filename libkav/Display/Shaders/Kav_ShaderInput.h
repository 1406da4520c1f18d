#ifndef Kav_ShaderInput_H
#define Kav_ShaderInput_H

#include "Kav_Shader.h"

#include <string>

namespace Kav
{

// A graph's paint input, "paint1" or "paint2": it stands for the paint's
// first or second fill texture and renders nothing itself.
class ShaderInput : public Shader
{
	public:
		ShaderInput(Kav_Allocator* allocator, int index, const std::string& name);

	public:
		virtual Shader* Clone(Kav_Allocator* allocator) const;
		virtual void Prepare(RenderData& data, int width, int height, ShaderResource::ProgramMode mode) {}
		virtual void Log(std::string prefix, bool last) const;
		virtual void PrepareOffscreen(const TextureInfo& info, const RenderData& data);
		virtual Texture* GetOffscreenTexture() const { return fTexture; }
		virtual void RenderToTexture(Renderer& renderer, Geometry& geometry) const {}
		virtual void CreateOffscreenTarget(const TextureInfo& info) {}
		virtual bool HasStampedInputs() const;

	public:
		const std::string& GetName() const { return fName; }

	private:
		int fIndex;
		std::string fName;
		Texture* fTexture;
};

} // namespace Kav

#endif
