-- A provider as a game or plugin would supply it: it records its calls.
local Provider = require("OrvaneProvider"):newClass("OrvaneProvider.ads.other")

calls = calls or {}

function Provider.init(...)
	calls[#calls + 1] = table.concat({ "ads.other.init", ... }, " ")
	return true
end

function Provider.logEvent(name)
	calls[#calls + 1] = "ads.other.logEvent " .. name
end

Provider.testAppId = "TEST-ID"

return Provider
