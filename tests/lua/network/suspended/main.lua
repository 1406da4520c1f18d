-- Requests go on while the app is suspended: a refused connection reports
-- between applicationSuspend and applicationResume.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local state = "running"
local seenIn

Runtime:addEventListener("system", function(event)
	if event.type == "applicationSuspend" then
		state = "suspended"
		network.request("http://127.0.0.1:1/", "GET", function(e)
			seenIn = state
			check(e.isError == true and e.phase == "ended", "the refused request ends in an error")
		end)
	elseif event.type == "applicationResume" then
		state = "resumed"
		check(seenIn == "suspended", "the event came while suspended (" .. tostring(seenIn) .. ")")
		check.done({ exit = true })
	end
end)
