-- The physics library without bodies: messages before a start, unit
-- conversions, settings that survive or are reset by a start, refused input.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, e) return type(a) == "number" and math.abs(a - b) <= (e or 1e-6) end

local physics = require "physics"
check(type(physics.engineVersion) == "string" and physics.engineVersion:find("^Box2D %d+%.%d+%.%d+") ~= nil, "engineVersion")

-- No world yet
physics.pause()
check(physics.getGravity() == nil, "getGravity needs a world")
check(physics.stop() == false, "stop needs a world")
check(physics.setMKS("timeToSleep", 1) == false, "setMKS needs a world")
check(physics.getMKS("timeToSleep") == 0.5, "getMKS works without a world")
check(physics.getMKS("maxSubSteps") == 8, "maxSubSteps default")

-- Units
for _, c in ipairs {
	{ "length", 60, 2 }, { "LENGTH", 60, 2 }, { "velocity", 90, 3 },
	{ "angularvelocity", 180, math.pi, 1e-6 }, { "mass", 7, 7 },
} do
	check(near(physics.toMKS(c[1], c[2]), c[3], c[4]), "toMKS " .. c[1])
end
check(physics.fromMKS("length", 2) == 60 and near(physics.fromMKS("angularVelocity", math.pi), 180, 1e-4), "fromMKS")

-- Scale: a numeric string is a number here; zero, negative and NaN are refused
physics.setScale("15")
check(physics.toMKS("length", 30) == 2, "setScale with a numeric string")
for _, bad in ipairs { 0, -1, 0 / 0, math.huge } do
	physics.setScale(bad)
	check(physics.toMKS("length", 30) == 2, "refused scale " .. tostring(bad))
end
physics.setScale(30)

-- Type checks that only log
physics.setTimeStep("0.5")
physics.setGravity(1)
physics.setReportCollisionsInContentCoordinates(1)
check(physics.getReportCollisionsInContentCoordinates() == false, "report flag unchanged")
physics.setReportCollisionsInContentCoordinates(true)
check(physics.getReportCollisionsInContentCoordinates() == true, "report flag set without a world")
physics.setAverageCollisionPositions(true)
check(physics.getAverageCollisionPositions() == true, "average flag")
physics.setDebugErrorsEnabled(1)
check(physics.getDebugErrorsEnabled() == true, "debug errors flag is a truth value")
physics.setTimeScale(2)
check(physics.getTimeScale() == 2, "time scale survives the start")
physics.setTimeScale(1)
check(not pcall(physics.setContinuous), "setContinuous without an argument raises")
physics.setDrawMode("Debug")
physics.setDrawMode()

-- Start
physics.start()
local gx, gy = physics.getGravity()
check(gx == 0 and near(gy, 9.8, 1e-5), "default gravity")
physics.setGravity(0, 0 / 0)
gx, gy = physics.getGravity()
check(near(gy, 9.8, 1e-5), "NaN gravity refused")
physics.setGravity(1, 2)
gx, gy = physics.getGravity()
check(gx == 1 and gy == 2, "setGravity")
check(physics.setMKS("timeToSleep", 1) == true and physics.getMKS("timeToSleep") == 1, "setMKS with a world")
check(physics.setMKS("linearSleepTolerance", 0.02) == true and near(physics.getMKS("linearSleepTolerance"), 0.02), "tolerance")
check(physics.setMKS("bogus", 1) == false and physics.getMKS("bogus") == 0, "unknown MKS key")
physics.setContinuous(false)
physics.start() -- a second start only resumes
gx, gy = physics.getGravity()
check(gx == 1, "a second start keeps the world")
check(physics.stop() == true, "stop")
check(physics.stop() == false, "second stop")
physics.start()
gx, gy = physics.getGravity()
check(gx == 0, "a new world has the default gravity")
check(physics.getMKS("timeToSleep") == 1, "MKS settings survive a stop")
physics.stop()

check.done()
