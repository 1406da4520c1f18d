-- Base class of libraries: identity fields, and for libraries that front
-- providers, the provider behind every key the library lacks.

local Prototype = require("OrvanePrototype")

local type = type
local rawget = rawget
local rawset = rawset
local tostring = tostring
local pcall = pcall
local error = error
local format = string.format

local Library = Prototype:newClass("Library", { shouldNewConvertFirstParameterToInstance = true })

Library.name = "anonymous"
Library.publisherId = "anonymous"
Library.version = 1
Library.revision = 1

local anonymousCount = 1
local isSimulator = system.getInfo("environment") == "simulator"

-- Set while Library:new makes the per-library class, whose initialize must not
-- take an anonymous name.
local isMakingClass = false

-- t itself becomes the library, an instance of a new subclass named after it.
function Library:new(t)
	local class = self.class
	local ownNew = rawget(class, "new")
	class.new = Prototype.new
	isMakingClass = true
	local ok, subclass = pcall(self.newClass, self, type(t) == "table" and t.name or nil)
	isMakingClass = false
	rawset(class, "new", ownNew)
	if not ok then
		error(subclass, 0)
	end
	return Prototype.new(subclass, t)
end

local function checkType(library, key, expected)
	local value = rawget(library, key)
	if value ~= nil and type(value) ~= expected then
		error("Expected " .. expected .. " for library property '" .. key .. "'. Got " .. type(value) .. " instead.", 0)
	end
end

function Library:initialize()
	if isMakingClass then
		return
	end
	checkType(self, "name", "string")
	checkType(self, "publisherId", "string")
	checkType(self, "version", "number")
	checkType(self, "revision", "number")
	if rawget(self, "name") == nil then
		self.name = "anonymous" .. anonymousCount
		anonymousCount = anonymousCount + 1
	end
	if self.usesProviders then
		self:initializeProvider()
	end
end

local function readFromProvider(library, key)
	local provider = rawget(library, "_provider")
	if provider then
		return provider[key]
	end
	return nil
end

function Library:initializeProvider()
	local provider = self:requireProvider()
	if type(provider) ~= "table" then
		return
	end
	self._provider = provider
	self._providerName = nil
	self:setExtension(readFromProvider)
end

function Library:providerNameToModuleName(providerName)
	local moduleName = "OrvaneProvider." .. self.name
	if providerName then
		moduleName = moduleName .. "." .. providerName
	end
	return moduleName
end

function Library:requireProvider(providerName)
	local ok, result = pcall(require, self:providerNameToModuleName(providerName))
	if ok then
		return result
	end
	if not isSimulator then
		error(format("ERROR: Could not load provider (%s) due to the following reason: %s.",
			tostring(providerName), tostring(result)), 0)
	end
	print("WARNING: The '" .. tostring(self.name) .. "' provider (" .. tostring(providerName) .. ") is not available on the simulator")
	return nil
end

function Library:getProvider()
	return rawget(self, "_provider")
end

function Library:getCurrentProvider()
	return rawget(self, "_providerName")
end

function Library:setCurrentProvider(providerName)
	if providerName == rawget(self, "_providerName") then
		return false
	end
	local provider = self:requireProvider(providerName)
	if provider then
		self._provider = provider
		self._providerName = providerName
		return true
	end
	if not isSimulator then
		print("ERROR: Could not find provider (" .. self:providerNameToModuleName(providerName) .. ") for library (" .. tostring(self.name) .. ").")
	end
	return false
end

return Library
