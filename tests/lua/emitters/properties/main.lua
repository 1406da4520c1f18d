-- Emitter construction, its messages and its property table.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "
local function near(a, b, what) check(type(a) == "number" and math.abs(a - b) < 1e-6 * math.max(1, math.abs(b)), what .. " (" .. tostring(a) .. ")") end

local params = {
	textureFileName = "particle.png", maxParticles = 100, particleLifespan = 2, duration = -1,
	blendFuncSource = 770, blendFuncDestination = 771, startParticleSize = 4, speed = 10,
	startColorRed = 1, startColorAlpha = 1, finishColorAlpha = 1, gravityy = 5,
}
local e = display.newEmitter(params)
check(e ~= nil, "an emitter is made")
near(e.emissionRateInParticlesPerSeconds, 50, "rate is maxParticles / particleLifespan")
check(e.state == "playing", "created playing")
check(e.maxParticles == 100, "maxParticles")
near(e.gravityy, 5, "gravityy")
near(e.speed, 10, "speed")
near(e.duration, -1, "duration")
check(e.absolutePosition == false, "absolutePosition reads false without a group")

e:stop()
check(e.state == "stopped", "stop")
e:pause()
check(e.state == "paused", "pause")
e:start()
check(e.state == "playing", "start")

-- Writes the table refuses or corrects.
e.maxParticles = 5
check(e.maxParticles == 100, "maxParticles is read-only")
e.state = "stopped"
check(e.state == "playing", "state is read-only")
e.start = 1
check(type(e.start) == "function", "start is read-only")
e.particleLifespan = 0
near(e.particleLifespan, 0.05, "particleLifespan has a floor of 0.05")
e.emissionRateInParticlesPerSeconds = 0
near(e.emissionRateInParticlesPerSeconds, 1.1920929e-7, "the rate has a floor")
e.speed = "fast"
check(e.speed == 0, "a non-number stores 0")

-- absolutePosition: a parent group, a stranger group, then plain values.
local parent = display.newGroup()
parent:insert(e)
e.absolutePosition = parent
check(e.absolutePosition == parent, "a parent group is kept")
local stranger = display.newGroup()
e.absolutePosition = stranger
check(e.absolutePosition == false, "a group that is not a parent is refused")
stranger:insert(e)
stranger:removeSelf()
check(e.absolutePosition == false, "still false once the emitter is gone with its group")
local props = display.newEmitter(params)
check(props._properties:find('"startColorRed"', 1, true) ~= nil, "_properties lists the parameters")

-- Failures: no texture name, a texture that is missing.
local ok, message = pcall(display.newEmitter, { maxParticles = 10 })
check(not ok and tostring(message):find("ERROR: invalid EmitterObject", 1, true), "no textureFileName raises")
ok, message = pcall(display.newEmitter, { textureFileName = "missing.png" })
check(not ok and tostring(message):find("ERROR: invalid EmitterObject", 1, true), "a missing texture raises")

-- Zero maxParticles is corrected with a warning.
local one = display.newEmitter({ textureFileName = "particle.png", maxParticles = 0, particleLifespan = 1 })
check(one.maxParticles == 1, "maxParticles 0 becomes 1")

-- A removed emitter leaves the frame loop once collected.
local gone = display.newEmitter(params)
gone:removeSelf()
collectgarbage("collect")
check(gone.state == nil, "the collected emitter's proxy is inert")

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 3 then
		check.done()
	end
end)
