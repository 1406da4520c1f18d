-- JSON for games: the built-in dkjson itself, with decode, encode, prettify
-- and decodeFile made for games, so every other dkjson function stays
-- reachable through json.

local json = require("dkjson")

local type = type
local error = error
local pairs = pairs
local tostring = tostring
local ioOpen = io.open
local sort = table.sort
local sfind = string.find

local dkjsonDecode = json.decode
local dkjsonEncode = json.encode

json.version = json.version .. "-1"

function json.decode(str, pos, nullval, ...)
	if str == nil then
		error("json.decode called with nil string", 2)
	end
	return dkjsonDecode(str, pos, nullval, ...)
end

-- Values JSON cannot hold become a comment in the text instead of an error.
function json.encode(value, state)
	state = state or {}
	if state.exception == nil then
		state.exception = json.encodeexception
	end
	return dkjsonEncode(value, state)
end

local typeRank = { number = 1, string = 2 }

-- Numbers first, then strings, then whatever else, each in its own order:
-- a table may mix number and string keys, which < cannot compare.
local function keyBefore(a, b)
	local ta, tb = type(a), type(b)
	if ta == tb and typeRank[ta] then
		return a < b
	end
	local ra, rb = typeRank[ta] or 3, typeRank[tb] or 3
	if ra ~= rb then
		return ra < rb
	end
	if ta ~= tb then
		return ta < tb
	end
	return tostring(a) < tostring(b)
end

function json.prettify(value)
	if value == nil then
		error("json.prettify called with nil string", 2)
	end
	if type(value) == "string" then
		local text = value
		local decoded, nextPosition, message = json.decode(text)
		if message then
			error("json.prettify: invalid input: " .. tostring(message), 2)
		end
		-- Anything but white space after the value is extra data.
		if sfind(text, "%S", nextPosition) then
			print("Warning: json.prettify: extra data at end of JSON")
			return nil
		end
		value = decoded
	elseif type(value) ~= "table" then
		error("json.prettify takes a string or a table (got " .. type(value) .. ")", 2)
	end
	local keyorder = {}
	if type(value) == "table" then
		for key in pairs(value) do
			keyorder[#keyorder + 1] = key
		end
		sort(keyorder, keyBefore)
	end
	return json.encode(value, { indent = true, keyorder = keyorder })
end

function json.decodeFile(filename, pos, nullval, ...)
	local file, openError = ioOpen(filename, "r")
	if not file then
		return nil, 0, "Cannot open file " .. tostring(openError)
	end
	local text = file:read("*a")
	file:close()
	local value, position, message = json.decode(text, pos, nullval, ...)
	if message then
		return nil, position, message
	end
	return value, 0, nil
end

return json
