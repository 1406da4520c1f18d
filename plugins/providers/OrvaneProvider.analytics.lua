-- The analytics provider of a runtime without one: every call only warns.
local Provider = require("OrvaneProvider"):newClass("OrvaneProvider.analytics")

local function standBy()
	print("WARNING: The 'analytics' library is not available on this platform.")
end

Provider.init = standBy
Provider.logEvent = standBy
Provider.isStub = true

return Provider
