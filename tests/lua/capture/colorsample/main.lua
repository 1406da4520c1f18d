-- display.colorSample: the listener is called before the call returns, with
-- the colour drawn at a content point; off the screen the colour is 0, 0, 0, 0.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b) return math.abs(a - b) < 0.01 end
local function isColor(e, r, g, b, a)
	return e ~= nil and near(e.r, r) and near(e.g, g) and near(e.b, b) and near(e.a, a)
end
local sample = check.sample

local red = display.newRect(160, 240, 100, 100)
red:setFillColor(1, 0, 0)
local veil = display.newRect(40, 40, 40, 40)
veil:setFillColor(1, 1, 1, 0.5)

local function checkScene(when)
	local e = sample(160, 240)
	check(e ~= nil, when .. ": listener called before colorSample returned")
	check(e and e.name == "colorSample" and e.x == 160 and e.y == 240, when .. ": event name and point")
	check(isColor(e, 1, 0, 0, 1), when .. ": red rect")
	check(isColor(sample(10, 400), 0, 0, 0, 1), when .. ": background where nothing is drawn")
	local half = sample(40, 40)
	check(half and math.abs(half.r - 0.5) < 0.02 and near(half.a, 1), when .. ": half-transparent white over black")
	for _, p in ipairs({ { -10, 240 }, { 160, -5 }, { 400, 240 }, { 160, 1000 } }) do
		check(isColor(sample(p[1], p[2]), 0, 0, 0, 0), when .. ": off screen at " .. p[1] .. "," .. p[2])
	end
end

checkScene("main chunk")

-- A table listener is called through its colorSample method with itself.
local listener = {}
function listener:colorSample(event) self.event = event end
display.colorSample(160, 240, listener)
check(isColor(listener.event, 1, 0, 0, 1), "table listener")

-- What changed in this chunk is what is sampled, without waiting for a frame.
red.x = 250
check(isColor(sample(250, 240), 1, 0, 0, 1), "moved rect sampled at its new place")
check(isColor(sample(160, 240), 0, 0, 0, 1), "moved rect gone from its old place")
red.x = 160
display.setDefault("background", 0, 0, 1)
check(isColor(sample(10, 400), 0, 0, 1, 1), "new background colour")
display.setDefault("background", 0, 0, 0)

local message = "ERROR: display.colorSample() requires a function, or an object able to respond to colorSample"
for _, case in ipairs({ { "no listener", nil }, { "a number", 5 }, { "a table without the method", {} } }) do
	local ok, err = pcall(display.colorSample, 1, 2, case[2])
	check(not ok and tostring(err):find(message, 1, true) ~= nil, "listener that is " .. case[1] .. ": " .. tostring(err))
end
check(not pcall(display.colorSample, "x", 2, function() end), "x that is no number")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 3 then
		checkScene("after frames")
		check.done()
	end
end)
