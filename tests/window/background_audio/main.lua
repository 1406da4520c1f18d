-- A sound in a window that run.sh iconifies and restores, with the game
-- playing in the background (Info.json UIBackgroundModes "audio") and, from
-- background_audio_off (no Info.json), without. The sound starts as the game
-- is suspended: playing in the background it ends while the window is
-- iconified (run.sh iconifies it again until it has); otherwise it waits,
-- paused, and still plays when the game resumes.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local playsInBackground = system.pathForFile("Info.json", system.ResourceDirectory) ~= nil

-- A third of a second of a quiet 16-bit tone at 22050 Hz.
local function writeTone(name)
	local count = 7350
	local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, 0) end
	local data = string.rep("\232\003\024\252", count / 2)
	local file = assert(io.open(system.pathForFile(name, system.TemporaryDirectory), "wb"))
	file:write("RIFF", u32(36 + #data), "WAVEfmt ", u32(16), "\1\0\1\0", u32(22050), u32(44100), "\2\0\16\0",
		"data", u32(#data), data)
	file:close()
end
writeTone("tone.wav")
local sound = audio.loadSound("tone.wav", system.TemporaryDirectory)

local channel
local playedAtSuspend = false
local function finish()
	print(passed .. " passed, " .. failed .. " failed")
	native.requestExit()
end

Runtime:addEventListener("system", function(event)
	if event.type == "applicationSuspend" then
		if not (channel and audio.isChannelActive(channel)) then channel = audio.play(sound) end
		playedAtSuspend = audio.isChannelActive(channel)
	elseif event.type == "applicationResume" then
		local active = audio.isChannelActive(channel)
		print("resumed: " .. (active and "still playing" or "ended"))
		if not playsInBackground then
			check(playedAtSuspend and active and audio.isChannelPlaying(channel), "the sound waited while iconified")
			finish()
		elseif playedAtSuspend and not active then
			check(true, "the sound played on while iconified")
			finish()
		end
	end
end)
