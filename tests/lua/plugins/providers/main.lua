-- The plugin loader, the preloads, the provider libraries and the review
-- pop-up. The providers in OrvaneProvider/ stand for those a game supplies.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

for _, name in ipairs({ "socket.http", "mime", "ltn12", "lfs", "socket", "socket.url" }) do
	check(pcall(require, name), "require " .. name)
end

local ok, message = pcall(require, "plugin.none.x")
check(not ok and message:find("luaopen_plugin_none_x", 1, true) and message:find("Orvane_plugin_none_x.so", 1, true),
	"a missing plugin names its entry point and file")

ok, message = pcall(require, "plugin.broken")
check(not ok and message:find("Orvane_plugin_broken.so", 1, true), "a plugin file without loadable code is not found")

-- ads
local ads = require("ads")
check(ads.init() == false, "ads.init() without parameters")
check(type(ads.height) == "function" and ads.isStub == true and ads.testAppId == "No_TestAppId_Exists", "the stand-by ads provider")
ads.show()
check(ads.init("fake", "") == false, "an empty app id is refused")
check(ads.init("fake", "APP") == false, "the provider already became current")
check(#(calls or {}) == 0, "no provider init yet")


check(ads.init("other") == true and calls[#calls] == "ads.other.init other TEST-ID", "ads without an app id takes the provider's test id")

-- analytics
local analytics = require("analytics")
analytics.logEvent("before")
check(analytics.init("fake", "KEY") == true, "analytics.init calls the provider")
check(analytics.init("fake", "KEY") == false, "a second init for the provider")
analytics.logEvent("level1")
check(calls[2] == "analytics.fake.init fake KEY" and calls[3] == "analytics.fake.logEvent level1", "calls reach the provider: " .. tostring(calls[1]))

local analytics2Calls = #calls
check(require("analytics") == analytics, "one library per state")

-- gameNetwork
local gameNetwork = require("gameNetwork")
check(gameNetwork.init(5) == false, "a provider name must be a string")
check(gameNetwork.init() == true and calls[analytics2Calls + 1] == "gameNetwork.orvane.init orvane", "gameNetwork defaults to orvane")
check(gameNetwork:getCurrentProvider() == "orvane", "current provider")
check(analytics.init("ONE") == true and calls[#calls] == "analytics.flurry.init flurry ONE", "analytics with one argument uses flurry")

-- review pop-up
local review = require("plugin.reviewPopUp")
local got
review.init(function(event) got = event end)
check(got and got.name == "reviewPopUp" and got.status == "ready", "init calls its listener at once")
check(pcall(review.init) and pcall(review.show), "init() and show() raise nothing")
check(package.loaded["plugin.reviewPopUp"] == review, "the module table is package.loaded's")

check.done()
