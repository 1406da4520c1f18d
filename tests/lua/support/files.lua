-- File helpers for the scenes: whether a file is there, its first bytes,
-- writing one whole, and small sounds to load.
--
--   local files = require("files")
--   files.write(path, files.wav(400))
--   check(files.exists(path), "written")
local files = {}

function files.exists(path)
	local file = io.open(path, "rb")
	if file then file:close() end
	return file ~= nil
end

-- The first n bytes of the file, nil when it cannot be opened.
function files.firstBytes(path, n)
	local file = io.open(path, "rb")
	if not file then return nil end
	local bytes = file:read(n)
	file:close()
	return bytes
end

function files.write(path, data)
	local file = assert(io.open(path, "wb"))
	file:write(data)
	file:close()
end

-- A short 8-bit mono WAV at 8000 Hz, for the sound loaders; samples is a
-- multiple of 4.
function files.wav(samples)
	local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, 0) end
	local function u16(n) return string.char(n % 256, math.floor(n / 256)) end
	local data = string.rep("\128\160\128\96", samples / 4)
	return "RIFF" .. u32(36 + #data) .. "WAVEfmt " .. u32(16) .. u16(1) .. u16(1) .. u32(8000) .. u32(8000)
		.. u16(1) .. u16(8) .. "data" .. u32(#data) .. data
end

-- A 16-bit mono WAV at 22050 Hz lasting the seconds given, its samples
-- alternating between +1000 and -1000, written as name in the temporary
-- directory.
function files.writeToneWav(name, seconds)
	local rate = 22050
	local count = math.floor(seconds * rate)
	local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, math.floor(n / 16777216) % 256) end
	local function u16(n) return string.char(n % 256, math.floor(n / 256) % 256) end
	local data = string.rep(u16(1000) .. u16(64536), math.floor(count / 2))
	local header = "RIFF" .. u32(36 + #data) .. "WAVEfmt " .. u32(16) .. u16(1) .. u16(1)
		.. u32(rate) .. u32(rate * 2) .. u16(2) .. u16(16) .. "data" .. u32(#data)
	files.write(system.pathForFile(name, system.TemporaryDirectory), header .. data)
end

return files
