#ifndef Kav_ShaderProxy_H
#define Kav_ShaderProxy_H

#include "Kav_Shader.h"

namespace Kav
{

// A graph leaf that forwards to another node, in practice a paint input:
// re-pointing it feeds a nested graph from the enclosing graph's node.
class ShaderProxy : public Shader
{
	public:
		explicit ShaderProxy(Kav_Allocator* allocator);

	public:
		virtual void Log(std::string prefix, bool last) const;
		virtual void PrepareOffscreen(const TextureInfo& info, const RenderData& data);
		virtual Texture* GetOffscreenTexture() const;
		virtual void RenderToTexture(Renderer& renderer, Geometry& geometry) const;
		virtual void CreateOffscreenTarget(const TextureInfo& info);
		virtual void CollectPasses(std::vector<const Shader*>& passes) const;
		virtual bool IsLive() const;
		virtual bool HasStampedInputs() const;
		virtual bool HasInputs() const;

	public:
		const SharedPtr<Shader>& GetTarget() const { return fTarget; }
		void SetTarget(const SharedPtr<Shader>& target) { fTarget = target; }

	private:
		SharedPtr<Shader> fTarget;
};

} // namespace Kav

#endif
