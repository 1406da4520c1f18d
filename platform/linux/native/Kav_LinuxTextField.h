#ifndef Kav_LinuxTextField_H
#define Kav_LinuxTextField_H

#include "Kav_PlatformDisplayObject.h"
#include "Kav_Rect.h"

#include <memory>
#include <string>
#include <vector>

namespace Kav
{

class LinuxPlatform;
class LinuxTextLayout;
class PlatformFont;
class RectObject;
class TextObject;

// A native text field (one line, "submitted" on return) or text box (several
// lines, editable only when asked). The engine owns the text, the selection
// and the properties; typed text and editing keys come from the window or
// the host's feed while the control has the keyboard focus. Positions and
// lengths that Lua sees are in UTF-16 units, as on a phone. The selection
// runs from its anchor to the caret, the end that keys move; with the
// keyboard focus the control draws it, or the caret where it is empty, as
// a desktop text field does.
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
		// Each deletes the selection, else the character before (after) the caret.
		void DeleteBackward();
		void DeleteForward();
		// A field is "submitted"; a box takes a new line.
		void Return();
		// A desktop text control's keys by key name: the arrows, "home" and
		// "end" move the caret (up and down by lines of the drawn text, to its
		// ends from the first and last), with ctrl (or command) by words and
		// to the text's ends, and with shift the selection stretches;
		// "deleteBack", "deleteForward", "enter"; ctrl with "a" selects all.
		// False for a key the control has no use for.
		bool Key(const char* name, bool isShiftDown, bool isCtrlDown);
		// A finger or the mouse at a screen point: the caret goes to the
		// nearest place in the drawn text; extending, the selection stretches
		// there from its anchor.
		void PlaceCaret(float x, float y, bool extends);

		bool IsTextBox() const { return fIsTextBox; }
		// Shown on a stage and covering the screen point.
		bool ContainsScreenPoint(float x, float y);
		const std::string& GetText() const { return fText; }
		void SetSelection(int start, int end);
		int GetSelectionStart() const { return fSelectionStart; }
		int GetSelectionEnd() const { return fSelectionEnd; }

		// The inner margin between the box and its text, in content points.
		static constexpr float kMarginPoints = 4.0f;
		// The caret's width in screen pixels.
		static constexpr float kCaretWidth = 2.0f;
		// The "align" names by alignment number.
		static const char* const kAlignNames[3];

		// Whether typing this text into a "no-emoji" field is refused.
		static bool IsFilteredText(const char* text);
		static int Utf16Length(const std::string& text);

	private:
		enum Motion
		{
			kCharacterLeft,
			kCharacterRight,
			kWordLeft,
			kWordRight,
			kLineStart,
			kLineEnd,
			kLineUp,
			kLineDown,
			kTextStart,
			kTextEnd
		};

		void Replace(int start, int count, const std::string& replacement);
		int GetCaret() const { return fIsCaretAtStart ? fSelectionStart : fSelectionEnd; }
		int GetAnchor() const { return fIsCaretAtStart ? fSelectionEnd : fSelectionStart; }
		// Positions inside a character move to its end.
		void Select(int anchor, int caret);
		void Move(Motion motion, bool extends);
		// Where the motion takes the caret from a position.
		int Target(Motion motion, int from);
		int WordBoundary(int from, bool isForward) const;
		bool HasKeyboardFocus() const;
		// The text as drawn (bullets for a secure field); empty while the
		// placeholder shows.
		std::string ShownText() const;
		// Between positions in the text and byte offsets into ShownText.
		size_t ShownOffset(int units) const;
		int UnitsAt(size_t shownOffset) const;
		// The drawn text laid out again; null before the control is drawn.
		// bounds are the label's own, sx and sy the content units a pixel.
		std::unique_ptr<LinuxTextLayout> NewCaretLayout(Rect& bounds, float& sx, float& sy);
		// The drawn box and text follow the control's state.
		void UpdateLook();
		void UpdateSelectionLook();
		RectObject& SelectionBoxAt(size_t index);
		void MarkLookDirty();
		void SetText(const std::string& text);
		void SetFontSize(lua_State* L, int valueIndex);
		void SetFont(lua_State* L, int valueIndex);
		float StandardSize() const;
		// The font in content units, as the label draws it.
		PlatformFont* NewLabelFont() const;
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
		bool fIsCaretAtStart;
		std::unique_ptr<PlatformFont> fFont;
		float fContentScaleX;
		bool fIsFontSizeScaled;
		bool fIsSecure;
		bool fIsEditable;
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
		// A pool, the first fNumSelectionBoxes drawn: parts are never freed
		// while the control lives, since a frame in flight may draw them.
		std::vector<std::unique_ptr<RectObject>> fSelectionBoxes;
		size_t fNumSelectionBoxes;
		std::unique_ptr<RectObject> fCaret;
		bool fIsCaretShown;
		bool fIsLookDirty;
};

} // namespace Kav

#endif
