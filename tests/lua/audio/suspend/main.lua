-- Suspending pauses what plays and resuming plays it again; a channel the
-- game paused itself stays paused.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

-- One second of silence as a 16-bit mono WAV.
local function writeWav(name)
	local rate, count = 22050, 22050
	local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, 0) end
	local data = string.rep("\0\0", count)
	local file = io.open(system.pathForFile(name, system.TemporaryDirectory), "wb")
	file:write("RIFF", u32(36 + #data), "WAVEfmt ", u32(16), "\1\0\1\0", u32(rate), u32(rate * 2), "\2\0\16\0", "data", u32(#data), data)
	file:close()
end
writeWav("quiet.wav")

local sound = audio.loadSound("quiet.wav", system.TemporaryDirectory)
local playing = audio.play(sound, { loops = -1 })
local paused = audio.play(sound, { loops = -1 })
audio.pause(paused)
local completions = 0
local once = audio.play(sound, { onComplete = function() completions = completions + 1 end })

Runtime:addEventListener("system", function(event)
	if event.type == "applicationResume" then
		check(audio.isChannelPlaying(playing), "resuming plays it again")
		check(audio.isChannelPaused(paused), "a channel the game paused stays paused")
	elseif event.type == "applicationExit" then
		-- The last frame starts at 1067 ms; the 100 ms suspended are not
		-- played, so the one-second sound has not ended yet.
		check(completions == 0 and audio.isChannelPlaying(once), "time suspended is not played")
		check.done()
	end
end)
