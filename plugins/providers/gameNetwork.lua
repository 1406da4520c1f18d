-- The gameNetwork library: init picks the provider; every other call goes to it.
local Library = require("OrvaneLibrary")

local lib = Library:new({ name = "gameNetwork", publisherId = "@ORVANE_PUBLISHER_ID@", usesProviders = true })

local initialized = {}

function lib.init(providerName, ...)
	providerName = providerName == nil and "orvane" or providerName
	if type(providerName) ~= "string" then
		print("WARNING: gameNetwork.init() expects first parameter to be a string for the providerName.")
		return false
	end
	if initialized[providerName] ~= nil then
		print("WARNING: gameNetwork.init() was already called for " .. providerName .. ".")
		return false
	end
	if not lib:setCurrentProvider(providerName) then
		return false
	end
	local result = lib:getProvider().init(providerName, ...)
	initialized[providerName] = result
	return result
end

return lib
