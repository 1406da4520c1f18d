-- `_lastChange` follows the assignment that last ran: a repeated line keeps
-- its text, another line or chunk replaces it.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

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

-- Chunks come and go: a new chunk may take a collected one's memory, and must
-- still read as itself.
for i = 1, 40 do
	assert(loadstring("local o = ...; o.rotation = " .. i, "=gone" .. i))(r)
	collectgarbage()
end
check(r._lastChange == "gone40:1: ", "a chunk made after others were collected: " .. tostring(r._lastChange))

-- The frequent keys read back what was written on every kind of object, and
-- each write records its line.
local g = display.newGroup()
local kinds = {
	rect = r, group = g, text = display.newText("t", 0, 0),
	line = display.newLine(0, 0, 10, 10), circle = display.newCircle(g, 0, 0, 5),
}
for name, o in pairs(kinds) do
	o.x, o.y, o.rotation, o.xScale, o.yScale, o.alpha, o.isVisible = 7, 8, 30, 2, 0.5, 0.5, false
	local line = debug.getinfo(1, "l").currentline - 1
	check(o.x == 7 and o.y == 8 and o.rotation == 30 and o.xScale == 2 and o.yScale == 0.5, name .. " geometry")
	check(math.abs(o.alpha - 127 / 255) < 1e-6 and o.isVisible == false, name .. " alpha and visibility")
	local text = o._lastChange or ""
	check(text:sub(-#("/main.lua:" .. line .. ": ")) == "/main.lua:" .. line .. ": ", name .. " location: " .. text)
end

check.done()
