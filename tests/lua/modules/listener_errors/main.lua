-- A listener's error is reported once and leaves timers and tweens working:
-- no lost timers, no callback run again in every later frame.
-- (No exitOnError here: the errors are meant to be handled.)
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local errors = {}
Runtime:addEventListener("unhandledError", function(event)
	errors[#errors + 1] = event.errorMessage
	return true
end)

-- Two timers due together: the later one fires first and raises.
local afterError = 0
timer.performWithDelay(66, function() afterError = afterError + 1 end, 2)
timer.performWithDelay(66, function() error("timer listener error") end)

-- A tween whose onComplete raises leaves the list; the one after it still moves.
local completes, starts = 0, 0
transition.to({ x = 0 }, { x = 1, time = 33, onComplete = function() completes = completes + 1; error("onComplete error") end })
local follower = { x = 0 }
transition.to(follower, { x = 10, time = 330 })
-- An onStart that raises runs once; the tween still starts, a frame later.
local started = { x = 0 }
transition.to(started, { x = 10, time = 99, delay = 33, onStart = function() starts = starts + 1; error("onStart error") end })
local old = require("transition-v1")
local oldCompletes = 0
old.to({ x = 0 }, { x = 1, time = 33, onComplete = function() oldCompletes = oldCompletes + 1; error("v1 onComplete error") end })

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(afterError == 2, "the other timer fired twice (" .. afterError .. ")")
	check(completes == 1 and oldCompletes == 1, "onComplete ran once (" .. completes .. ", " .. oldCompletes .. ")")
	check(starts == 1 and started.x == 10, "onStart ran once and the tween ended (" .. starts .. ", " .. started.x .. ")")
	check(follower.x == 10, "the tween after the failing one moved on")
	check(#errors == 4, "four errors reported (" .. #errors .. ")")
	check(#transition._transitionTable == 0 and #old._activeTweens == 0, "no tween left")
	check.done()
end)
