-- Nested groups: 2000 32x32 images in 200 groups, 20 chains of groups nested
-- 10 deep with 10 images each, at 480x320. Every frame each group turns and
-- pulses in scale and each image turns: 2600 property writes through the
-- proxies, and every content matrix rebuilt under its ancestors'.
--
--   orvane --frames 200 --size 480x320 bench/nested
--
-- bench/peer/love/nested draws the same from the same seed with LÖVE's
-- transform stack. Same measure as bench/images: wall time and the main
-- thread's CPU time between the enterFrame of the first measured frame and
-- that of the last.

local socket = require("socket")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")

local CHAINS, DEPTH, PER = 20, 10, 10
local WARMUP = 10
local W, H = display.contentWidth, display.contentHeight

-- Park-Miller, as bench/images: the peer scene draws the same numbers.
local random = bench.random(12345)

local groups, groupSpins, groupPhases = {}, {}, {}
local images, imageSpins = {}, {}
for _ = 1, CHAINS do
	local parent = display.getCurrentStage()
	local x, y = random() * W, random() * H
	for _ = 1, DEPTH do
		local group = display.newGroup()
		parent:insert(group)
		group.x, group.y = x, y
		groups[#groups + 1] = group
		groupSpins[#groups] = (random() - 0.5) * 4
		groupPhases[#groups] = random() * 2 * math.pi
		for _ = 1, PER do
			local image = display.newImage(group, "ball.png", (random() - 0.5) * 64, (random() - 0.5) * 64)
			images[#images + 1] = image
			imageSpins[#images] = (random() - 0.5) * 8
		end
		parent = group
		x, y = (random() - 0.5) * 40, (random() - 0.5) * 40
	end
end

local sin = math.sin
local frame = 0
local meter = bench.newMeter(WARMUP)

Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	meter:tick(socket.gettime(), frame)

	for i = 1, #groups do
		local group = groups[i]
		local scale = 1 + 0.05 * sin(frame * 0.1 + groupPhases[i])
		group.rotation = groupSpins[i] * frame
		group.xScale, group.yScale = scale, scale
	end
	for i = 1, #images do
		images[i].rotation = imageSpins[i] * frame
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	meter:report(string.format("bench engine nested groups=%d images=%d %dx%d", #groups, #images, W, H))
end)
