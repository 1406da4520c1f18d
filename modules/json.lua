-- JSON for games, over the built-in dkjson. decode answers nil, the position
-- and a message for text that is not JSON; it never raises.
local dkjson = require("dkjson")

local json = {}

json.null = dkjson.null

function json.encode(value, options)
	return dkjson.encode(value, options)
end

function json.decode(text, position, nullValue)
	if type(text) ~= "string" then
		return nil, 0, "json.decode() expects a string"
	end
	return dkjson.decode(text, position, nullValue)
end

return json
