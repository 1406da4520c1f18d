#ifndef Kav_ShaderComposite_H
#define Kav_ShaderComposite_H

#include "Kav_Shader.h"

#include "Kav_RenderData.h"

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace Kav
{

class LuaUserdataProxy;

// The node of an effect. Without inputs, which is every single-pass effect,
// it draws like the base shader. With inputs it renders them offscreen
// first, leaves first, and draws with their textures as fill textures 0
// and 1. A graph root also names every node of its graph for Lua.
//
// An output node whose kernel reads its one input only near its texture
// coordinate, and whose vertex kernel leaves the coordinates alone, has
// that input keep its result in a slot of a shared page, and draws the
// object from the page with the coordinates moved into the slot: the
// objects of such graphs then draw from one texture and join one batch.
class ShaderComposite : public Shader
{
	public:
		typedef std::map<std::string, Shader*> NodeMap;

	public:
		ShaderComposite(Kav_Allocator* allocator, const SharedPtr<ShaderResource>& resource, ShaderData* data);
		virtual ~ShaderComposite();

	public:
		virtual void MarkGraphRoot() { fGraphRoot = true; }
		// Graphs are never cloned: the clone has no inputs and no nodes.
		virtual Shader* Clone(Kav_Allocator* allocator) const;
		virtual void Prepare(RenderData& data, int width, int height, ShaderResource::ProgramMode mode);
		virtual void Draw(Renderer& renderer, const RenderData& data) const;
		virtual void Log(std::string prefix, bool last) const;
		virtual void PrepareOffscreen(const TextureInfo& info, const RenderData& data);
		virtual void RenderToTexture(Renderer& renderer, Geometry& geometry) const;
		virtual void CollectPasses(std::vector<const Shader*>& passes) const;
		virtual bool IsLive() const;
		virtual bool HasStampedInputs() const;
		virtual int PushProxy(lua_State* L);
		virtual void DetachProxy();
		virtual bool HasInputs() const;
		virtual bool IsSame(const Shader* other) const;

	public:
		// On a graph root, index 0 and 1 re-point the graph's "paint1" and
		// "paint2" inputs; elsewhere they set input1 and input2.
		void SetInput(int index, const SharedPtr<Shader>& shader);
		void AddNode(const std::string& name, Shader* shader);
		// Keeps a node of the graph alive for the root's life, also one no
		// other node takes as its input.
		void OwnNode(const SharedPtr<Shader>& node) { fOwnedNodes.push_back(node); }
		Shader* FindNode(const std::string& name) const;
		const NodeMap& GetNodes() const { return fNodes; }
		bool IsGraphRoot() const { return fGraphRoot; }
		// Input 0 or 1 (input1, input2), or null.
		const Shader* GetInput(int index) const { return index == 0 ? fInput1.GetPointer() : (index == 1 ? fInput2.GetPointer() : NULL); }
		// The quad the offscreen passes draw; null before the first prepare.
		Geometry* GetQuad() const { return fQuad; }

	protected:
		virtual void UpdateInputTextures(RenderData& data) const;

	private:
		void UpdateQuad(uint32_t width, uint32_t height);
		// Whether input1's result goes to a page for drawing this record, and
		// the border of its edge the kernel needs around it there.
		bool ChoosePage(const RenderData& data, uint32_t& borderX, uint32_t& borderY) const;
		// Tells input1 where to keep its result (never in a page unless
		// pagesAllowed); true when it moved.
		bool PlaceInputResult(const RenderData& data, bool pagesAllowed) const;
		// The record with its texture coordinates moved into input1's slot,
		// drawn from the page; false when input1 has no slot.
		bool DrawFromPage(Renderer& renderer, const RenderData& data) const;

	private:
		friend class OffscreenPassBatch;
		// The frames the pass batch last noted this root as drawn in and ran
		// its passes in.
		uint32_t fBatchNotedFrame;
		uint32_t fBatchRanFrame;
		LuaUserdataProxy* fProxy;
		lua_State* fProxyState;
		NodeMap fNodes;
		SharedPtr<Shader> fInput1;
		SharedPtr<Shader> fInput2;
		std::vector<SharedPtr<Shader>> fOwnedNodes;
		Geometry* fQuad;
		bool fGraphRoot;
		// The record and geometry drawn from the page, rewritten each frame.
		mutable RenderData fPageData;
		mutable Geometry* fPageGeometry;
};

} // namespace Kav

#endif
