/*
 * Keeps the display's default settings as plain values behind inline getters and setters. The
 * setters store what they are given without a range check, so the caller has to validate filter
 * and wrap codes. A change notifies nobody; code that depends on a value has to read it again.
 */
#ifndef Kav_DisplayDefaults_H
#define Kav_DisplayDefaults_H

#include <stdint.h>

namespace Kav
{

// What display.setDefault edits: the colours, anchors and texture settings
// new objects start with, and the switches the libraries read. Colours are
// packed RGBA, red in the lowest byte.
class DisplayDefaults
{
	public:
		DisplayDefaults();

	public:
		// With red in the lowest byte, 0xff0000ff is opaque red and 0xffff0000 is opaque blue.
		uint32_t GetBackground() const { return fBackground; }
		void SetBackground(uint32_t color) { fBackground = color; }
		uint32_t GetFillColor() const { return fFillColor; }
		void SetFillColor(uint32_t color) { fFillColor = color; }
		uint32_t GetStrokeColor() const { return fStrokeColor; }
		void SetStrokeColor(uint32_t color) { fStrokeColor = color; }
		uint32_t GetLineColor() const { return fLineColor; }
		void SetLineColor(uint32_t color) { fLineColor = color; }

		float GetAnchorX() const { return fAnchorX; }
		// Stored as given, even outside 0 to 1: the clamp switch is not consulted here.
		void SetAnchorX(float value) { fAnchorX = value; }
		float GetAnchorY() const { return fAnchorY; }
		void SetAnchorY(float value) { fAnchorY = value; }

		// 0 linear, 1 nearest.
		uint8_t GetMagTextureFilter() const { return fMagTextureFilter; }
		// The parameter is one byte wide, so a larger code is cut before it arrives: 256 becomes
		// 0, linear.
		void SetMagTextureFilter(uint8_t value) { fMagTextureFilter = value; }
		uint8_t GetMinTextureFilter() const { return fMinTextureFilter; }
		void SetMinTextureFilter(uint8_t value) { fMinTextureFilter = value; }
		// 0 clampToEdge, 1 repeat, 2 mirroredRepeat.
		uint8_t GetTextureWrapX() const { return fTextureWrapX; }
		void SetTextureWrapX(uint8_t value) { fTextureWrapX = value; }
		uint8_t GetTextureWrapY() const { return fTextureWrapY; }
		void SetTextureWrapY(uint8_t value) { fTextureWrapY = value; }

		// graphicsCompatibility 1: byte colours, top-left positions.
		bool IsV1Compatibility() const { return fV1Compatibility; }
		// Display::ReadContentTable turns this on for a graphicsCompatibility other than 0 and
		// does not turn it off.
		void SetV1Compatibility(bool value) { fV1Compatibility = value; }
		bool ShouldPreloadTextures() const { return fPreloadTextures; }
		void SetPreloadTextures(bool value) { fPreloadTextures = value; }
		bool IsNativeTextFieldFontSizeScaled() const { return fNativeTextFieldFontSizeScaled; }
		void SetNativeTextFieldFontSizeScaled(bool value) { fNativeTextFieldFontSizeScaled = value; }
		bool IsNativeTextBoxFontSizeScaled() const { return fNativeTextBoxFontSizeScaled; }
		void SetNativeTextBoxFontSizeScaled(bool value) { fNativeTextBoxFontSizeScaled = value; }
		bool IsShaderCompilerVerbose() const { return fShaderCompilerVerbose; }
		void SetShaderCompilerVerbose(bool value) { fShaderCompilerVerbose = value; }
		bool IsAnchorClamped() const { return fAnchorClamped; }
		void SetAnchorClamped(bool value) { fAnchorClamped = value; }
		bool IsImageSheetSampledInsideFrame() const { return fImageSheetSampledInsideFrame; }
		void SetImageSheetSampledInsideFrame(bool value) { fImageSheetSampledInsideFrame = value; }

	private:
		// A field added below needs a value in the constructor's list as well, since a plain
		// number or bool left out of it starts indeterminate.
		uint32_t fBackground;
		uint32_t fFillColor;
		uint32_t fStrokeColor;
		uint32_t fLineColor;
		float fAnchorX;
		float fAnchorY;
		uint8_t fMagTextureFilter;
		uint8_t fMinTextureFilter;
		uint8_t fTextureWrapX;
		uint8_t fTextureWrapY;
		bool fV1Compatibility;
		bool fPreloadTextures;
		bool fNativeTextFieldFontSizeScaled;
		bool fNativeTextBoxFontSizeScaled;
		bool fShaderCompilerVerbose;
		bool fAnchorClamped;
		bool fImageSheetSampledInsideFrame;
};

} // namespace Kav

#endif
