-- Native controls drawn by the engine follow a new content scale: the
-- screen (320x480, 2 pixels a unit) grows to 400x600 (2.5) in frame 3, and
-- a tap in frame 5 where the text field now is, past where it was, focuses
-- it; its text stays the same size on the screen.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

-- 100x30 units at (20, 30): 200x60 pixels at (40, 60), then 250x75 at (50, 75).
local field = native.newTextField(70, 45, 100, 30)
local began = false
field:addEventListener("userInput", function(event)
	if event.phase == "began" then began = true end
end)
local fontBefore = field.size

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame ~= 7 then return end
	check(began, "a tap where the field is now focuses it")
	check.near(field.size, fontBefore * 0.8, 0.01, "the font keeps its size in points: in content units")
	check.done({ exit = true })
end)
