-- A provider as a game or plugin would supply it: it records its calls.
local Provider = require("OrvaneProvider"):newClass("OrvaneProvider.gameNetwork.orvane")

calls = calls or {}

function Provider.init(...)
	calls[#calls + 1] = table.concat({ "gameNetwork.orvane.init", ... }, " ")
	return true
end

function Provider.logEvent(name)
	calls[#calls + 1] = "gameNetwork.orvane.logEvent " .. name
end

return Provider
