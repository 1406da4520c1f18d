-- Particle flags and group flags seen from Lua: which contacts become
-- "particleCollision" events, rigid groups, barriers, and the particles
-- drawn as images where they are.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local physics = require "physics"
physics.start()

local ground = display.newRect(160, 400, 320, 20)
physics.addBody(ground, "static")

local events = {}
Runtime:addEventListener("particleCollision", function(e)
	events[#events + 1] = { phase = e.phase, system = e.particleSystem, object = e.object, normalX = e.normalX }
end)
local function eventsOf(system, phase)
	local n = 0
	for _, e in ipairs(events) do
		if e.system == system and (phase == nil or e.phase == phase) then n = n + 1 end
	end
	return n
end

-- Particle pairs, destructions and contact filters are not game events:
-- only "fixtureContactListener" particles report, began and then ended.
local quiet = physics.newParticleSystem{ filename = "p.png", radius = 3 }
quiet:createGroup{ x = 60, y = 375, halfWidth = 20, halfHeight = 6, lifetime = 0.5,
	flags = { "particleContactListener", "destructionListener", "fixtureContactFilter", "particleContactFilter" } }
local loud = physics.newParticleSystem{ filename = "p.png", radius = 3 }
loud:createParticle{ x = 250, y = 384, lifetime = 0.5, flags = "fixtureContactListener" }

-- A rigid group lands whole; a water group beside it spreads.
local function extent(system)
	local hits = system:queryRegion(-1000, -1000, 2000, 2000) or {}
	local minX, maxX, maxY = math.huge, -math.huge, -math.huge
	for _, p in ipairs(hits) do
		minX, maxX, maxY = math.min(minX, p.x), math.max(maxX, p.x), math.max(maxY, p.y)
	end
	return maxX - minX, maxY, #hits
end
local rigid = physics.newParticleSystem{ filename = "p.png", radius = 3 }
rigid:createGroup{ x = 120, y = 300, halfWidth = 30, halfHeight = 9, groupFlags = { "rigid", "solid" } }
local water = physics.newParticleSystem{ filename = "p.png", radius = 3 }
water:createGroup{ x = 240, y = 300, halfWidth = 30, halfHeight = 9 }
local rigidWidth = extent(rigid)
local waterWidth = extent(water)

-- A fence of barrier particles stops a particle fired through it in one
-- frame; a fence of walls alone does not.
local function fence(flags)
	local system = physics.newParticleSystem{ filename = "p.png", radius = 3, gravityScale = 0 }
	for y = 100, 160, 4.5 do
		system:createParticle{ x = 200, y = y, flags = flags }
	end
	system:createParticle{ x = 150, y = 131, velocityX = 6000 }
	return system
end
local barrier = fence{ "wall", "barrier" }
local walls = fence"wall"
local function shotX(system)
	local hits = system:queryRegion(0, 125, 5000, 137) or {}
	for _, p in ipairs(hits) do
		if math.abs(p.x - 200) > 1 then return p.x end
	end
end

-- Drawn: each particle an image of imageRadius around its position, in
-- its colour; moving the object moves the images.
local pix = physics.newParticleSystem{ filename = "p.png", radius = 3, imageRadius = 8 }
pix.particlePaused = true
pix:createParticle{ x = 60, y = 40, color = { 1, 0, 0 } }
pix:createParticle{ x = 100, y = 40, color = { 0, 1, 0 } }
local function sample(x, y)
	local got
	display.colorSample(x, y, function(e) got = e end)
	return got
end
local function isColor(e, r, g, b)
	return e ~= nil and math.abs(e.r - r) < 0.05 and math.abs(e.g - g) < 0.05 and math.abs(e.b - b) < 0.05
end

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 3 then
		check(isColor(sample(60, 40), 1, 0, 0), "a red particle is drawn at its position")
		check(isColor(sample(106, 46), 0, 1, 0), "a green particle covers its image radius")
		check(isColor(sample(80, 40), 0, 0, 0) and isColor(sample(60, 52), 0, 0, 0), "nothing is drawn between and beyond the images")
		pix.x = 100
	end
	if frame == 5 then
		check(isColor(sample(160, 40), 1, 0, 0) and isColor(sample(60, 40), 0, 0, 0), "moving the object moves its images")
	end
	if frame == 6 then
		local x = shotX(barrier)
		check(x and x < 200, "a barrier fence stops the shot: " .. tostring(x))
		x = shotX(walls)
		check(x and x > 200, "a fence of walls alone lets it through: " .. tostring(x))
	end
	if frame == 130 then
		check(eventsOf(quiet) == 0, "particle pairs, destructions and filters raise no event: " .. eventsOf(quiet))
		check(quiet.particleCount == 0, "the quiet particles' lifetimes ended")
		check(eventsOf(loud, "began") == 1 and eventsOf(loud, "ended") == 1, "a listening particle began and ended its contact")
		for _, e in ipairs(events) do
			if e.system == loud then
				check(e.object == ground and ((e.phase == "began") == (e.normalX ~= nil)), "fields of the " .. e.phase .. " event")
			end
		end
		local width, bottom, count = extent(rigid)
		check(count > 0 and math.abs(width - rigidWidth) < 0.5 and bottom < 390, "the rigid group landed whole: " .. width .. " " .. bottom)
		width = extent(water)
		check(width > waterWidth + 10, "the water group spread: " .. width)
		check.done()
	end
end)
