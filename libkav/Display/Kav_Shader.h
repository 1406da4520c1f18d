#ifndef Kav_Shader_H
#define Kav_Shader_H

#include "Kav_Allocator.h"
#include "Kav_ShaderName.h"
#include "Kav_ShaderResource.h"
#include "Kav_SharedPtr.h"

namespace Kav
{

class Paint;
class Renderer;
class ShaderData;
struct RenderData;

// What a paint draws through: an effect's shared resource paired with this
// instance's parameter block and the paint that owns it.
class Shader
{
	public:
		// Takes ownership of data (may be null) and becomes its owner unless it
		// already has one.
		Shader(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data);
		virtual ~Shader();

		Shader(const Shader&) = delete;
		Shader& operator=(const Shader&) = delete;

	public:
		// A shader of the same class sharing the resource, with a copy of the
		// parameter block and no paint.
		virtual Shader* Clone(Kav_Allocator* allocator) const;
		// Called whenever the drawing object's paint or effect changed; width
		// and height are its size in content units.
		virtual void Prepare(RenderData& data, int width, int height, ShaderResource::ProgramMode mode);
		// Called each frame the object is drawn.
		virtual void Draw(Renderer& renderer, const RenderData& data) const;
		virtual bool UsesUniforms() const;

	public:
		const SharedPtr<ShaderResource>& GetResource() const { return fResource; }
		ShaderData* GetData() const { return fData; }
		ShaderName::Category GetCategory() const { return fCategory; }

		// Set by the paint that takes the shader as its effect; not owned.
		Paint* GetPaint() const { return fPaint; }
		void SetPaint(Paint* paint) { fPaint = paint; }

	private:
		SharedPtr<ShaderResource> fResource;
		ShaderData* fData;
		ShaderName::Category fCategory;
		Paint* fPaint;
};

} // namespace Kav

#endif
