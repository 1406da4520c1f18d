-- Sensor samples from the feed: the accelerometer filter and shakes, the
-- gyroscope rate, locations with a distance filter, headings, and access
-- denied switching location and heading off.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "
local function near(a, b) return math.abs(a - b) < 1e-6 end

for _, name in ipairs({ "accelerometer", "gyroscope", "location", "heading" }) do
	check(system.hasEventSource(name), name .. " is a source when the feed has it")
end
check(not system.hasEventSource("inputDeviceStatus"), "no controllers without controller entries")

local accelerations = {}
Runtime:addEventListener("accelerometer", function(event) accelerations[#accelerations + 1] = event end)

system.setGyroscopeInterval(10)
local rotations = {}
Runtime:addEventListener("gyroscope", function(event) rotations[#rotations + 1] = event end)

system.setLocationThreshold(100)
local locations = {}
Runtime:addEventListener("location", function(event) locations[#locations + 1] = event end)
local headings = {}
Runtime:addEventListener("heading", function(event) headings[#headings + 1] = event end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end

	-- The sample before any listener and the first one after are silent; the
	-- first one moves gravity all the same: |instant|^2 = 1.8^2 + 0.81^2 < 4.
	check(#accelerations == 3, "three accelerometer events, got " .. #accelerations)
	local a = accelerations[1]
	check(a and near(a.xGravity, 0.2) and near(a.xInstant, 1.8) and a.xRaw == 2 and a.isShake == false, "x = 2: gravity 0.2, no shake")
	check(a and near(a.yGravity, -0.19) and near(a.yInstant, -0.81) and a.yRaw == -1 and a.zGravity == 0, "y = -1 twice: gravity -0.19")
	check(a and math.abs(a.deltaTime - 1 / 30) < 0.001 and a.device == nil, "deltaTime one frame, no device")
	check(accelerations[2] and accelerations[2].isShake == true, "x = 3: a shake")
	check(accelerations[3] and accelerations[3].isShake == false, "no second shake within half a second")

	-- 10 Hz at 30 fps (frames of 1000/30 ms): the first poll (frame 2, 33.3 ms)
	-- marks the time, then one event every 100 ms or more: frames 5, 8 and 11.
	check(#rotations == 3, "three gyroscope events, got " .. #rotations)
	local r = rotations[1]
	check(r and r.xRotation == 0.5 and r.zRotation == -0.5 and r.deltaTime >= 0.099 and r.deltaTime <= 0.133, "gyroscope fields")

	check(#locations == 3, "locations: far enough, then the error, got " .. #locations)
	local l = locations[1]
	check(l and l.latitude == 48.85 and l.longitude == 2.35 and l.altitude == 35 and l.accuracy == 5
		and l.speed == 1.5 and l.direction == 90 and l.time == 1700000000 and l.errorCode == nil, "location fields")
	check(locations[2] and locations[2].latitude == 48.86, "the fix 11 m away is filtered out")
	local e = locations[3]
	check(e and e.errorCode == 1 and e.errorMessage == "denied" and e.latitude == nil, "access denied error")
	check(#headings == 1 and headings[1].geographic == 90 and headings[1].magnetic == 88, "one heading before the denial")
	check.done()
end)
