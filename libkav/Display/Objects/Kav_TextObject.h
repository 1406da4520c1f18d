#ifndef Kav_TextObject_H
#define Kav_TextObject_H

#include "Kav_MPlatform.h"
#include "Kav_RectObject.h"
#include "Kav_TextAtlas.h"

#include <string>
#include <vector>

namespace Kav
{

class BitmapMask;
class BitmapPaint;
class Display;
class PlatformFont;
class Uniform;

// A rectangle of the rendered text's size, masked by the text: the platform
// renders the glyphs' coverage into a one-byte bitmap that masks the rect, so
// fills, colours and effects work as for any rect. Changes only drop the
// bitmap; it is rendered again once, at the next transform update or bounds
// query, and the next frame first lays out the changed texts together
// (TextLayoutQueue), which that update then takes.
//
// The bitmap is also copied into a slot of the display's text pages. A text
// whose fill is a plain colour without effect, with no stroke and under no
// mask draws as a quad from its page in the colour, which gives the same
// pixels as the masked rect, so that consecutive texts join one draw.
class TextObject : public RectObject
{
	public:
		// Takes ownership of the font; null means the system font at the
		// standard size.
		TextObject(Display& display, const char* text, PlatformFont* font,
			const char* alignment, float width, float height);
		virtual ~TextObject();

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;

	public:
		// Null counts as the empty text.
		void SetText(const char* text);
		const char* GetText() const { return fText.c_str(); }
		void SetAlignment(const char* alignment);
		const char* GetAlignment() const { return fAlignment.c_str(); }
		// Below 1: the standard size in content units.
		void SetSize(float size);
		float GetSize() const;
		// Takes ownership; null or the current font changes nothing.
		void SetFont(PlatformFont* font);
		const PlatformFont* GetFont() const { return fFont; }
		// The font the bitmap is rendered with, sized in pixels.
		const PlatformFont* GetRenderedFont() const { return fScaledFont ? fScaledFont : fFont; }
		float GetBaselineOffset() const { return fBaselineOffset; }
		Display& GetDisplay() const { return fDisplay; }

		// Renders the text now when its bitmap was dropped.
		void EnsureBitmap();
		// Adds what the dropped bitmap is to be laid out with, when the text
		// keeps a bitmap to lay it out in; the text leaves its queue.
		void AddBitmapUpdate(std::vector<MPlatform::TextBitmapUpdate>& updates);

	protected:
		bool HasBitmap() const { return fHasBitmap; }
		// Null while no text bitmap was rendered.
		const BitmapMask* GetTextMask() const { return fTextMask; }
		// Draws with the text mask mapped by the uniform.
		void PushTextMask(Renderer& renderer, Uniform* uniform) const;

	private:
		float StandardSize() const;
		void DropBitmap();
		void DropScaledFont();
		void UpdateScaledFont();
		// The font and the box in pixels the bitmap is made with (either side
		// may be unset); false without a font.
		bool GetBitmapArguments(const PlatformFont*& font, float& width, float& height);
		const char* GetBitmapText() const { return fText.empty() ? " " : fText.c_str(); }
		void RebuildBitmap();
		void UpdateMaskMatrix();
		// Copies the new bitmap into its page slot, taking another slot
		// when it outgrew its own; without room the text has none.
		void PlaceInPage(BitmapPaint& paint);
		void FreeSlot();
		bool CanDrawFromPage(const Renderer& renderer) const;
		void DrawFromPage(Renderer& renderer) const;

	private:
		Display& fDisplay;
		std::string fText;
		PlatformFont* fFont;
		PlatformFont* fScaledFont;
		float fWidth;
		float fHeight;
		float fBaselineOffset;
		std::string fAlignment;
		BitmapMask* fTextMask;
		Uniform* fTextMaskUniform;
		bool fHasBitmap;
		// The text mask's matrix waits for the next transform update.
		bool fIsMaskMatrixDirty;
		// The platform made no bitmap for the current text, font and size:
		// not asked again until one of them changes.
		bool fBitmapFailed;
		// In the display's text layout queue.
		bool fIsLayoutQueued;
		bool fHasSlot;
		TextAtlas::Slot fSlot;
		// The bitmap's size in pixels, as copied into the slot.
		uint32_t fSlotBitmapWidth;
		uint32_t fSlotBitmapHeight;
		// The quad and record of a draw from the page, rewritten per draw.
		Geometry* fPageGeometry;
		mutable RenderData fPageData;
};

} // namespace Kav

#endif
