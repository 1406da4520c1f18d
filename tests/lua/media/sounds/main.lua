-- media's event sounds and the streamed sound, headless: WAV files written
-- here, played on the loopback output that follows the runtime's clock
-- (30 fps: a frame is 33 ms).
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local writeWav = require("files").writeToneWav

local tmp = system.TemporaryDirectory
writeWav("s.wav", 0.2)
writeWav("long.wav", 3.0)

-- Event sounds.
check(media.newEventSound("nope.wav") == nil, "a missing event sound gives nil")
check(media.newEventSound({}) == nil, "a table name gives nil")
local counts = { event = 0, replaced = 0, released = 0, played = 0, stopped = 0, looped = 0 }
local sound = media.newEventSound("s.wav", tmp, function(e) counts.event = counts.event + 1 end)
check(type(sound) == "userdata", "newEventSound gives a sound")
local same = media.playEventSound(sound, function(e)
	check(e.name == "completion", "an event sound's event is a completion")
	counts.replaced = counts.replaced + 1
end)
check(same == sound, "playEventSound on a sound returns it")
-- Not an event sound: refused, nothing played.
check(media.playEventSound(io.stdout) == nil, "another userdata is not taken as a sound")
check(media.playEventSound(newproxy(true)) == nil, "a bare userdata is not taken as a sound")

-- A sound dropped while it plays still completes.
media.playEventSound("s.wav", tmp, function() counts.released = counts.released + 1 end)
collectgarbage("collect")

-- The streamed sound.
media.setSoundVolume(1.5)
check(media.getSoundVolume() == 1, "setSoundVolume clamps to 1")
media.setSoundVolume(-2)
check(media.getSoundVolume() == 0, "setSoundVolume clamps to 0")
media.setSoundVolume(0 / 0)
check(media.getSoundVolume() == 0, "NaN volume is 0")
media.setSoundVolume(0.5)
check(media.getSoundVolume() == 0.5, "a volume in range is kept")

media.playSound("s.wav", tmp, function(e)
	check(e.name == "completion", "the streamed sound's event is a completion")
	counts.played = counts.played + 1
end)
check(counts.played == 0, "no completion inside the call")
check(audio.usedChannels == 3, "the streamed sound plays beside the two event sounds")

media.playSound("nope.wav")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 15 then
		check(counts.event == 0 and counts.replaced == 1, "the replaced listener hears one completion")
		check(counts.released == 1, "a collected playing sound completes (" .. counts.released .. ")")
		check(counts.played == 1, "playSound completes once (" .. counts.played .. ")")
		check(audio.usedChannels == 0, "finished sounds free their channels")
		-- Stopped before its end: no completion.
		media.playSound("long.wav", tmp, function() counts.stopped = counts.stopped + 1 end)
	elseif frame == 18 then
		media.pauseSound()
	elseif frame == 20 then
		media.stopSound()
		-- Looping: plays on over three lengths of the sound.
		media.playSound("s.wav", tmp, true)
	elseif frame == 40 then
		check(counts.stopped == 0, "stopSound before the end gives no completion")
		check(audio.usedChannels == 1, "a looping sound still plays after three lengths")
		media.stopSound()
	elseif frame == 42 then
		check(audio.usedChannels == 0, "stopSound frees the channel")
		-- Still playing when the game ends: released with the platform.
		media.playEventSound("long.wav", tmp, function() end)
		check.done()
	end
end)
