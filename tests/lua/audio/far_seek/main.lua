-- A damaged Opus stream that cannot tell its length (its last page is cut
-- short), sought far past its end while it plays: the seek returns at once,
-- the stream plays out what it has and completes. The file is the sound fuzz
-- target's kept input, copied here by its full path.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local source = io.open(system.pathForFile(nil, system.ResourceDirectory)
	.. "/../../../fuzz/corpus/sound/opus-unknown-length-far-seek", "rb")
local bytes = source:read("*a")
source:close()
local copy = io.open(system.pathForFile("cut.opus", system.TemporaryDirectory), "wb")
copy:write(bytes)
copy:close()

local completed
local stream = audio.loadStream("cut.opus", system.TemporaryDirectory)
check(stream ~= nil, "the damaged stream loads")
check.eq(audio.getDuration(stream), -1, "its length is unknown")
local channel = audio.play(stream, { onComplete = function(event) completed = event.completed end })
check(channel > 0, "it plays")

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 2 then
		check(audio.seek(2147483647, stream), "the far seek returns")
		check(audio.seek(2147483647, { channel = channel }) ~= nil, "so does the far seek of its channel")
	elseif completed ~= nil then
		check.eq(completed, true, "the stream completes")
		check.done({ exit = true })
	end
end)
