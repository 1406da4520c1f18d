#include "../display/DisplayTestSupport.h"

#include "Kav_BrowserWebPopup.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_LuaResource.h"
#include "Kav_PlatformDisplayObject.h"
#include "Kav_PlatformReachability.h"
#include "Kav_PlatformWebViewObject.h"
#include "Kav_PlatformWebPopup.h"
#include "Kav_ServiceEvent.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <string.h>

#include <map>
#include <string>
#include <vector>

using namespace Kav;
using DisplayTest::ProxyFixture;

namespace
{

// A native view of 100 x 50 content units that answers "text" as a property
// and "answer" as a native property; everything else takes the defaults.
class TestView : public PlatformDisplayObject
{
	public:
		bool Initialize() override { return true; }
		void GetSelfBounds(Rect& out) const override { out.SetHalfExtents(50.0f, 25.0f); }
		const LuaProxyVTable& ProxyVTable() const override { return GetWebViewObjectProxyVTable(); }

		int ValueForKey(lua_State* L, const char* key) const override
		{
			// strcmp gives nonzero for a different key. Returning 0 pushes nothing and leaves the
			// key to the display object's own lookup, which is how v.x still works.
			if (strcmp(key, "text")) { return 0; }
			lua_pushstring(L, fText.c_str());
			return 1;
		}

		bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override
		{
			// False means the write was not taken, so it goes on to the display object; true ends
			// it here and keeps the value out of the proxy table.
			if (strcmp(key, "text")) { return false; }
			fText = lua_tostring(L, valueIndex);
			return true;
		}

		int GetNativeProperty(lua_State* L, const char* key) const override
		{
			// The base class answers unknown keys, so the warning for 'zoom' in the tests below
			// comes from outside this class.
			if (strcmp(key, "answer")) { return PlatformDisplayObject::GetNativeProperty(L, key); }
			lua_pushnumber(L, fAnswer);
			return 1;
		}

		bool SetNativeProperty(lua_State* L, const char* key, int valueIndex) override
		{
			if (strcmp(key, "answer")) { return PlatformDisplayObject::SetNativeProperty(L, key, valueIndex); }
			fAnswer = lua_tonumber(L, valueIndex);
			return true;
		}

		std::string fText = "hello";
		double fAnswer = 42;
};

// Puts a view on the stage under the global v and runs Lua code against it, turning results into
// text so that cases can list them as plain strings.
class NativeFixture : public ProxyFixture
{
	protected:
		// The view in the stage at (60, 45), so its stage bounds are (10, 20, 110, 70).
		TestView* NewView()
		{
			TestView* view = new TestView();
			// The view reaches Lua through this handle when it dispatches events; a view that was
			// not given one has no Lua state.
			view->SetLuaStateHandle(fRuntime.GetLuaContext()->GetHandle());
			GetStage().Insert(-1, view, false);
			view->InitProxy(L);
			view->Translate(60.0f, 45.0f);
			view->GetProxy()->PushTable(L);
			lua_setglobal(L, "v");
			return view;
		}

		// The values the code returns, as text, and what it logged.
		std::vector<std::string> Run(const char* code, std::string* log = nullptr)
		{
			testing::internal::CaptureStdout();
			int top = lua_gettop(L);
			std::vector<std::string> results;
			// An error in the snippet becomes a single result starting with "error: ", so a
			// comparison fails and shows the message rather than stopping the test.
			if (luaL_dostring(L, code))
			{
				results.push_back(std::string("error: ") + lua_tostring(L, -1));
			}
			else
			{
				// The snippet's results are what now lies above the old top. A snippet that
				// returns nothing gives an empty list, which differs from one nil, given as "nil".
				for (int i = top + 1; i <= lua_gettop(L); ++i)
				{
					results.push_back(ToText(i));
				}
			}
			// Drops the results or the error message, so that snippets can run one after another
			// without filling the stack.
			lua_settop(L, top);
			std::string captured = testing::internal::GetCapturedStdout();
			if (log) { *log = captured; }
			return results;
		}

		std::string ToText(int index)
		{
			// Lua's own tostring also handles nil, booleans and tables, for which lua_tostring
			// would give null. The index must be absolute: the function pushed here would shift a
			// negative one.
			lua_getglobal(L, "tostring");
			lua_pushvalue(L, index);
			lua_call(L, 1, 1);
			std::string text = lua_tostring(L, -1);
			lua_pop(L, 1);
			return text;
		}
};

TEST_F(NativeFixture, NativePropertyFunctionsTakeDotOrColonAndWarnOtherwise)
{
	NewView();
	struct Case
	{
			const char* code;
			std::vector<std::string> results;
			const char* logged;
	};
	// A function read from v knows its view, so the dot form works without a self. An unsupported
	// key makes the getter return nothing and the setter return false, while a missing or
	// non-string key makes both return nothing.
	const Case kCases[] = {
		{ "return v.getNativeProperty('answer')", { "42" }, "" },
		{ "return v:getNativeProperty('answer')", { "42" }, "" },
		{ "return v:setNativeProperty('answer', 7), v:getNativeProperty('answer')", { "true", "7" }, "" },
		{ "return v.setNativeProperty('answer', 8), v.getNativeProperty('answer')", { "true", "8" }, "" },
		{ "return v:getNativeProperty('zoom')", {},
			"WARNING: [object.getNativeProperty()] The native object does not support the key (zoom) on this platform." },
		{ "return v:setNativeProperty('zoom', 2)", { "false" },
			"WARNING: [object.setNativeProperty()] The native object does not support the key (zoom) on this platform." },
		{ "return v:getNativeProperty()", {}, "WARNING: [object.getNativeProperty()] Key parameter is mandatory" },
		{ "return v.setNativeProperty()", {}, "WARNING: [object.setNativeProperty()] Key parameter is mandatory" },
		{ "return v.getNativeProperty(5)", {}, "WARNING: [object.getNativeProperty()] Key parameter is mandatory" },
		// Another table's object is not a native view.
		{ "return v.getNativeProperty({}, 'answer')", {}, "WARNING: [object.getNativeProperty()] Key parameter is mandatory" },
	};
	for (const Case& c : kCases)
	{
		std::string log;
		EXPECT_EQ(c.results, Run(c.code, &log)) << c.code;
		// An empty text is a stricter check: the call must then log nothing at all.
		if (*c.logged)
		{
			EXPECT_NE(std::string::npos, log.find(c.logged)) << c.code << "\n"
															 << log;
		}
		else
		{
			EXPECT_EQ("", log) << c.code;
		}
	}
}

TEST_F(NativeFixture, ViewKeysComeBeforeDisplayObjectKeys)
{
	TestView* view = NewView();
	// The view answers text; it declines x, which then comes from the display object, where
	// Translate set it to 60.
	EXPECT_EQ((std::vector<std::string>{ "hello", "60" }), Run("return v.text, v.x"));

	// The view takes the write: nothing lands in the proxy table.
	EXPECT_EQ((std::vector<std::string>{ "nil", "bye" }), Run("v.text = 'bye'; return rawget(v, 'text'), v.text"));
	EXPECT_EQ("bye", view->fText);
	EXPECT_EQ((std::vector<std::string>{ "12" }), Run("v.x = 12; return v.x"));

	std::vector<std::string> listing = Run("return v._properties");
	ASSERT_EQ(1u, listing.size());
	EXPECT_EQ(0u, listing[0].find("{ "));
	EXPECT_NE(std::string::npos, listing[0].find("\"x\": 12"));
	// The last " }" starts two characters before the end, so nothing follows the closing brace.
	EXPECT_EQ(listing[0].size() - 2, listing[0].rfind(" }"));

	EXPECT_EQ(&LuaPlatformWebViewObjectProxyVTable::Instance(), &PlatformDisplayObject::GetWebViewObjectProxyVTable());
	EXPECT_NE(&PlatformDisplayObject::GetTextFieldObjectProxyVTable(), &PlatformDisplayObject::GetTextBoxObjectProxyVTable());
	EXPECT_EQ(&LuaDisplayObjectProxyVTable::Instance(), &PlatformDisplayObject::GetVideoObjectProxyVTable().Parent());
	// The point is the middle of the view, so the miss is not a matter of position: a native view
	// does not take part in hit testing.
	EXPECT_FALSE(view->HitTest(60.0f, 45.0f));
}

TEST_F(NativeFixture, AFunctionKeptAfterItsViewDiedFindsNoView)
{
	TestView* view = NewView();
	// The global keeps the function reachable in Lua after the C++ view is gone.
	Run("keep = v.getNativeProperty");
	// The view is the stage's first child. Release hands it back, so the test has to delete it.
	ASSERT_EQ(view, GetStage().Release(0));
	delete view;

	std::string log;
	// The kept function must not touch the deleted view. It returns nothing and logs the same
	// warning as a call without a key.
	EXPECT_TRUE(Run("return keep('answer')", &log).empty());
	EXPECT_NE(std::string::npos, log.find("Key parameter is mandatory"));
}

TEST_F(NativeFixture, EventsGoThroughTheHandleWhileTheStateLives)
{
	TestView* view = NewView();
	// The Lua function replaces the object's own dispatchEvent. It notes the event's name and
	// whether the target is the very table that v names, giving "userInput:true".
	Run("v.dispatchEvent = function(self, e) seen = e.name .. ':' .. tostring(e.target == self) end");
	UserInputEvent event(0);
	EXPECT_EQ(0, view->DispatchEventWithTarget(event));
	EXPECT_EQ((std::vector<std::string>{ "userInput:true" }), Run("return seen"));

	// Without a handle there is no state to call into: dispatching does nothing and returns 0.
	TestView orphan;
	EXPECT_EQ(nullptr, orphan.GetLuaState());
	EXPECT_EQ(0, orphan.DispatchEventWithTarget(event));
}

// A display whose content scale and origin change as a resized window's do.
class ScaledDisplay : public Display
{
	public:
		ScaledDisplay(Runtime& runtime, float scale, float origin) :
			Display(runtime), fScale(scale), fOrigin(origin) {}
		// The scale is content units per screen point, so a scale of 0.5 doubles lengths on the
		// screen. The overrides read the fields on each call, which lets a test resize the window
		// by assigning to them.
		void CalculateContentToScreenScale(float& sx, float& sy) const override { sx = sy = fScale; }
		float GetXOriginOffset() const override { return fOrigin; }
		float GetYOriginOffset() const override { return fOrigin; }

		// Brings the content matrices of its stage's tree up to date, and
		// prepares the tree for a frame, as the scene does before drawing.
		void PrepareStage()
		{
			Matrix identity;
			GetStage()->UpdateTransform(identity);
			GetStage()->Prepare(*this);
		}

		float fScale;
		float fOrigin;
};

TEST_F(NativeFixture, ScreenBoundsFollowTheDisplaysScaleAndOrigin)
{
	// Half a content unit per point: the object at (60, 45), 100 x 50.
	ScaledDisplay display(fRuntime, 0.5f, 0.0f);
	TestView* view = new TestView();
	display.GetStage()->Insert(-1, view, false);
	view->Translate(60.0f, 45.0f);
	view->Preinitialize(display);
	EXPECT_FLOAT_EQ(2.0f, view->GetInverseScaleX());
	display.PrepareStage();

	Rect bounds;
	view->GetScreenBounds(bounds);
	// The content bounds (10, 20, 110, 70) are divided by 0.5, and with no origin that gives (20,
	// 40, 220, 140).
	EXPECT_EQ(Rect(20.0f, 40.0f, 220.0f, 140.0f), bounds);

	// The window grew: 0.4 content units a point, the origin 5 units in.
	display.fScale = 0.4f;
	display.fOrigin = 5.0f;
	// The stage is not prepared again: the scale and origin are read at the time of the call. The
	// left edge becomes (10 + 5) / 0.4 = 37.5 and the right edge (110 + 5) / 0.4 = 287.5.
	view->GetScreenBounds(bounds);
	EXPECT_EQ(Rect(37.5f, 62.5f, 287.5f, 187.5f), bounds);
	EXPECT_FLOAT_EQ(2.5f, view->GetInverseScaleX());

	// The static form moves by the origin first, and keeps an empty rectangle empty.
	ScaledDisplay shifted(fRuntime, 0.5f, 5.0f);
	Rect content(10.0f, 20.0f, 110.0f, 70.0f);
	PlatformDisplayObject::CalculateScreenBounds(shifted, content, 2.0f, 2.0f);
	// Moving before scaling gives (10 + 5) * 2 = 30 for the left edge; scaling first would give 10
	// * 2 + 5 = 25.
	EXPECT_EQ(Rect(30.0f, 50.0f, 230.0f, 150.0f), content);
	Rect empty;
	PlatformDisplayObject::CalculateScreenBounds(shifted, empty, 2.0f, 2.0f);
	EXPECT_TRUE(empty.IsEmpty());

	TestView loose;
	// Starting from 1 shows that a view outside any display still has both offsets written, as 0.
	float x = 1.0f;
	float y = 1.0f;
	loose.GetScreenOffsets(x, y);
	EXPECT_EQ(0.0f, x);
	EXPECT_EQ(0.0f, y);
}

// A page engine with a configuration of "enable-javascript" (a boolean) and
// "user-agent" (a string), and a page view of "zoom-level" (a number).
class SettingsCore : public MBrowserCore
{
	public:
		SettingsCore()
		{
			// The boolean setting keeps the default type of BrowserSetting; the others name
			// theirs, because SetSetting compares types.
			fSettings[kConfiguration]["enable-javascript"].boolean = true;
			fSettings[kConfiguration]["user-agent"].type = BrowserSetting::kString;
			fSettings[kConfiguration]["user-agent"].text = "Engine";
			fSettings[kPageView]["zoom-level"].type = BrowserSetting::kNumber;
			fSettings[kPageView]["zoom-level"].number = 1.0;
		}

		void SetClient(MBrowserCoreClient* client) override {}
		void LoadUrl(const char* url) override {}
		void LoadHtml(const char* html, const char* baseUrl) override {}
		void Stop() override {}
		void Reload() override {}
		bool CanGoBack() const override { return false; }
		bool CanGoForward() const override { return false; }
		bool GoBack() override { return false; }
		bool GoForward() override { return false; }
		const char* GetUrl() const override { return ""; }
		void DeleteCookies() override {}

		bool GetSetting(SettingScope scope, const char* key, BrowserSetting& out) const override
		{
			auto found = fSettings[scope].find(key);
			if (found == fSettings[scope].end()) { return false; }
			out = found->second;
			return true;
		}

		bool SetSetting(SettingScope scope, const char* key, const BrowserSetting& value) override
		{
			auto found = fSettings[scope].find(key);
			// A setting can be changed but not added, and its type is fixed. This is why 'big' is
			// refused for the numeric zoom-level and an unknown key fails.
			if (found == fSettings[scope].end() || found->second.type != value.type) { return false; }
			found->second = value;
			return true;
		}

		// One map for each scope, indexed by the SettingScope value, so the two scopes must be 0
		// and 1.
		std::map<std::string, BrowserSetting> fSettings[2];
};

TEST_F(NativeFixture, WebViewSettingsGoToTheConfigurationUntilThePageIsUsed)
{
	const char* kCannotGet = "WARNING: [object.getNativeProperty()] The native object does not support the key";
	const char* kCannotSet = "WARNING: [object.setNativeProperty()] The native object does not support the key";
	struct Case
	{
			// Run first on a new web view; then code gives the results.
			const char* before;
			const char* code;
			std::vector<std::string> results;
			const char* logged;
	};
	// A key is looked up in the configuration while that is open, then in the page view. Asking
	// for zoom-level therefore already uses the page, and a later write to enable-javascript fails
	// although the engine still holds that key.
	const Case kCases[] = {
		{ "", "return v:getNativeProperty('enable-javascript'), v:getNativeProperty('user-agent')", { "true", "Engine" }, "" },
		{ "", "return v:setNativeProperty('user-agent', 'Game/1'), v:getNativeProperty('user-agent')", { "true", "Game/1" }, "" },
		{ "", "return v:setNativeProperty('zoom-level', 2), v:getNativeProperty('zoom-level')", { "true", "2" }, "" },
		// Whatever uses the page closes the configuration.
		{ "v:request('about:blank')", "return v:setNativeProperty('user-agent', 'Game/1')", { "false" }, kCannotSet },
		{ "v:load('<p>hi</p>')", "return v:getNativeProperty('user-agent')", {}, kCannotGet },
		{ "v:stop()", "return v:getNativeProperty('user-agent')", {}, kCannotGet },
		{ "local _ = v.canGoBack", "return v:getNativeProperty('enable-javascript')", {}, kCannotGet },
		{ "v.hasBackground = false", "return v:getNativeProperty('enable-javascript')", {}, kCannotGet },
		{ "v:getNativeProperty('zoom-level')", "return v:setNativeProperty('enable-javascript', false)", { "false" }, kCannotSet },
		// Bad values and unknown keys warn.
		{ "", "return v:setNativeProperty('enable-javascript', {})", { "false" }, kCannotSet },
		{ "", "return v:setNativeProperty('zoom-level', 'big')", { "false" }, kCannotSet },
		{ "", "return v:getNativeProperty('no-such-key')", {}, kCannotGet },
		// Nothing that stays off the page closes it.
		{ "v.isVisible = false; v:deleteCookies()", "return v:setNativeProperty('enable-javascript', false)", { "true" }, "" },
	};
	for (const Case& c : kCases)
	{
		// Every case gets a new view and engine, since a case may close the configuration or
		// change a setting that the next one expects untouched.
		PlatformWebViewObject* view = new PlatformWebViewObject(Rect(0.0f, 0.0f, 100.0f, 50.0f), new SettingsCore());
		view->SetLuaStateHandle(fRuntime.GetLuaContext()->GetHandle());
		GetStage().Insert(-1, view, false);
		view->InitProxy(L);
		view->GetProxy()->PushTable(L);
		lua_setglobal(L, "v");

		// Runs outside the checked log, so whatever the preparation prints does not count against
		// the case.
		Run(c.before);
		std::string log;
		EXPECT_EQ(c.results, Run(c.code, &log)) << c.before << " / " << c.code;
		if (*c.logged)
		{
			EXPECT_NE(std::string::npos, log.find(c.logged)) << c.before << " / " << c.code << "\n"
															 << log;
		}
		else
		{
			EXPECT_EQ("", log) << c.before << " / " << c.code;
		}
		// The view was added last, so it is the last child. It has to leave the stage before it is
		// deleted.
		ASSERT_EQ(view, GetStage().Release(GetStage().NumChildren() - 1));
		delete view;
	}
}

// A page engine that records where it is told to show the page.
class PlacementCore : public SettingsCore
{
	public:
		void SetScreenBounds(const Rect& bounds, bool visible) override
		{
			// A hidden page is recorded as an empty rectangle, so showing and hiding both add an
			// entry to the same list.
			fPlacements.push_back(visible ? bounds : Rect());
		}

		std::vector<Rect> fPlacements;
};

// A web view and the web pop-up follow every change of the content scale
// and origin (a resized window), and are told nothing while neither changes.
TEST_F(NativeFixture, WebPagesFollowTheContentScaleAndOrigin)
{
	ScaledDisplay display(fRuntime, 0.5f, 0.0f);
	PlacementCore* core = new PlacementCore();
	PlatformWebViewObject* view = new PlatformWebViewObject(Rect(10.0f, 20.0f, 110.0f, 70.0f), core);
	display.GetStage()->Insert(-1, view, false);
	view->Preinitialize(display);
	display.PrepareStage();
	// Nothing has changed since the first frame, so this one must not place the page again; the
	// count below stays at one.
	display.PrepareStage();
	ASSERT_EQ(1u, core->fPlacements.size());
	EXPECT_EQ(Rect(20.0f, 40.0f, 220.0f, 140.0f), core->fPlacements.back());

	display.fScale = 0.4f;
	display.fOrigin = 5.0f;
	display.PrepareStage();
	ASSERT_EQ(2u, core->fPlacements.size());
	EXPECT_EQ(Rect(37.5f, 62.5f, 287.5f, 187.5f), core->fPlacements.back());

	PlacementCore* popupCore = new PlacementCore();
	BrowserWebPopup popup(popupCore);
	popup.SetStageBounds(Rect(10.0f, 20.0f, 110.0f, 70.0f));
	// The display still has scale 0.4 and origin 5 here, so the first placement is already the
	// larger rectangle. Relayout then follows the return to 0.5 and 0.
	popup.Preinitialize(display);
	popup.Show(fPlatform, "about:blank");
	ASSERT_EQ(1u, popupCore->fPlacements.size());
	EXPECT_EQ(Rect(37.5f, 62.5f, 287.5f, 187.5f), popupCore->fPlacements.back());
	display.fScale = 0.5f;
	display.fOrigin = 0.0f;
	popup.Relayout();
	ASSERT_EQ(2u, popupCore->fPlacements.size());
	EXPECT_EQ(Rect(20.0f, 40.0f, 220.0f, 140.0f), popupCore->fPlacements.back());
	// Closed, it stays where closing put it.
	popup.Close();
	popup.Relayout();
	// Closing itself makes the third placement; the Relayout after it adds none.
	EXPECT_EQ(3u, popupCore->fPlacements.size());
}

// Supplies empty overrides, so that what is tested is the base class's handling of the listener.
class TestPopup : public PlatformWebPopup
{
	public:
		int GetValueForKey(lua_State* L, const char* key) const override { return 0; }
		bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override { return false; }
		void Show(const MPlatform& platform, const char* url) override {}
		bool Close() override { return true; }
};

TEST_F(NativeFixture, PopupAsksItsListenerWhetherToLoad)
{
	TestPopup popup;
	// With no listener set, a page may load and a failure counts as not handled.
	EXPECT_TRUE(popup.ShouldLoadUrl("http://a"));
	EXPECT_FALSE(popup.DidFailLoadUrl("http://a", "offline", -1));

	struct Case
	{
			const char* listener;
			bool load;
			bool failHandled;
	};
	const Case kCases[] = {
		{ "return function(e) return e.url ~= 'http://a' end", false, true },
		{ "return function(e) return e.url == 'http://a' and e.type == nil end", true, false },
		{ "return function(e) if not e.errorCode then inside = popupInCallback() end; return true end", true, true },
		{ "return function(e) error('boom') end", true, false },
		{ "return { urlRequest = function(self, e) return false end }", false, false },
	};
	// The lambda captures nothing so that it can be a Lua C function; the pop-up reaches it as an
	// upvalue instead. The popup must outlive any call of popupInCallback.
	lua_pushlightuserdata(L, &popup);
	lua_pushcclosure(
		L, [](lua_State* L) -> int
		{
		lua_pushboolean(L, static_cast<TestPopup*>(lua_touserdata(L, lua_upvalueindex(1)))->IsInCallback());
		return 1; },
		1);
	lua_setglobal(L, "popupInCallback");

	for (const Case& c : kCases)
	{
		ASSERT_EQ(0, luaL_dostring(L, c.listener));
		// The resource is made while the listener is on top of the stack and keeps it usable after
		// the pop. Each case replaces the callback of the one before.
		popup.SetCallback(new LuaResource(L, -1));
		lua_pop(L, 1);
		int top = lua_gettop(L);
		testing::internal::CaptureStdout();
		EXPECT_EQ(c.load, popup.ShouldLoadUrl("http://a")) << c.listener;
		bool handled = popup.DidFailLoadUrl("http://b", "offline", -1009);
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(c.failHandled, handled) << c.listener;
		// The calls must leave the stack as they found it and clear the in-callback mark, even
		// after a listener that raised an error.
		EXPECT_EQ(top, lua_gettop(L));
		EXPECT_FALSE(popup.IsInCallback());
	}
	// Set by the third listener during the load request alone, as a failure carries an errorCode.
	// It shows that the mark is on while the listener runs.
	EXPECT_EQ((std::vector<std::string>{ "true" }), Run("return inside"));
}

TEST_F(NativeFixture, NetworkStatusReachesOnlyANetworkTable)
{
	PlatformReachability reachability(fRuntime.GetLuaContext()->GetHandle());
	NetworkStatusEvent event(reachability, "example.org");
	// Without a table named network the event is dropped without a log line. The function is there
	// to show that it is not called: calls stays nil.
	const char* kNotTables[] = { "network = nil", "network = 'network'", "network = function() calls = 1 end" };
	for (const char* code : kNotTables)
	{
		Run(code);
		testing::internal::CaptureStdout();
		EXPECT_EQ(0, event.Dispatch(L, fRuntime)) << code;
		EXPECT_EQ("", testing::internal::GetCapturedStdout()) << code;
	}
	EXPECT_EQ((std::vector<std::string>{ "nil" }), Run("return calls"));

	// The dispatch calls _dispatchStatus without a self: the address comes first, then the event,
	// which carries the address again. The reachability object has had no report yet, so both
	// flags are false.
	Run("network = { _dispatchStatus = function(address, e) got = { address, e } end }");
	EXPECT_EQ(0, event.Dispatch(L, fRuntime));
	EXPECT_EQ((std::vector<std::string>{ "example.org", "networkStatus", "example.org", "false", "false" }),
		Run("return got[1], got[2].name, got[2].address, got[2].isReachable, got[2].isReachableViaWiFi"));
}

} // namespace
