-- network.request, download, upload and cancel against a loopback server run
-- by this scene. Requests go out together; the checks run when all ended.
local Server = require("server")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local png = "\137\80\78\71\13\10\26\10\0\0\0\13\73\72\68\82\0\0\0\4\0\0\0\4\8\6\0\0\0\169\241\158\126\0\0\0\18\73\68\65\84\120\156\99\248\207\192\240\31\25\51\144\46\0\0\60\64\31\225\224\129\119\180\0\0\0\0\73\69\78\68\174\66\96\130"
local big = string.rep("0123456789abcdef", 32768)

local function echo(request)
	local lines = { request.method }
	for name, value in pairs(request.headers) do
		lines[#lines + 1] = name .. "=" .. value
	end
	table.sort(lines)
	return { status = 200, headers = { ["Content-Type"] = "text/plain" }, body = table.concat(lines, "\n") .. "\n\n" .. request.body }
end

local server = Server.start({
	["/json"] = function() return { status = 200, headers = { ["Content-Type"] = "application/json" }, body = '{"a":1}' } end,
	["/png"] = function() return { status = 200, headers = { ["Content-Type"] = "image/png" }, body = png } end,
	["/missing"] = function() return { status = 404, headers = { ["Content-Type"] = "text/html" }, body = "not found" } end,
	["/silent"] = function() return nil end,
	["/echo"] = echo,
	["/redirect"] = function() return { status = 302, headers = { Location = "/json" }, body = "" } end,
	["/latin1"] = function()
		return { status = 200, headers = { ["Content-Type"] = "application/xml" },
			body = '<?xml version="1.0" encoding="ISO-8859-1"?><a>caf\233</a>' }
	end,
	["/latelatin"] = function()
		return { status = 200, headers = { ["Content-Type"] = "application/xml" },
			body = string.rep(" ", 1000) .. '<?xml version="1.0" encoding="ISO-8859-1"?><a>caf\233</a>' }
	end,
	["/big"] = function() return { status = 200, headers = { ["Content-Type"] = "application/octet-stream" }, body = big } end,
	-- Announces more than any transfer can count, sends three bytes, closes.
	["/short"] = function()
		return { status = 200, headers = { ["Content-Type"] = "text/plain", ["Content-Length"] = "100000000000000000000" }, body = "abc" }
	end,
})

local events = {}
local ids = {}
local pending = 0
local startedAt = {}

local function listen(key)
	pending = pending + 1
	events[key] = {}
	startedAt[key] = system.getTimer()
	return function(event)
		local list = events[key]
		list[#list + 1] = event
		if event.phase == "ended" then
			event.elapsed = system.getTimer() - startedAt[key]
			pending = pending - 1
		end
	end
end

local function readFile(name, base)
	local path = system.pathForFile(name, base or system.DocumentsDirectory)
	local file = path and io.open(path, "rb")
	if not file then
		return nil
	end
	local data = file:read("*a")
	file:close()
	return data
end

local function writeFile(name, base, data)
	local file = assert(io.open(system.pathForFile(name, base), "wb"))
	file:write(data)
	file:close()
end

local function documentsHoldTemporaryFiles()
	for name in require("lfs").dir(system.pathForFile("", system.DocumentsDirectory)) do
		if name:find("^download%-") then
			return true
		end
	end
	return false
end

-- Requests ------------------------------------------------------------------

ids.json = network.request(server.url("/json"), "GET", listen("json"))
network.request(server.url("/png"), "GET", listen("png"))
network.request(server.url("/silent"), "GET", listen("silent"), { timeout = 2 })
network.request(server.url("/echo"), "POST", listen("textBody"), {
	body = "h\195\169llo",
	headers = { ["X-Int"] = 3.0, ["X-Float"] = 2.5, ["X-Bool"] = true, ["Content-Length"] = 999, [1] = "skipped" },
})
network.request(server.url("/echo"), "POST", listen("latin1Body"), {
	body = "caf\195\169", headers = { ["Content-Type"] = "text/plain; charset=ISO-8859-1" },
})
network.request(server.url("/echo"), "POST", listen("binaryBody"), { body = "\0\1\2", bodyType = "binary" })
-- Large enough for the transfer's own "Expect: 100-continue".
network.request(server.url("/echo"), "PUT", listen("largeBody"), { body = string.rep("b", 1100000) })
network.request(server.url("/echo"), "fetch", listen("fetch1"))
network.request(server.url("/echo"), "fetch", listen("fetch2"))
network.request(server.url("/echo"), "GET", listen("getWithBody"), { body = "ignored" })
network.request(server.url("/redirect"), "GET", listen("redirectKept"), { handleRedirects = false })
network.request(server.url("/redirect"), "GET", listen("redirectFollowed"))
network.request(server.url("/latin1"), "GET", listen("latin1"), { debug = true })
network.request(server.url("/latelatin"), "GET", listen("latelatin"))
network.request("http://127.0.0.1:1/closed", "GET", listen("refused"))

-- Downloads -----------------------------------------------------------------

writeFile("target.png", system.DocumentsDirectory, "old contents")
network.download(server.url("/png"), "GET", listen("download"), { progress = true }, "target.png", system.DocumentsDirectory)
network.download(server.url("/missing"), "GET", listen("download404"), {}, "missing.html", system.DocumentsDirectory)
network.download(server.url("/png"), "GET", listen("unwritable"), {}, "no-such-folder/target.png", system.DocumentsDirectory)
network.download(server.url("/json"), "GET", listen("shifted"), "shifted.json")
network.download(server.url("/json"), "GET", listen("resourceDir"), "resource.json", system.ResourceDirectory)
network.download(server.url("/big"), "GET", listen("progress"), { progress = true }, "big.bin", system.TemporaryDirectory)

local cancelled = listen("cancelled")
local cancelledId
cancelledId = network.download(server.url("/big"), "GET", function(event)
	cancelled(event)
	if event.phase == "began" then
		check(network.cancel(cancelledId) == true, "cancel during began returns true")
		pending = pending - 1
	end
end, { progress = true }, "cancelled.bin", system.TemporaryDirectory)

-- Uploads -------------------------------------------------------------------

writeFile("upload.txt", system.TemporaryDirectory, "uploaded bytes")
network.upload(server.url("/echo"), "POST", listen("upload"), { progress = true }, "upload.txt", system.TemporaryDirectory, "text/x-test")
check(network.upload(server.url("/echo"), "POST", function() end, "upload.txt", system.TemporaryDirectory) == nil,
	"an upload without a content type is refused")

-- Faults ------------------------------------------------------------------------

network.request(server.url("/short"), "GET", listen("short"))
network.download(server.url("/short"), "GET", listen("shortDownload"), {}, "short.txt", system.DocumentsDirectory)
ids.crlfValue = network.request(server.url("/echo"), "POST", listen("crlfValue"),
	{ body = "x", headers = { ["X-Evil"] = "a\r\nX-Injected: value" } })
ids.crlfName = network.request(server.url("/echo"), "GET", listen("crlfName"), { headers = { ["X-Evil\nX-Injected"] = "name" } })
-- A NUL would cut the text where it is sent: refused as a line break is.
ids.nulValue = network.request(server.url("/echo"), "POST", listen("nulValue"),
	{ body = "x", headers = { ["X-Evil"] = "a\0X-Injected: value" } })
ids.nulName = network.request(server.url("/echo"), "GET", listen("nulName"), { headers = { ["X-Evil\0X-Injected"] = "name" } })
ids.nulMethod = network.request(server.url("/echo"), "GET\0X-Evil", listen("nulMethod"))
check(events.crlfValue[1] == nil, "a refused header is reported after network.request returned")
ids.uploadMissing = network.upload(server.url("/echo"), "POST", listen("uploadMissing"), "missing.txt", system.TemporaryDirectory, "text/x-test")
check(ids.uploadMissing ~= nil, "an upload of a missing file goes on")
check(network.download(server.url("/json"), "GET", function() end, {}, "../escaped.json", system.DocumentsDirectory) == nil,
	"a download outside Documents is refused")
check(network.upload(server.url("/echo"), "POST", function() end, "a/../../escaped.txt", system.TemporaryDirectory, "text/plain") == nil,
	"an upload from outside its directory is refused")
network.download(server.url("/json"), "GET", listen("foldedName"), {}, "sub/../folded.json", system.DocumentsDirectory)

-- Arguments and logged misuse -------------------------------------------------

local ok, message = pcall(network.request, 5)
check(not ok and message:sub(-#"network.request: 'url' parameter must be a string (got number)") == "network.request: 'url' parameter must be a string (got number)",
	"url type error: " .. tostring(message))
ok, message = pcall(network.request, "http://x", 5)
check(not ok and message:find("'method' parameter must be a string %(got number%)"), "method type error")
ok, message = pcall(network.download, "http://x", "GET", nil, {}, 7)
check(not ok and message:find("network.download: 'filename' parameter must be a string %(got number%)"), "filename type error")
ok, message = pcall(network.request, "http://x", "GET", 5)
check(not ok and message:find("'listener' parameter must be a function %(got number%)"), "listener type error")
check(select("#", network.cancel(nil)) == 0, "cancel(nil) returns nothing")
check(network.request(server.url("/json"), "GET", function() end, { timeout = "soon", progress = "sideways" }) == nil,
	"bad params give no request id")
network.setStatusListener(5)
check(network.canDetectNetworkStatusChanges == true, "canDetectNetworkStatusChanges")
local status = network.getConnectionStatus()
check(type(status.isConnected) == "boolean" and type(status.isMobile) == "boolean", "getConnectionStatus")

-- Remote image ----------------------------------------------------------------

local remoteImage
pending = pending + 1
display.loadRemoteImage(server.url("/png"), "GET", function(event)
	remoteImage = event
	pending = pending - 1
end, "remote.png", system.TemporaryDirectory, 10, 20)

-- Checks ----------------------------------------------------------------------

local function only(key)
	local list = events[key]
	check(#list == 1, key .. ": one event (got " .. #list .. ")")
	return list[#list] or {}
end

local function requestLine(event, name)
	return (event.response or ""):match("\n" .. name:gsub("%-", "%%-") .. "=([^\n]*)")
end

local function runChecks()
	local e = only("json")
	check(e.phase == "ended" and e.responseType == "text" and e.status == 200 and e.response == '{"a":1}', "json answer")
	check(e.requestId == ids.json, "requestId equals the returned id")
	check(e.isError == false and e.url == server.url("/json") and e.responseHeaders["Content-Type"] == "application/json", "json fields")
	check(e.bytesEstimated == 7 and e.bytesTransferred == 7, "json byte counts")
	check(e.debug == nil, "no debug table unless asked")
	check(network.cancel(ids.json) == true, "cancel of a finished request returns true")

	e = only("png")
	check(e.responseType == "binary" and e.response == png, "png arrives as the exact bytes")

	e = only("silent")
	check(e.isError == true and e.response == "The request timed out." and e.status == -1, "time-out: " .. tostring(e.response))
	-- Not before its time; later only by what a loaded machine adds, far
	-- less than the default time-out.
	check(e.elapsed and e.elapsed > 1500 and e.elapsed < 20000, "time-out after about 2 s: " .. tostring(e.elapsed))

	e = only("textBody")
	check(e.response:find("^POST\n"), "POST sent")
	check(requestLine(e, "content-type") == "text/plain; charset=UTF-8", "a string body without headers gets the text type")
	check(requestLine(e, "content-length") == "6", "Content-Length counts the body, not the game's value")
	check(requestLine(e, "x-int") == "3" and requestLine(e, "x-float") == "2.500000" and requestLine(e, "x-bool") == "true", "header values")
	check(requestLine(e, "expect") == nil, "no Expect header")
	check(e.response:sub(-6) == "h\195\169llo", "the body as sent")

	e = only("latin1Body")
	check(e.response:sub(-4) == "caf\233", "a text body in the charset of its Content-Type")
	e = only("largeBody")
	check(e.response:find("^PUT\n") and requestLine(e, "expect") == nil and requestLine(e, "content-length") == "1100000", "a large body is sent at once")
	e = only("binaryBody")
	check(requestLine(e, "content-type") == "application/octet-stream" and e.response:sub(-3) == "\0\1\2", "binary body")
	check(only("fetch1").response:find("^FETCH\n") and only("fetch2").status == 200, "FETCH method")
	e = only("getWithBody")
	check(e.response:find("^GET\n") and requestLine(e, "content-length") == nil and e.response:sub(-2) == "\n\n", "GET carries no body")

	check(only("redirectKept").status == 302, "handleRedirects = false returns the redirect")
	e = only("redirectFollowed")
	check(e.status == 200 and e.response == '{"a":1}', "redirects are followed")

	e = only("latin1")
	check(e.responseType == "text" and e.response:find("caf\195\169", 1, true), "the declared charset decodes the text")
	check(e.debug and e.debug.charset == "ISO-8859-1" and e.debug.charsetSource == "content" and e.debug.isDebug == "true", "debug values")
	e = only("latelatin")
	check(e.responseType == "binary", "a declaration after 1000 bytes is not seen")

	e = only("refused")
	check(e.isError == true and e.status == -1 and type(e.response) == "string" and #e.response > 0, "a refused connection fails")

	local list = events.download
	check(#list >= 2 and list[1].phase == "began" and list[1].status == 200 and list[#list].phase == "ended", "download phases")
	e = list[#list]
	check(type(e.response) == "table" and e.response.filename == "target.png" and e.response.baseDirectory == system.DocumentsDirectory
		and e.response.fullPath == system.pathForFile("target.png", system.DocumentsDirectory), "download response names the file")
	check(e.responseType == "binary" and readFile("target.png") == png, "the download replaced the target")

	e = only("download404")
	check(e.status == 404 and e.response == "not found" and readFile("missing.html") == nil, "a 404 download writes no file")
	check(not documentsHoldTemporaryFiles(), "no temporary download file remains")
	e = only("unwritable")
	check(e.isError == true and e.status == 200 and tostring(e.response):find("could not be created"),
		"a download that cannot be written ends in an error: " .. tostring(e.response))
	check(readFile("shifted.json") == '{"a":1}', "download with the file name fourth saves in Documents")
	check(readFile("resource.json") == '{"a":1}', "download to the resource directory goes to Documents")

	list = events.progress
	check(list[1].phase == "began" and list[#list].phase == "ended" and list[#list].bytesTransferred == #big, "progress download ends complete")
	local progressCount = 0
	for _, event in ipairs(list) do
		if event.phase == "progress" then
			progressCount = progressCount + 1
		end
	end
	check(progressCount >= 1 and progressCount <= 1 + math.floor(list[#list].elapsed / 1000), "progress at most once a second: " .. progressCount)
	check(#events.cancelled == 1, "a cancelled request sends nothing more")
	check(readFile("cancelled.bin", system.TemporaryDirectory) == nil, "a cancelled download writes no file")

	list = events.upload
	check(list[1].phase == "began" and list[1].bytesEstimated == 14, "upload began with the body size")
	e = list[#list]
	check(e.phase == "ended" and requestLine(e, "content-type") == "text/x-test" and e.response:sub(-14) == "uploaded bytes", "upload sends the file")

	e = only("short")
	check(e.isError == true and e.status == -1 and type(e.response) == "string" and #e.response > 0,
		"a body shorter than its Content-Length is an error: " .. tostring(e.response))
	e = only("shortDownload")
	check(e.isError == true and readFile("short.txt") == nil and not documentsHoldTemporaryFiles(), "a short download writes no file")
	for key, message in pairs({ crlfValue = "line break", crlfName = "line break", nulValue = "The request header 'X-Evil' holds a NUL character.",
		nulName = "The request header 'X-Evil' holds a NUL character.", nulMethod = "The request method holds a NUL character." }) do
		e = only(key)
		check(ids[key] ~= nil and e.isError == true and e.status == -1 and tostring(e.response):find(message, 1, true),
			key .. ": refused with a message: " .. tostring(e.response))
	end
	for _, request in ipairs(server.requests) do
		check(not request.head:find("X%-Injected") and not request.head:find("X%-Evil"), "a refused request sent nothing")
	end
	e = only("uploadMissing")
	check(e.isError == false and e.status == 200 and requestLine(e, "content-length") == "0" and e.response:sub(-2) == "\n\n",
		"a missing upload file is sent as an empty body")
	check(only("foldedName").status == 200 and readFile("folded.json") == '{"a":1}', "a download to sub/../folded.json saves folded.json")
	check(not io.open(system.pathForFile("", system.DocumentsDirectory) .. "../escaped.json"), "nothing written outside Documents")

	check(remoteImage and not remoteImage.isError and remoteImage.target and remoteImage.target.width == 4
		and remoteImage.target.x == 10, "display.loadRemoteImage shows the image")

	-- applicationExit cancels every request silently.
	network.request(server.url("/silent"), "GET", function(e)
		check(false, "no event after applicationExit: " .. tostring(e.response))
	end, { timeout = 1 })
	Runtime:dispatchEvent({ name = "system", type = "applicationExit" })
	local exitAt = system.getTimer()
	Runtime:addEventListener("enterFrame", function()
		if system.getTimer() - exitAt > 1500 then
			check.done({ exit = true })
		end
	end)
end

Runtime:addEventListener("enterFrame", function()
	if pending == 0 then
		pending = -1
		runChecks()
	end
end)
