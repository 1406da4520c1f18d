-- network.setStatusListener: the loopback address reports at its first
-- look-up; an address with no route reports once, 5 s after it is watched.
-- Real-time frames: the look-ups run on threads, in real time.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local loopback = {}
local unrouted = {}
local unroutedSince

local function finish()
	check(#unrouted == 1, "one first-time report (got " .. #unrouted .. ")")
	local e = unrouted[1] or {}
	check(e.address == "255.255.255.255" and e.isReachable == false and e.isReachableViaWiFi == false, "an address with no route is not reachable")
	-- Not before its time; later only by what a loaded machine adds (far less
	-- than another look-up's wait).
	check(e.elapsed and e.elapsed >= 5000 and e.elapsed < 30000, "the first report comes after 5 s: " .. tostring(e.elapsed))
	check.done({ exit = true })
end

local function watchUnrouted()
	unroutedSince = system.getTimer()
	network.setStatusListener("255.255.255.255", function(event)
		event.elapsed = system.getTimer() - unroutedSince
		unrouted[#unrouted + 1] = event
	end)
end

network.setStatusListener("127.0.0.1", function(event)
	loopback[#loopback + 1] = event
	if #loopback == 1 then
		check(event.name == "networkStatus" and event.address == "127.0.0.1", "event name and address")
		check(event.isReachable == true and event.isReachableViaWiFi == true and event.isReachableViaCellular == false, "loopback is reachable")
		check(event.isConnectionRequired == false and event.isConnectionOnDemand == false and event.isInteractionRequired == false, "no connection needed")
		check(system.getTimer() < 5000, "the first look-up reports at once")
		-- Off again: nothing more from this host.
		network.setStatusListener("127.0.0.1", nil)
		watchUnrouted()
	end
end)

network.setStatusListener("never.watched", nil)
network.setStatusListener("example.invalid", { notAListener = true })

-- Once the report came (however late), half a second more for a second
-- one that must not come; the frame limit is only a backstop.
Runtime:addEventListener("enterFrame", function()
	local first = unrouted[1]
	if first and system.getTimer() - unroutedSince > first.elapsed + 500 then
		check(#loopback == 1, "a removed listener hears nothing more")
		finish()
	end
end)
Runtime:addEventListener("system", function(event)
	if event.type == "applicationExit" then finish() end
end)
