#ifndef Kav_Shader_H
#define Kav_Shader_H

#include "Kav_Allocator.h"
#include "Kav_OffscreenResult.h"
#include "Kav_ShaderName.h"
#include "Kav_ShaderResource.h"
#include "Kav_SharedPtr.h"

#include <stdint.h>
#include <string>
#include <vector>

struct lua_State;

namespace Kav
{

class Geometry;
class OffscreenPassBatch;
class Paint;
class Renderer;
class ShaderData;
struct OffscreenSlot;
struct RenderData;

// What a paint draws through: an effect's shared resource paired with this
// instance's parameter block and the paint that owns it. Nodes of
// multi-pass effects also keep their result offscreen (an OffscreenResult:
// a target of the factory's pool, or a slot of a shared page when the
// graph's output node asks for one) and a draw record of their own.
class Shader
{
	public:
		// What an inner node renders into: the size, format and filter of the
		// paint's texture.
		typedef OffscreenTextureInfo TextureInfo;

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
		// The nodes whose passes RenderToTexture runs, in its order.
		virtual void CollectPasses(std::vector<const Shader*>& passes) const;
		// This node's own pass, without its inputs'; false when the target
		// kept its last result and nothing was drawn. Without restoreTarget
		// the renderer is left on the node's target, for the next pass to
		// switch.
		bool RunPass(Renderer& renderer, Geometry& geometry, bool restoreTarget) const;
		// True when what the node draws changes every frame: its kernel or
		// one of its inputs' runs on time.
		virtual bool IsLive() const;
		// False when an input's pixels are drawn where no stamp follows them
		// (a canvas, a snapshot, video): its passes must stay where it is drawn.
		virtual bool HasStampedInputs() const { return true; }

		// Where the node keeps its result, asked by the output node that draws
		// it on screen: in a slot of a shared page with borderX and borderY
		// texels of the result's edge repeated around it (inPage), else in a
		// target of its own. A node whose result changes every frame, or that
		// finds no room, keeps a target of its own either way. True when the
		// result moved and must be drawn again.
		bool PlaceResult(bool inPage, uint32_t borderX, uint32_t borderY) const;
		// True when the node's result may go to a slot at all: it is kept
		// across frames.
		bool CanKeepResultInSlot() const;
		// The node's slot, or null; x and y are the result's first texel in
		// the page, inside the border.
		const OffscreenSlot* GetResultSlot(uint32_t& x, uint32_t& y) const;
		// The size of the node's result; false before it has a target.
		bool GetResultSize(uint32_t& width, uint32_t& height) const;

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
		OffscreenPassBatch* GetPassBatch() const;
		// Points the record's fill textures at the inputs' current targets.
		virtual void UpdateInputTextures(RenderData& data) const {}

	private:
		// The offscreen pass itself: into the result's target, then back to
		// the renderer's previous target and view.
		void DrawPass(Renderer& renderer, Geometry& geometry, bool restoreTarget) const;
		// True when the result still holds what this frame's pass would draw;
		// remembers what the pass draws from either way.
		bool KeepsLastResult(const Renderer& renderer, const Geometry& geometry) const;
		bool CanKeepResult(const Renderer& renderer) const;
		// Appends to the result's key what the pass reads.
		void AppendResultKey(const Renderer& renderer, const Geometry& geometry, std::vector<uint64_t>& key) const;

	private:
		SharedPtr<ShaderResource> fResource;
		Kav_Allocator* fAllocator;
		ShaderData* fData;
		ShaderName::Category fCategory;
		Paint* fPaint;
		Shader* fRoot;
		RenderData* fRenderData;
		// The draw methods are const: they change nothing the paint, its
		// object or Lua sees. What they do change is the node's result (where
		// its passes draw, and what from) and whether its own record's program
		// is to be set again.
		mutable OffscreenResult fResult;
		mutable bool fOffscreenPrepared;
};

} // namespace Kav

#endif
