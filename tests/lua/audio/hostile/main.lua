-- Every audio and al function called with junk: errors and warnings, never a
-- crash, and the libraries still work afterwards.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local path = system.pathForFile("tone.wav", system.TemporaryDirectory)
local file = io.open(path, "wb")
local data = string.rep("\0\64", 4410)
local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, 0) end
file:write("RIFF", u32(36 + #data), "WAVEfmt ", u32(16), "\1\0\1\0", u32(44100), u32(88200), "\2\0\16\0", "data", u32(#data), data)
file:close()
local junkFile = io.open(system.pathForFile("junk.wav", system.TemporaryDirectory), "wb")
junkFile:write("RIFF\255\255\255\255WAVEfmt junk")
junkFile:close()

local live = audio.loadSound("tone.wav", system.TemporaryDirectory)
local freed = audio.loadStream("tone.wav", system.TemporaryDirectory)
audio.dispose(freed)
check(audio.loadSound("junk.wav", system.TemporaryDirectory) == nil, "a broken file does not load")
check(audio.loadStream("junk.wav", system.TemporaryDirectory) == nil, "a broken file does not stream")

local junk = { nil, 0, -1, 1, 33, 1e308, -1e308, 0 / 0, "x", "", {}, { channel = 1e300, source = -5 },
	{ channel = 0 / 0, handle = freed, time = -1e308, volume = 1e308 }, true, print, freed, system.DocumentsDirectory }
local count = 0
local function try(f, ...)
	count = count + 1
	pcall(f, ...)
end
for _, lib in ipairs({ audio, al }) do
	local names = {}
	for name, f in pairs(lib) do
		if type(f) == "function" then names[#names + 1] = name end
	end
	table.sort(names)
	for _, name in ipairs(names) do
		local f = lib[name]
		try(f)
		for i = 1, #junk + 1 do
			try(f, junk[i])
			for j = 1, #junk + 1 do
				try(f, junk[i], junk[j])
				try(f, junk[i], junk[j], junk[i])
			end
		end
	end
end
check(count > 20000, "the calls ran (" .. count .. ")")

audio.stop()
audio.setVolume(1)
audio.reserveChannels(0)
local channel, source = audio.play(live)
check(channel >= 1 and source > 0, "playing still works")
check(audio.totalChannels == 32, "the counters still work")
check.done()
