-- Joints: creation errors, properties in the game's units, springs read
-- back, refused input, joints of removed objects going inert.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, e) return type(a) == "number" and math.abs(a - b) <= (e or 1e-3) end

local physics = require "physics"
physics.start()
physics.setGravity(0, 0)

local anchor = display.newRect(100, 100, 20, 20)
physics.addBody(anchor, "static")
local a = display.newRect(200, 100, 20, 20)
physics.addBody(a)
local b = display.newRect(200, 200, 20, 20)
physics.addBody(b)
local plain = display.newRect(0, 0, 5, 5)

-- Errors
check(physics.newJoint("pivot", a, a, 0, 0) == nil, "same object")
check(physics.newJoint("pivot", a, plain, 0, 0) == nil, "argument 3 without a body")
check(physics.newJoint("pivot", plain, a, 0, 0) == nil, "argument 2 without a body")
check(physics.newJoint("spring", a, b) == nil, "unknown type")
check(physics.newJoint("pivot", anchor, a, 0 / 0, 0) == nil, "NaN anchor")
check(not pcall(physics.newJoint, {}, a, b), "the type must be a string")

-- Every type's own keys
local pivot = physics.newJoint("pivot", anchor, a, 150, 100)
check(pivot.isCollideConnected == false and pivot.isActive == true, "common keys")
pivot:setRotationLimits(45, -30)
local lower, upper = pivot:getRotationLimits()
check(near(lower, -30, 1e-3) and near(upper, 45, 1e-3), "rotation limits are put in order")
pivot.isMotorEnabled = true
pivot.motorSpeed = 90
check(pivot.isMotorEnabled == true and near(pivot.motorSpeed, 90, 1e-3), "motor speed in degrees per second")
pivot.motorSpeed = "fast"
check(near(pivot.motorSpeed, 90, 1e-3), "a non-numeric string is ignored")
pivot.maxMotorTorque = -1
check(pivot.maxMotorTorque == 0, "a negative maximum torque is refused")
pivot.maxMotorTorque = 5
check(pivot.maxMotorTorque == 5 and type(pivot.reactionTorque) == "number", "maxMotorTorque and reactionTorque")
local ax, ay = pivot:getAnchorA()
check(near(ax, 150) and near(ay, 100), "anchor in pixels")
check(pivot.length == nil and pivot.maxForce == nil, "keys of other types read nil")

local distance = physics.newJoint("distance", anchor, b, 100, 100, 200, 200)
check(near(distance.length, math.sqrt(2) * 100, 1e-2), "distance length")
check(distance.frequency == 0 and distance.dampingRatio == 0, "a rigid distance joint")
distance.frequency = 4
distance.dampingRatio = 0.5
check(distance.frequency == 4 and distance.dampingRatio == 0.5, "frequency and damping ratio read back")

local touch = physics.newJoint("touch", b, 200, 200)
check(near(touch.maxForce, 1000 * b.mass, 1e-3) and touch.frequency == 5 and near(touch.dampingRatio, 0.7, 1e-6), "touch defaults")
touch:setTarget(210, 220)
local tx, ty = touch:getTarget()
check(near(tx, 210) and near(ty, 220), "touch target")
touch.maxForce = -5
check(near(touch.maxForce, 1000 * b.mass, 1e-3), "a negative maximum force is refused")

local c = display.newRect(300, 100, 20, 20)
physics.addBody(c)
local rope = physics.newJoint("rope", anchor, c, 0, 0, 5, 0)
check(near(rope.maxLength, 200, 1e-2), "rope length is the distance between the body origins")
check(rope.limitState == "inactive", "a new rope is slack, its anchors 205 px apart")

-- A rope exactly its length long, and one pulled taut: slack until a step
-- finds it pulling.
local hung = display.newRect(100, 300, 20, 20)
physics.addBody(hung)
local exact = physics.newJoint("rope", anchor, hung, 0, 0, 0, 0)
check(near(exact.maxLength, 200, 1e-2) and exact.limitState == "inactive", "a new rope at its length reads inactive")
local pulled = display.newRect(100, -100, 20, 20)
physics.addBody(pulled)
local leash = physics.newJoint("rope", anchor, pulled, 0, 0, 0, 0)
pulled:setLinearVelocity(0, -600)
check(leash.limitState == "inactive", "a new rope whose body moves away reads inactive")

check(physics.newJoint("pulley", a, c, 200, 0, 300, 0, 200, 100, 300, 100, 0) == nil, "a pulley ratio of 0 is refused")
local pulley = physics.newJoint("pulley", a, c, 200, 0, 300, 0, 200, 100, 300, 100)
check(pulley and pulley.isCollideConnected == true and pulley.ratio == 1 and near(pulley.length1, 100, 1e-2), "pulley")

local piston = physics.newJoint("piston", anchor, c, 300, 100, 1, 0)
piston:setLimits(50, -50)
local pl, pu = piston:getLimits()
check(near(pl, -50) and near(pu, 50), "piston limits in order")

check(physics.newJoint("gear", a, c, pivot, distance, 1) == nil, "a gear over a distance joint is refused")
local gear = physics.newJoint("gear", a, c, pivot, piston, 2)
check(gear and gear.ratio == 2 and gear.joint1 == pivot and gear.joint2 == piston, "gear")

local wheel = physics.newJoint("wheel", anchor, c, 300, 100, 0, 30)
check(wheel.springFrequency == 2 and near(wheel.springDampingRatio, 0.7, 1e-6), "wheel spring defaults")
local weld = physics.newJoint("weld", a, b, 200, 150)
weld.frequency = 3
check(weld.frequency == 3 and weld.dampingRatio == 0, "weld spring")
local friction = physics.newJoint("friction", anchor, b, 150, 150)
friction.maxForce = 2
friction.maxTorque = -1
check(friction.maxForce == 2 and friction.maxTorque == 0, "friction maxima")

-- removeSelf twice is harmless and the userdata goes inert
weld:removeSelf()
weld:removeSelf()
check(weld.frequency == nil and weld.isActive == nil, "removed joint is inert")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 1 then
		check(leash.limitState == "upper", "the rope holding a body that moves away is taut")
		check(exact.limitState == "inactive", "a rope whose body stays is slack")
		local _, y = pulled:getLinearVelocity()
		check(math.abs(y) < 1, "the taut rope stopped its body, speed " .. y)
		pulled:setLinearVelocity(0, 300)
	elseif frame == 2 then
		check(leash.limitState == "inactive", "moving back the rope goes slack")
		display.remove(c)
	elseif frame == 4 then
		check(rope.maxLength == nil and pulley.ratio == nil and piston.getLimits == nil and wheel.jointTranslation == nil,
			"joints of a removed object read nil")
		check(gear.ratio == nil, "a gear over a dead joint goes with it")
		check(pivot.isActive == true, "other joints live on")
		local dead = physics.newJoint("gear", a, b, pivot, piston, 1)
		check(dead == nil, "a gear over a dead joint is refused")
		check(physics.stop() == true and pivot.isActive == nil and distance.length == nil, "stop makes every joint inert")
		check.done()
	end
end)
