/*
 * Routes key presses and typed text either to the focused native text field or to the runtime as
 * events. Key and Character each look up the focused field when called, and Press chains them for
 * a named key, so a focus change during the down event redirects the character and the up that
 * follow.
 */
#include "Kav_LinuxKeyInput.h"

#include "Kav_Event.h"
#include "Kav_LinuxKeyServices.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxTextField.h"
#include "Kav_Runtime.h"

#include <ctype.h>
#include <string.h>

namespace Kav
{

LinuxKeyInput::LinuxKeyInput(Runtime& runtime, const LinuxPlatform& platform) :
	fRuntime(runtime),
	fPlatform(platform)
{
}

void
LinuxKeyInput::Key(int phase, const char* name, int nativeKeyCode, const Modifiers& modifiers)
{
	LinuxTextField* field = fPlatform.GetFocusedTextField();
	if (field)
	{
		// The control's editing keys; the rest it ignores.
		if (phase == KeyEvent::kDown) { field->Key(name, modifiers.isShiftDown, modifiers.isCtrlDown || modifiers.isCommandDown); }
		return;
	}
	if (!name || !*name) { return; }
	KeyEvent event(nullptr, phase, name, nativeKeyCode,
		modifiers.isShiftDown, modifiers.isAltDown, modifiers.isCtrlDown, modifiers.isCommandDown);
	fRuntime.DispatchEvent(event);
}

void
LinuxKeyInput::Character(const char* text)
{
	if (!text) { return; }
	LinuxTextField* field = fPlatform.GetFocusedTextField();
	if (field)
	{
		field->Type(text);
		return;
	}
	size_t length = strlen(text);
	// Drops a lone control byte such as a tab. Longer text, such as a two-byte UTF-8 letter,
	// passes unchecked because isprint judges single bytes only.
	if (length == 0 || (length == 1 && !isprint((unsigned char)text[0]))) { return; }
	CharacterEvent event(nullptr, text);
	fRuntime.DispatchEvent(event);
}

void
LinuxKeyInput::TextForName(const char* name, const Modifiers& modifiers, char text[2])
{
	text[0] = text[1] = '\0';
	if (!name || modifiers.isCtrlDown || modifiers.isAltDown || modifiers.isCommandDown) { return; }
	if (strcmp(name, "space") == 0)
	{
		text[0] = ' ';
		return;
	}
	if (strlen(name) != 1) { return; }
	// Shift turns "a" into "A" but leaves "1" as "1", since toupper changes letters only.
	text[0] = modifiers.isShiftDown ? (char)toupper((unsigned char)name[0]) : name[0];
}

void
LinuxKeyInput::Press(const char* name, const Modifiers& modifiers)
{
	int code = LinuxKeyServices::UsageForName(name);
	Key(KeyEvent::kDown, name, code, modifiers);
	char text[2];
	TextForName(name, modifiers, text);
	Character(text);
	Key(KeyEvent::kUp, name, code, modifiers);
}

} // namespace Kav
