-- The gameNetwork provider of a runtime without one: every call only warns.
local Provider = require("OrvaneProvider"):newClass("OrvaneProvider.gameNetwork")

local function standBy()
	print("WARNING: The 'gameNetwork' library is not available on this platform.")
end

Provider.init = standBy
Provider.request = standBy
Provider.show = standBy

return Provider
