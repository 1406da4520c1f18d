-- The audio and al libraries over the player, headless: sounds written here
-- as WAV files, played on a loopback output that follows the runtime's clock.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

-- A mono 16-bit WAV of a 440 Hz sine.
local function writeWav(name, seconds)
	local rate = 44100
	local count = math.floor(seconds * rate)
	local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, math.floor(n / 16777216) % 256) end
	local function u16(n) return string.char(n % 256, math.floor(n / 256) % 256) end
	local samples = {}
	for i = 0, count - 1 do
		local v = math.floor(math.sin(2 * math.pi * 440 * i / rate) * 20000)
		if v < 0 then v = v + 65536 end
		samples[#samples + 1] = u16(v)
	end
	local data = table.concat(samples)
	local header = "RIFF" .. u32(36 + #data) .. "WAVEfmt " .. u32(16) .. u16(1) .. u16(1)
		.. u32(rate) .. u32(rate * 2) .. u16(2) .. u16(16) .. "data" .. u32(#data)
	local file = io.open(system.pathForFile(name, system.TemporaryDirectory), "wb")
	file:write(header, data)
	file:close()
end

writeWav("short.wav", 0.2)
writeWav("long.wav", 2.0)
writeWav("other.wav", 0.1)
local tmp = system.TemporaryDirectory

-- Loading: one path twice is one handle; streams are never shared.
local short = audio.loadSound("short.wav", tmp)
check(type(short) == "userdata", "loadSound gives a handle")
check(audio.loadSound("short.wav", tmp) == short, "the same path gives the same handle")
local long = audio.loadSound("long.wav", tmp)
local s1, s2 = audio.loadStream("long.wav", tmp), audio.loadStream("long.wav", tmp, { bufferSize = 4096 })
check(s1 ~= nil and s2 ~= nil and s1 ~= s2, "two streams of one file are two handles")
check(audio.loadSound("missing.wav") == nil, "a missing file gives nil")
check(audio.getDuration(short) == 200, "getDuration in ms (" .. tostring(audio.getDuration(short)) .. ")")

-- Properties and constants.
check(audio.totalChannels == 32, "totalChannels is 32")
check(audio.supportsSessionProperty == true, "supportsSessionProperty")
check(audio.foo == nil, "an unknown key gives nil")
check(audio.MixMode == 1633902964 and audio.ActiveMode == 2004384122, "session constants")
check(al._VERSION == "1.1", "al._VERSION")
check(al.ILLEGAL_COMMAND == al.INVALID_OPERATION and al.ILLEGAL_ENUM == 0xA002, "al aliases")
local ok, message = pcall(al.Get, al.DISTANCE_MODEL)
check(not ok and tostring(message):find("Unhandled parameter type for alGetSource*", 1, true), "al.Get of DISTANCE_MODEL raises")

-- A short sound ends by itself; a stopped one reports completed false.
local events = {}
local ch, src = audio.play(short, { onComplete = function(e) events.short = e end })
check(ch >= 1 and src > 0, "play gives a channel and a source")
check(audio.isChannelPlaying(ch) and audio.isSourceActive(src), "the channel plays")
check(audio.getChannelFromSource(src) == ch and audio.getSourceFromChannel(ch) == src, "channel and source map")
local longChannel = audio.play(long, { onComplete = function(e) events.long = e end })

-- al on the player's sources.
local loopSource = audio.getSourceFromChannel(longChannel)
al.Source(loopSource, al.LOOPING, al.TRUE)
check(al.GetSource(loopSource, al.LOOPING) == true, "al.LOOPING set with al.TRUE")
al.Source(loopSource, al.LOOPING, true)
check(al.GetSource(loopSource, al.LOOPING) == false, "a Lua boolean reads as 0")

-- Stop: only what it is told to stop.
check(audio.stop(0) == 0, "stop(0) stops nothing")
check(audio.stop(nil) == 0, "stop(nil) stops nothing")
check(audio.stop({}) == 0, "stop({}) stops nothing")
check(select("#", audio.stop("x")) == 0, "stop('x') returns nothing")
check(audio.isChannelActive(longChannel), "the long sound still plays")
check(audio.isChannelActive(99) == false and audio.isChannelActive(0) == false, "channels out of range are inactive")

-- pause and resume with 0 or nil act on every channel.
local pausedCount = audio.pause(0)
check(pausedCount >= 2 and audio.isChannelPaused(longChannel), "pause(0) pauses every channel")
check(audio.resume(nil) == pausedCount and audio.isChannelPlaying(longChannel), "resume(nil) resumes them")

-- Session properties: the session keeps what is set and reads it back in the
-- type asked. The mixer activated it; the category starts as solo ambient.
check(audio.getSessionProperty(audio.ActiveMode) == true, "the playing session is active")
check.eq(audio.getSessionProperty(audio.MixMode), audio.SoloAmbientMixMode, "the first category")
audio.setSessionProperty(audio.MixMode)
audio.setSessionProperty(audio.MixMode, audio.AmbientMixMode)
check.eq(audio.getSessionProperty(audio.MixMode), audio.AmbientMixMode, "a category set is kept")
audio.setSessionProperty(audio.OverrideMixWithOthers, 1)
check.eq(audio.getSessionProperty(audio.OverrideMixWithOthers), 1, "a property set is kept")
audio.setSessionProperty(0x68777372, 22050.5, "Float64")
check.eq(audio.getSessionProperty(0x68777372), 22050.5, "a Float64 property ('hwsr')")
check.eq(audio.getSessionProperty(audio.OtherAudioIsPlaying), 0, "one never set reads 0")
audio.setSessionProperty(audio.ActiveMode, 0)
check(audio.getSessionProperty(audio.ActiveMode) == false, "the active flag deactivates")
audio.setSessionProperty(audio.ActiveMode, 1)
audio.setSessionProperty(audio.MixMode, audio.SoloAmbientMixMode)
audio.setSessionProperty(audio.OverrideMixWithOthers, 0)

-- Volumes.
check(audio.setVolume(0) == true and audio.getVolume() == 0, "a master volume of 0 reads back as exactly 0")
audio.setVolume(1)
check(audio.setVolume(0.5, { channel = longChannel }) and math.abs(audio.getVolume({ channel = longChannel }) - 0.5) < 1e-6, "channel volume")
audio.setVolume(1, { channel = longChannel })

-- A busy channel is taken over silently: its old listener is never called.
local busy = audio.play(long, { channel = 20, onComplete = function() events.replaced = true end })
check(busy == 20, "play on a given channel")
check(audio.play(short, { channel = 20, onComplete = function(e) events.taker = e end }) == 20, "play on the busy channel")

-- fadeIn given after fadein wins: 0 is no fade.
local faded = audio.play(long, { fadein = 500, fadeIn = 0 })
check(audio.getVolume({ channel = faded }) == 1, "fadeIn 0 plays without fading")
audio.stop(faded)

-- Out-of-range numbers are clamped, never trusted.
local wild = audio.play(long, { loops = 1e308, duration = -1e308, fadeIn = 0 / 0, channel = 1e300 })
check(wild == 0, "a channel beyond the mixer is refused")
wild = audio.play(long, { loops = 1e308, duration = 1e308 })
check(wild > 0 and audio.seek(1e15, wild) == true, "huge loops, durations and seeks play")
audio.fade({ channel = wild, volume = 0 / 0 })
check(audio.setVolume(-1) == false and audio.getVolume() == 1, "a negative master volume is refused")
audio.stop(wild)

-- Reserved channels and a full mixer.
audio.reserveChannels(2)
check(audio.reservedChannels == 2, "reservedChannels after reserveChannels(2)")
local first = audio.findFreeChannel()
check(first >= 3, "findFreeChannel skips reserved channels")
audio.reserveChannels(0)

-- Handles: two loads need two disposes; a freed handle raises.
audio.dispose(short)
check(audio.getDuration(short) == 200, "one dispose of two loads keeps the sound")
local disposedLong = audio.loadSound("other.wav", tmp)
audio.loadSound("other.wav", tmp)
audio.dispose(disposedLong)
audio.dispose(disposedLong)
ok, message = pcall(audio.dispose, disposedLong)
check(not ok and tostring(message):find("audio.dispose: invalid sound object", 1, true), "a second dispose of a freed sound raises")
ok, message = pcall(audio.getDuration)
check(not ok and tostring(message):find("audio.getDuration: invalid sound object", 1, true), "getDuration without a handle raises")
ok = pcall(audio.play, disposedLong)
check(not ok, "playing a freed sound raises")
check(audio.seek(100, s1) == true and audio.rewind(s1) == true, "seek and rewind an idle stream")
check(select("#", audio.rewind(1, 2)) == 0, "rewind with two arguments returns nothing")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 3 then
		check(audio.stop(longChannel) == 1, "stop one channel")
	elseif frame == 12 then
		-- Fill every channel: the next play gets none.
		while audio.play(short) ~= 0 do end
		local none, noSource = audio.play(short)
		check(none == 0 and noSource == 0, "a full mixer gives 0, 0")
		check(audio.freeChannels == 0 and audio.usedChannels == 32, "channel counters")
		check(audio.stop() == 32, "stop() stops every channel")
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	local e = events.short or {}
	check(e.name == "audio" and e.completed == true and e.phase == "stopped", "a natural end completes")
	check(e.channel == ch and e.source == src and e.handle == short, "the event names channel, source and handle")
	check(events.long and events.long.completed == false, "a stopped channel's event has completed false")
	check(events.replaced == nil, "the listener of a taken-over channel is never called")
	check(events.taker and events.taker.completed == true, "the new listener is called")
	check.done()
end)
