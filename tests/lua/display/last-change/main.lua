-- `_lastChange` follows the assignment that last ran: a repeated line keeps
-- its text, another line or chunk replaces it.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local r
local function at(line)
	local text = r and r._lastChange or ""
	return text:sub(-#("/main.lua:" .. line .. ": ")) == "/main.lua:" .. line .. ": "
end

r = display.newRect(10, 20, 30, 30)
check(r._lastChange == nil, "no assignment yet")

local function move(x) r.x = x end local moveLine = debug.getinfo(1, "l").currentline
for i = 1, 3 do move(i) end
check(at(moveLine), "the setter's line: " .. tostring(r._lastChange))

r.y = 5 local yLine = debug.getinfo(1, "l").currentline
check(at(yLine), "a later line replaces it: " .. tostring(r._lastChange))

-- The first line again, after another line held it.
move(4)
check(at(moveLine), "the first line again: " .. tostring(r._lastChange))

-- Another chunk on line 1.
assert(loadstring("local o = ...; o.alpha = 0.5", "=other"))(r)
check(r._lastChange == "other:1: ", "another chunk: " .. tostring(r._lastChange))

-- The same line of another chunk.
assert(loadstring("local o = ...; o.x = 3", "=x"))(r)
check(r._lastChange == "x:1: ", "same line, another chunk: " .. tostring(r._lastChange))

-- Chunk names may hold colons: "x:1" line 5 is not "x" line 1.
assert(loadstring(("\n"):rep(4) .. "local o = ...; o.x = 1", "=x:1"))(r)
check(r._lastChange == "x:1:5: ", "a chunk name with a colon: " .. tostring(r._lastChange))
assert(loadstring("local o = ...; o.x = 2", "=x"))(r)
check(r._lastChange == "x:1: ", "its prefix is another chunk: " .. tostring(r._lastChange))

print(string.format("%d passed, %d failed", passed, failed))
if failed > 0 then os.exit(1) end
