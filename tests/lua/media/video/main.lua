-- native.newVideo and media.playVideo over a 2 s clip of 64x48 pictures
-- written before the run (Documents/clip.mov): red for its first second,
-- blue for its second, under a white band over the top sixth.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local sample = check.sample
local function near(e, r, g, b)
	return e and math.abs(e.r - r) < 0.1 and math.abs(e.g - g) < 0.1 and math.abs(e.b - b) < 0.1
end
local function describe(e) return e and string.format("%.2f %.2f %.2f", e.r, e.g, e.b) or "nil" end
local function isNaN(x) return type(x) == "number" and x ~= x end

display.setDefault("background", 1, 1, 1)
local docs = system.DocumentsDirectory
local bad = io.open(system.pathForFile("bad.mov", docs), "w")
bad:write("not a video")
bad:close()

-- Before any load.
local video = native.newVideo(160, 70, 160, 120)
check(isNaN(video.currentTime) and isNaN(video.totalTime), "times before load are not numbers")
check(video.fillMode == "letterbox" and video.isPaused == true and video.isMuted == false, "defaults")
video.play = 5
check(type(video.play) == "function", "the methods cannot be replaced")
video.fillMode = "zoomEven"
check(video.fillMode == "zoomEven", "fillMode zoomEven")
video.fillMode = "sideways"
check(video.fillMode == "letterbox", "an unknown fillMode letterboxes")

local frame = 0
local phases = {}
local readyFrame, endedFrame, rewound
video:addEventListener("video", function(event)
	phases[#phases + 1] = event.phase
	if event.phase == "ready" then
		readyFrame = frame
		check(video.totalTime > 1.9 and video.totalTime < 2.2, "totalTime " .. tostring(video.totalTime))
		check(video.currentTime == 0, "currentTime at ready")
		video:play()
	elseif event.phase == "ended" then
		endedFrame = frame
		-- Playing from the end listener starts again from the beginning.
		video:play()
		rewound = video.currentTime
	end
end)
video:load("clip.mov", docs)
check(#phases == 0, "no event inside load")

-- A file that is no video fails; a later good load is ready once, a third
-- load raises no second "ready".
local other = native.newVideo(40, 440, 64, 48)
local otherPhases = {}
other:addEventListener("video", function(event) otherPhases[#otherPhases + 1] = event.phase end)
other:load("bad.mov", docs)

-- How a 2:1 view shows the 4:3 picture: bars at the sides, the band cropped
-- away, the picture pulled out of shape.
local wide = native.newVideo(160, 200, 120, 60)
wide:load("clip.mov", docs)
local fills = {
	{ mode = "letterbox", side = { 0, 0, 0 }, top = { 1, 1, 1 } },
	{ mode = "zoomEven", side = { 1, 0, 0 }, top = { 1, 0, 0 } },
	{ mode = "zoomStretch", side = { 1, 0, 0 }, top = { 1, 1, 1 } },
}

-- media.playVideo: a missing file warns and still completes, on the next frame.
local missingCompletions = 0
media.playVideo("nope.mov", docs, false, function(event)
	check(event.name == "completion", "a completion event")
	missingCompletions = missingCompletions + 1
end)
check(missingCompletions == 0, "no completion inside the call")

-- Shown with controls, a click on "Done" closes it with its completion; the
-- game sees no touch while it shows (the host touches at frame 5).
local gameTouches, closedCompletions = 0, 0
Runtime:addEventListener("touch", function() gameTouches = gameTouches + 1 end)

local firstCompletions, secondCompletions, fullStart = 0, 0, nil
local function startFullScreen()
	fullStart = frame
	-- A second video replaces the first without a completion for it.
	media.playVideo("clip.mov", docs, false, function() firstCompletions = firstCompletions + 1 end)
	media.playVideo("clip.mov", docs, true, {
		completion = function(self, event) secondCompletions = secondCompletions + 1 end })
end

Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 3 then
		check(missingCompletions == 1, "the missing file completes once (" .. missingCompletions .. ")")
		check(otherPhases[1] == "failed" and #otherPhases == 1, "a bad file fails: " .. table.concat(otherPhases, ","))
		other:load("clip.mov", docs)
		media.playVideo("clip.mov", docs, true, function() closedCompletions = closedCompletions + 1 end)
	elseif frame == 5 then
		check(otherPhases[2] == "ready", "the good load is ready")
		other:load("clip.mov", docs)
	elseif frame == 8 then
		check(closedCompletions == 1 and gameTouches == 0,
			"Done closes the video shown with controls (" .. closedCompletions .. ", " .. gameTouches .. ")")
		check(#otherPhases == 2, "a second load raises no second ready")
		check(readyFrame ~= nil, "ready came")
		local shown = sample(160, 70)
		check(near(shown, 1, 0, 0), "the first pictures are red (" .. describe(shown) .. ")")
		check(video.isPaused == false, "playing")
	elseif frame >= 10 and frame < 10 + 2 * #fills then
		-- One mode per two frames: set, then sampled on the next.
		local fill = fills[math.floor((frame - 10) / 2) + 1]
		if frame % 2 == 0 then
			wide.fillMode = fill.mode
		else
			local side, top = sample(105, 200), sample(160, 173)
			check(near(side, unpack(fill.side)) and near(top, unpack(fill.top)),
				fill.mode .. ": side " .. describe(side) .. ", top " .. describe(top))
		end
	elseif frame == 50 then
		local shown = sample(160, 70)
		check(near(shown, 0, 0, 1), "the second second is blue (" .. describe(shown) .. ")")
		check(video.currentTime > 1.2 and video.currentTime < 1.7, "currentTime " .. video.currentTime)
	elseif endedFrame and frame == endedFrame + 2 then
		check(rewound == 0, "play in the ended listener rewinds (" .. tostring(rewound) .. ")")
		check(near(sample(160, 70), 1, 0, 0), "red again after the rewind")
		video:pause()
		video:seek(1.5)
		check(math.abs(video.currentTime - 1.5) < 0.01, "seek moves the time")
		startFullScreen()
	elseif fullStart and frame == fullStart + 70 then
		check(secondCompletions == 1 and firstCompletions == 0,
			"one completion for the second video only (" .. firstCompletions .. ", " .. secondCompletions .. ")")
		local ended = 0
		for _, phase in ipairs(phases) do if phase == "ended" then ended = ended + 1 end end
		check(ended == 1 and phases[1] == "ready", "one ready, one ended: " .. table.concat(phases, ","))
		check(near(sample(160, 70), 0, 0, 1), "the paused video stays where it was sought")
		check.done()
	end
end)
