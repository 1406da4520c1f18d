-- media.newRecording headless: no capture device, so the silent source
-- records by the runtime's clock (30 fps) into a 16-bit big-endian mono AIFF.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local function u16(s, i) return s:byte(i) * 256 + s:byte(i + 1) end
local function u32(s, i) return u16(s, i) * 65536 + u16(s, i + 2) end
-- The 80-bit extended float of the COMM chunk, for whole rates.
local function extended(s, i)
	local exponent = u16(s, i) - 16383
	local mantissa = u32(s, i + 2)
	return mantissa * 2 ^ (exponent - 31)
end

local function readAiff(path)
	local file = io.open(path, "rb")
	if not file then return nil end
	local s = file:read("*a")
	file:close()
	return {
		form = s:sub(1, 4), kind = s:sub(9, 12), size = u32(s, 5) + 8, length = #s,
		channels = u16(s, 21), frames = u32(s, 23), bits = u16(s, 27), rate = extended(s, 29),
		ssnd = s:sub(39, 42), dataBytes = u32(s, 43) - 8,
	}
end

local path = system.pathForFile("rec.aif", system.TemporaryDirectory)
local recorder = media.newRecording(path)
check(type(recorder) == "userdata", "newRecording gives a recorder")
check(recorder:getSampleRate() == 44100, "the default rate is 44100")
recorder:setSampleRate(22050.7)
check(recorder:getSampleRate() == 22050, "the rate is rounded down")
check(recorder.somethingElse == nil, "other keys are nil")
check(not pcall(recorder.getSampleRate, {}), "a method on another value raises")
check(recorder:isRecording() == false, "a new recorder is idle")

-- Without a path it records into no file.
local noFile = media.newRecording()
noFile:startRecording()
check(noFile:isRecording(), "a recorder without a path records")
noFile:stopRecording()

recorder:startRecording()
recorder:startRecording()
check(recorder:isRecording(), "the recorder records")
-- The session records while the recording lasts, and gives the category back after.
check.eq(audio.getSessionProperty(audio.MixMode), audio.PlayAndRecordMixMode, "the session's category while recording")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 31 then
		-- One second after the start (frames are 1/30 s).
		recorder:stopRecording()
		check(recorder:isRecording() == false, "stopped")
		check.eq(audio.getSessionProperty(audio.MixMode), audio.SoloAmbientMixMode, "the category after recording")
		local a = readAiff(path)
		check(a and a.form == "FORM" and a.kind == "AIFF" and a.ssnd == "SSND", "an AIFF file is written")
		if a then
			check(a.channels == 1 and a.bits == 16, "mono 16-bit")
			check(a.rate == 22050, "the requested rate (" .. tostring(a.rate) .. ")")
			check(math.abs(a.frames - 22050) <= 22050 / 30 + 1, "one second of frames (" .. a.frames .. ")")
			check(a.dataBytes == a.frames * 2 and a.size == a.length, "chunk sizes match the file")
		end
		-- A restart records again into a fresh file.
		recorder:setSampleRate(8000)
		recorder:startRecording()
	elseif frame == 46 then
		recorder:stopRecording()
		local a = readAiff(path)
		check(a and a.rate == 8000 and math.abs(a.frames - 4000) <= 8000 / 30 + 1, "a restart records half a second at 8000")
		check.done()
	end
end)
