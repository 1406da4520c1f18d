-- Inputs that used to overflow the C stack or a size in the VM's libraries:
-- each now ends in a Lua error that pcall catches.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "
local function fails(expected, f, ...)
	local ok, message = pcall(f, ...)
	check(not ok and tostring(message):find(expected, 1, true) ~= nil,
		expected .. " (got " .. tostring(ok) .. ", " .. tostring(message) .. ")")
end

-- The pattern matcher's recursion is bounded; ordinary patterns still match.
fails("pattern too complex", string.find, string.rep("a", 200000), string.rep("a?", 200000))
fails("pattern too complex", string.gsub, string.rep("a", 300), string.rep("(a?)", 30) .. string.rep("a?", 300), "")
fails("pattern too complex", function() for _ in string.gmatch(string.rep("a", 500), string.rep("a?", 500)) do end end)
check(#string.match(string.rep("x", 150), string.rep("x?", 150)) == 150, "150 optional items still match")
check(select(2, string.gsub(string.rep("ab", 1000), "(a)(b)", "%2%1")) == 1000, "gsub over a long string")
check(string.match("key = value", "^(%w+)%s*=%s*(%w+)$") == "key", "captures still work")

-- Number keys outside the int range are ordinary keys.
local keys = {}
for _, k in ipairs({ 3.3e13, 1e300, -1e300, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 53 }) do keys[k] = k end
local found = 0
for _, k in ipairs({ 3.3e13, 1e300, -1e300, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 53 }) do
	if keys[k] == k then found = found + 1 end
end
check(found == 6 and keys[1 / 0] == nil and rawget(keys, 3.3e13) == 3.3e13, "huge number keys")

-- Sizes that do not fit a string.
fails("resulting string too large", string.rep, "xy", 2 ^ 31)
fails("resulting string too large", string.rep, "x", 1e300)
fails("resulting string too large", table.concat, {}, string.rep("x", 2 ^ 20), 1, 2 ^ 12)
check(string.rep("ab", 3) == "ababab" and string.rep("ab", 2.9) == "abab", "string.rep counts whole times")
check(string.rep("ab", 0) == "" and string.rep("ab", -1) == "" and string.rep("ab", 0 / 0) == "", "no repetitions")
check(string.rep("", 2 ^ 40) == "", "an empty string repeated stays empty at once")
check(table.concat({ 1, "b", 3 }, ", ") == "1, b, 3", "table.concat still joins")

-- string.format's integer conversions outside the integer range.
fails("number has no integer representation", string.format, "%d", 2 ^ 63)
fails("number has no integer representation", string.format, "%d", 0 / 0)
fails("number has no integer representation", string.format, "%x", 2 ^ 64)
fails("number has no integer representation", string.format, "%c", 1e300)
check(string.format("%x|%X|%o", -1, 255, 8) == "ffffffffffffffff|FF|10", "negative hex wraps as before")
check(string.format("%x", 2 ^ 63) == "8000000000000000", "unsigned formats reach 2^64")
check(string.format("%d %5.1f %c %s", -7, 2.25, 65, "s") == "-7   2.2 A s", "ordinary formats")

-- io.read at the end of a file.
local path = system.pathForFile("limits.txt", system.TemporaryDirectory)
local file = assert(io.open(path, "w"))
file:write("ab")
file:close()
file = assert(io.open(path, "r"))
check(file:read(0) == "", "read(0) before the end is an empty string")
check(file:read("*a") == "ab", "read the whole file")
check(file:read(0) == nil, "read(0) at the end is nil")
check(file:read("*a") == "", "read('*a') at the end is an empty string")
file:close()
os.remove(path)

-- A megabyte of text is capped at the texture's size, not laid out to nothing.
local huge = string.rep("word ", 200000)
local line = display.newText(huge, 0, 0, native.systemFont, 14)
local box = display.newText({ text = huge, width = 200, fontSize = 14 })
check(line.width > 1000 and line.width <= 8192 and line.height > 0, "a huge line is bounded, not empty: " .. line.width)
check(box.height > 1000 and box.height <= 8192 and box.width == 200, "a huge wrapped text is bounded: " .. box.height)

check.done()
