-- The json module: dkjson with the game-facing decode, encode, prettify and decodeFile.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function raises(f, ...)
	local ok, message = pcall(f, ...)
	return not ok and message or nil
end

local json = require("json")
check(json == require("dkjson"), "json is dkjson itself")
check(type(json.quotestring) == "function" and type(json.addnewline) == "function" and type(json.encodeexception) == "function"
	and type(json.use_lpeg) == "function" and json.null ~= nil, "the rest of dkjson is reachable")
check(json.version:match("^dkjson %d+%.%d+%-1$") ~= nil, "version gets -1 (" .. json.version .. ")")

local text = json.encode({ name = "fire", maxParticles = 50, colors = { 1, 0.5, 0 } })
local back = json.decode(text)
check(back and back.name == "fire" and back.maxParticles == 50 and back.colors[2] == 0.5, "round trip")
check(json.encode({ 1, 2, 3 }) == "[1,2,3]", "arrays encode as arrays")
check(json.decode("null") == nil and json.decode("[null]", 1, json.null)[1] == json.null, "null")

local value, position, message = json.decode("{ bad")
check(value == nil and type(position) == "number" and type(message) == "string", "bad text: nil, position, message")
message = raises(function() json.decode(nil) end)
check(message and message:find("main.lua:%d+: json.decode called with nil string$") ~= nil, "nil text raises at the caller: " .. tostring(message))

-- Values JSON cannot hold become a note in the text, not an error.
local ok, encoded = pcall(json.encode, { f = print })
check(ok and type(encoded) == "string" and encoded:find("function", 1, true) ~= nil, "encode of a function does not raise: " .. tostring(encoded))
local state = {}
json.encode({ 1 }, state)
check(state.exception == json.encodeexception, "encode fills in the exception handler")

-- prettify
check(raises(json.prettify, 5) == "json.prettify takes a string or a table (got number)", "prettify of a number")
message = raises(function() json.prettify(nil) end)
check(message and message:find("json.prettify called with nil string", 1, true), "prettify of nil")
message = raises(function() json.prettify("{ bad") end)
check(message and message:find("json.prettify: invalid input: ", 1, true), "prettify of bad text: " .. tostring(message))
local pretty = json.prettify('{"b":1,"a":[1,2]}')
check(pretty == '{\n  "a":[1,2],\n  "b":1\n}', "keys sorted and indented: " .. tostring(pretty))
check(json.prettify('{"a":1}\n') ~= nil, "trailing white space is no extra data")
-- Mixed number and string keys sort numbers first instead of failing in the sort.
ok, pretty = pcall(json.prettify, { [2] = "two", b = true, [1] = "one", a = false })
check(ok and pretty and pretty:find('"1".*"2".*"a".*"b"') ~= nil, "mixed keys: " .. tostring(pretty))
-- One character after the value is extra data too.
for _, extra in ipairs({ '{"a":1}x', '{"a":1} xy', '[1]]' }) do
	local printed = {}
	local savedPrint = print
	print = function(line) printed[#printed + 1] = line end
	local result = json.prettify(extra)
	print = savedPrint
	check(result == nil and printed[1] == "Warning: json.prettify: extra data at end of JSON", "extra data in " .. extra)
end

-- decodeFile: three values every time.
local missing = { json.decodeFile("nope.json") }
check(missing[1] == nil and missing[2] == 0 and type(missing[3]) == "string" and missing[3]:sub(1, 17) == "Cannot open file ", "missing file: " .. tostring(missing[3]))
local path = system.pathForFile("emitter.json", system.TemporaryDirectory)
local file = io.open(path, "w")
file:write('{"textureFileName":"missing.png","maxParticles":10,"particleLifespan":1}')
file:close()
local params, position2, message2 = json.decodeFile(path)
check(params and params.maxParticles == 10 and position2 == 0 and message2 == nil, "a file decodes with 0 and nil")
file = io.open(path, "w")
file:write('{"a":')
file:close()
value, position, message = json.decodeFile(path)
check(value == nil and type(position) == "number" and position > 0 and type(message) == "string", "a bad file gives nil, the position and the message")

check.done({ exit = true })
