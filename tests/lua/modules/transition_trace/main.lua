-- Every value the tweens write, to the last bit, and the order of their
-- callbacks, frame by frame at 30 fps in virtual time: groups of tweens
-- started together and broken up by pause, resume and cancel (by tag, object
-- and handle, from outside and from inside the frame step), delay, iterations,
-- loop, from, delta, custom easing, one to four properties. The trace's hash
-- must stay the same whenever the frame step changes; ORVANE_TRACE=1 prints
-- the trace itself to compare two builds line by line.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

-- The hash the trace had when it was made (only arithmetic easing, so no
-- maths library rounding goes into it).
local EXPECTED = 1149249430

local lines = {}
local function log(line) lines[#lines + 1] = line end
local function callback(name, label)
	return function() log(name .. " " .. label) end
end

-- Arithmetic only, like the built-in polynomial easings.
local function smooth(t, d, b, c)
	local f = t / d
	return c * f * f * (3 - 2 * f) + b
end

local traced = {}
local function trace(label, object, keys)
	traced[#traced + 1] = { label = label, object = object, keys = keys }
	return object
end

-- Five display objects moved together: one group, then broken up.
local group = {}
local groupTweens = {}
for i = 1, 5 do
	group[i] = trace("group" .. i, display.newRect(10 * i, 5 * i, 8, 8), { "x", "y" })
	groupTweens[i] = transition.to(group[i], { x = 300 - 7 * i, y = 200 + 3 * i, time = 500,
		onComplete = callback("onComplete", "group" .. i), onPause = callback("onPause", "group" .. i),
		onResume = callback("onResume", "group" .. i), onCancel = callback("onCancel", "group" .. i) })
end

-- Tagged tables with an eased single property, paused and resumed by tag.
for i = 1, 3 do
	local t = trace("tagged" .. i, { alpha = 1 - i / 10 }, { "alpha" })
	transition.to(t, { alpha = 0.05 * i, time = 400, transition = easing.outQuad, tag = "t",
		onPause = callback("onPause", "tagged" .. i), onResume = callback("onResume", "tagged" .. i),
		onComplete = callback("onComplete", "tagged" .. i) })
end

-- Cancelled by tag half way.
for i = 1, 2 do
	local t = trace("cancelled" .. i, { x = i, y = -i }, { "x", "y" })
	transition.to(t, { x = 50, y = 60, time = 900, tag = "c", onCancel = callback("onCancel", "cancelled" .. i) })
end

-- A delay, with onStart.
local delayed = trace("delayed", { x = 3, rotation = 10 }, { "x", "rotation" })
transition.to(delayed, { x = 90, rotation = 45, delay = 100, time = 300, transition = easing.inOutCubic,
	onStart = callback("onStart", "delayed"), onComplete = callback("onComplete", "delayed") })

-- Two repeating tweens started together.
for i = 1, 2 do
	local t = trace("repeated" .. i, { x = 0 }, { "x" })
	transition.to(t, { x = 10 * i, time = 230, iterations = 3,
		onRepeat = callback("onRepeat", "repeated" .. i), onComplete = callback("onComplete", "repeated" .. i) })
end

-- A loop, and from with and without delta.
trace("looped", { x = 1, y = 2 }, { "x", "y" })
transition.loop(traced[#traced].object, { x = 41, y = -8, time = 600, onComplete = callback("onComplete", "looped") })
local from = trace("from", { x = 10, alpha = 1 }, { "x", "alpha" })
transition.from(from, { x = 50, alpha = 0.25, time = 330 })
local fromDelta = trace("fromDelta", { x = 10, y = 7 }, { "x", "y" })
transition.from(fromDelta, { x = 5, y = -3, delta = true, time = 270 })

-- Four properties, custom easing and linear, with delta; three properties.
local four = trace("four", { x = 1, y = 2, xScale = 1, yScale = 1 }, { "x", "y", "xScale", "yScale" })
transition.to(four, { x = 33, y = -17, xScale = 2.5, yScale = 0.3, time = 700, transition = smooth })
local fourLinear = trace("fourLinear", { x = 1, y = 2, xScale = 1, yScale = 1 }, { "x", "y", "xScale", "yScale" })
transition.to(fourLinear, { x = 3, y = 4, xScale = 0.5, yScale = 0.25, delta = true, time = 700 })
local three = trace("three", { x = 0, y = 0, alpha = 0 }, { "x", "y", "alpha" })
transition.to(three, { x = 1, y = 2, alpha = 1, time = 650, transition = easing.outCubic })

-- Two tweens on one property: the later wins; a tween with nothing to move.
local twice = trace("twice", { x = 0 }, { "x" })
transition.to(twice, { x = 100, time = 500 })
transition.to(twice, { x = -100, time = 500 })
transition.to({}, { time = 300, onComplete = callback("onComplete", "empty") })

-- A tween whose onComplete cancels a tween later in the list, in its group,
-- and chains a new one that moves in the same frame.
local chain = trace("chain", { x = 0 }, { "x" })
local victims = {}
for i = 1, 3 do
	victims[i] = trace("victim" .. i, { x = 0, y = 0 }, { "x", "y" })
end
transition.to(chain, { x = 5, time = 200, onComplete = function(target)
	log("onComplete chain")
	transition.cancel(victims[2])
	transition.to(target, { x = 25, time = 300, onComplete = callback("onComplete", "chained") })
end })
for i = 1, 3 do
	transition.to(victims[i], { x = 40, y = 80, time = 800, onCancel = callback("onCancel", "victim" .. i) })
end

-- A target whose writes pause the next tween of its group while the frame
-- step is writing.
local proxied = { x = 0 }
local watched = setmetatable({}, {
	__index = proxied,
	__newindex = function(_, key, value)
		proxied[key] = value
		if value > 20 and not proxied.pausedOthers then
			proxied.pausedOthers = true
			log("pause from a write")
			transition.pause("w")
		end
	end,
})
trace("watched", proxied, { "x" })
local behind = {}
transition.to(watched, { x = 60, time = 600 })
for i = 1, 2 do
	behind[i] = trace("behind" .. i, { x = 0 }, { "x" })
	transition.to(behind[i], { x = 60, time = 600, tag = "w",
		onPause = callback("onPause", "behind" .. i), onResume = callback("onResume", "behind" .. i) })
end

local actions = {
	[5] = function() transition.pause(groupTweens[3]) end,
	[6] = function() transition.pause("t") end,
	[8] = function() transition.cancel(group[4]) end,
	[9] = function() transition.resume("t") end,
	[10] = function() transition.resume(groupTweens[3]) end,
	[14] = function() transition.cancel("c") end,
	[16] = function() transition.resume("w") end,
	[20] = function() transition.pause() end,
	[22] = function() transition.resume() end,
}

local function format(value)
	if type(value) == "number" then return string.format("%.17g", value) end
	return tostring(value)
end

-- Listens after transition (whose listener came with the first tween).
Runtime:addEventListener("enterFrame", function(event)
	local parts = { "frame " .. event.frame }
	for i = 1, #traced do
		local entry = traced[i]
		local values = {}
		for k = 1, #entry.keys do
			values[k] = format(entry.object[entry.keys[k]])
		end
		parts[#parts + 1] = entry.label .. "=" .. table.concat(values, ",")
	end
	log(table.concat(parts, " "))
	local action = actions[event.frame]
	if action then action() end
end)

-- Whole numbers below 2^32 and a multiplier of 31 stay exact in doubles.
local function hash(text, h)
	for i = 1, #text do
		h = (h * 31 + text:byte(i)) % 4294967296
	end
	return h
end

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	local h = 0
	for i = 1, #lines do
		if os.getenv("ORVANE_TRACE") == "1" then print(lines[i]) end
		h = hash(lines[i] .. "\n", h)
	end
	print(string.format("trace hash %d over %d lines", h, #lines))
	check(#lines > 48, "every frame traced")
	check(h == EXPECTED, "the trace is the same as when it was made (" .. h .. ")")
	check(#transition._transitionTable == 0, "every tween ended")
	check.done()
end)
