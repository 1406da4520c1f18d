-- A download its run never finishes, and the start after it.
--   partial:download  serves a body of which only the start ever comes,
--                     downloads it to Documents/body.bin and says "receiving"
--                     once the first bytes are in (the test then kills it)
--   partial:list      lists every file of Documents (the network library,
--                     loaded before main.lua, has swept what it had to)
local launchArgs = ...
local mode = launchArgs and launchArgs.url and launchArgs.url:match("^partial:(%a+)$")

if mode == "list" then
	local lfs = require("lfs")
	local function list(folder, prefix)
		for name in lfs.dir(folder) do
			if name ~= "." and name ~= ".." then
				local path = folder .. "/" .. name
				if lfs.attributes(path, "mode") == "directory" then
					list(path, prefix .. name .. "/")
				else
					print("file: " .. prefix .. name)
				end
			end
		end
	end
	list(system.pathForFile(nil, system.DocumentsDirectory), "")
	print("listed")
	return
end

local socket = require("socket")
local listener = assert(socket.bind("127.0.0.1", 0))
listener:settimeout(0)
local _, port = listener:getsockname()
local client
local received = ""

-- The headers promise far more than the body ever brings; the connection
-- stays open.
Runtime:addEventListener("enterFrame", function()
	if not client then
		client = listener:accept()
		if client then client:settimeout(0) end
		return
	end
	if received:find("\r\n\r\n", 1, true) then return end
	local data, _, partial = client:receive(4096)
	received = received .. (data or partial or "")
	if received:find("\r\n\r\n", 1, true) then
		client:send("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1000000\r\n\r\n"
			.. string.rep("x", 4096))
	end
end)

network.download("http://127.0.0.1:" .. port .. "/body.bin", "GET", function(event)
	if event.phase == "progress" and event.bytesTransferred > 0 then
		print("receiving")
	elseif event.phase == "ended" then
		print("ended unexpectedly: " .. tostring(event.response))
	end
end, { progress = true }, "body.bin", system.DocumentsDirectory)
