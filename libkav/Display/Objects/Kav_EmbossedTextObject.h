#ifndef Kav_EmbossedTextObject_H
#define Kav_EmbossedTextObject_H

#include "Kav_TextObject.h"

#include <stdint.h>

namespace Kav
{

class Geometry;
class Uniform;

// Text with a light highlight one screen pixel right and down and a dark
// shadow one pixel left and up, drawn behind it. The copies follow the fill
// colour until a colour is set explicitly; each is masked by the text moved
// with it.
class EmbossedTextObject : public TextObject
{
	public:
		EmbossedTextObject(Display& display, const char* text, PlatformFont* font,
			const char* alignment, float width, float height);
		virtual ~EmbossedTextObject();

	public:
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;

	public:
		// Packed RGBA, r in the lowest byte.
		void SetHighlightColor(uint32_t rgba);
		void SetShadowColor(uint32_t rgba);
		void UseDefaultHighlightColor();
		void UseDefaultShadowColor();

	private:
		Geometry* NewCopy(const Geometry& fill, float dx, float dy, uint32_t rgba) const;
		void ReplaceCopy(Geometry*& slot, Geometry* copy);
		// The text mask's matrix for a copy moved by (dx, dy) content units.
		void UpdateCopyMask(Uniform& uniform, float dx, float dy) const;
		void DrawCopy(Renderer& renderer, Geometry* geometry, Uniform* mask) const;

	private:
		Geometry* fHighlightGeometry;
		Geometry* fShadowGeometry;
		Uniform* fHighlightMask;
		Uniform* fShadowMask;
		uint32_t fHighlightColor;
		uint32_t fShadowColor;
		bool fHighlightIsDefault;
		bool fShadowIsDefault;
};

} // namespace Kav

#endif
