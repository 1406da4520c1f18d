// The kinds of the host's feed. A new kind is one handler here and one row
// in Kinds(): the handler reads and checks its fields with the entry's
// readers and acts only when it is given a context.
#include "Kav_LinuxFeed.h"

#include "Kav_DeviceOrientation.h"
#include "Kav_Event.h"
#include "Kav_LinuxAppDelegate.h"
#include "Kav_LinuxBrowserCore.h"
#include "Kav_LinuxControllerInput.h"
#include "Kav_LinuxDevice.h"
#include "Kav_LinuxHostOptions.h"
#include "Kav_LinuxKeyInput.h"
#include "Kav_LinuxKeyServices.h"
#include "Kav_LinuxMemoryPressure.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxRuntimeDelegate.h"
#include "Kav_LinuxMediaPicker.h"
#include "Kav_Runtime.h"
#include "Kav_ServiceEvent.h"

#include <SDL.h>

#include <math.h>
#include <time.h>

namespace Kav
{

namespace
{

// Reads x, y and z in that order and stops at the first bad one, so the message is about that
// field. Any finite number passes; there is no range check.
bool
ReadVector(const LinuxFeedEntry& entry, double values[3], std::string& error)
{
	return entry.GetNumber("x", values[0], error) && entry.GetNumber("y", values[1], error)
		&& entry.GetNumber("z", values[2], error);
}

// Controller entries need the host to follow controllers, which it does
// whenever the feed has any.
LinuxControllerInput*
Controllers(LinuxFeedContext& context, std::string& error)
{
	// Callers test the returned pointer before using it, so a null ends the handler with this
	// message still in place.
	if (!context.controllers) { error = "game controllers are not available"; }
	return context.controllers;
}

// The shape most handlers share: the fields are checked before the context is looked at, so a bad
// entry already fails in the check call. Nothing is kept from that call; the acting call reads the
// fields again. What depends on the running game, such as the state of the controllers, can only
// fail in the acting call.
bool
ControllerAttach(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string id;
	std::string name;
	if (!entry.GetName("id", id, error) || !entry.GetString("name", "Virtual Controller", name, error)) { return false; }
	if (!context) { return true; }
	LinuxControllerInput* controllers = Controllers(*context, error);
	return controllers && controllers->AttachVirtual(id, name.c_str(), error);
}

bool
ControllerDetach(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string id;
	if (!entry.GetName("id", id, error)) { return false; }
	if (!context) { return true; }
	LinuxControllerInput* controllers = Controllers(*context, error);
	return controllers && controllers->DetachVirtual(id, error);
}

bool
ControllerButton(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string id;
	std::string name;
	bool isPressed = false;
	if (!entry.GetName("id", id, error) || !entry.GetString("button", name, error)
		|| !entry.GetBoolean("pressed", isPressed, error)) { return false; }
	// Looked up before the context test, so a misspelt button is refused by the check call and not
	// in the middle of a run. A negative result means the name is not known.
	int button = LinuxControllerInput::ButtonForName(name.c_str());
	if (button < 0)
	{
		error = "unknown button \"" + name + "\" (buttonA, buttonB, buttonX, buttonY, leftShoulderButton1, "
											 "leftShoulderButton2, rightShoulderButton1, rightShoulderButton2, up, down, left, right, menu)";
		return false;
	}
	if (!context) { return true; }
	LinuxControllerInput* controllers = Controllers(*context, error);
	return controllers && controllers->SetVirtualButton(id, button, isPressed, error);
}

bool
ControllerAxis(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string id;
	double value = 0.0;
	if (!entry.GetName("id", id, error) || !entry.GetNumber("value", value, error)) { return false; }

	// By name or by number (1 to 6).
	std::string name;
	double number = 0.0;
	int axis = -1;
	// The string is tried first. For "axis": 3 that attempt fails and leaves its message in error,
	// although the entry is good and the number is then accepted. The return value alone tells
	// whether the handler succeeded, not an empty error.
	if (entry.GetString("axis", name, error)) { axis = LinuxControllerInput::AxisForName(name.c_str()); }
	else if (entry.GetNumber("axis", number, error) && number >= 1.0 && number <= SDL_CONTROLLER_AXIS_MAX && floor(number) == number)
	{
		// The feed counts axes from 1 and SDL from 0: 3 becomes 2, the right stick's x. A fraction
		// such as 2.5 or a number outside 1 to 6 leaves axis at -1 and gets the message below.
		axis = (int)number - 1;
	}
	if (axis < 0)
	{
		error = "\"axis\" must be leftX, leftY, rightX, rightY, leftTrigger, rightTrigger or their number 1 to 6";
		return false;
	}
	if (value < -1.0 || value > 1.0)
	{
		error = "\"value\" must lie within -1 and 1";
		return false;
	}
	if (!context) { return true; }
	LinuxControllerInput* controllers = Controllers(*context, error);
	return controllers && controllers->SetVirtualAxis(id, axis, value, error);
}

// The sample carries the frame's runtime time, not the wall clock, so it follows virtual time in a
// headless run.
bool
Accelerometer(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	double raw[3];
	if (!ReadVector(entry, raw, error)) { return false; }
	if (context) { context->device.GetSensors().OnAccelerometerSample(context->runtime, raw, context->timeSeconds); }
	return true;
}

bool
Gyroscope(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	double rates[3];
	if (!ReadVector(entry, rates, error)) { return false; }
	if (context) { context->device.GetSensors().OnGyroscopeSample(rates, context->timeSeconds); }
	return true;
}

bool
Location(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	double latitude = 0.0, longitude = 0.0, altitude = 0.0, accuracy = 0.0, speed = 0.0, direction = 0.0, when = 0.0;
	// Only latitude and longitude are required. The chain stops at the first bad field, which
	// keeps that field's message from being overwritten by a later one.
	bool ok = entry.GetNumber("latitude", latitude, error) && entry.GetNumber("longitude", longitude, error)
		&& entry.GetNumber("altitude", 0.0, altitude, error) && entry.GetNumber("accuracy", 0.0, accuracy, error)
		&& entry.GetNumber("speed", 0.0, speed, error) && entry.GetNumber("direction", 0.0, direction, error)
		&& entry.GetNumber("time", -1.0, when, error);
	if (!ok) { return false; }
	// The limits themselves are allowed: latitude 90 passes, 90.5 does not. GetNumber has already
	// refused values that are not finite, so these comparisons are enough.
	if (fabs(latitude) > 90.0 || fabs(longitude) > 180.0)
	{
		error = "\"latitude\" must lie within -90 and 90 and \"longitude\" within -180 and 180";
		return false;
	}
	if (accuracy < 0.0)
	{
		error = "\"accuracy\" must not be negative";
		return false;
	}
	if (!context) { return true; }
	// The default of -1 stands for the present, and so does any other negative time. It is
	// resolved here, after the context test, so that the fix gets the time at which it is
	// delivered and not the time at which the feed was loaded.
	if (when < 0.0) { when = (double)time(nullptr); }
	context->device.GetSensors().OnLocation(context->runtime, latitude, longitude, altitude, accuracy, speed, direction, when);
	return true;
}

bool
LocationError(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	double code = 0.0;
	std::string message;
	if (!entry.GetNumber("code", code, error) || !entry.GetString("message", "", message, error)) { return false; }
	// Keeps the cast to int below exact and within range: 1.5 and 3000000000 are both refused.
	if (floor(code) != code || fabs(code) > 2147483647.0)
	{
		error = "\"code\" must be a whole number";
		return false;
	}
	if (!context) { return true; }
	// An absent message and an empty one are treated alike: code 1 gets the text for denied
	// access, any other code the general one.
	if (message.empty()) { message = code == 1 ? "The user denied access to the location." : "The location is unknown."; }
	context->device.ReportLocationError(context->runtime, (int)code, message.c_str());
	return true;
}

bool
Heading(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	double geographic = 0.0;
	double magnetic = 0.0;
	if (!entry.GetNumber("geographic", geographic, error)) { return false; }
	// The geographic heading just read is the default, so it has to be read first: an entry with
	// only "geographic": 90 reports 90 for both.
	if (!entry.GetNumber("magnetic", geographic, magnetic, error)) { return false; }
	if (context) { context->device.GetSensors().OnHeading(context->runtime, geographic, magnetic); }
	return true;
}

// A press is a whole keystroke in one entry. With down and up as separate entries a key can be
// held over several frames, for example down at frame 10 and up at frame 20.
bool
Key(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string name;
	std::string phase;
	LinuxKeyInput::Modifiers modifiers = { false, false, false, false };
	bool ok = entry.GetString("name", name, error) && entry.GetString("phase", "press", phase, error)
		&& entry.GetBoolean("shift", false, modifiers.isShiftDown, error)
		&& entry.GetBoolean("alt", false, modifiers.isAltDown, error)
		&& entry.GetBoolean("ctrl", false, modifiers.isCtrlDown, error)
		&& entry.GetBoolean("command", false, modifiers.isCommandDown, error);
	if (!ok) { return false; }
	// Zero means that no key has this name. The code found here is also what the down and up
	// phases send.
	int code = LinuxKeyServices::UsageForName(name.c_str());
	if (!code)
	{
		error = "unknown key name \"" + name + "\"";
		return false;
	}
	if (phase != "press" && phase != "down" && phase != "up")
	{
		error = "\"phase\" must be press, down or up";
		return false;
	}
	if (!context) { return true; }

	if (phase == "press")
	{
		context->keys.Press(name.c_str(), modifiers);
		return true;
	}
	// The name sent is the one derived from the code, not the one written in the feed, just as the
	// host does for a key of the real window. The game sees the same name either way.
	context->keys.Key(phase == "down" ? KeyEvent::kDown : KeyEvent::kUp, LinuxKeyServices::NameForUsage(code), code, modifiers);
	if (phase == "down")
	{
		// A real window gets typed text as an event of its own, apart from the key. Here the
		// character is made from the key's name and its modifiers and sent after the key goes
		// down; going up types nothing.
		char text[2];
		LinuxKeyInput::TextForName(name.c_str(), modifiers, text);
		context->keys.Character(text);
	}
	return true;
}

// Passes the whole string on at once, through the same call the host uses for a window's text
// input. No key event goes with it.
bool
Character(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string text;
	if (!entry.GetString("text", text, error)) { return false; }
	if (context) { context->keys.Character(text.c_str()); }
	return true;
}

// The answer reaches Lua as the alert's completion before this frame.
bool
Alert(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	double button = 0.0;
	std::string action;
	if (!entry.GetNumber("button", button, error) || !entry.GetString("action", "clicked", action, error)) { return false; }
	if (action != "clicked" && action != "cancelled")
	{
		error = "\"action\" must be clicked or cancelled";
		return false;
	}
	// The button is required even when the action is cancelled. The range is checked without
	// knowing the alert, so whether the answer suits the one that is open is left to the acting
	// call.
	if (button != floor(button) || button < 1.0 || button > 5.0)
	{
		error = "\"button\" must be a whole number from 1 to 5";
		return false;
	}
	if (!context) { return true; }
	// The cast is not checked at run time: it relies on the runtime having been built on a
	// LinuxPlatform, as LinuxHost does.
	const LinuxPlatform& platform = static_cast<const LinuxPlatform&>(context->runtime.GetPlatform());
	// The feed counts buttons from 1 and the dialogs from 0, so button 2 is passed as 1.
	return platform.GetDialogs().Answer((int)button - 1, action == "cancelled", error);
}

// The check call refuses only an empty answer; a file's path is not looked at before the entry
// acts. A feed with an entry of this kind also changes what a windowed host asks of the picker's
// list, see LinuxHost::ApplyControls.
bool
MediaPicker(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string answer;
	if (!entry.GetString("answer", answer, error)) { return false; }
	if (answer.empty())
	{
		error = "\"answer\" must be a file, \"cancel\" or \"shutter\"";
		return false;
	}
	if (!context) { return true; }
	return LinuxMediaPicker::Answer(answer, error);
}

// What a person would do in the page a stand-in browser core shows.
bool
WebNavigation(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string type;
	std::string url;
	std::string method;
	std::string body;
	bool isPopup = false;
	if (!entry.GetString("type", type, error) || !entry.GetString("url", url, error)
		|| !entry.GetString("method", "GET", method, error) || !entry.GetString("body", "", body, error)
		|| !entry.GetBoolean("popup", false, isPopup, error)) { return false; }
	static const struct
	{
			const char* name;
			int type;
	} kTypes[] = {
		{ "link", UrlRequestEvent::kLink },
		{ "form", UrlRequestEvent::kForm },
		{ "formResubmit", UrlRequestEvent::kFormResubmit },
	};
	// Stays at -1 when no row matches, which is how an unknown type is told from the event's own
	// constants.
	int navigation = -1;
	for (const auto& known : kTypes)
	{
		if (type == known.name) { navigation = known.type; }
	}
	if (navigation < 0)
	{
		error = "\"type\" must be link, form or formResubmit";
		return false;
	}
	// The comparison is exact, so "get" in lower case is refused. It applies to links as well as
	// to forms.
	if (method != "GET" && method != "POST")
	{
		error = "\"method\" must be GET or POST";
		return false;
	}
	if (!context) { return true; }
	const LinuxPlatform& platform = static_cast<const LinuxPlatform&>(context->runtime.GetPlatform());
	// Which page exists is known only while the game runs, so a missing one is an error of the
	// acting call. The popup field chooses both the page and the message.
	LinuxBrowserCore* core = platform.GetPageCore(isPopup);
	if (!core)
	{
		error = isPopup ? "no web pop-up has been shown" : "no stand-in web view is alive";
		return false;
	}
	return core->FollowFromPage(navigation, url, method, body, error);
}

// A URL opened with the running app: its delegate plugins, then the game.
bool
OpenURL(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string url;
	if (!entry.GetString("url", url, error)) { return false; }
	if (!LinuxHostOptions::IsURL(url))
	{
		error = "\"url\" must be a URL (scheme:...)";
		return false;
	}
	if (!context) { return true; }
	// With an app delegate the URL goes through it, so that its plugins can take part. Without one
	// the system event is sent straight to the game.
	LinuxAppDelegate* app = LinuxRuntimeDelegate::AppDelegateOf(context->runtime);
	if (app) { app->OpenURL(url.c_str()); }
	else { context->runtime.DispatchEvent(SystemOpenEvent(url.c_str())); }
	return true;
}

// The screen takes a new size, as a window resized by hand.
bool
ScreenResize(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	const double kMaxSide = 16384.0;
	double width = 0.0;
	double height = 0.0;
	if (!entry.GetNumber("width", width, error) || !entry.GetNumber("height", height, error)) { return false; }
	// Whole numbers within these bounds convert to int without loss: 800.5, 0 and 16385 are
	// refused, 16384 is accepted. The screen layout may still turn the size down when the entry
	// acts.
	if (floor(width) != width || floor(height) != height || width < 1.0 || height < 1.0
		|| width > kMaxSide || height > kMaxSide)
	{
		error = "\"width\" and \"height\" must be whole numbers from 1 to 16384";
		return false;
	}
	if (!context) { return true; }
	return context->device.GetScreenLayout().Resize(context->runtime, (int)width, (int)height, error);
}

bool
Orientation(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	std::string name;
	if (!entry.GetString("orientation", name, error)) { return false; }
	int orientation = DeviceOrientation::TypeForString(name.c_str());
	// The name is translated in the check call too, so an unknown one is refused at load. Once
	// past this test the entry cannot fail, as Turn reports nothing back.
	if (orientation == DeviceOrientation::kUnknown)
	{
		error = "\"orientation\" must be portrait, portraitUpsideDown, landscapeLeft, landscapeRight, faceUp "
				"or faceDown";
		return false;
	}
	if (context) { context->device.GetScreenLayout().Turn(context->runtime, orientation); }
	return true;
}

// Has no fields to check, so it succeeds in both calls. It gives the same warning as the host's
// own polling of memory pressure.
bool
MemoryWarning(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error)
{
	if (context) { LinuxMemoryPressure::Warn(context->runtime); }
	return true;
}

} // namespace

// The table is built on the first call and then lives as long as the process, so pointers to its
// rows stay valid.
const std::vector<LinuxFeed::Kind>&
LinuxFeed::Kinds()
{
	// In the field lists a question mark marks an optional field; keep them in step with what the
	// handlers read. Some names are also used by LinuxHost: the prefix "controller" decides
	// whether a headless run follows controllers, the sensor names mark their sensors as fed, and
	// "mediaPicker" affects the picker's list. Renaming one of these here alone would break that
	// link without an error.
	static const std::vector<Kind> kKinds = {
		{ "controllerAttach", "id, name?", "plugs in a game controller named id (any name or number)", ControllerAttach },
		{ "controllerDetach", "id", "unplugs it", ControllerDetach },
		{ "controllerButton", "id, button, pressed",
			"presses (true) or releases a button: buttonA, buttonB, buttonX, buttonY,\n"
			"        leftShoulderButton1/2, rightShoulderButton1/2, up, down, left, right, menu",
			ControllerButton },
		{ "controllerAxis", "id, axis, value",
			"moves an axis: leftX, leftY, rightX, rightY (-1..1, up negative),\n"
			"        leftTrigger, rightTrigger (0..1), or their number 1 to 6",
			ControllerAxis },
		{ "accelerometer", "x, y, z", "an accelerometer sample in g", Accelerometer },
		{ "gyroscope", "x, y, z", "a gyroscope sample in radians per second", Gyroscope },
		{ "location", "latitude, longitude, altitude?, accuracy?, speed?, direction?, time?",
			"a location fix (time in seconds since 1970, default now)", Location },
		{ "locationError", "code, message?", "a location failure; code 1 is access denied", LocationError },
		{ "heading", "geographic, magnetic?", "a compass heading in degrees", Heading },
		{ "key", "name, phase?, shift?, alt?, ctrl?, command?",
			"a keyboard key by its key name; phase press (the default: down, the\n"
			"        character it types, none with ctrl, alt or command, up), down or up",
			Key },
		{ "character", "text", "typed text (into the native text field or box that has\n"
							   "        the keyboard focus, if any)",
			Character },
		{ "alert", "button, action?", "answers the open native alert: button 1 to 5; action clicked (the\n"
									  "        default) or cancelled",
			Alert },
		{ "mediaPicker", "answer", "answers the photo or video picker shown: a file (relative to the\n"
								   "        working directory), \"cancel\", or \"shutter\" for the camera's: a\n"
								   "        photo is the camera's picture now; a video records from one\n"
								   "        \"shutter\" to the next (or its longest duration)",
			MediaPicker },
		{ "webNavigation", "type, url, method?, body?, popup?",
			"the page of the newest web view (or of the pop-up, popup true) starts a\n"
			"        navigation: type link, form or formResubmit; url relative to the page;\n"
			"        a form's method GET (the default, body as query) or POST",
			WebNavigation },
		{ "openURL", "url", "opens the URL with the running app: the delegate plugins, then\n"
							"        the system event \"applicationOpen\"",
			OpenURL },
		{ "resize", "width, height", "the screen (the window) takes a new size in pixels; a shape\n"
									 "        turned between portrait and landscape turns the content",
			ScreenResize },
		{ "orientation", "orientation", "the device turns: portrait, portraitUpsideDown, landscapeLeft,\n"
										"        landscapeRight, faceUp or faceDown",
			Orientation },
		{ "memoryWarning", "", "the system is low on memory", MemoryWarning },
	};
	return kKinds;
}

} // namespace Kav
