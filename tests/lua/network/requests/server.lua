-- A small HTTP/1.1 server on 127.0.0.1 for the network scenes, run inside
-- the game: every frame it accepts, reads and writes whatever the sockets
-- allow without blocking. routes[path](request) returns
-- {status=, headers={}, body=} or nil to stay silent.
local socket = require("socket")

local Server = {}

local reasons = { [200] = "OK", [302] = "Found", [404] = "Not Found", [500] = "Internal Server Error" }

local function parseRequest(text)
	local headerEnd = text:find("\r\n\r\n", 1, true)
	if not headerEnd then
		return nil
	end
	local head = text:sub(1, headerEnd - 1)
	local method, target = head:match("^(%S+)%s+(%S+)")
	local headers = {}
	for name, value in head:gmatch("\r\n([^:\r\n]+):[ \t]*([^\r\n]*)") do
		headers[name:lower()] = value
	end
	local length = tonumber(headers["content-length"] or "0") or 0
	local body = text:sub(headerEnd + 4)
	if #body < length then
		return nil
	end
	return { method = method, path = target, headers = headers, body = body:sub(1, length), head = head }
end

local function render(response)
	local lines = { "HTTP/1.1 " .. response.status .. " " .. (reasons[response.status] or "Status") }
	local headers = response.headers or {}
	headers["Content-Length"] = headers["Content-Length"] or tostring(#(response.body or ""))
	headers["Connection"] = "close"
	for name, value in pairs(headers) do
		lines[#lines + 1] = name .. ": " .. value
	end
	return table.concat(lines, "\r\n") .. "\r\n\r\n" .. (response.body or "")
end

function Server.start(routes)
	local listener = assert(socket.bind("127.0.0.1", 0))
	listener:settimeout(0)
	local _, port = listener:getsockname()
	local clients = {}
	local server = { port = port, requests = {} }

	local function pump()
		while true do
			local client = listener:accept()
			if not client then
				break
			end
			client:settimeout(0)
			clients[#clients + 1] = { socket = client, input = "" }
		end
		for i = #clients, 1, -1 do
			local c = clients[i]
			if not c.output and not c.silent then
				local data, err, partial = c.socket:receive(65536)
				c.input = c.input .. (data or partial or "")
				local request = parseRequest(c.input)
				if request then
					server.requests[#server.requests + 1] = request
					local route = routes[request.path:match("^[^?]*")]
					local response = route and route(request) or (not route and { status = 404, body = "no route" })
					if response then
						c.output, c.sent = render(response), 0
					else
						c.silent = true
					end
				elseif err == "closed" then
					c.socket:close()
					table.remove(clients, i)
				end
			end
			if c.output then
				local last, err, partial = c.socket:send(c.output, c.sent + 1, math.min(#c.output, c.sent + 65536))
				c.sent = last or partial or c.sent
				if c.sent >= #c.output or (err and err ~= "timeout") then
					c.socket:close()
					table.remove(clients, i)
				end
			end
		end
	end

	Runtime:addEventListener("enterFrame", pump)
	function server.url(path)
		return "http://127.0.0.1:" .. port .. path
	end
	function server.stop()
		Runtime:removeEventListener("enterFrame", pump)
		for _, c in ipairs(clients) do
			c.socket:close()
		end
		listener:close()
	end
	return server
end

return Server
