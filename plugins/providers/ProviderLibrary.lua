-- What the init of ads and analytics share: one provider at a time, each
-- initialised once, with an app id (the provider's test id, after an alert,
-- when none is given).
local ProviderLibrary = {}

-- kind names the provider in the alert ("ad network", "analytics provider").
function ProviderLibrary.init(lib, initialized, kind, providerName, appId, ...)
	local name = lib.name .. ".init()"
	if not providerName then
		print("WARNING: " .. name .. " missing parameters.")
		return false
	end
	if initialized[providerName] ~= nil then
		print("WARNING: " .. name .. " was already called for " .. providerName .. ".")
		return false
	end
	if not lib:setCurrentProvider(providerName) then
		return false
	end
	if type(appId) ~= "string" then
		appId = lib.testAppId
		local text = string.format("No app id was supplied to %s. Using test app id (%s) instead for %s '%s'",
			name, appId or "", kind, providerName)
		-- Without native alerts the text goes to the log.
		if native and native.showAlert then
			native.showAlert("Warning", text, { "OK" })
		else
			print("WARNING: " .. text)
		end
	end
	if appId == "" then
		print("WARNING: An invalid app ID was given to the " .. name .. " function. This ID must be set to a non-empty string.")
		return false
	end
	local result = lib:getProvider().init(providerName, appId, ...)
	initialized[providerName] = result
	return result
end

return ProviderLibrary
