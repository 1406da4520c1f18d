-- The system library's URL, idle-timer, sensor and tap-delay functions:
-- results and tolerance of bad arguments (headless, no URL can be opened).
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(system.openURL(nil) == false, "openURL without a URL")
check(system.openURL("") == false, "openURL with an empty URL")
check(system.openURL("https://example.org/") == false, "openURL headless fails")
check(system.canOpenURL({}) == nil and system.canOpenURL("") == nil, "canOpenURL without a URL answers nil")
check(system.canOpenURL("https://example.org/") == false, "canOpenURL headless")

system.setIdleTimer(false)
check(system.getIdleTimer() == false, "idle timer off")
system.setIdleTimer(true)
check(system.getIdleTimer() == true, "idle timer on")

for _, hz in ipairs({ 5, 50, 500, 0 / 0, 1e300, -1e300, "x" }) do
	check(pcall(system.setAccelerometerInterval, hz) and pcall(system.setGyroscopeInterval, hz), "sensor interval " .. tostring(hz))
end
for _, meters in ipairs({ -1, 0 / 0, 10, "x" }) do
	check(pcall(system.setLocationAccuracy, meters) and pcall(system.setLocationThreshold, meters), "location distance " .. tostring(meters))
end
check(pcall(system.setTapDelay, -1) and pcall(system.setTapDelay, 0.2), "tap delay")
check(pcall(system.vibrate) and pcall(system.vibrate, "impact", "heavy") and pcall(system.vibrate, 1, {}), "vibrate")
check(pcall(system.activate, "multitouch") and pcall(system.deactivate, "multitouch") and pcall(system.activate, "nonsense"), "activate")

check.done({ exit = true })
