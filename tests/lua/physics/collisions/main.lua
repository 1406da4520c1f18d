-- Collision events: phases, order and stopping, fields, contacts going
-- inert, disabling a contact, the locked world, chains reporting once.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local physics = require "physics"
physics.start()

local ground = display.newRect(160, 460, 320, 20)
physics.addBody(ground, "static", { bounce = 0 })

-- a: stops its events; b: lets them through to Runtime
local a = display.newRect(60, 300, 20, 20)
physics.addBody(a, { bounce = 0.6 })
local b = display.newRect(120, 300, 20, 20)
physics.addBody(b, { bounce = 0.6 })
local phasesB, aEvents, runtimeA, runtimeB = {}, 0, 0, 0
local objectFields, runtimeFields = true, true
local savedContact, lockedStop, lockedAdd
a:addEventListener("collision", function(e)
	aEvents = aEvents + 1
	return true
end)
b:addEventListener("collision", function(e)
	phasesB[#phasesB + 1] = e.phase
	objectFields = objectFields and e.other == ground and e.selfElement == 1 and e.otherElement == 1
		and e.object1 == nil and e.target == b and type(e.x) == "number"
	if e.phase == "began" and not savedContact then
		savedContact = e.contact
		objectFields = objectFields and e.contact.isTouching == true and e.contact.isEnabled == true
		lockedStop = physics.stop()
		lockedAdd = physics.addBody(display.newRect(0, 0, 5, 5))
	end
end)
Runtime:addEventListener("collision", function(e)
	if e.object1 == a or e.object2 == a then runtimeA = runtimeA + 1 end
	if e.object1 == b or e.object2 == b then
		runtimeB = runtimeB + 1
		runtimeFields = runtimeFields and e.other == nil and e.element1 == 1 and e.element2 == 1
			and (e.object1 == ground or e.object2 == ground)
	end
end)

-- c falls through a platform whose contacts preCollision disables
local platform = display.newRect(200, 200, 60, 10)
physics.addBody(platform, "static")
local c = display.newRect(200, 100, 20, 20)
physics.addBody(c, { bounce = 0 })
local preCount = 0
platform:addEventListener("preCollision", function(e)
	preCount = preCount + 1
	e.contact.isEnabled = false
end)

-- d lands once on a chain (built from two one-sided twins)
local floor = display.newRect(280, 400, 10, 10)
physics.addBody(floor, "static", { chain = { -30, 0, 30, 0 }, bounce = 0 })
local d = display.newRect(280, 300, 20, 20)
physics.addBody(d, { bounce = 0 })
local chainBegan, chainElements = 0, true
d:addEventListener("collision", function(e)
	if e.phase == "began" then chainBegan = chainBegan + 1 end
	chainElements = chainElements and e.otherElement == 1
end)

local postForce
Runtime:addEventListener("postCollision", function(e)
	if e.force and e.force > 0 then postForce = e.force end
end)

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 and savedContact then
		check(savedContact.isTouching == nil and savedContact.friction == nil, "a saved contact is inert after its event")
	end
	if frame == 120 then
		check(phasesB[1] == "began" and phasesB[2] == "ended", "began, then ended as the box bounces")
		check(objectFields, "object event fields")
		check(runtimeB > 0 and runtimeFields, "Runtime sees object1, object2 and the elements")
		check(aEvents > 0 and runtimeA == 0, "a listener returning true stops the event")
		check(lockedStop == false and lockedAdd == false, "stop and addBody refused inside a collision")
		check(preCount > 0 and c.y > 220, "a disabled contact lets the box through")
		check(chainBegan == 1 and chainElements, "a chain reports one landing with its element")
		check(type(postForce) == "number", "postCollision force")
		check(savedContact ~= nil, "a contact was saved")
		check.done()
	end
end)
