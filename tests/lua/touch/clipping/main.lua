-- A mask clips hits: its origin is the object's centre, its left half is
-- white and its right half black, so only touches left of the centre reach
-- the rectangle, until isHitTestMasked is turned off. A container clips the
-- hits of its children to its own rectangle.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local rect = display.newRect(100, 100, 40, 40)
rect:setMask(graphics.newMask("mask.png"))

local hits = {}
rect:addEventListener("touch", function(event) hits[#hits + 1] = event.x; return true end)

local container = display.newContainer(40, 40)
container.x, container.y = 250, 300
local wide = display.newRect(container, 0, 0, 100, 20)
local clipped = {}
wide:addEventListener("touch", function(event) clipped[#clipped + 1] = event.x; return true end)

Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 3 then
		check(#hits == 1 and hits[1] == 96, "a touch on the white half hits")
	elseif event.frame == 4 then
		check(#hits == 1, "a touch on the black half misses")
		rect.isHitTestMasked = false
	elseif event.frame == 5 then
		check(#hits == 2 and hits[2] == 104, "without mask hit testing the whole rectangle hits")
		check(#clipped == 1 and clipped[1] == 260, "a container's child is hit only inside the container")
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
