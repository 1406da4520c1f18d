-- A memory warning from the feed reaches the game's listener, and composer
-- recycles the oldest hidden scene (its view goes, the scene object stays).
local composer = require("composer")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

composer.recycleOnLowMemory = true
local warnings = 0
Runtime:addEventListener("memoryWarning", function(event)
	warnings = warnings + 1
	check(event.name == "memoryWarning", "event name " .. tostring(event.name))
end)

local destroyed = 0
composer.gotoScene("scene_a")
Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 2 then
		composer.getScene("scene_a"):addEventListener("destroy", function() destroyed = destroyed + 1 end)
		composer.gotoScene("scene_b")
	end
	if event.frame == 3 then composer.gotoScene("scene_c") end
	if event.frame == 5 then
		check(composer.getScene("scene_a") ~= nil, "three scenes loaded before the warning")
		check(warnings == 0, "no warning before the feed's")
	end
	if event.frame ~= 8 then return end

	check(warnings == 1, "one memoryWarning, got " .. warnings)
	check(destroyed == 1 and composer.getScene("scene_a").view == nil, "composer recycled the oldest scene")
	check(composer.getScene("scene_b").view ~= nil and composer.getScene("scene_c").view ~= nil,
		"the newer scenes keep their views")
	check.done()
end)
