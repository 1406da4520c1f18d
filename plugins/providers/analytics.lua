-- The analytics library: init picks the provider; every other call goes to it.
local Library = require("OrvaneLibrary")

local lib = Library:new({ name = "analytics", publisherId = "org.orvane", usesProviders = true })

local initialized = {}

function lib.init(providerName, appId)
	if appId == nil then
		providerName, appId = "flurry", providerName
	end
	if not providerName then
		print("WARNING: analytics.init() missing parameters.")
		return false
	end
	if initialized[providerName] ~= nil then
		print("WARNING: analytics.init() was already called for " .. providerName .. ".")
		return false
	end
	if not lib:setCurrentProvider(providerName) then
		return false
	end
	if type(appId) ~= "string" then
		appId = lib.testAppId
		native.showAlert("Warning", string.format(
			"No app id was supplied to analytics.init(). Using test app id (%s) instead for analytics provider '%s'",
			appId or "", providerName), { "OK" })
	end
	if appId == "" then
		print("WARNING: An invalid app ID was given to the analytics.init() function. This ID must be set to a non-empty string.")
		return false
	end
	local result = lib:getProvider().init(providerName, appId)
	initialized[providerName] = result
	return result
end

return lib
