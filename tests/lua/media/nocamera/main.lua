-- Without a camera device (and without --test-camera) there is no camera:
-- hasSource says so, the camera fill stays blank and the camera pickers
-- show nothing.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local sample = check.sample
local function describe(e) return e and string.format("%.2f %.2f %.2f", e.r, e.g, e.b) or "nil" end

local available, exists = media.hasSource(media.Camera)
check(available == false and exists == false, "no camera: hasSource gives false, false")
available, exists = media.hasSource(media.PhotoLibrary)
check(available == true and exists == true, "the photo library is still there")

local completions = 0
media.capturePhoto({ listener = function() completions = completions + 1 end })
media.captureVideo({ listener = function() completions = completions + 1 end })

local rect = display.newRect(80, 60, 160, 120)
rect.fill = { type = "camera" }

local frame, first = 0, nil
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		first = sample(80, 10)
		local last = sample(80, 115)
		check(first and last and first.r == last.r and first.g == last.g and first.b == last.b,
			"the fill is one colour, no bars (" .. describe(first) .. " and " .. describe(last) .. ")")
	elseif frame == 6 then
		local later = sample(80, 10)
		check(later and first and later.r == first.r and later.g == first.g, "and nothing moves (" .. describe(later) .. ")")
		check(completions == 0, "the camera pickers showed nothing")
		check.done()
	end
end)
