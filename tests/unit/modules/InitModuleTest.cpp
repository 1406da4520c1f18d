// The init module on a bare state: dispatchers, Runtime, the display-object
// prototype and the globals it adds.
#include "ModuleTestState.h"

// Each test starts with init already run. RunInit and Run return the error text, so "" means
// success, and a failed ASSERT in SetUp keeps the test body from running.
class InitModuleTest : public ModuleTestState
{
	protected:
		void SetUp() override
		{
			ModuleTestState::SetUp();
			ASSERT_EQ("", RunInit());
			// Drops whatever init itself recorded, so callsText() holds only what the test causes.
			ASSERT_EQ("", Run("clearCalls()"));
		}
};

// The prototype is its own __index, so an object with it as metatable finds addEventListener
// there. display._collectOrphans is gone after init, though collectgarbage still reaches the
// orphan collection (see CollectGarbageOptions).
TEST_F(InitModuleTest, DefinesWhatTheEngineReliesOn)
{
	EXPECT_EQ("", Run(R"LUA(
        assert(type(Runtime.dispatchEvent) == "function")
        assert(Runtime._proxy.__index == system.__proxyindex)
        assert(Runtime._proxy.__newindex == system.__proxynewindex)
        assert(Runtime._G == _G)
        assert(print == orvanebaselib.print)
        local prototype = registered.DisplayObject
        assert(prototype.__index == prototype)
        assert(type(prototype.addEventListener) == "function")
        assert(sendLaunchAnalytics() == "none")
        assert(timer.name == "timer" and easing.name == "easing" and transition.name == "transition")
        assert(network == nil)
        assert(display._collectOrphans == nil)
        assert(#printed == 0 and #logged == 0, "no start-up line when the model is (null)")
    )LUA"));
}

// Functions run before tables whatever the order of adding: t came first, yet the result is
// "f1f1t1". A listener added twice is called twice, and one removal takes away one copy, which
// gives "f2t2". A table without a "tap" method is accepted and passed over. respondsToEvent
// returns the listener array itself, the function array while there is one and then the table
// array, so an emptied array has to be removed and not left as an empty table, which Lua counts as
// true.
TEST_F(InitModuleTest, FunctionAndTableListeners)
{
	EXPECT_EQ("", Run(R"LUA(
        local d = system.newEventDispatcher()
        local order = {}
        local f = function(e) order[#order + 1] = "f" .. e.n end
        local t = { tap = function(self, e) order[#order + 1] = "t" .. e.n end }
        local noMethod = {}
        assert(d:addEventListener("tap", t) == true)
        assert(d:addEventListener("tap", f) == true)
        d:addEventListener("tap", f)
        d:addEventListener("tap", noMethod)
        assert(d:dispatchEvent({ name = "tap", n = 1 }) == false)
        assert(table.concat(order) == "f1f1t1", table.concat(order))
        assert(d:hasEventListener("tap", f) and d:hasEventListener("tap", t))
        assert(d:respondsToEvent("tap") == d._functionListeners.tap)

        assert(d:removeEventListener("tap", f) == true)
        order = {}
        d:dispatchEvent({ name = "tap", n = 2 })
        assert(table.concat(order) == "f2t2", table.concat(order))
        assert(d:removeEventListener("tap", f) == true)
        assert(d:removeEventListener("tap", f) == nil)
        assert(d._functionListeners.tap == nil, "an emptied array is removed")
        assert(d:respondsToEvent("tap") == d._tableListeners.tap)
        assert(not d:hasEventListener("tap", f))
        assert(d:dispatchEvent({ name = "other" }) == false)
    )LUA"));
}

// The listeners return 1, nil and "last", and the dispatch returns the table listener's "last",
// not the first 1. Without a listener argument the dispatcher itself is used, provided it has a
// field named after the event; "missing" has none and raises the error. A number is refused with
// the same message, which ends in the value that was passed.
TEST_F(InitModuleTest, DispatchResultAndSelfAsListener)
{
	EXPECT_EQ("", Run(R"LUA(
        local d = system.newEventDispatcher()
        d:addEventListener("e", function() return 1 end)
        d:addEventListener("e", function() return nil end)
        d:addEventListener("e", { e = function() return "last" end })
        assert(d:dispatchEvent({ name = "e" }) == "last")

        local ran = false
        d.touch = function(self, event) ran = self == d end
        assert(d:addEventListener("touch") == true)
        d:dispatchEvent({ name = "touch" })
        assert(ran, "a dispatcher with a field named after the event is its own listener")
        assert(d:removeEventListener("touch") == true)

        local ok, message = pcall(d.addEventListener, d, "missing")
        assert(not ok and message == "addEventListener: listener cannot be nil: nil", message)
        ok, message = pcall(d.addEventListener, d, "tap", 5)
        assert(not ok and message == "addEventListener: listener cannot be nil: 5", message)
    )LUA"));
}

// A change made by a listener shows at once for removals and only at the next dispatch for
// additions. In the first dispatch the first listener removes the other two before their turn and
// adds "late", so only "first" is recorded. In the second one it adds another copy of "late",
// which again waits, so "late" appears once and not twice.
TEST_F(InitModuleTest, ListenersChangedDuringDispatch)
{
	EXPECT_EQ("", Run(R"LUA(
        local d = system.newEventDispatcher()
        local calls = {}
        local second = function() calls[#calls + 1] = "second" end
        local late = function() calls[#calls + 1] = "late" end
        local tableListener = { tap = function() calls[#calls + 1] = "table" end }
        d:addEventListener("tap", function()
            calls[#calls + 1] = "first"
            d:removeEventListener("tap", second)
            d:removeEventListener("tap", tableListener)
            d:addEventListener("tap", late)
        end)
        d:addEventListener("tap", second)
        d:addEventListener("tap", tableListener)
        d:dispatchEvent({ name = "tap" })
        assert(table.concat(calls, ",") == "first", table.concat(calls, ","))
        calls = {}
        d:dispatchEvent({ name = "tap" })
        assert(table.concat(calls, ",") == "first,late", table.concat(calls, ","))
    )LUA"));
}

// The source begins with the first listener and ends with the last: adding b brings no second
// begin, and removing a leaves the source on because b is still there. Removing a once more must
// not count, or the source would end while b listens. At the end hasEventSource("accelerometer")
// is true with no listener left, so it doesn't tell whether the source is running.
TEST_F(InitModuleTest, RuntimeSwitchesEventSources)
{
	EXPECT_EQ("", Run(R"LUA(
        local a, b = function() end, function() end
        Runtime:addEventListener("accelerometer", a)
        Runtime:addEventListener("accelerometer", b)
        Runtime:removeEventListener("accelerometer", a)
        assert(callsText() == "begin accelerometer", callsText())
        Runtime:removeEventListener("accelerometer", a)
        Runtime:removeEventListener("accelerometer", b)
        assert(callsText() == "begin accelerometer;end accelerometer", callsText())

        clearCalls()
        local t = { tap = function() end }
        Runtime:addEventListener("tap", t)
        Runtime:removeEventListener("tap", t)
        assert(callsText() == "", "only the five sources are switched: " .. callsText())
        assert(Runtime:hasEventSource("accelerometer") == true)
        assert(Runtime:hasEventSource("heading") == false)
    )LUA"));
}

// Runtime and the object share one count: f makes it 1 and begins the source, g makes it 2 and
// only sets the object's own flag. The object never had f, so that removal must leave the count at
// 2. Removing f from Runtime then gives 1, still without a call, and removing g gives 0 and ends
// the source. Had the first removal been counted, the end would have come one step early, with g
// still listening.
TEST_F(InitModuleTest, CollisionListenersAreCountedOverAllObjects)
{
	EXPECT_EQ("", Run(R"LUA(
        local object = newDisplayObject()
        local f, g = function() end, function() end
        Runtime:addEventListener("collision", f)
        object:addEventListener("collision", g)
        assert(callsText() == "begin collision;has collision true", callsText())
        clearCalls()
        -- Removing a listener that was never added changes nothing.
        object:removeEventListener("collision", f)
        Runtime:removeEventListener("collision", f)
        assert(callsText() == "", callsText())
        object:removeEventListener("collision", g)
        assert(callsText() == "has collision false;end collision", callsText())
    )LUA"));
}

// The object is told only when it goes from no listeners to some and back, so three additions give
// one "true" and the "false" waits for the third removal, that of the second copy of f. The
// dispatch returns true from f although t runs after it and returns nothing: a nil result doesn't
// wipe out an earlier one. rawget looks at the prototype's own fields without following its
// metatable.
TEST_F(InitModuleTest, DisplayObjectsReportWhetherTheyHaveListeners)
{
	EXPECT_EQ("", Run(R"LUA(
        local object = newDisplayObject()
        local f = function(e) return true end
        local t = { touch = function(self, e) e.seen = self end }
        object:addEventListener("touch", f)
        object:addEventListener("touch", t)
        object:addEventListener("touch", f)
        assert(callsText() == "has touch true", callsText())
        local event = { name = "touch" }
        assert(object:dispatchEvent(event) == true and event.seen == t)
        object:removeEventListener("touch", f)
        object:removeEventListener("touch", t)
        object:removeEventListener("touch", f)
        assert(callsText() == "has touch true;has touch false", callsText())
        assert(rawget(registered.DisplayObject, "_functionListeners") == nil,
            "listeners stay on the object, never on the shared prototype")
    )LUA"));
}

// getFrameID is the last enterFrame's frame plus one, so frame 7 gives 8, and it is 1 before any
// frame. verifyListener returns the listener itself when it is a function or a table with a
// function under the event's name, and nil otherwise. callListener passes a table to its method as
// self, while a function gets only the arguments. After hideErrorAlerts an unhandledError dispatch
// returns true, which marks the error as handled.
TEST_F(InitModuleTest, RuntimeHelpers)
{
	EXPECT_EQ("", Run(R"LUA(
        assert(Runtime:getFrameID() == 1, "before the first frame")
        assert(Runtime:getFrameStartTime() == nil)
        Runtime:dispatchEvent({ name = "enterFrame", frame = 7, time = 231 })
        assert(Runtime:getFrameID() == 8 and Runtime:getFrameStartTime() == 231)

        local t = { ev = function(self, x) return self, x end }
        local f = function(x) return x end
        assert(Runtime.verifyListener(f, "ev") == f and Runtime.verifyListener(t, "ev") == t)
        assert(Runtime.verifyListener({}, "ev") == nil and Runtime.verifyListener(5, "ev") == nil)
        local self, x = Runtime.callListener(t, "ev", 3)
        assert(self == t and x == 3 and Runtime.callListener(f, "ev", 4) == 4)

        local o = Runtime.Object:new({ a = 1 })
        assert(getmetatable(o) == Runtime.Object and o.new == Runtime.Object.new)

        Runtime:hideErrorAlerts()
        assert(Runtime:dispatchEvent({ name = "unhandledError" }) == true)
    )LUA"));
}

// An empty suffix needs care: string.sub(s, -0) is the whole string, so a plain comparison of the
// tail with "" would fail. math.round takes halves upward, as floor(x + 0.5) does: -0.5 gives 0,
// 2.5 gives 3 and -1.6 gives -2. table.copy joins its arguments into one array, stops each at its
// first nil (the 9 is lost) and skips what is not a table, so the result is 1, 2, 3.
TEST_F(InitModuleTest, StandardLibraryAdditions)
{
	EXPECT_EQ("", Run(R"LUA(
        assert(string.ends("abc", "") and string.ends("abc", "bc") and not string.ends("abc", "xbc"))
        assert(string.starts("abc", "ab") and not string.starts("abc", "b"))
        assert(table.indexOf({ 1, 2, 2 }, 2) == 2 and table.indexOf({ 1 }, 3) == nil)
        assert(table.indexOf(nil, 1) == nil)
        assert(math.round(-0.5) == 0 and math.round(2.5) == 3 and math.round(-1.6) == -2)
        local c = table.copy({ 1, 2, nil, 9 }, "x", { 3 })
        assert(#c == 3 and c[1] == 1 and c[2] == 2 and c[3] == 3)
        local a = cloneArray({ 4, 5 })
        assert(#a == 2 and a[2] == 5)
    )LUA"));
}

// The call log isn't cleared between the steps, so the expected text grows: "collectlua" adds
// nothing, "collect" and "collectorphans" add one "orphans" each, and "count" passes through and
// leaves it as it was.
TEST_F(InitModuleTest, CollectGarbageOptions)
{
	EXPECT_EQ("", Run(R"LUA(
        assert(collectgarbage("collectlua") == 0 and callsText() == "")
        assert(collectgarbage("collect") == 0 and callsText() == "orphans")
        assert(collectgarbage("collectorphans") == 0 and callsText() == "orphans;orphans")
        assert(type(collectgarbage("count")) == "number" and callsText() == "orphans;orphans")
    )LUA"));
}

// The final true makes find search for plain text; the parentheses and dots in the message would
// otherwise act as pattern characters. Lua hands a preload function the module's name and require
// returns what it returns, so "plugin.x" comes back. A dotted name that can't be found still gets
// Lua's usual message.
TEST_F(InitModuleTest, RequireRefusesSlashSeparators)
{
	EXPECT_EQ("", Run(R"LUA(
        local ok, message = pcall(require, "a/b")
        assert(not ok and message:find("Error calling 'require(\"a/b\")'. Lua requires package names to use '.' as path separators, not '/'.", 1, true), message)
        package.preload["plugin.x"] = function(name) return name end
        assert(require("plugin.x") == "plugin.x")
        ok, message = pcall(require, "plugin.missing")
        assert(not ok and message:find("module 'plugin.missing' not found", 1, true), message)
    )LUA"));
}

// The platform knows only "sms". "mail" is served by a module found by adding the popup's name to
// "OrvaneProvider.native.popup.", and that module gets the options too, so showPopup returns "me".
// For "other" there is neither: canShowPopup says false, yet showPopup still goes to the platform.
TEST_F(InitModuleTest, NativeWrappers)
{
	EXPECT_EQ("", Run(R"LUA(
        assert(native._getProvider("popup") == nil)
        package.preload["OrvaneProvider.native.popup.mail"] = function()
            return {
                canShowPopup = function(name) return name == "mail" end,
                showPopup = function(name, options) return options.to end,
            }
        end
        nativeImpl.canShowPopup = function(name) return name == "sms" end
        nativeImpl.showPopup = function(name) return "native " .. name end
        assert(native.canShowPopup("sms") == true and native.canShowPopup("mail") == true)
        assert(native.canShowPopup("other") == false)
        assert(native.showPopup("sms") == "native sms")
        assert(native.showPopup("mail", { to = "me" }) == "me")
        -- Without a provider the platform answers (and reports what it cannot show).
        assert(native.showPopup("other") == "native other")
    )LUA"));
}

// newVideo hands out a, which is playing, and then b, which is already paused. Suspension pauses
// only a, and the resume must play only what the suspension paused, or b would start against the
// app's wish. The second resume comes without a suspension in between and has to find nothing left
// to play.
TEST_F(InitModuleTest, VideosPausedBySuspensionPlayOnResume)
{
	EXPECT_EQ("", Run(R"LUA(
        local function video(name, paused)
            return { isPaused = paused,
                pause = function() note("pause", name) end,
                play = function() note("play", name) end }
        end
        local playing, paused = video("a", false), video("b", true)
        local made = { playing, paused }
        nativeImpl.newVideo = function() return table.remove(made, 1) end
        local keep1, keep2 = native.newVideo(), native.newVideo()
        Runtime:dispatchEvent({ name = "_internalSystem", type = "applicationSuspend" })
        assert(callsText() == "pause a", callsText())
        Runtime:dispatchEvent({ name = "_internalSystem", type = "applicationResume" })
        assert(callsText() == "pause a;play a", callsText())
        Runtime:dispatchEvent({ name = "_internalSystem", type = "applicationResume" })
        assert(callsText() == "pause a;play a", "a video is played once per suspension")
    )LUA"));
}

// The font size follows from measuring an "X": 10 * 40 / 20 = 20. The way back gives the height:
// at size 20 the "X" is 40 high, plus two margins of 2 makes 44. Each measurement removes its text
// again, hence two "removed X". With contentScaleY at 0.5 the resize event sets the size to 20 /
// 0.5 = 40 and must leave the field marked as scaled. After "finalize" the next resize would give
// 20 if the field were still followed, so 40 shows it was let go.
TEST_F(InitModuleTest, NativeTextFieldsFitTheirFont)
{
	EXPECT_EQ("", Run(R"LUA(
        display.newText = function(text, x, y, font, size)
            return { contentHeight = size * 2, removeSelf = function() note("removed", text) end }
        end
        nativeImpl.newTextField = function()
            local field = newDisplayObject()
            field.font, field.size, field.contentHeight, field.margin = "f", 10, 44, 2
            return field
        end
        local field = native.newTextField()
        assert(field.isFontSizeScaled == "isNativeTextFieldFontSizeScaled")
        -- the "X" is 20 high at size 10; 40 of the field's 44 are left inside the margins.
        assert(field.size == 20, field.size)
        field:resizeHeightToFitFont()
        assert(field.height == 44, field.height)
        assert(callsText() == "has finalize true;removed X;removed X", callsText())

        display.contentScaleY = 0.5
        Runtime:dispatchEvent({ name = "resize" })
        assert(field.size == 40 and field.isFontSizeScaled == "isNativeTextFieldFontSizeScaled")
        field:dispatchEvent({ name = "finalize" })
        display.contentScaleY = 1
        Runtime:dispatchEvent({ name = "resize" })
        assert(field.size == 40, "a finalized field leaves the scaler")

        nativeImpl.newTextField = function() return nil end
        assert(native.newTextField() == nil)
    )LUA"));
}

struct LanguageCase
{
		const char* fLanguage;
		const char* fCountry;
		const char* fExpected;
};

// Derives from the bare state and not from InitModuleTest, so the test has to run init itself.
class InitLanguageTest : public ModuleTestState, public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(InitLanguageTest, IsoLanguageCode)
{
	const LanguageCase& c = GetParam();
	ASSERT_EQ("", RunInit());
	lua_pushstring(fL, c.fLanguage);
	lua_setglobal(fL, "language");
	lua_pushstring(fL, c.fCountry);
	lua_setglobal(fL, "country");
	// The values come in as Lua globals, so they need no quoting inside the code. They are set
	// after init, so getInfo must work the code out when it is called.
	ASSERT_EQ("", Run("info.isoLanguageCode = language info.isoCountryCode = country "
					  "result = system.getInfo('isoLanguageCode')"));
	lua_getglobal(fL, "result");
	EXPECT_STREQ(c.fExpected, lua_tostring(fL, -1));
}

// The result is in lower case with "-" for "_". Chinese also gets a script, chosen by the country
// and not by the region in the language: zh_TW with country SG ends in "hans". The country counts
// in either case, "tw" as well as "SG". zh-Hant already names its script, so country cn adds
// nothing, and other languages such as en_US get none.
INSTANTIATE_TEST_SUITE_P(Cases, InitLanguageTest, ::testing::Values(LanguageCase{ "zh_TW", "tw", "zh-tw-hant" }, LanguageCase{ "zh_TW", "SG", "zh-tw-hans" }, LanguageCase{ "zh", "cn", "zh-hans" }, LanguageCase{ "zh-Hant", "cn", "zh-hant" }, LanguageCase{ "en_US", "us", "en-us" }));

// The values must be set before RunInit, because the start-up line is written while init runs;
// what isn't set shows as "nil". The country code is read anew at each call, put in lower case,
// and comes back as "" when there is none.
TEST_F(ModuleTestState, InitCountryCodeAndStartUpLine)
{
	ASSERT_EQ("", Run(R"LUA(
        info.model = "Box"
        info.build = "2022.3674"
        preferences["ui.language"] = "en"
        preferences["locale.country"] = "US"
    )LUA"));
	ASSERT_EQ("", RunInit());
	EXPECT_EQ("", Run(R"LUA(
        assert(#printed == 0 and #logged == 1, "the start-up line is the engine's log, not print")
        assert(logged[1] == "Platform: Box / nil / nil / nil / nil / 2022.3674 / en | US | nil | nil", logged[1])
        info.isoCountryCode = "GB"
        assert(system.getInfo("isoCountryCode") == "gb")
        info.isoCountryCode = nil
        assert(system.getInfo("isoCountryCode") == "")
    )LUA"));
}

// The environment is set before RunInit so that init sees a simulator. The warning takes the
// platform's name from info and goes to print, and sendLaunchAnalytics returns nil here instead of
// the "none" it gives in DefinesWhatTheEngineReliesOn.
TEST_F(ModuleTestState, InitSimulatorWarnsAboutKeyEvents)
{
	ASSERT_EQ("", Run("info.environment = 'simulator' info.platform = 'ios'"));
	ASSERT_EQ("", RunInit());
	EXPECT_EQ("", Run(R"LUA(
        Runtime:addEventListener("key", function() end)
        assert(printed[1] == "WARNING: Runtime:addEventListener: real ios devices don't generate 'key' events", printed[1])
        assert(sendLaunchAnalytics() == nil)
    )LUA"));
}
