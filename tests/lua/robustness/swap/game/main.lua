-- Loads assets again and again while a second process (swap_files.py) keeps
-- swapping each name between a regular file and a FIFO. A load that meets
-- the FIFO fails at once, as a missing file does; one that meets the file
-- loads it. None may block. The scene ends once require and loadSound have
-- each met both (the uncached loaders: they open the name every time), the
-- images, sheets and fonts having been loaded as often.
local check = require("check")

local counts = {}
local function count(kind, ok)
	counts[kind] = counts[kind] or { loaded = 0, refused = 0 }
	local c = counts[kind]
	if ok then c.loaded = c.loaded + 1 else c.refused = c.refused + 1 end
end

local function metBoth(kind)
	local c = counts[kind]
	return c and c.loaded > 0 and c.refused > 0
end

local function loadAll()
	local image = display.newImage("swap.png")
	count("image", image ~= nil)
	if image then image:removeSelf() end

	-- A sheet whose file turned unreadable between its opens raises, as one
	-- over any unreadable file does.
	local ok, sheet = pcall(graphics.newImageSheet, "sheet.png", { width = 2, height = 2, numFrames = 1 })
	count("sheet", ok and sheet ~= nil)

	local sound = audio.loadSound("swap.wav")
	count("sound", sound ~= nil)
	if sound then audio.dispose(sound) end

	-- A font that cannot be read leaves the system font in its place.
	local text = display.newText("x", 20, 20, "swapfont.ttf", 12)
	count("font", text ~= nil)
	if text then text:removeSelf() end

	package.loaded.swapmod = nil
	local ok, value = pcall(require, "swapmod")
	count("require", ok and value == 42)
end

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	for _ = 1, 5 do loadAll() end
	collectgarbage()
	if (metBoth("require") and metBoth("sound") and frames >= 20) or frames == 20000 then
		for _, kind in ipairs({ "image", "sheet", "sound", "font", "require" }) do
			local c = counts[kind]
			print(string.format("%s: %d loaded, %d refused", kind, c.loaded, c.refused))
		end
		check(metBoth("require"), "require met both the file and the FIFO")
		check(metBoth("sound"), "loadSound met both the file and the FIFO")
		check.done({ exit = true })
	end
end)
