-- In a window an alert is a box drawn over the game and the game runs on:
-- frames, timers and transitions go on while it is open, and the listener
-- hears the answer later. Alert 1 (frame 5) is answered by the feed (its
-- button 2 at frame 20), alert 2 (frame 21) by a click on its one button at
-- the screen's centre (the host's touch at frame 30), alert 3 (frame 35) by
-- the Return key (sent by tests/window/dialogs.sh once the host says the
-- box shows); the run ends when that answer came.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAILED: " .. what) end
end

-- A tenth of a second of silence, played: a run without a sound card says
-- so once in the log.
local path = system.pathForFile("blip.wav", system.TemporaryDirectory)
local function le(n, bytes)
	local s = ""
	for _ = 1, bytes do s = s .. string.char(n % 256); n = math.floor(n / 256) end
	return s
end
local samples = 2205
local file = io.open(path, "wb")
file:write("RIFF", le(36 + 2 * samples, 4), "WAVEfmt ", le(16, 4), le(1, 2), le(1, 2), le(22050, 4),
	le(44100, 4), le(2, 2), le(16, 2), "data", le(2 * samples, 4), string.rep("\0\0", samples))
file:close()
audio.play(audio.loadSound("blip.wav", system.TemporaryDirectory))

local frame = 0
local done = false
local answers = {}
local function listener(event)
	answers[#answers + 1] = { index = event.index, action = event.action }
end
local ticks, ticksAtOpen = 0, 0
timer.performWithDelay(10, function() ticks = ticks + 1 end, 0)
local square = display.newRect(0, 0, 10, 10)
local gameTouches = 0
Runtime:addEventListener("touch", function() gameTouches = gameTouches + 1 end)

Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 5 then
		check(native.showAlert("First", "The feed answers", { "OK", "Later" }, listener) ~= nil, "alert 1 opens")
		ticksAtOpen = ticks
		transition.to(square, { x = 100, time = 300 })
	elseif frame == 19 then
		check(#answers == 0, "alert 1 is still open")
		check(ticks >= ticksAtOpen + 10, "timers run under the alert (" .. ticks - ticksAtOpen .. ")")
		check(square.x > 0, "transitions run under the alert")
	elseif frame == 21 then
		local a = answers[1]
		check(a and a.index == 2 and a.action == "clicked", "the feed answers button 2")
		native.showAlert("", "", { "OK" }, listener)
	elseif frame == 31 then
		local a = answers[2]
		check(a and a.index == 1 and a.action == "clicked", "a click answers button 1")
		check(gameTouches == 0, "the box takes the touches (" .. gameTouches .. ")")
	elseif frame == 35 then
		native.showAlert("Key", "Press Return", { "Yes", "No" }, listener)
	elseif frame > 35 and answers[3] and not done then
		-- However long the key took to come (the frame limit is only a backstop).
		done = true
		local a = answers[3]
		check(a.index == 1 and a.action == "clicked", "Return answers button 1")
		print(passed .. " passed, " .. failed .. " failed")
		native.requestExit()
	end
end)
