-- Small fixtures far from their body's origin: the engine cannot sum their
-- mass (it would abort the process), so they are refused with a message;
-- the same fixtures on bodies without rotational inertia stay allowed.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, e) return type(a) == "number" and math.abs(a - b) <= (e or 1e-4) end

local physics = require "physics"
physics.start()
physics.setGravity(0, 0)

-- Refused alone on a dynamic body: a 4x4 box at 3000 px, a 0.5 px triangle at
-- 10^5 px, a circle of 2 px drawn 3000 px from its anchor.
local cases = {
	{ "a 4x4 box at 3000 px", { box = { halfWidth = 2, halfHeight = 2, x = 3000, y = 0 } } },
	{ "a 0.5 px triangle at 10^5 px", { shape = { 100000, 0, 100000.5, 0, 100000, 0.5 } } },
	{ "a 30x30 box at 3000 px whose inertia overflows", { box = { halfWidth = 15, halfHeight = 15, x = 0, y = 3000 }, density = 3e38 } },
}
for _, case in ipairs(cases) do
	local object = display.newRect(0, 0, 10, 10)
	local ok, result = pcall(physics.addBody, object, case[2])
	check(ok and result == true, case[1] .. ": addBody returns")
	check(near(object.mass or 0, 0, 1e-9) or object.mass == 1, case[1] .. ": no fixture, got mass " .. tostring(object.mass))
end
display.setDefault("isAnchorClamped", false)
local dot = display.newCircle(0, 0, 2)
dot.anchorX = 750
display.setDefault("isAnchorClamped", true)
check(pcall(physics.addBody, dot, { radius = 2 }), "a circle far from its anchor: addBody returns")
check(dot.mass == 0 or dot.mass == 1, "a circle far from its anchor: no fixture, got mass " .. tostring(dot.mass))

-- Beside a fixture at the origin the far box spreads the mass: both stay.
local pair = display.newRect(0, 0, 30, 30)
physics.addBody(pair, { density = 1 }, { box = { halfWidth = 2, halfHeight = 2, x = 3000, y = 0 }, density = 1 })
check(near(pair.mass, 1 + 16 / 900, 1e-4), "a far box beside a near one is kept, mass " .. tostring(pair.mass))
local cx = pair:getMassLocalCenter()
check(cx > 40 and cx < 60, "the centre of mass moves toward the far box")

-- A static body has no mass to sum: it keeps the far box, but cannot become
-- dynamic while it would rotate; with a fixed rotation it can.
local ground = display.newRect(0, 0, 10, 10)
physics.addBody(ground, "static", { box = { halfWidth = 2, halfHeight = 2, x = 3000, y = 0 } })
ground.bodyType = "dynamic"
check(ground.bodyType == "static", "a static body with a far box stays static")
ground.bodyType = "kinematic"
check(ground.bodyType == "kinematic", "kinematic bodies have no mass either")
ground.isFixedRotation = true
ground.bodyType = "dynamic"
check(ground.bodyType == "dynamic" and ground.mass > 0, "dynamic with a fixed rotation")
ground.isFixedRotation = false
check(ground.isFixedRotation == true, "it keeps its fixed rotation")
ground:resetMassData()
ground:applyTorque(5)
ground:setLinearVelocity(10, 0)

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 3 then
		local x = ground.x
		check(x > 0, "the world steps on: the dynamic body moved to " .. tostring(x))
		check.done()
	end
end)
