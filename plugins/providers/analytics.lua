-- The analytics library: init picks the provider; every other call goes to it.
local Library = require("OrvaneLibrary")
local ProviderLibrary = require("ProviderLibrary")

local lib = Library:new({ name = "analytics", publisherId = "@ORVANE_PUBLISHER_ID@", usesProviders = true })

local initialized = {}

-- With one argument, that is the app id of the default provider.
function lib.init(providerName, appId)
	if appId == nil then
		providerName, appId = "flurry", providerName
	end
	return ProviderLibrary.init(lib, initialized, "analytics provider", providerName, appId)
end

return lib
