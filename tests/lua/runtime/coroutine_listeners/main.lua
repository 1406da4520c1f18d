-- Every binding that takes a listener, called inside a coroutine: the
-- listener is the one given there, never what the main thread's stack holds
-- (under coroutine.wrap, the wrapped function itself), so the engine never
-- resumes the game's own suspended coroutine with an event.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local store = require("store")
local physics = require("physics")

local writeWav = require("files").writeToneWav
local tmp = system.TemporaryDirectory
writeWav("s.wav", 0.1)

local heard, resumed = {}, {}

-- Runs call(listener) inside coroutine.wrap; the body goes on after its
-- yield only if something resumes it.
local function inCoroutine(name, call)
	local co = coroutine.wrap(function()
		call(function(event)
			heard[name] = (heard[name] or 0) + 1
			if name == "store.loadProducts" then store.purchase("p") end
		end)
		coroutine.yield()
		resumed[#resumed + 1] = name
	end)
	co()
end

local sound = audio.loadSound("s.wav", tmp)
local eventSound = media.newEventSound("s.wav", tmp)
local map = native.newMapView(0, 0, 100, 100)

local cases = {
	{ "audio.play", function(f) audio.play(sound, { onComplete = f }) end },
	{ "media.playEventSound by name", function(f) media.playEventSound("s.wav", tmp, f) end },
	{ "media.playEventSound of a sound", function(f) media.playEventSound(eventSound, f) end },
	{ "media.playSound", function(f) media.playSound("s.wav", tmp, f) end },
	{ "media.playVideo", function(f) media.playVideo("none.mov", tmp, false, f) end },
	{ "display.colorSample", function(f) display.colorSample(1, 1, f) end },
	{ "native.showAlert", function(f) native.showAlert("T", "M", { "OK" }, f) end },
	{ "store.init", function(f) store.init(f) end },
	{ "store.loadProducts", function(f) store.loadProducts({ "p" }, f) end },
	{ "mapView:nearestAddress", function(f) map:nearestAddress(0, 0, f) end },
	{ "mapView:requestLocation", function(f) map:requestLocation("nowhere", f) end },
	-- One picker at a time: each is answered by the feed a frame later.
	{ "media.selectPhoto", function(f) media.selectPhoto({ listener = f }) end, frame = 2 },
	{ "media.show", function(f) media.show(media.PhotoLibrary, f) end, frame = 5 },
	{ "media.selectVideo", function(f) media.selectVideo({ listener = f }) end, frame = 8 },
}

for _, case in ipairs(cases) do
	if not case.frame then inCoroutine(case[1], case[2]) end
end

-- Values pushed for the coroutine land on its own stack too.
physics.start()
local a = display.newRect(100, 100, 20, 20)
local b = display.newRect(150, 100, 20, 20)
physics.addBody(a, "static")
physics.addBody(b)
local joint
coroutine.wrap(function() joint = physics.newJoint("distance", a, b, 100, 100, 150, 100) end)(42)
check(type(joint) == "userdata" and joint.length and joint.length > 49, "physics.newJoint inside a coroutine returns the joint")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	for _, case in ipairs(cases) do
		if case.frame == frame then inCoroutine(case[1], case[2]) end
	end
	if frame == 30 then
		for _, case in ipairs(cases) do
			check.eq(heard[case[1]], 1, case[1] .. " inside a coroutine calls its listener once")
		end
		check.eq(#resumed, 0, "no coroutine is resumed by the engine (" .. table.concat(resumed, ", ") .. ")")
		check.done()
	end
end)
