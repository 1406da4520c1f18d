-- Every effect of composer.effectList takes the screen from one scene to the
-- other and leaves the incoming view at rest at 0, 0.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local composer = require("composer")

local names = {}
for name in pairs(composer.effectList) do names[#names + 1] = name end
table.sort(names)
check(#names == 20, "20 effects (" .. #names .. ")")

local sample = check.sample

local ok, message = pcall(composer.gotoScene, "red", { effect = "spin" })
check(not ok and message:find("unknown effect 'spin'", 1, true), "an unknown effect is refused: " .. tostring(message))

composer.gotoScene("red")
local scenes = { "blue", "red" }
local index, pending = 0, nil
-- Each effect gets 6 frames: 99 ms of tweens (twice for the sequential ones) and a frame to settle.
Runtime:addEventListener("enterFrame", function(event)
	if event.frame < 3 or (event.frame - 3) % 6 ~= 0 then return end
	if pending then
		local view = composer.getScene(pending.scene).view
		local e = sample(160, 240)
		local want = pending.scene == "red" and { 1, 0, 0 } or { 0, 0, 1 }
		check(view.x == 0 and view.y == 0 and view.alpha == 1 and view.xScale == 1 and view.yScale == 1 and view.rotation == 0,
			pending.effect .. " leaves the view at rest")
		check(e and math.abs(e.r - want[1]) < 0.02 and math.abs(e.b - want[3]) < 0.02, pending.effect .. " shows " .. pending.scene)
		check(not composer._touchOverlay.isHitTestable, pending.effect .. " gives touches back")
	end
	index = index + 1
	local effect = names[index]
	if not effect then
		pending = nil
		return
	end
	local scene = scenes[index % 2 + 1]
	pending = { scene = scene, effect = effect }
	composer.gotoScene(scene, { effect = effect, time = 66 })
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(index > #names, "every effect ran")
	check.done()
end)
