-- transition at 30 fps in virtual time: frame k runs at (k - 1) * 1000/30 ms
-- (in whole microseconds); samples are kept by frame.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, within) return type(a) == "number" and math.abs(a - b) < (within or 1e-9) end
-- The time of frame k.
local function T(k) return math.floor((k - 1) * 1000000 / 30) / 1000 end

-- The defaults: 500 ms, linear, no callback; a display object as target.
local rect = display.newRect(0, 0, 10, 10)
local plain = transition.to(rect, { x = 100 })
check(plain._duration == 500 and plain._transition == easing.linear and plain.iterations == 1 and plain.tag == "", "defaults")
local rectXs = {}

-- iterations: back to the start at each new iteration, onRepeat twice, onComplete once.
local repeated = { x = 0 }
local repeats, completes = 0, 0
transition.to(repeated, { x = 10, time = 99, iterations = 3,
	onRepeat = function(target) repeats = repeats + 1; check(target == repeated, "onRepeat gets the target") end,
	onComplete = function() completes = completes + 1 end })
local repeatedXs = {}

-- A property the target lacks is ignored; table listeners get (self, target).
local sparse = { y = 0 }
local completeListener = {}
function completeListener:onComplete(target) self.target = target end
transition.to(sparse, { y = 5, z = 7, time = 100, onComplete = completeListener })

-- A loop reaches the end values half way and is back at the start at the end.
local looped = { x = 0 }
transition.loop(looped, { x = 10, time = 1000 })
local loopXs = {}

-- A delay: onStart and the start values come when the delay is over.
local delayed = { x = 0 }
local startedAt
transition.to(delayed, { x = 100, time = 330, delay = 200, onStart = function() startedAt = system.getTimer() end })
local delayedXs = {}

-- from: the target jumps to the given values and goes back.
local fromTarget = { x = 10, alpha = 1 }
transition.from(fromTarget, { x = 50, time = 99 })
check(fromTarget.x == 50, "from jumps to the given value")
local fromDelta = { x = 10 }
transition.from(fromDelta, { x = 5, delta = true, time = 99 })
check(fromDelta.x == 15, "from with delta jumps by the value")

-- Pausing for about 300 ms moves the end by as much.
local paused = { x = 0 }
local pauses, resumes = 0, 0
local pausedTween = transition.to(paused, { x = 100, time = 330, tag = "p",
	onPause = function() pauses = pauses + 1 end, onResume = function() resumes = resumes + 1 end })
local pausedDoneAt

-- cancel(): every onCancel once, never a composer tween.
local cancels = 0
local cancelMe = { x = 0 }
local composerTarget = { alpha = 0 }
local composerTween
local function startCancelTest()
	for i = 1, 3 do
		transition.to(cancelMe, { x = i, time = 10000, onCancel = function() cancels = cancels + 1 end })
	end
	composerTween = transition.to(composerTarget, { alpha = 1, time = 200, generatedBy = "composer" })
end

-- A tween started from onComplete moves in the same frame.
local chained = { x = 0 }
local chainedAtStart
transition.to(chained, { x = 1, time = 33, onComplete = function(target)
	transition.to(target, { x = 11, time = 330 })
	chainedAtStart = true
end })
local chainedXs = {}

-- Shortcuts.
local shortcuts = {
	moveBy = { x = 10, y = 20, alpha = 1, xScale = 1, yScale = 1 },
	scaleTo = { x = 0, y = 0, alpha = 1, xScale = 1, yScale = 1 },
	fadeOut = { x = 0, y = 0, alpha = 1, xScale = 1, yScale = 1 },
	blink = { x = 0, y = 0, alpha = 1, xScale = 1, yScale = 1 },
	moveTo = { x = 0, y = 0, alpha = 1, xScale = 1, yScale = 1 },
	scaleBy = { x = 0, y = 0, alpha = 1, xScale = 1, yScale = 2 },
	fadeIn = { x = 0, y = 0, alpha = 0, xScale = 1, yScale = 1 },
}
transition.moveTo(shortcuts.moveTo, { x = 7, y = 8, alpha = 0.5, time = 99 })
transition.scaleBy(shortcuts.scaleBy, { xScale = 1, yScale = -1, time = 99 })
transition.fadeIn(shortcuts.fadeIn, { time = 99 })
for _, name in ipairs({ "moveTo", "moveBy", "scaleTo", "scaleBy", "fadeIn", "fadeOut", "blink" }) do
	check(transition[name](nil, { time = 99 }) == nil, name .. " without a target makes no tween")
end
transition.moveBy(shortcuts.moveBy, { x = 5, y = -5, time = 99 })
transition.scaleTo(shortcuts.scaleTo, { xScale = 2, yScale = 3, time = 99 })
transition.fadeOut(shortcuts.fadeOut, { time = 99 })
local blinkTween = transition.blink(shortcuts.blink, { time = 200 })
check(blinkTween._transition == easing.continuousLoop and blinkTween.iterations == -1 and blinkTween._duration == 100, "blink: half the time, looping for ever")
local blinkAlphas = {}

-- Sequences run one transition after another; "withPrevious" runs beside the one before.
local sequenced = { x = 0, y = 0 }
transition.newSequence(sequenced, { name = "walk", transitions = {
	{ x = 10, time = 99 },
	{ y = 10, time = 99, mode = "withPrevious" },
	{ x = 20, time = 99 },
} })
local sequenceSamples = {}

-- Errors only when asked for, with the exact texts.
transition.debugEnabled = true
local ok, message = pcall(transition.to, nil, {})
check(not ok and message == "Transition 2.0:  you have to pass a display object to a transition.to call.", "debug error for a missing target: " .. tostring(message))
ok, message = pcall(transition.from, {}, nil)
check(not ok and message == "Transition 2.0:  you have to pass a params table to a transition.from call.", "debug error for missing params")
ok, message = pcall(transition.runSequence, "nope")
check(not ok and message == "Transition 2.0:  the sequence name passed to the transition.runSequence call does not exist.", "unknown sequence")
transition.debugEnabled = false
check(transition.to(nil, {}) == nil and transition.to({}, nil) == nil, "without debugging a missing argument gives nil")

-- NaN target values are refused.
local printed = {}
local savedPrint = print
print = function(line) printed[#printed + 1] = line end
ok, message = pcall(transition.to, { x = 1 }, { x = 0 / 0 })
print = savedPrint
check(not ok and printed[1] == "ERROR: Invalid number argument provided. Attempt to set property x to NaN.", "NaN refused")

-- Values that are no numbers are refused at the call, not in every frame.
ok, message = pcall(transition.to, { label = "a", x = 0 }, { label = "b", x = 1 })
check(not ok and message == "transition: property 'label' cannot be tweened (number expected, got string)", "a string property: " .. tostring(message))
ok = pcall(transition.to, { x = "5" }, { x = "10", time = 10 })
check(ok, "numbers in strings still tween")

-- The older interface.
local v1 = require("transition-v1")
check(v1 ~= transition and type(v1.slide) == "function" and v1.pause == nil, "transition-v1 is its own table")
local old = { x = 0 }
local oldDone
v1.to(old, { x = 30, time = 100, delay = 0, onComplete = function() oldDone = system.getTimer() end })
local oldXs = {}
local oldCancelled = { x = 0 }
v1.cancel(v1.to(oldCancelled, { x = 10, time = 66 }))

local actions = {
	[4] = function()
		transition.pause("p")
		transition.pause(paused)
		check(pauses == 1, "onPause once")
		transition.runSequence("walk")
	end,
	[36] = function()
		transition.cancel()
		transition.cancel()
		check(cancels == 3, "cancel() calls each onCancel once (" .. cancels .. ")")
		check(not composerTween._cancelled, "cancel() leaves composer tweens alone")
	end,
	[13] = function()
		transition.resume(pausedTween)
		check(resumes == 1, "onResume once")
	end,
	[35] = startCancelTest,
}

local lastFrame = 0
Runtime:addEventListener("enterFrame", function(event)
	local t = event.frame
	lastFrame = event.frame
	local action = actions[event.frame]
	if action then action() end
	-- Samples are taken after transition's own step of this frame (it listens first).
	rectXs[t] = rect.x
	repeatedXs[t] = repeated.x
	loopXs[t] = looped.x
	delayedXs[t] = delayed.x
	chainedXs[t] = chained.x
	blinkAlphas[t] = shortcuts.blink.alpha
	oldXs[t] = old.x
	sequenceSamples[t] = sequenced.x .. "," .. sequenced.y
	if paused.x == 100 and not pausedDoneAt then pausedDoneAt = event.frame end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(near(rectXs[8], 46.6666, 1e-4) and near(rectXs[9], 53.3332, 1e-4), "x about 50 at 250 ms (" .. tostring(rectXs[8]) .. ", " .. tostring(rectXs[9]) .. ")")
	check(rectXs[15] < 100 and rectXs[16] == 100 and rectXs[31] == 100, "x exactly 100 from 500 ms (frame 16)")
	check(repeats == 2 and completes == 1, "iterations 3: onRepeat twice, onComplete once (" .. repeats .. ", " .. completes .. ")")
	check(repeatedXs[4] == 10 and near(repeatedXs[5], 0) == false and repeatedXs[5] < 10, "an iteration ends at the end value and the next starts over")
	check(repeatedXs[10] == 10 and repeatedXs[11] == 10, "the last iteration stays at the end")
	check(sparse.z == nil and sparse.y == 5 and completeListener.target == sparse, "missing properties ignored; table listener")
	check(near(loopXs[16], 10) and near(loopXs[31], 0), "loop: the end at half time, the start at the end (" .. tostring(loopXs[16]) .. ", " .. tostring(loopXs[31]) .. ")")
	check(loopXs[32] == 0, "loop done at its start")
	check(startedAt == 200 and delayedXs[6] == 0 and delayedXs[7] == 0 and near(delayedXs[8], 100 * (T(8) - 200) / 330),
		"delay: starts at the first frame at or after 200 ms (" .. tostring(startedAt) .. ")")
	check(fromTarget.x == 10 and fromDelta.x == 10, "from returns to the old values")
	check(pauses == 1 and resumes == 1, "one pause and one resume reported")
	-- paused from frame 5 to frame 14 (300 ms): ends at 630 instead of 330,
	-- which is frame 20 (633.3 ms)
	check(pausedDoneAt == 20, "pausing for 300 ms ends at frame 20 (" .. tostring(pausedDoneAt) .. ")")
	check(cancelMe.x < 0.02 and composerTarget.alpha == 1, "cancelled tweens stopped; the composer tween ran (" .. cancelMe.x .. ", " .. composerTarget.alpha .. ")")
	check(chainedAtStart and near(chainedXs[2], 1) and near(chainedXs[3], 1 + 10 * (T(3) - T(2)) / 330),
		"a tween made in onComplete moves in the same frame (" .. tostring(chainedXs[3]) .. ")")
	local moveBy, scaleTo, fadeOut = shortcuts.moveBy, shortcuts.scaleTo, shortcuts.fadeOut
	check(moveBy.x == 15 and moveBy.y == 15 and moveBy.alpha == 1, "moveBy")
	check(scaleTo.xScale == 2 and scaleTo.yScale == 3 and scaleTo.x == 0, "scaleTo")
	check(fadeOut.alpha == 0, "fadeOut")
	check(shortcuts.moveTo.x == 7 and shortcuts.moveTo.y == 8 and shortcuts.moveTo.alpha == 0.5, "moveTo")
	check(shortcuts.scaleBy.xScale == 2 and shortcuts.scaleBy.yScale == 1, "scaleBy")
	check(shortcuts.fadeIn.alpha == 1, "fadeIn")
	check(near(blinkAlphas[2], 1 - 2 * T(2) / 100) and near(blinkAlphas[3], 1 - 2 * (100 - T(3)) / 100),
		"blink fades out and back within half its time (" .. tostring(blinkAlphas[2]) .. ", " .. tostring(blinkAlphas[3]) .. ")")
	check(oldXs[1] == 0 and near(oldXs[2], 30 * T(2) / 100) and oldDone == 100, "v1: a delay of 0 starts at the first frame (" .. tostring(oldDone) .. ")")
	check(old.x == 30 and oldCancelled.x == 0, "v1 ends at the end values; cancel stops")
	-- runSequence in frame 4 (100 ms): x 100..200, y beside it, then x 200..300
	check(sequenceSamples[7] == "10,10" and sequenceSamples[8] ~= "10,10" and sequenceSamples[10] == "20,10", "sequence order (" .. tostring(sequenceSamples[8]) .. ")")
	check(#transition._transitionTable == 0 and not Runtime:hasEventListener("enterFrame", transition.enterFrame), "no tweens, no enterFrame listener")
	check.done()
end)
