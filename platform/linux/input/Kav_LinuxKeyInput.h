#ifndef Kav_LinuxKeyInput_H
#define Kav_LinuxKeyInput_H

namespace Kav
{

class LinuxPlatform;
class Runtime;

// Keyboard keys and typed text as the engine's key and character events.
// While a native text control has the keyboard focus the keys are its own,
// and the game sees none of them.
class LinuxKeyInput
{
	public:
		struct Modifiers
		{
				bool isShiftDown;
				bool isAltDown;
				bool isCtrlDown;
				bool isCommandDown;
		};

	public:
		LinuxKeyInput(Runtime& runtime, const LinuxPlatform& platform);

		LinuxKeyInput(const LinuxKeyInput&) = delete;
		LinuxKeyInput& operator=(const LinuxKeyInput&) = delete;

	public:
		// phase is a KeyEvent phase; the native code is the key's HID usage.
		void Key(int phase, const char* name, int nativeKeyCode, const Modifiers& modifiers);
		// Typed text: sent when longer than one byte or its first byte is a
		// printable character.
		void Character(const char* text);
		// A whole press of a named key, as a keyboard would give it: down,
		// the character it types, up.
		void Press(const char* name, const Modifiers& modifiers);

		// The text a named key types, empty when none ("a", "A" with shift,
		// " " for space; nothing with ctrl, alt or command, as on a keyboard).
		static void TextForName(const char* name, const Modifiers& modifiers, char text[2]);

	private:
		Runtime& fRuntime;
		const LinuxPlatform& fPlatform;
};

} // namespace Kav

#endif
