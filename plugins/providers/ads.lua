-- The ads library: init picks the provider; every other call goes to it.
local Library = require("OrvaneLibrary")
local ProviderLibrary = require("ProviderLibrary")

local lib = Library:new({ name = "ads", publisherId = "@ORVANE_PUBLISHER_ID@", usesProviders = true })

local initialized = {}

function lib.init(providerName, appId, listener)
	return ProviderLibrary.init(lib, initialized, "ad network", providerName, appId, listener)
end

return lib
