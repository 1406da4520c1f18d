#ifndef Kav_Shader_H
#define Kav_Shader_H

#include "Kav_Allocator.h"
#include "Kav_ShaderName.h"
#include "Kav_ShaderResource.h"
#include "Kav_SharedPtr.h"

#include "Kav_Texture.h"

#include <stdint.h>
#include <string>
#include <vector>

struct lua_State;

namespace Kav
{

class FrameBufferObject;
class Geometry;
class Paint;
class Renderer;
class ShaderData;
class TextureVolatile;
struct RenderData;

// What a paint draws through: an effect's shared resource paired with this
// instance's parameter block and the paint that owns it. Nodes of
// multi-pass effects also own an offscreen target and a draw record of
// their own.
class Shader
{
	public:
		// What an inner node renders into: the size, format and filter of the
		// paint's texture.
		struct TextureInfo
		{
				uint32_t fWidth;
				uint32_t fHeight;
				Texture::_Format fFormat;
				Texture::_Filter fFilter;
				Texture::_Wrap fWrap;
		};

	public:
		// Takes ownership of data (may be null) and becomes its owner unless it
		// already has one.
		Shader(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data);
		virtual ~Shader();

		Shader(const Shader&) = delete;
		Shader& operator=(const Shader&) = delete;

	public:
		virtual void MarkGraphRoot() {}
		// A shader of the same class sharing the resource, with a copy of the
		// parameter block and no paint.
		virtual Shader* Clone(Kav_Allocator* allocator) const;
		// Called whenever the drawing object's paint or effect changed; width
		// and height are its size in content units.
		virtual void Prepare(RenderData& data, int width, int height, ShaderResource::ProgramMode mode);
		// Called each frame the object is drawn.
		virtual void Draw(Renderer& renderer, const RenderData& data) const;
		// Debug output of the node tree to standard output.
		virtual void Log(std::string prefix, bool last) const;
		void Log() const { Log(std::string(), false); }
		virtual void SetUserUniforms(RenderData& data) const;

		virtual void PrepareOffscreen(const TextureInfo& info, const RenderData& data);
		virtual Texture* GetOffscreenTexture() const;
		virtual void RenderToTexture(Renderer& renderer, Geometry& geometry) const;
		virtual void CreateOffscreenTarget(const TextureInfo& info);

		// Pushes the Lua view of the parameters and returns 1; 0 (nothing
		// pushed) when there are none.
		virtual int PushProxy(lua_State* L);
		virtual void DetachProxy();
		virtual bool UsesUniforms() const;
		virtual bool HasInputs() const { return false; }
		virtual bool IsSame(const Shader* other) const { return other == this; }

	public:
		const SharedPtr<ShaderResource>& GetResource() const { return fResource; }
		ShaderData* GetData() const { return fData; }
		ShaderName::Category GetCategory() const { return fCategory; }
		Kav_Allocator* GetAllocator() const { return fAllocator; }

		// Set by the paint that takes the shader as its effect; not owned.
		Paint* GetPaint() const { return fPaint; }
		void SetPaint(Paint* paint) { fPaint = paint; }

		// The graph root this node belongs to; not owned.
		Shader* GetRoot() const { return fRoot; }
		void SetRoot(Shader* root) { fRoot = root; }
		// The paint of the first shader up the root chain that has one.
		Paint* FindPaint() const;

	protected:
		// The own record for offscreen passes, made on first need; its program
		// is set again after each offscreen render.
		RenderData& PrepareOwnRenderData();
		RenderData* GetOwnRenderData() const { return fRenderData; }
		const char* GetResourceName() const;

	private:
		// The offscreen pass itself: into the target, then back to the
		// renderer's previous target and view.
		void DrawPass(Renderer& renderer, Geometry& geometry) const;
		// True when the target still holds what this frame's pass would
		// draw; remembers what the pass draws from either way.
		bool KeepsLastResult(const Renderer& renderer, const Geometry& geometry) const;
		bool CanKeepResult(const Renderer& renderer) const;
		void BuildResultKey(const Renderer& renderer, const Geometry& geometry, std::vector<uint64_t>& key) const;

	private:
		SharedPtr<ShaderResource> fResource;
		Kav_Allocator* fAllocator;
		ShaderData* fData;
		ShaderName::Category fCategory;
		Paint* fPaint;
		FrameBufferObject* fFrameBuffer;
		TextureVolatile* fTexture;
		Shader* fRoot;
		RenderData* fRenderData;
		mutable bool fOffscreenPrepared;
		// What the target's pixels were last drawn from (empty: nothing
		// reusable), and the buffer this frame's key is built in.
		mutable std::vector<uint64_t> fResultKey;
		mutable std::vector<uint64_t> fKeyScratch;
};

} // namespace Kav

#endif
