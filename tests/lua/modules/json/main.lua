-- The json module encodes and decodes, and reports bad text without raising.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local json = require("json")
local text = json.encode({ name = "fire", maxParticles = 50, colors = { 1, 0.5, 0 } })
local back = json.decode(text)
check(back and back.name == "fire" and back.maxParticles == 50 and back.colors[2] == 0.5, "round trip")
check(json.encode({ 1, 2, 3 }) == "[1,2,3]", "arrays encode as arrays")
check(json.decode("null") == nil and json.decode("[null]", 1, json.null)[1] == json.null, "null")

local value, position, message = json.decode("{ bad")
check(value == nil and type(position) == "number" and type(message) == "string", "bad text: nil, position, message")
value, position, message = json.decode(nil)
check(value == nil and message == "json.decode() expects a string", "not a string")

-- An emitter parameter file decodes into a table the emitter takes.
local path = system.pathForFile("emitter.json", system.TemporaryDirectory)
local file = io.open(path, "w")
file:write('{"textureFileName":"missing.png","maxParticles":10,"particleLifespan":1}')
file:close()
file = io.open(path, "r")
local params = json.decode(file:read("*a"))
file:close()
check(params.maxParticles == 10 and params.textureFileName == "missing.png", "emitter parameters from a file")

print(passed .. " passed, " .. failed .. " failed")
os.exit(failed > 0 and 1 or 0)
