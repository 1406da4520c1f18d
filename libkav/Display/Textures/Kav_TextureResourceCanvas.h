#ifndef Kav_TextureResourceCanvas_H
#define Kav_TextureResourceCanvas_H

#include "Kav_TextureResource.h"

#include <stdint.h>

namespace Kav
{

class Display;
class FrameBufferObject;
class GroupObject;

// A texture that Lua draws display objects into: objects wait in the draw
// group until the next render, then move to the cache group, from which a
// "cache" render redraws everything ever drawn. fIsRenderQueued holds from
// Invalidate until the render it asked for. Once Lua has released the canvas
// (fIsReleased) it can draw nothing new, and its objects are deleted as soon
// as no render waits for them: whatever fills them, since an object filled
// with this canvas would otherwise keep it, and itself, alive for ever.
class TextureResourceCanvas : public TextureResource
{
	public:
		// Null when the factory has no display to draw with.
		static TextureResourceCanvas* Create(
			TextureFactory& factory, int pixelWidth, int pixelHeight, bool isMask, float width, float height);

		virtual ~TextureResourceCanvas();

	public:
		virtual void Render(Renderer& renderer) override;
		virtual void ReleaseLuaReferences(lua_State* L) override;
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const override;

	public:
		// Flags are ORed into the pending ones; the canvas renders next frame.
		void Invalidate(bool cache, bool clear);
		// Deletes the objects of both groups. The caller holds a reference to
		// this canvas: an object's paint may hold another one, maybe the last.
		void DeleteObjects();
		void SetClearColor(uint32_t color) { fClearColor = color; }
		uint32_t GetClearColor() const { return fClearColor; }
		GroupObject& GetDrawGroup() const { return *fDrawGroup; }
		GroupObject& GetCacheGroup() const { return *fCacheGroup; }

		int GetPixelWidth() const { return fPixelWidth; }
		int GetPixelHeight() const { return fPixelHeight; }
		float GetWidth() const { return fWidth; }
		void SetWidth(float value) { fWidth = value; }
		float GetHeight() const { return fHeight; }
		void SetHeight(float value) { fHeight = value; }
		float GetAnchorX() const { return fAnchorX; }
		void SetAnchorX(float value) { fAnchorX = value; }
		float GetAnchorY() const { return fAnchorY; }
		void SetAnchorY(float value) { fAnchorY = value; }

	protected:
		TextureResourceCanvas(
			TextureFactory& factory, Display& display, Texture* texture, int pixelWidth, int pixelHeight,
			float width, float height);

	private:
		void DrawGroup(Renderer& renderer, GroupObject& group, bool clear);

	private:
		Display& fDisplay;
		uint8_t fCacheFlag;
		uint8_t fClearFlag;
		bool fIsRenderQueued;
		bool fIsReleased;
		uint32_t fClearColor;
		GroupObject* fCacheGroup;
		GroupObject* fDrawGroup;
		FrameBufferObject* fFrameBuffer;
		int fPixelWidth;
		int fPixelHeight;
		float fWidth;
		float fHeight;
		float fAnchorX;
		float fAnchorY;
};

} // namespace Kav

#endif
