-- Prototype-based classes: a class is a table whose `class` is itself; an
-- instance's metatable is its class, so lookups climb instance, class, super
-- class... up to the root.

local type = type
local rawget = rawget
local setmetatable = setmetatable
local tostring = tostring
local error = error

local Prototype = {}
Prototype.__index = Prototype
Prototype.super = Prototype
Prototype.class = Prototype
Prototype._defaults = { newClassOptions = {}, anonymousCount = 0 }

local function checkTableArgument(value, position)
	if value ~= nil and type(value) ~= "table" then
		error("Bad argument #" .. position .. " to new() (Expected table. Got " .. type(value) .. ".)", 0)
	end
end

function Prototype:new(a, b)
	checkTableArgument(a, 1)
	checkTableArgument(b, 2)
	local options, instance
	if self.shouldNewConvertFirstParameterToInstance then
		options = b
		instance = a or {}
	else
		options = a
		instance = {}
	end
	setmetatable(instance, self)
	instance.__index = instance
	instance.__metatableOrig = self
	if self:isClass() then
		instance.class = self
	else
		instance.class = self.class
	end
	instance:initialize(options)
	return instance
end

function Prototype:initialize(options)
end

function Prototype:newClass(name, options)
	options = options or self._defaults.newClassOptions
	local class = self.class:new()
	if not name then
		local defaults = self._defaults
		name = "OrvanePrototype.anonymous." .. tostring(defaults.anonymousCount)
		defaults.anonymousCount = defaults.anonymousCount + 1
	end
	class.name = name
	class.super = self
	class.class = class
	class.shouldNewConvertFirstParameterToInstance = options.shouldNewConvertFirstParameterToInstance
	return class
end

function Prototype:isClass()
	return rawget(self, "class") == self
end

function Prototype:isRoot()
	return self == Prototype
end

-- Keys the table lacks are asked of ext(t, key) first, then of its class.
function Prototype:setExtension(ext)
	local original = self.__metatableOrig
	if ext == nil then
		setmetatable(self, original)
		return
	end
	if type(ext) ~= "function" then
		error("setExtension() expects a function or nil. Got " .. type(ext) .. ".", 2)
	end
	setmetatable(self, {
		__index = function(t, key)
			local value = ext(t, key)
			if value ~= nil then
				return value
			end
			local index = original.__index
			if type(index) == "function" then
				return index(t, key)
			end
			if type(index) == "table" then
				return index[key]
			end
			return nil
		end,
	})
end

function Prototype:instanceOf(class)
	if type(class) ~= "table" or rawget(class, "class") ~= class then
		return false
	end
	local current = self.class
	while current do
		if current == class then
			return true
		end
		local super = current.super
		if super == current then
			return false
		end
		current = super
	end
	return false
end

return Prototype
