-- The ads provider of a runtime without one: every call only warns.
local Provider = require("OrvaneProvider"):newClass("OrvaneProvider.ads")

local function standBy()
	print("WARNING: The 'ads' library is not available on this platform.")
end

Provider.init = standBy
Provider.show = standBy
Provider.hide = standBy
Provider.height = standBy
Provider.load = standBy
Provider.isLoaded = standBy
Provider.isStub = true
Provider.testAppId = "No_TestAppId_Exists"

return Provider
