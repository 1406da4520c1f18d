-- The widget sample in graphics compatibility mode 1 looks as it does in the
-- default mode: the same bounds for every display object and the same
-- colours on a grid of the screen, on each page and after touches on the
-- slider, the switches, the segmented control and the stepper (args). The
-- default-mode run (mode2/, run first by CMakeLists.txt with the same
-- touches) records what it sees.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local here = system.pathForFile("main.lua", system.ResourceDirectory):match("^(.*)/[^/]*$")
package.path = here .. "/../common/?.lua;" .. package.path
local layout = require("layout")
check(display.getDefault("graphicsCompatibility") == 1, "the scene runs in mode 1")
assert(layout.load(here .. "/../../../../samples/widgets/main.lua"))()
layout.run({ file = "widgets_sample.lua", frames = { 3, 12, 19, 24 }, gridStep = 20, check = check })

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
