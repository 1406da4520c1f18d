-- A provider as a game or plugin would supply it: it records its calls.
local Provider = require("OrvaneProvider"):newClass("OrvaneProvider.analytics.flurry")

calls = calls or {}

function Provider.init(...)
	calls[#calls + 1] = table.concat({ "analytics.flurry.init", ... }, " ")
	return true
end

function Provider.logEvent(name)
	calls[#calls + 1] = "analytics.flurry.logEvent " .. name
end

return Provider
