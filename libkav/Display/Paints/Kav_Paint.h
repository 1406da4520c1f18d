#ifndef Kav_Paint_H
#define Kav_Paint_H

#include "Kav_Allocator.h"
#include "Kav_Array.h"
#include "Kav_SharedPtr.h"
#include "Kav_SmallBlockCache.h"
#include "Kav_Vertex2.h"

#include "Kav_BlendMode.h"
#include "Kav_Geometry.h"
#include "Kav_RenderTypes.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class LuaUserdataProxy;
class MLuaUserdataAdapter;
class MPaintObserver;
class Shader;
class ShaderFactory;
class Texture;
class TextureResource;
class Transform;
struct RenderData;

// What fills or strokes a display object. The plain paint is the colour
// paint; the textured kinds derive from it. A paint owns its effect, carries
// the blend state, names the fill texture, writes vertex colours, and never
// dirties its object directly: it records a dirty kind and tells the
// observer the display flag that kind maps to.
class Paint
{
	public:
		enum Type
		{
			kColor = 0,
			kBitmap,
			kImageSheet,
			kGradient,
			kComposite,
			kCamera,

			kNumTypes
		};

		// The paint's own dirty bits; the same numbers are the kinds given to
		// Invalidate.
		enum DirtyFlag
		{
			kBlendFlag = 0x02,
			kUserDataFlag = 0x04,
			kUniformsFlag = 0x08,
			kTextureTransformFlag = 0x10
		};

	public:
		// Callers pass the texture factory's default texture.
		static Paint* NewColor(Kav_Allocator* allocator, const SharedPtr<TextureResource>& texture, Color color);
		static Paint* NewColorFromBytes(Kav_Allocator* allocator, const SharedPtr<TextureResource>& texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

		// A white paint over the texture; subclasses set their type.
		explicit Paint(const SharedPtr<TextureResource>& texture);
		virtual ~Paint();

		Paint(const Paint&) = delete;
		Paint& operator=(const Paint&) = delete;

		// Made and dropped with the objects they fill.
		static void* operator new(size_t size) { return SmallBlockCache::CheckedAllocate(size); }
		static void operator delete(void* block) { SmallBlockCache::Free(block); }

	public:
		// Writes blend state and effect uniforms when their dirty bits ask for
		// it, and the fill texture always.
		virtual void UpdatePaint(RenderData& data);
		virtual Texture* GetTexture() const;
		const SharedPtr<TextureResource>& GetTextureResource() const { return fTexture; }
		// This paint when it is of the type (or answers for it), else null.
		virtual Paint* AsPaint(Type type);
		virtual void GetTextureTransform(Transform& transform) const;
		virtual void UpdateTextureCoordinates(Array<Vertex2>& coordinates) const;
		// The adapter of the paint's Lua userdata.
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const;

	public:
		Color GetColor() const { return fColor; }
		void SetColor(Color color);
		// True when either is null or their colours differ.
		static bool ColorDiffers(const Paint* a, const Paint* b);

		RenderTypes::_BlendType GetBlend() const;
		void SetBlend(RenderTypes::_BlendType type);
		const BlendMode& GetBlendMode() const { return fBlendMode; }
		void SetBlendMode(const BlendMode& mode);
		RenderTypes::_BlendEquation GetBlendEquation() const;
		void SetBlendEquation(RenderTypes::_BlendEquation equation);
		bool IsPremultiplied() const { return fPremultiplied; }

		// Takes ownership; the previous effect is deleted.
		void SetEffect(Shader* effect);
		Shader* GetEffect() const { return fRare ? fRare->fEffect : nullptr; }
		// The effect, else the factory's default textured or colour shader.
		Shader* GetShader(ShaderFactory& factory) const;

		Type GetType() const { return static_cast<Type>(fType); }
		bool IsTextured() const;

		void Invalidate(uint8_t kind);
		bool IsDirty(uint8_t kind) const { return (fDirtyFlags & kind) != 0; }
		void SetValid(uint8_t kind) { fDirtyFlags &= ~kind; }

		MPaintObserver* GetObserver() const { return fObserver; }
		void SetObserver(MPaintObserver* observer) { fObserver = observer; }

		// Writes the colour times the object's alpha (premultiplied when the
		// paint is) and, when due, the effect's vertex values into every used
		// vertex; returns the vertex count.
		unsigned int UpdateColor(Geometry& geometry, uint8_t objectAlpha);

		// Pushes the effect's Lua view and returns 1; 0 (nothing pushed) when
		// there is no effect or it has no view.
		int PushEffectProxy(lua_State* L);

		// Pushes the paint's userdata, made on first use.
		void PushProxy(lua_State* L);
		// Lua collected the userdata: a later push makes a new one.
		void ClearProxy();

	protected:
		// What few paints use: an effect, a moved texture's transform (bitmap
		// paints), the paint's userdata and the main thread of the state that
		// owns it, which outlives the userdata (its closing clears it). Made on
		// first need: an image's paint never is.
		struct RareFields
		{
				Shader* fEffect = nullptr;
				// Null is the identity.
				Transform* fTextureTransform = nullptr;
				LuaUserdataProxy* fUserdata = nullptr;
				lua_State* fState = nullptr;
		};

	protected:
		void SetType(Type type) { fType = static_cast<uint8_t>(type); }
		const RareFields* GetRare() const { return fRare; }
		RareFields& Rare();

	private:
		void InvalidateObserver(uint16_t flags) const;

	private:
		Color fColor;
		BlendMode fBlendMode;
		uint8_t fBlendEquation;
		uint8_t fPremultiplied;
		uint8_t fType;
		uint8_t fDirtyFlags;
		MPaintObserver* fObserver;
		SharedPtr<TextureResource> fTexture;
		RareFields* fRare;
};

} // namespace Kav

#endif
