-- The Lua half of the network library: the public request, download and
-- upload functions check their arguments here, then hand over to the native
-- half (request_native, cancel, getConnectionStatus, setStatusListener).

local Library = require("OrvaneLibrary")

local type = type
local upper = string.upper
local error = error
local print = print

local lib = Library:new({ name = "network", publisherId = "@ORVANE_PUBLISHER_ID@" })

local standardMethods = { GET = true, PUT = true, POST = true, HEAD = true, DELETE = true, PATCH = true }
local warnedMethods = {}

local function checkMethod(method, functionName)
	if standardMethods[method] or warnedMethods[method] then
		return
	end
	warnedMethods[method] = true
	print("WARNING: nonstandard " .. functionName .. " method \"" .. method .. "\" may require custom HTTP headers")
end

-- Errors are raised at the caller of the public function.
local function check(ok, functionName, what, expected, value)
	if not ok then
		error(functionName .. ": '" .. what .. "' parameter must be " .. expected .. " (got " .. type(value) .. ")", 4)
	end
end

local function validate(functionName, url, method, listener, params, filename, baseDirectory, contentType)
	check(type(url) == "string", functionName, "url", "a string", url)
	check(method == nil or type(method) == "string", functionName, "method", "a string", method)
	check(listener == nil or type(listener) == "function" or type(listener) == "table", functionName, "listener", "a function", listener)
	check(params == nil or type(params) == "table", functionName, "params", "a table", params)
	check(filename == nil or type(filename) == "string", functionName, "filename", "a string", filename)
	check(baseDirectory == nil or type(baseDirectory) == "userdata", functionName, "baseDirectory", "a system directory constant", baseDirectory)
	check(contentType == nil or type(contentType) == "string", functionName, "contentType", "a string", contentType)
end

local function normalizeMethod(method, default, functionName)
	method = method and upper(method) or default
	checkMethod(method, functionName)
	return method
end

function lib.request(url, method, listener, params)
	validate("network.request", url, method, listener, params)
	method = normalizeMethod(method, "GET", "network.request")
	return lib.request_native(url, method, listener, params)
end

function lib.download(url, method, listener, params, filename, baseDirectory)
	if type(params) == "string" then
		params, filename, baseDirectory = nil, params, filename
	end
	params = params or {}
	if type(params) == "table" then
		params.progress = params.progress and "download" or nil
		params.response = params.response or {}
		params.response.filename = filename
		baseDirectory = baseDirectory or system.DocumentsDirectory
		if baseDirectory == system.ResourceDirectory then
			print("WARNING: network.download() cannot save to system.ResourceDirectory, using system.DocumentsDirectory instead")
			baseDirectory = system.DocumentsDirectory
		end
		params.response.baseDirectory = baseDirectory
	end
	validate("network.download", url, method, listener, params, filename, baseDirectory)
	method = normalizeMethod(method, "GET", "network.download")
	return lib.request_native(url, method, listener, params)
end

function lib.upload(url, method, listener, params, filename, baseDirectory, contentType)
	if type(params) == "string" then
		params, filename, baseDirectory, contentType = nil, params, filename, baseDirectory
	end
	if type(baseDirectory) == "string" then
		baseDirectory, contentType = nil, baseDirectory
	end
	params = params or {}
	if type(params) == "table" then
		params.progress = params.progress and "upload" or nil
		params.body = params.body or {}
		if type(params.body) == "table" then
			params.body.filename = filename
			params.body.baseDirectory = baseDirectory
		end
		if contentType then
			params.headers = params.headers or {}
			if type(params.headers) == "table" then
				params.headers["Content-Type"] = contentType
			end
		end
	end
	validate("network.upload", url, method, listener, params, filename, baseDirectory, contentType)
	method = normalizeMethod(method, "POST", "network.upload")
	return lib.request_native(url, method, listener, params)
end

function _network_pathForFile(filename, baseDirectory)
	local isResourceFile = baseDirectory == nil or baseDirectory == system.ResourceDirectory
	return system.pathForFile(filename, baseDirectory), isResourceFile
end

-- Stand-by until the native half replaces it.
function lib.setStatusListener()
	print("WARNING: network.setStatusListener() is not supported on this platform")
end

return lib
