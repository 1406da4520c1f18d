-- graphics.newOutline over image files and image-sheet frames.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function same(got, expected)
	if got == nil or expected == nil then return got == expected end
	if #got ~= #expected then return false end
	for i = 1, #got do if got[i] ~= expected[i] then return false end end
	return true
end
local function show(t) return t and table.concat(t, ",") or "nil" end
local function expect(got, expected, what)
	check(same(got, expected), what .. ": " .. show(got))
end

expect(graphics.newOutline(1, "sq10.png"), { 1, 0, 10, 0, 10, 10, 0, 10, 0, 0 }, "opaque square")
expect(graphics.newOutline(0.2, "sq10.png"), { 1, 0, 10, 0, 10, 10, 0, 10, 0, 0 }, "coarseness below 1 traces with 1")
expect(graphics.newOutline(1, "sq10.png", system.ResourceDirectory), { 1, 0, 10, 0, 10, 10, 0, 10, 0, 0 }, "with a directory")
expect(graphics.newOutline(1, "clear.png"), nil, "transparent image")
expect(graphics.newOutline(1, "dot.png"), { 1, 0, 0, 0 }, "single pixel")
expect(graphics.newOutline(1, "blobs.png"), { 13, 1, 16, 1, 16, 5, 12, 5, 12, 1 }, "first blob in row order")
expect(graphics.newOutline(1, "missing.png"), nil, "missing file")
expect(graphics.newOutline(1, {}), nil, "neither a name nor a sheet")

local ok, err = pcall(graphics.newOutline, "x", "sq10.png")
check(not ok and tostring(err):find("number expected", 1, true) ~= nil, "coarseness that is no number: " .. tostring(err))
ok, err = pcall(graphics.newOutline, 1, io.stdout)
check(not ok, "userdata that is no sheet raises: " .. tostring(err))

-- Sheet frames: region coordinates from the frame's top left corner.
local sheet = graphics.newImageSheet("blobs.png", { width = 10, height = 10, numFrames = 2 })
expect(graphics.newOutline(1, sheet, 1), { 2, 3, 7, 3, 7, 9, 1, 9, 1, 3 }, "frame 1")
expect(graphics.newOutline(1, sheet, 0), { 2, 3, 7, 3, 7, 9, 1, 9, 1, 3 }, "frame 0 is frame 1")
expect(graphics.newOutline(1, sheet, 2), { 3, 1, 6, 1, 6, 5, 2, 5, 2, 1 }, "frame 2")
expect(graphics.newOutline(1, sheet, 3), nil, "frame beyond the sheet")
expect(graphics.newOutline(1, sheet, 1000000), nil, "frame far beyond the sheet")

-- Listed frames reaching past the texture are cut at its edge.
local listed = graphics.newImageSheet("blobs.png", { frames = {
	{ x = 14, y = 0, width = 10, height = 10 },
	{ x = 30, y = 30, width = 10, height = 10 },
} })
expect(graphics.newOutline(1, listed, 1), { 1, 1, 2, 5, 0, 5, 0, 1 }, "frame cut at the texture's edge")
expect(graphics.newOutline(1, listed, 2), nil, "frame outside the texture")

local rgb = graphics.newOutline(1, "rgb.png")
check(rgb == nil or same(rgb, { 1, 0, 10, 0, 10, 10, 0, 10, 0, 0 }), "image without alpha: nothing, or opaque: " .. show(rgb))

check.done()
