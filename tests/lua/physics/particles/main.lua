-- Particle systems: defaults and errors, a water group landing on the
-- ground with particleCollision events, destruction, queries, rays, and the
-- object going inert after physics.stop().
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local physics = require "physics"

local noWorld = physics.newParticleSystem{ filename = "p.png" }
check(noWorld == nil, "no system before physics.start()")

physics.start()

local ps = physics.newParticleSystem{ filename = "p.png", radius = 3, lifetimeGranularity = 0 }
check(ps ~= nil, "a system is made")
check(math.abs(ps.particleRadius - 3) < 1e-4 and math.abs(ps.imageRadius - 3) < 1e-4, "particleRadius and imageRadius default to 3")
check(ps.particleCount == 0 and ps.particleDensity == 1 and ps.particleGravityScale == 1, "empty, density and gravity scale 1")
check(ps.particlePaused == false and ps.particleDestructionByAge == true and ps.particleMaxCount == 0, "boolean and count defaults")
local stride = 0.75 * 2 * 3 / 30
check(math.abs(ps.particleMass - stride * stride) < 1e-6, "particleMass")
ps.particleRadius = 10
check(math.abs(ps.particleRadius - 10) < 1e-4, "particleRadius round trip")
ps.particleRadius = 3
ps.particleMaxCount = 7.9
check(ps.particleMaxCount == 7, "particleMaxCount truncates")
ps.particleMaxCount = 0
check(type(ps._properties) == "string" and ps._properties:find("particleCount", 1, true), "_properties")
ps.imageRadius = 5
check(ps.imageRadius == 5 and math.abs(ps.particleRadius - 3) < 1e-4, "imageRadius is only the drawing")

local ok, err = pcall(physics.newParticleSystem, { filename = "nope.png" })
check(not ok and tostring(err):find("CAN'T find texture name: nope.png", 1, true), "a missing image: " .. tostring(err))
ok, err = pcall(physics.newParticleSystem, { radius = 3 })
check(not ok, "a missing file name is an error")

local ground = display.newRect(160, 400, 320, 20)
physics.addBody(ground, "static")
local left = display.newRect(5, 250, 10, 300)
physics.addBody(left, "static")
local right = display.newRect(315, 250, 10, 300)
physics.addBody(right, "static")

local began, fields, lockedStop = 0, true, nil
local third
Runtime:addEventListener("particleCollision", function(e)
	if e.phase == "began" and e.particleSystem ~= third then
		if began == 0 then
			lockedStop = physics.stop()
		end
		began = began + 1
		fields = fields and (e.object == ground or e.object == left or e.object == right) and e.particleSystem == ps and type(e.x) == "number"
			and type(e.normalX) == "number" and e.element == 1
	end
end)

-- A system removed by its own event's listener takes its other contacts along.
third = physics.newParticleSystem{ filename = "p.png", radius = 3 }
third:createGroup{ flags = "fixtureContactListener", x = 160, y = 380, halfWidth = 30, halfHeight = 6 }
local thirdEvents = 0
Runtime:addEventListener("particleCollision", function(e)
	if e.particleSystem == third and third then
		thirdEvents = thirdEvents + 1
		display.remove(third)
		third = nil
	end
end)

ps:createGroup{ flags = { "water", "fixtureContactListener" }, x = 160, y = 200, halfWidth = 64, halfHeight = 32, color = { 0, 0, 1 } }
local count = ps.particleCount
check(count > 0, "the group has particles: " .. count)

-- A group whose "angle" selects a zero-sized box makes nothing.
ps:createGroup{ x = 10, y = 10, radius = 16, angle = 30 }
check(ps.particleCount == count, "radius with angle is an empty box")

-- A degenerate "shape" falls back to a 1 m box on a second system.
local other = physics.newParticleSystem{ filename = "p.png", radius = 5 }
other:createGroup{ x = 60, y = 100, shape = { 0, 0, 0, 0, 0, 0 } }
check(other.particleCount > 0, "a degenerate shape makes the fallback box")
check(other:destroyParticles{} == 0, "destroyParticles{} returns 0")
local n = other.particleCount
check(other:destroyParticles{ x = 60, y = 100, radius = 1000 } == n and other.particleCount == 0, "a region around all destroys all")
other:createParticle{ x = 10, y = 10, lifetime = 0.1 }
check(other.particleCount == 1, "createParticle")

-- wrong self does nothing
check(select("#", ps.createGroup({}, { radius = 10 })) == 0, "a method on a non-system does nothing")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 20 then
		check(thirdEvents == 1, "a removed system reports no more")
		check(other.particleCount == 0, "a particle's lifetime ends it")
	end
	if frame == 310 then
		check(ps.particleCount == count, "no particle lost")
		local below = 0
		local hits = ps:queryRegion(-1000, -1000, 2000, 2000)
		for _, p in ipairs(hits) do
			if p.y > 390 then below = below + 1 end
		end
		check(#hits == count and below == 0, "the particles rest above the ground: " .. below)
		check(began > 0 and fields, "particleCollision began events: " .. began)
		check(lockedStop == false, "physics.stop() is refused inside a particleCollision event")

		local closest = ps:rayCast(0, 385, 320, 385)
		local sorted = ps:rayCast(0, 385, 320, 385, "sorted")
		check(closest and #closest == 1 and sorted and #sorted > 1, "rayCast closest and sorted")
		check(sorted and sorted[1].fraction <= sorted[2].fraction and math.abs(closest[1].x - sorted[1].x) < 1e-3, "sorted by distance")
		check(ps:rayCast(0, 0) == nil, "rayCast wants four numbers")

		ps:applyLinearImpulse(0, -1)
		local stopped = ps:queryRegion(0, 0, 320, 400, { velocityX = 0 })
		check(stopped and #stopped == count, "queryRegion with velocityX stops the particles")
		check(ps:queryRegion(0, 0) == nil, "queryRegion wants four numbers")
	end
	if frame == 312 then
		-- the impulse was undone by the query: nobody jumped
		local hits = ps:queryRegion(0, 0, 320, 330)
		check(hits == nil, "the velocity set by the query held")
		physics.stop()
		check(ps.particleCount == nil and ps.particleRadius == nil, "properties read nil after stop")
		check(ps:destroyParticles{ radius = 1000 } == nil and ps:queryRegion(0, 0, 320, 480) == nil, "methods do nothing after stop")
		ps:createGroup{ x = 100, y = 100, radius = 20 }
	end
	if frame == 320 then
		display.remove(ps)
		check.done()
	end
end)
