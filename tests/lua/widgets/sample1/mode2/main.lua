-- The widget sample in the default mode, recording what it looks like for the
-- mode-1 scene beside it.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAILED: " .. what) end
end

local here = system.pathForFile("main.lua", system.ResourceDirectory):match("^(.*)/[^/]*$")
package.path = here .. "/../../common/?.lua;" .. package.path
local layout = require("layout")
assert(layout.load(here .. "/../../../../../samples/widgets/main.lua"))()
layout.run({ file = "widgets_sample.lua", frames = { 3, 12, 19, 24 }, gridStep = 20, check = check })

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
