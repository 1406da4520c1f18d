#ifndef Kav_LinuxTextField_H
#define Kav_LinuxTextField_H

#include "Kav_PlatformDisplayObject.h"
#include "Kav_Rect.h"

#include <memory>
#include <string>

namespace Kav
{

class LinuxPlatform;
class PlatformFont;
class RectObject;
class TextObject;

// A native text field (one line, "submitted" on return) or text box (several
// lines, editable only when asked). The engine owns the text, the selection
// and the properties; typed text comes from the window's text input or the
// host's feed while the control has the keyboard focus. Positions and lengths
// that Lua sees are in UTF-16 units, as on a phone.
class LinuxTextField : public PlatformDisplayObject
{
	public:
		LinuxTextField(const LinuxPlatform& platform, const Rect& bounds, bool isTextBox);
		virtual ~LinuxTextField();

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual void SetSelfBounds(float width, float height) override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		virtual void Preinitialize(const Display& display) override;
		virtual bool Initialize() override;
		virtual int ValueForKey(lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override;

	public:
		// Editing, as the keyboard drives it; each raises its userInput phase.
		void BeginEditing();
		void EndEditing();
		// Replaces the selection; refused (no event) when filtered out.
		void Type(const char* text);
		void DeleteBackward();
		// A field is "submitted"; a box takes a new line.
		void Return();

		bool IsTextBox() const { return fIsTextBox; }
		// Shown on a stage and covering the screen point.
		bool ContainsScreenPoint(float x, float y);
		const std::string& GetText() const { return fText; }
		void SetSelection(int start, int end);
		int GetSelectionStart() const { return fSelectionStart; }
		int GetSelectionEnd() const { return fSelectionEnd; }

		// The inner margin between the box and its text, in content points.
		static constexpr float kMarginPoints = 4.0f;
		// The "align" names by alignment number.
		static const char* const kAlignNames[3];

		// Whether typing this text into a "no-emoji" field is refused.
		static bool IsFilteredText(const char* text);
		static int Utf16Length(const std::string& text);

	private:
		void Replace(int start, int count, const std::string& replacement);
		// The drawn box and text follow the control's state.
		void UpdateLook();
		void MarkLookDirty();
		void SetText(const std::string& text);
		void SetFontSize(lua_State* L, int valueIndex);
		void SetFont(lua_State* L, int valueIndex);
		float StandardSize() const;
		int PushMethod(lua_State* L, const char* key) const;
		int ValueForCommonKey(lua_State* L, const char* key) const;
		bool SetValueForCommonKey(lua_State* L, const char* key, int valueIndex);

	private:
		const LinuxPlatform& fPlatform;
		Rect fSelfBounds;
		Rect fInitialBounds;
		bool fIsTextBox;
		std::string fText;
		bool fHasPlaceholder;
		std::string fPlaceholder;
		int fSelectionStart;
		int fSelectionEnd;
		std::unique_ptr<PlatformFont> fFont;
		float fContentScaleX;
		bool fIsFontSizeScaled;
		bool fIsSecure;
		bool fIsEditable;
		bool fIsVisible;
		float fAlpha;
		bool fHasBackground;
		int fAlign;
		int fKeyboardType;
		bool fNoEmoji;
		int fAutocorrectionType;
		int fSpellCheckingType;
		int fReturnKeyType;
		uint32_t fTextColor;
		std::unique_ptr<RectObject> fBackground;
		std::unique_ptr<TextObject> fLabel;
		bool fIsLookDirty;
};

} // namespace Kav

#endif
