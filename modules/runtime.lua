-- Gives the display's configuration reader the image-suffix table.

local type = type
local pairs = pairs
local sort = table.sort

local function byScale(a, b)
	return a.scale < b.scale
end

-- { suffix = scale, ... } -> array of { suffix, scale } by ascending scale, or nil when nothing qualifies.
function _createImageSuffixTable(t)
	if type(t) ~= "table" then
		return nil
	end
	local result, n = {}, 0
	for suffix, scale in pairs(t) do
		if type(suffix) == "string" and type(scale) == "number" then
			n = n + 1
			result[n] = { suffix = suffix, scale = scale }
		end
	end
	if n == 0 then
		return nil
	end
	sort(result, byScale)
	return result
end
