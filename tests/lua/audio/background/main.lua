-- A game that plays in the background (Info.json UIBackgroundModes "audio"):
-- its sound plays on while it is suspended (frames 5 to 40, 1.17 s), so the
-- one-second sound started at launch has ended when it resumes, and its
-- completion comes in the first frame after. The session plays media from
-- the start. (tests/lua/audio/suspend: without the mode the sound waits.)
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local files = require("files")

check.eq(audio.getSessionProperty(audio.MixMode), audio.MediaPlaybackMixMode, "the category from the start")

files.writeToneWav("second.wav", 1)
local sound = audio.loadSound("second.wav", system.TemporaryDirectory)
local completed
local channel = audio.play(sound, { onComplete = function(event) completed = event.completed end })
check(audio.getSessionProperty(audio.ActiveMode) == true, "playing, the session is active")

local resumedFrame
local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if resumedFrame and frame == resumedFrame + 1 then
		check(completed == true, "the completion comes in the first frame after the resume")
		check.done({ exit = true })
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type == "applicationSuspend" then
		check(audio.isChannelPlaying(channel), "playing when suspended")
	elseif event.type == "applicationResume" then
		resumedFrame = frame
		check(not audio.isChannelActive(channel), "the sound ended while suspended")
	end
end)
