-- Local notifications while the game runs: each arrives as a "notification"
-- event at the first frame at or after its time (virtual time here); one
-- cancelled before never arrives.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local arrived = {}
Runtime:addEventListener("notification", function(event)
	arrived[#arrived + 1] = { time = system.getTimer(), event = event }
end)

local first = system.scheduleNotification(2, { alert = "hello", badge = 3, sound = "ding.wav", custom = { level = 5 } })
check(type(first) == "userdata", "scheduling answers a notification")
local cancelled = system.scheduleNotification(1, { alert = "never" })
system.cancelNotification(cancelled)
-- Lua letting go of a notification does not cancel it.
system.scheduleNotification(0.5, { alert = { body = "kept" } })
collectgarbage()
-- A UTC date as os.date gives it.
system.scheduleNotification(os.date("!*t", os.time() + 1))

check(system.scheduleNotification("soon") == nil, "a time that is no time gives nil")
check(system.scheduleNotification() == nil, "no time gives nil")
check(pcall(system.cancelNotification, "x"), "a string is ignored")
check(not pcall(system.cancelNotification, nil), "nil is an argument error")
check(not pcall(system.cancelNotification, io.stdout), "a foreign userdata is an argument error")

local function find(alert)
	for _, entry in ipairs(arrived) do
		if entry.event.alert == alert then return entry end
	end
end

Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 40 then
		check(#arrived == 2, "two notifications by 1.3 s: " .. #arrived)
		local kept = find("kept")
		check(kept and kept.time >= 500 and kept.time < 540, "the half-second one came at 0.5 s: " .. tostring(kept and kept.time))
		check(#arrived == 2 and arrived[2].event.alert == nil and arrived[2].time <= 1040, "the dated one came within a second")
	elseif event.frame == 63 then
		local hello = find("hello")
		check(hello ~= nil, "the two-second notification came")
		if hello then
			check(hello.time >= 2000 and hello.time < 2040, "at 2 s of virtual time: " .. hello.time)
			local e = hello.event
			check(e.name == "notification" and e.type == "local" and e.applicationState == "active", "the event's kind")
			check(e.badge == 3 and e.sound == "ding.wav" and e.custom.level == 5, "the event carries the options")
		end
		-- Cancelling them all leaves later ones alone.
		system.scheduleNotification(0.01, { alert = "gone" })
		system.cancelNotification()
		system.scheduleNotification(0.01, { alert = "after" })
	elseif event.frame == 66 then
		check(find("never") == nil and find("gone") == nil, "a cancelled notification never comes")
		check(find("after") ~= nil, "a notification scheduled after cancelling all comes")
		check(#arrived == 4, "four notifications in all: " .. #arrived)
		check.done()
	end
end)
