-- Every method, a download and an upload end at their time-out against a
-- server that takes the request and never answers. The clock is real
-- (--realtime): a busy machine only makes the wait longer, so the checks
-- bound it from below by the time-out and from above generously.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../requests/?.lua;" .. package.path
local check = require("check")
local Server = require("server")

local server = Server.start({ ["/silent"] = function() return nil end })

local TIMEOUT = 1
local ended = {}
local pending = 0

local function listen(key)
	pending = pending + 1
	local startedAt = system.getTimer()
	return function(event)
		if event.phase == "ended" then
			event.elapsed = system.getTimer() - startedAt
			ended[key] = event
			pending = pending - 1
		end
	end
end

local body = { body = "a body to send", headers = { ["Content-Type"] = "text/plain" }, timeout = TIMEOUT }
local noBody = { timeout = TIMEOUT }
local requests = {
	{ "GET", noBody }, { "HEAD", noBody }, { "DELETE", noBody }, { "FETCH", noBody },
	{ "POST", body }, { "PUT", body }, { "PATCH", body },
	{ "POST", { body = string.rep("x", 300000), headers = { ["Content-Type"] = "text/plain" }, timeout = TIMEOUT }, "POST large" },
}
for _, r in ipairs(requests) do
	network.request(server.url("/silent"), r[1], listen(r[3] or r[1]), r[2])
end
network.download(server.url("/silent"), "GET", listen("download"), { timeout = TIMEOUT }, "never.bin", system.TemporaryDirectory)
local file = io.open(system.pathForFile("upload.txt", system.TemporaryDirectory), "wb")
file:write("uploaded bytes")
file:close()
network.upload(server.url("/silent"), "POST", listen("upload"), { timeout = TIMEOUT }, "upload.txt", system.TemporaryDirectory, "text/plain")

Runtime:addEventListener("enterFrame", function()
	if pending ~= 0 then
		return
	end
	pending = -1
	for key, e in pairs(ended) do
		check(e.isError == true and e.status == -1 and e.response == "The request timed out.", key .. " times out: " .. tostring(e.response))
		-- The transfer library's own check, averaging over 5 s, once let a
		-- request that sent a body wait more than 6 s.
		check(e.elapsed >= TIMEOUT * 1000 - 50 and e.elapsed < 5000, key .. " ends at its time-out: " .. e.elapsed .. " ms")
	end
	check(not io.open(system.pathForFile("never.bin", system.TemporaryDirectory), "rb"), "a timed-out download writes no file")
	check.done({ exit = true })
end)
