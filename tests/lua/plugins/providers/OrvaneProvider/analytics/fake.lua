-- A provider as a game or plugin would supply it: it records its calls.
local Provider = require("OrvaneProvider"):newClass("OrvaneProvider.analytics.fake")

calls = calls or {}

function Provider.init(...)
	calls[#calls + 1] = table.concat({ "analytics.fake.init", ... }, " ")
	return true
end

function Provider.logEvent(name)
	calls[#calls + 1] = "analytics.fake.logEvent " .. name
end

return Provider
