-- os.exit in a frame while many texts change every frame: the threads that
-- lay them out stop before the font caches are emptied at exit, and the
-- texts changed in that frame, still waiting for their layout, go with it.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local texts = {}
for i = 1, 200 do
	texts[i] = display.newText(tostring(i), 20 + (i % 10) * 28, 10 + math.floor(i / 10) * 22, native.systemFont, 12)
end

Runtime:addEventListener("enterFrame", function(event)
	for i = 1, #texts do
		texts[i].text = tostring(event.frame * 1000 + i)
	end
	if event.frame < 4 then return end
	check(texts[1].text == tostring(event.frame * 1000 + 1), "the texts changed up to the exit")
	check.done({ exit = true })
end)
