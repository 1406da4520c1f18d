-- The widgets of the mode-1 scene beside it in the default mode, recording
-- their layout for it.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAILED: " .. what) end
end

local here = system.pathForFile("main.lua", system.ResourceDirectory):match("^(.*)/[^/]*$")
package.path = here .. "/../?.lua;" .. here .. "/../../common/?.lua;" .. package.path
local layout = require("layout")
require("kinds")()
layout.run({ file = "widgets_compat1.lua", frames = { 3, 45 }, check = check })

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
