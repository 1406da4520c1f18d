-- Bodies and fixtures: defaults, shapes and their refusals, body keys and
-- methods, objects following their bodies, pausing, removal.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, e) return type(a) == "number" and math.abs(a - b) <= (e or 1e-4) end

local physics = require "physics"
check(physics.addBody(display.newRect(0, 0, 10, 10)) == false, "addBody needs a world")
physics.start()

-- Defaults: a 60x30 box of density 0.01 (2 m x 1 m)
local r = display.newRect(40, 40, 60, 30)
check(physics.addBody(r) == true, "addBody")
check(near(r.mass, 0.02, 1e-6), "default mass")
check(r.bodyType == "dynamic" and r.isAwake == true and r.isSensor == nil, "default body keys")
check(physics.addBody(r) == false, "a second addBody")
check(r._properties:find('"bodyType": "dynamic"', 1, true) ~= nil, "_properties lists the body keys")

-- Body types by assignment: numbers read as text, booleans ignored, case matters
r.bodyType = "static"
check(r.bodyType == "static", "static")
r.bodyType = true
check(r.bodyType == "static", "a boolean changes nothing")
r.bodyType = 5
check(r.bodyType == "dynamic", "5 makes it dynamic")
r.bodyType = "Static"
check(r.bodyType == "dynamic", "Static with a capital S is dynamic")
r.bodyType = "kinematic"
check(r.bodyType == "kinematic", "kinematic")

-- Writable keys
r.bodyType = "dynamic"
r.linearDamping = 0.5; r.angularDamping = 0.25; r.gravityScale = 0
check(r.linearDamping == 0.5 and r.angularDamping == 0.25 and r.gravityScale == 0, "damping and gravity scale")
r.linearDamping = 0 / 0
check(r.linearDamping == 0.5, "NaN damping refused")
r.isBullet = true; r.isFixedRotation = true
check(r.isBullet and r.isFixedRotation, "bullet and fixed rotation")
r.isFixedRotation = false
r.isSleepingAllowed = false
check(r.isSleepingAllowed == false and r.isAwake, "no sleeping wakes")
r.isAwake = false
check(r.isSleepingAllowed == false, "isAwake write")
r.isSensor = true
check(r.isSensor == nil, "isSensor is write-only")
r.isSensor = false
r.isBodyActive = false
check(r.isBodyActive == false, "inactive")
r.isBodyActive = true

-- Methods
r.gravityScale = 0
r:setLinearVelocity(30, -60)
local vx, vy = r:getLinearVelocity()
check(near(vx, 30, 1e-3) and near(vy, -60, 1e-3), "linear velocity in pixels per second")
r:setLinearVelocity(0 / 0, 1)
vx, vy = r:getLinearVelocity()
check(near(vx, 30, 1e-3), "NaN velocity refused")
r:setLinearVelocity(0, 0)
r.angularVelocity = 90
check(near(r.angularVelocity, 90, 1e-3), "angular velocity in degrees per second")
r.angularVelocity = 0
local cx, cy = r:getMassWorldCenter()
check(near(cx, 40, 1e-3) and near(cy, 40, 1e-3), "world centre of mass")
cx, cy = r:getMassLocalCenter()
check(near(cx, 0, 1e-3) and near(cy, 0, 1e-3), "local centre of mass")
r:applyLinearImpulse(0.02, 0, r.x, r.y)
vx = r:getLinearVelocity()
check(near(vx, 30, 1e-2), "impulse of 0.02 Ns on 0.02 kg gives 1 m/s")
r:applyLinearImpulse(0 / 0, 0, r.x, r.y)
r:applyForce(1, 0, r.x, r.y); r:applyTorque(1); r:applyAngularImpulse(0.001); r:resetMassData()
r:setLinearVelocity(0, 0); r.angularVelocity = 0
local plain = display.newRect(0, 0, 5, 5)
check(plain.setLinearVelocity == nil and plain.mass == nil, "objects without bodies have no body keys")

-- Fixture tables
local function mass(obj) return obj.mass end
local c = display.newCircle(200, 40, 10)
physics.addBody(c, { radius = -5, density = 1 })
check(near(mass(c), math.pi * 0.0625 ^ 2, 1e-5), "a negative radius gives 0.0625 m")
local t = display.newRect(0, 0, 60, 30)
physics.addBody(t, "static", { friction = 1 })
check(t.bodyType == "static", "static with a table")
local s = display.newRect(250, 40, 10, 10)
check(physics.addBody(s, { shape = { 0, 0, 10, 0 } }) == true, "a short shape still gives a body")
local function added(params)
	local o = display.newRect(0, 0, 10, 10)
	o.isVisible = false
	physics.addBody(o, "static", params)
	return o
end
added { shape = { 0, 0, 10, 0, 20, 0 } }       -- collinear
added { shape = { 5, 5, 5, 5, 5, 5, 5, 5 } }   -- repeated
added { shape = { 0, 0, 10, 0 / 0, 0, 10 } }    -- NaN
added { chain = { 0, 0, 10, 0 } }               -- an open chain of two points
added { chain = { 0, 0, 10, 0 }, connectFirstAndLastChainVertex = true }
added { chain = { 0, 0, 0.01, 0, 10, 0 } }      -- closer than the engine accepts
added { box = { halfWidth = 0, halfHeight = 5 } }
added { outline = { 0, 0, 0, 10, 10, 10, 10, 0 } } -- the wrong winding
local shaped = display.newRect(0, 0, 30, 30)
physics.addBody(shaped, { shape = { -15, -15, 15, -15, 15, 15, -15, 15 }, density = 0.9 })
check(near(shaped.mass, 0.9, 1e-5), "a square shape of 1 m^2")
local boxed = display.newRect(0, 0, 10, 10)
physics.addBody(boxed, { box = { halfWidth = 15, halfHeight = 30, x = 100, y = 0, angle = 45 }, density = 1 })
check(near(boxed.mass, 2, 1e-4), "a box of 1 x 2 m")
cx = boxed:getMassLocalCenter()
check(near(cx, 100, 1e-2), "the box's centre is not shifted")

-- An L outline on a 10x10 object: 75 px^2 of the object's 100
local l = display.newRect(0, 0, 10, 10)
physics.addBody(l, { outline = { 0, 0, 5, 0, 5, 5, 10, 5, 10, 10, 0, 10 }, density = 900 })
check(near(l.mass, 75, 1e-2), "outline pieces cover the L")
-- An anchor offset moves the fixtures under what is drawn
local anchored = display.newRect(0, 0, 60, 30)
anchored.anchorX, anchored.anchorY = 0, 0
physics.addBody(anchored)
cx, cy = anchored:getMassLocalCenter()
check(near(cx, 30, 1e-3) and near(cy, 15, 1e-3), "anchor offset")

-- A line is always static
local line = display.newLine(-200, 300, -100, 300)
physics.addBody(line, "dynamic")
check(line.bodyType == "static", "a line's body is static")

-- A dynamic object at NaN coordinates is refused; moving a body to NaN is ignored
local lost = display.newRect(0, 0, 10, 10)
lost.x = 0 / 0
check(physics.addBody(lost) == false, "NaN position refused")
c.x = 0 / 0
c.x = 200

-- removeBody
check(physics.removeBody(t) == true and t.bodyType == nil, "removeBody")
check(physics.removeBody(t) == false, "second removeBody")
check(physics.removeBody(5) == false, "removeBody of a number")

-- A group of bodies removed from the display: its children die with it.
local group = display.newGroup()
for i = 1, 3 do
	local b = display.newRect(group, 200 + i * 12, 200, 10, 10)
	physics.addBody(b)
end
display.remove(group)
group = nil

-- Falling and following
r.isVisible = false
r.bodyType = "static"; c.bodyType = "static"; s.bodyType = "static"; shaped.bodyType = "static"
boxed.bodyType = "static"; l.bodyType = "static"; anchored.bodyType = "static"
local ground = display.newRect(100, 400, 200, 20)
physics.addBody(ground, "static", { friction = 1, bounce = 0 })
local box = display.newRect(100, 200, 40, 40)
physics.addBody(box, { density = 1, friction = 1, bounce = 0 })
-- Pushed by hand: the kinematic spinner goes 60 px and 90 degrees a second
local spinner = display.newRect(20, 100, 10, 10)
physics.addBody(spinner, "kinematic")
spinner:setLinearVelocity(60, 0)
spinner.angularVelocity = 90
-- Resting on a platform until the platform goes
local platform = display.newRect(260, 300, 60, 10)
physics.addBody(platform, "static")
local rider = display.newRect(260, 285, 20, 20)
physics.addBody(rider, { bounce = 0 })

local frame = 0
local pausedY
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	collectgarbage()
	-- One fixed step of 1/60 s before each enterFrame
	if frame == 60 then
		check(near(spinner.x, 80, 0.05) and near(spinner.rotation, 90, 0.05), "objects follow their bodies")
		spinner.x = 0
	elseif frame == 61 then
		check(near(spinner.x, 1, 0.05), "moving the object moves the body")
		display.remove(platform)
	elseif frame == 100 then
		check(rider.y > 300, "the platform's body went with the next step")
	elseif frame == 150 then
		check(near(box.y, 370, 0.5) and near(box.x, 100, 0.5) and near(box.rotation, 0, 0.5), "the box rests on the ground")
		physics.pause()
		pausedY = rider.y
	elseif frame == 155 then
		check(rider.y == pausedY, "a paused world moves nothing")
		physics.start()
	elseif frame == 160 then
		check(rider.y > pausedY, "start resumes")
		check(physics.stop() == true and box.mass == nil and box.setLinearVelocity == nil, "stop takes the body keys")
		check(physics.addBody(box) == false, "addBody after stop")
		check.done()
	end
end)
