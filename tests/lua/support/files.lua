-- File helpers for the scenes that check what file functions do with a
-- name: whether a file is there, writing one whole, and a small sound to
-- load.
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

return files
