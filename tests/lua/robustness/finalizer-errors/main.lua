-- A game's own finalizer that raises an error (a userdata from newproxy with
-- a __gc that fails). The collector runs it wherever a collection step falls:
-- inside a listener, inside the engine between listeners, at exit. Its error
-- is logged and goes no further: it never reaches the code the collection
-- happened to interrupt, and never ends the run.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local finalized = 0
local function litter(count)
	for i = 1, count do
		local u = newproxy(true)
		getmetatable(u).__gc = function()
			finalized = finalized + 1
			error("finalizer failed " .. finalized)
		end
	end
end

-- A full collection inside a protected call: the call itself succeeds.
litter(50)
local ok, err = pcall(collectgarbage, "collect")
check(ok, "a collection running failing finalizers returns normally: " .. tostring(err))
check(finalized >= 50, "every failing finalizer ran (" .. finalized .. ")")

-- Garbage left for the collector to meet in the engine's own calls between
-- frames, while each frame makes more work for it.
litter(500)
local function onFrame(event)
	local made = 0
	for i = 1, 500 do
		local r = display.newRect(10, 10, 5, 5)
		r:removeSelf()
		made = made + 1
	end
	litter(100)
	check.eq(made, 500, "frame " .. event.frame .. " made its objects")
	if event.frame == 10 then
		collectgarbage("collect")
		check(finalized >= 1000, "later failing finalizers ran (" .. finalized .. ")")
		litter(100) -- left for the collection at exit
		Runtime:removeEventListener("enterFrame", onFrame)
		check.done()
	end
end
Runtime:addEventListener("enterFrame", onFrame)
