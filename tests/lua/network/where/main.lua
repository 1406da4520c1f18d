-- The network library's "invalid parameter" lines name the game's line that
-- called it (expect lists them): called through the library's Lua half, a
-- native function called by the game itself, through pcall, from a
-- listener. Nothing is sent: every call is refused before it starts.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local url = "http://127.0.0.1:9/x"
local function silent() end
local bogus = { headers = { ["Content-Type"] = "text/plain; charset=x-bogus" }, body = "a" }

check(network.request(url, "POST", silent, bogus) == nil, "an unknown charset gives no id")
check(network.download(url, "GET", silent, "dl\0.bin") == nil, "a NUL file name gives no id")
network.cancel(5)
network.setStatusListener(5)
pcall(network.request, url, "POST", silent, bogus)

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames ~= 2 then return end
	network.upload(url, "POST", silent, "up\0.bin", system.TemporaryDirectory, "text/plain")
	network.cancel(6)
	check.done()
end)
