-- os.exit in a frame while sounds play: the mixer stops and closes its
-- device before the sound library's own teardown at exit, which otherwise
-- ran under them (and said "1 device not closed").
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

-- A tenth of a second of noise as a 16-bit mono WAV.
local function writeWav(name)
	local rate, count = 22050, 2205
	local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, 0) end
	local samples = {}
	for i = 1, count do samples[i] = string.char(math.random(0, 255), math.random(0, 255)) end
	local data = table.concat(samples)
	local file = io.open(system.pathForFile(name, system.TemporaryDirectory), "wb")
	file:write("RIFF", u32(36 + #data), "WAVEfmt ", u32(16), "\1\0\1\0", u32(rate), u32(rate * 2), "\2\0\16\0", "data", u32(#data), data)
	file:close()
end
writeWav("noise.wav")

local sound = audio.loadSound("noise.wav", system.TemporaryDirectory)
local stream = audio.loadStream("noise.wav", system.TemporaryDirectory)
local soundChannel = audio.play(sound, { loops = -1 })
local streamChannel = audio.play(stream, { loops = -1 })
check(soundChannel > 0 and streamChannel > 0, "a sound and a stream play")

Runtime:addEventListener("enterFrame", function(event)
	if event.frame < 3 then return end
	check(audio.isChannelPlaying(soundChannel) and audio.isChannelPlaying(streamChannel), "they still play when the game exits")
	check.done({ exit = true })
end)
