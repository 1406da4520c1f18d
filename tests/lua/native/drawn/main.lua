-- Text fields are drawn by the engine: a white framed box over the game,
-- hidden with isVisible. A touch on a field focuses it and is not the game's.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local sample = check.sample

local function isColor(e, r, g, b)
	return e and math.abs(e.r - r) < 0.05 and math.abs(e.g - g) < 0.05 and math.abs(e.b - b) < 0.05
end

display.setDefault("background", 1, 0, 0)
local field = native.newTextField(160, 100, 200, 40)
field.align = "right"
local phases = {}
field:addEventListener("userInput", function(event) phases[#phases + 1] = event.phase end)
local touches = 0
Runtime:addEventListener("touch", function(event) touches = touches + 1 end)

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		check(isColor(sample(70, 100), 1, 1, 1), "inside the field is white")
		check(isColor(sample(30, 100), 1, 0, 0), "outside is the game")
	elseif frame == 3 then
		check(phases[1] == "began" and touches == 0, "a touch on the field focuses it")
		field.isVisible = false
	elseif frame == 4 then
		check(touches == 2, "a touch elsewhere is the game's")
		check(isColor(sample(70, 100), 1, 0, 0), "a hidden field is not drawn")
		check.done()
	end
end)
