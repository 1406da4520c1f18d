/*
 * Shows a WebKitGTK page in an undecorated GTK window laid over an SDL host window, and reports
 * its navigation to a client. Pump lets GTK work; the signal handlers in WebKitSignals append
 * Steps to fSteps, and Deliver then empties that queue into client calls. A navigation stays on
 * hold from DecidePolicy until Deliver answers its decision. fAlive tells Deliver whether a client
 * call has deleted the core. CanStart has to succeed before a core is built. Settings are GObject
 * properties, converted between BrowserSetting and GValue with checks of type and range.
 */
#include "Kav_LinuxWebKitBrowserCore.h"

#include "Kav_LinuxFont.h"
#include "Kav_ServiceEvent.h"

#include <SDL.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

namespace Kav
{

namespace
{

// GTK's own work is bounded per pump so a busy page cannot hold the frame.
const int kMaxIterationsPerPump = 200;

// The result travels in Step::type to the client's DecideNavigation. Navigation types without a
// case of their own fall to kOther.
int
TypeOfNavigation(WebKitNavigationType type)
{
	switch (type)
	{
		case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return UrlRequestEvent::kLink;
		case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return UrlRequestEvent::kForm;
		case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return UrlRequestEvent::kHistory;
		case WEBKIT_NAVIGATION_TYPE_RELOAD: return UrlRequestEvent::kReload;
		case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return UrlRequestEvent::kFormResubmit;
		default: return UrlRequestEvent::kOther;
	}
}

// Stopped loads and refused navigations end quietly, as in the stand-in core.
bool
IsQuietFailure(const GError* error)
{
	// Stop leads to the first error, a decision answered with ignore to the second.
	// g_error_matches is false for a null error, so a failure without details is still reported.
	return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)
		|| g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

// A property of the object by name that can be read (or written when
// isWrite); null otherwise. Construct-only properties cannot be written.
GParamSpec*
FindProperty(GObject* object, const char* key, bool isWrite)
{
	if (!key || !*key)
	{
		return nullptr;
	}
	// The spec belongs to the object's class, so callers use it without freeing it.
	GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(object), key);
	if (!property)
	{
		return nullptr;
	}
	if (isWrite)
	{
		bool isWritable = (property->flags & G_PARAM_WRITABLE) && !(property->flags & G_PARAM_CONSTRUCT_ONLY);
		return isWritable ? property : nullptr;
	}
	return (property->flags & G_PARAM_READABLE) ? property : nullptr;
}

// A whole number within [minimum, maximum]: a fraction or a value out of the
// type's range is refused rather than cut.
bool
IsWholeIn(double number, double minimum, double maximum)
{
	// 2.5 fails because its floor is 2. NaN fails since it equals nothing, and infinity, though
	// equal to its own floor, fails a finite bound. ToGValue relies on this before its casts, as
	// casting a double outside the integer type's range is undefined.
	return floor(number) == number && number >= minimum && number <= maximum;
}

// A string setting as it is, a number as Lua writes it.
bool
ToStringGValue(const BrowserSetting& setting, GValue* value)
{
	if (BrowserSetting::kString == setting.type)
	{
		g_value_set_string(value, setting.text.c_str());
		return true;
	}
	if (BrowserSetting::kNumber != setting.type)
	{
		return false;
	}
	// 3 becomes "3" and 0.5 becomes "0.5". Fourteen digits with sign, point and exponent take at
	// most 21 characters, so the buffer suffices.
	char text[32];
	snprintf(text, sizeof(text), "%.14g", setting.number);
	g_value_set_string(value, text);
	return true;
}

// An enumeration by its short or full name, or by its number.
bool
ToEnumGValue(const BrowserSetting& setting, GParamSpec* property, GValue* value)
{
	// The lookups need the enum class loaded, so it is referenced here and released at the end.
	// entry points into the class, hence its value is read before the unref.
	GEnumClass* names = G_ENUM_CLASS(g_type_class_ref(property->value_type));
	GEnumValue* entry = nullptr;
	if (BrowserSetting::kString == setting.type)
	{
		entry = g_enum_get_value_by_nick(names, setting.text.c_str());
		entry = entry ? entry : g_enum_get_value_by_name(names, setting.text.c_str());
	}
	else if (BrowserSetting::kNumber == setting.type && IsWholeIn(setting.number, INT_MIN, INT_MAX))
	{
		entry = g_enum_get_value(names, (int)setting.number);
	}
	if (entry)
	{
		g_value_set_enum(value, entry->value);
	}
	g_type_class_unref(names);
	return entry != nullptr;
}

// Fills value (initialised to the property's type) from the setting; false
// when the setting does not fit the type or the property's range.
bool
ToGValue(const BrowserSetting& setting, GParamSpec* property, GValue* value)
{
	// A property's own enum or flags type reduces to G_TYPE_ENUM or G_TYPE_FLAGS here, so one case
	// serves all types of that family.
	GType type = G_TYPE_FUNDAMENTAL(property->value_type);
	bool isNumber = BrowserSetting::kNumber == setting.type;
	double number = setting.number;
	switch (type)
	{
		case G_TYPE_BOOLEAN:
			if (BrowserSetting::kBoolean != setting.type) { return false; }
			g_value_set_boolean(value, setting.boolean);
			break;
		case G_TYPE_INT:
			if (!isNumber || !IsWholeIn(number, INT_MIN, INT_MAX)) { return false; }
			g_value_set_int(value, (int)number);
			break;
		case G_TYPE_UINT:
			if (!isNumber || !IsWholeIn(number, 0, UINT_MAX)) { return false; }
			g_value_set_uint(value, (unsigned)number);
			break;
		case G_TYPE_INT64:
			// Within the doubles that convert exactly.
			if (!isNumber || !IsWholeIn(number, -9007199254740992.0, 9007199254740992.0)) { return false; }
			g_value_set_int64(value, (gint64)number);
			break;
		case G_TYPE_UINT64:
			if (!isNumber || !IsWholeIn(number, 0, 9007199254740992.0)) { return false; }
			g_value_set_uint64(value, (guint64)number);
			break;
		case G_TYPE_DOUBLE:
			if (!isNumber || !isfinite(number)) { return false; }
			g_value_set_double(value, number);
			break;
		case G_TYPE_FLOAT:
			// Written as a negated comparison so that NaN, which compares false, is refused along
			// with values beyond FLT_MAX.
			if (!isNumber || !(fabs(number) <= FLT_MAX)) { return false; }
			g_value_set_float(value, (float)number);
			break;
		case G_TYPE_STRING:
			if (!ToStringGValue(setting, value)) { return false; }
			break;
		case G_TYPE_ENUM:
			if (!ToEnumGValue(setting, property, value)) { return false; }
			break;
		case G_TYPE_FLAGS:
			// Unknown bits pass this check but not the validation below: with a mask of 7, a 9
			// would be cut to 1, which counts as a change.
			if (!isNumber || !IsWholeIn(number, 0, UINT_MAX)) { return false; }
			g_value_set_flags(value, (unsigned)number);
			break;
		default:
			// Objects and other structures have no Lua form.
			return false;
	}
	// A value the property would have to change to accept is refused.
	return !g_param_value_validate(property, value);
}

// Booleans, numbers and strings as such, enumerations by their short names;
// false for a missing string and for types without a Lua form.
bool
FromGValue(const GValue* value, BrowserSetting& out)
{
	// The numeric cases break out to the shared kNumber ending; the others set their own type and
	// return. On false, out keeps what it held.
	switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value)))
	{
		case G_TYPE_BOOLEAN:
			out.type = BrowserSetting::kBoolean;
			out.boolean = g_value_get_boolean(value);
			return true;
		case G_TYPE_INT: out.number = g_value_get_int(value); break;
		case G_TYPE_UINT: out.number = g_value_get_uint(value); break;
		case G_TYPE_INT64: out.number = (double)g_value_get_int64(value); break;
		case G_TYPE_UINT64: out.number = (double)g_value_get_uint64(value); break;
		case G_TYPE_DOUBLE: out.number = g_value_get_double(value); break;
		case G_TYPE_FLOAT: out.number = g_value_get_float(value); break;
		case G_TYPE_FLAGS: out.number = g_value_get_flags(value); break;
		case G_TYPE_STRING:
		{
			const char* text = g_value_get_string(value);
			if (!text) { return false; }
			out.type = BrowserSetting::kString;
			out.text = text;
			return true;
		}
		case G_TYPE_ENUM:
		{
			GEnumClass* names = G_ENUM_CLASS(g_type_class_ref(G_VALUE_TYPE(value)));
			GEnumValue* entry = g_enum_get_value(names, g_value_get_enum(value));
			if (entry)
			{
				out.type = BrowserSetting::kString;
				out.text = entry->value_nick;
			}
			g_type_class_unref(names);
			return entry != nullptr;
		}
		default:
			return false;
	}
	out.type = BrowserSetting::kNumber;
	return true;
}

} // namespace

// Handlers connected in the constructor with the core as their data. Steps are filled by position,
// so the initialisers must follow the field order of Step: kind, url, type, decision, message,
// code.
struct WebKitSignals
{
		static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
			gpointer data)
		{
			if (WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION != type)
			{
				// Responses and new windows keep WebKit's own answer; a page asking
				// for a new window gets none.
				if (WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION == type)
				{
					// Answered at once without a step, so the client hears nothing of it. TRUE
					// keeps WebKit's default handler from answering as well.
					webkit_policy_decision_ignore(decision);
					return TRUE;
				}
				return FALSE;
			}
			// The added reference keeps the decision alive after this handler returns, and TRUE
			// tells WebKit that the answer is taken care of, so the navigation waits until Deliver
			// calls use or ignore.
			auto* self = static_cast<LinuxWebKitBrowserCore*>(data);
			WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
				WEBKIT_NAVIGATION_POLICY_DECISION(decision));
			const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
			LinuxWebKitBrowserCore::Step step = { LinuxWebKitBrowserCore::Step::kDecide, uri ? uri : "",
				TypeOfNavigation(webkit_navigation_action_get_navigation_type(action)),
				WEBKIT_POLICY_DECISION(g_object_ref(decision)), std::string(), 0 };
			self->fSteps.push_back(step);
			return TRUE;
		}

		static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
		{
			auto* self = static_cast<LinuxWebKitBrowserCore*>(data);
			if (WEBKIT_LOAD_STARTED == event)
			{
				self->fDidFail = false;
				return;
			}
			// WebKit emits load-failed before the finished event of the same load. A failed load
			// thus runs: started clears the flag, load-failed sets it, finished is dropped here,
			// and the client gets at most the one kFail step.
			if (WEBKIT_LOAD_FINISHED != event || self->fDidFail)
			{
				return;
			}
			const char* uri = webkit_web_view_get_uri(view);
			LinuxWebKitBrowserCore::Step step = { LinuxWebKitBrowserCore::Step::kFinish, uri ? uri : "", 0, nullptr,
				std::string(), 0 };
			self->fSteps.push_back(step);
		}

		static gboolean LoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data)
		{
			auto* self = static_cast<LinuxWebKitBrowserCore*>(data);
			// Set for quiet failures too; otherwise a stopped load would be reported as finished
			// when its closing event arrives.
			self->fDidFail = true;
			if (!IsQuietFailure(error))
			{
				LinuxWebKitBrowserCore::Step step = { LinuxWebKitBrowserCore::Step::kFail, uri ? uri : "", 0, nullptr,
					error && error->message ? error->message : "", error ? error->code : 0 };
				self->fSteps.push_back(step);
			}
			// No error page: the client shows what it wants.
			return TRUE;
		}
};

// sCanStart is -1 until the first call, then 0 or 1, so a failed start is not tried again.
// gtk_init_check returns false when there is no display, where gtk_init would end the process. The
// locale call has to come before GTK is initialised, so keep that order.
bool
LinuxWebKitBrowserCore::CanStart()
{
	static int sCanStart = -1;
	if (sCanStart < 0)
	{
		// The engine's numbers (Lua's among them) keep the C locale.
		gtk_disable_setlocale();
		sCanStart = gtk_init_check(nullptr, nullptr) ? 1 : 0;
		if (1 == sCanStart)
		{
			LinuxFont::ShareFontCaches();
		}
	}
	return 1 == sCanStart;
}

// CanStart must have returned true, since the initialiser list already creates both widgets. The
// window stays hidden until Place shows it.
LinuxWebKitBrowserCore::LinuxWebKitBrowserCore(SDL_Window* host) :
	fClient(nullptr),
	fHost(host),
	fWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
	fView(WEBKIT_WEB_VIEW(webkit_web_view_new())),
	fDidFail(false),
	fIsVisible(false),
	fHostX(0),
	fHostY(0),
	fAlive(std::make_shared<bool>(true))
{
	GtkWindow* window = GTK_WINDOW(fWindow);
	gtk_window_set_decorated(window, FALSE);
	gtk_window_set_skip_taskbar_hint(window, TRUE);
	gtk_window_set_skip_pager_hint(window, TRUE);
	gtk_window_set_keep_above(window, TRUE);
	gtk_window_set_accept_focus(window, TRUE);
	// The container takes over the view's floating reference, so the window owns the view and
	// destroying the window releases it.
	gtk_container_add(GTK_CONTAINER(fWindow), GTK_WIDGET(fView));
	gtk_widget_show(GTK_WIDGET(fView));
	g_signal_connect(fView, "decide-policy", G_CALLBACK(WebKitSignals::DecidePolicy), this);
	g_signal_connect(fView, "load-changed", G_CALLBACK(WebKitSignals::LoadChanged), this);
	g_signal_connect(fView, "load-failed", G_CALLBACK(WebKitSignals::LoadFailed), this);
	// Done last, when the widgets and handlers are ready for a Pump.
	LinuxRunLoop::Main().AddSource(this);
}

// May run inside a client call made by Deliver, which afterwards reads the shared flag instead of
// the object. The handlers are disconnected before the load is stopped, because stopping can emit
// signals that would add steps to a core being torn down.
LinuxWebKitBrowserCore::~LinuxWebKitBrowserCore()
{
	*fAlive = false;
	LinuxRunLoop::Main().RemoveSource(this);
	g_signal_handlers_disconnect_by_data(fView, this);
	webkit_web_view_stop_loading(fView);
	// Decisions still queued hold the reference taken in DecidePolicy. One that Deliver is working
	// on has already left the queue and is released there.
	for (Step& step : fSteps)
	{
		if (step.decision)
		{
			g_object_unref(step.decision);
		}
	}
	gtk_widget_destroy(fWindow);
}

void
LinuxWebKitBrowserCore::LoadUrl(const char* url)
{
	webkit_web_view_load_uri(fView, url ? url : "");
}

// A null baseUrl goes through unchanged: WebKit accepts it and uses about:blank as the base.
void
LinuxWebKitBrowserCore::LoadHtml(const char* html, const char* baseUrl)
{
	webkit_web_view_load_html(fView, html ? html : "", baseUrl);
}

void
LinuxWebKitBrowserCore::Stop()
{
	webkit_web_view_stop_loading(fView);
}

void
LinuxWebKitBrowserCore::Reload()
{
	webkit_web_view_reload(fView);
}

bool
LinuxWebKitBrowserCore::CanGoBack() const
{
	return webkit_web_view_can_go_back(fView);
}

bool
LinuxWebKitBrowserCore::CanGoForward() const
{
	return webkit_web_view_can_go_forward(fView);
}

// True means that a history entry existed and the move was requested, not that the page has
// loaded.
bool
LinuxWebKitBrowserCore::GoBack()
{
	if (!CanGoBack())
	{
		return false;
	}
	webkit_web_view_go_back(fView);
	return true;
}

bool
LinuxWebKitBrowserCore::GoForward()
{
	if (!CanGoForward())
	{
		return false;
	}
	webkit_web_view_go_forward(fView);
	return true;
}

// fUrl holds a copy of the address, so the pointer lasts until the next GetUrl or the end of the
// core, even if the view navigates in between. A view without an address gives an empty string,
// not null.
const char*
LinuxWebKitBrowserCore::GetUrl() const
{
	const char* uri = webkit_web_view_get_uri(fView);
	fUrl = uri ? uri : "";
	return fUrl.c_str();
}

// A time span of 0 covers cookies of any age. The clearing is asynchronous and has no callback, so
// it may still be running when this returns. The data manager belongs to the web context, so other
// views in that context lose their cookies too.
void
LinuxWebKitBrowserCore::DeleteCookies()
{
	WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(webkit_web_view_get_context(fView));
	webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr, nullptr);
}

// Both values are kept because Pump calls Place again when the host window moves.
void
LinuxWebKitBrowserCore::SetScreenBounds(const Rect& bounds, bool visible)
{
	fBounds = bounds;
	fIsVisible = visible;
	Place();
}

bool
LinuxWebKitBrowserCore::GetSetting(SettingScope scope, const char* key, BrowserSetting& out) const
{
	GObject* object = kConfiguration == scope ? G_OBJECT(webkit_web_view_get_settings(fView)) : G_OBJECT(fView);
	GParamSpec* property = FindProperty(object, key, false);
	if (!property)
	{
		return false;
	}
	GValue value = G_VALUE_INIT;
	g_value_init(&value, property->value_type);
	g_object_get_property(object, property->name, &value);
	bool isRead = FromGValue(&value, out);
	// Released after FromGValue, since a string it reads belongs to this value.
	g_value_unset(&value);
	return isRead;
}

// Nothing is written unless the conversion succeeds: 2.5 for an integer property returns false and
// leaves the property as it was.
bool
LinuxWebKitBrowserCore::SetSetting(SettingScope scope, const char* key, const BrowserSetting& setting)
{
	GObject* object = kConfiguration == scope ? G_OBJECT(webkit_web_view_get_settings(fView)) : G_OBJECT(fView);
	GParamSpec* property = FindProperty(object, key, true);
	if (!property)
	{
		return false;
	}
	GValue value = G_VALUE_INIT;
	g_value_init(&value, property->value_type);
	bool fits = ToGValue(setting, property, &value);
	if (fits)
	{
		g_object_set_property(object, property->name, &value);
	}
	g_value_unset(&value);
	return fits;
}

// Screen points are the host window's pixels; empty bounds cover the window.
void
LinuxWebKitBrowserCore::Place()
{
	int width = 0;
	int height = 0;
	// Stored ahead of the early return below, so a hidden page also records where the host is and
	// Pump does not call Place again on each pass.
	SDL_GetWindowPosition(fHost, &fHostX, &fHostY);
	SDL_GetWindowSize(fHost, &width, &height);
	int x = 0;
	int y = 0;
	if (fBounds.NotEmpty())
	{
		// Rounded outwards so that no part of a fractional rectangle is lost: xMin 10.4 and xMax
		// 20.2 give x 10 and width 21 - 10 = 11.
		x = (int)floorf(fBounds.xMin);
		y = (int)floorf(fBounds.yMin);
		width = (int)ceilf(fBounds.xMax) - x;
		height = (int)ceilf(fBounds.yMax) - y;
	}
	bool shows = fIsVisible && width > 0 && height > 0;
	if (!shows)
	{
		gtk_widget_hide(fWindow);
		return;
	}
	GtkWindow* window = GTK_WINDOW(fWindow);
	// The bounds are relative to the host window but GTK moves a window in screen coordinates:
	// with the host at 100, an x of 10 becomes 110.
	gtk_window_move(window, fHostX + x, fHostY + y);
	gtk_window_resize(window, width, height);
	gtk_widget_show(fWindow);
}

void
LinuxWebKitBrowserCore::Pump()
{
	// FALSE keeps an iteration from blocking, and its false result, when nothing was ready, ends
	// the loop early. Work beyond the cap waits for the next pump.
	for (int i = 0; i < kMaxIterationsPerPump && g_main_context_iteration(nullptr, FALSE); ++i)
	{
	}
	// The page follows the host window when it moves.
	int x = 0;
	int y = 0;
	SDL_GetWindowPosition(fHost, &x, &y);
	if (x != fHostX || y != fHostY)
	{
		Place();
	}
	// Must stay last: a client call may delete the core, after which no member may be touched.
	Deliver();
}

// Hands steps over in the order they were queued. If DecideNavigation deletes the core, the
// destructor clears the flag, the current decision is ignored and released through the local step,
// and the loop ends without reading fSteps, as *alive is tested first.
void
LinuxWebKitBrowserCore::Deliver()
{
	std::shared_ptr<bool> alive = fAlive;
	while (*alive && !fSteps.empty())
	{
		// Copied and removed before the client is called, so the destructor cannot release the
		// same decision a second time.
		Step step = fSteps.front();
		fSteps.pop_front();
		switch (step.kind)
		{
			case Step::kDecide:
			{
				// Without a client, navigations are allowed.
				bool allowed = fClient ? fClient->DecideNavigation(step.url.c_str(), step.type) : true;
				// The decision belongs to WebKit even when the core is gone.
				if (allowed && *alive)
				{
					webkit_policy_decision_use(step.decision);
				}
				else
				{
					webkit_policy_decision_ignore(step.decision);
				}
				// Balances the g_object_ref in DecidePolicy.
				g_object_unref(step.decision);
				break;
			}
			case Step::kFinish:
				if (fClient)
				{
					fClient->DidFinishNavigation(step.url.c_str());
				}
				break;
			case Step::kFail:
				if (fClient)
				{
					fClient->DidFailNavigation(step.url.c_str(), step.message.c_str(), step.code);
				}
				break;
		}
	}
}

} // namespace Kav

// The module's one entry: a core over the host's window, or null when GTK
// does not start there.
extern "C" __attribute__((visibility("default"))) Kav::MBrowserCore*
OrvaneWebKitNewBrowserCore(SDL_Window* host)
{
	if (!Kav::LinuxWebKitBrowserCore::CanStart())
	{
		return nullptr;
	}
	// The caller owns the core; deleting it also takes it off the run loop.
	return new Kav::LinuxWebKitBrowserCore(host);
}
