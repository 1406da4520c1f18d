-- Requests go on while the app is suspended: a refused connection reports
-- between applicationSuspend and applicationResume.
local passed, failed = 0, 0
local function check(condition, what)
	if condition then
		passed = passed + 1
	else
		failed = failed + 1
		print("FAILED: " .. what)
	end
end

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
		print(passed .. " passed, " .. failed .. " failed")
		os.exit(failed > 0 and 1 or 0)
	end
end)
