-- Text objects as Lua sees them: arguments, sizes and run-time changes.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function raises(f, text)
	local ok, message = pcall(f)
	return not ok and tostring(message):find(text, 1, true) ~= nil
end

check(type(native.systemFont) == "userdata" and native.systemFont ~= native.systemFontBold, "font constants")

local boxed = display.newText{ text = "Hi", width = 101, height = 40, fontSize = 20 }
check(boxed.width == 104 and boxed.height == 40, "box rounds up to 4 (" .. boxed.width .. " x " .. boxed.height .. ")")
check(boxed.size == 20 and boxed.text == "Hi", "size and text from the options")

check(raises(function() display.newText({}) end,
	"ERROR: display.newText() missing 'text' parameter (expected string but got nil)"), "missing text")
check(raises(function() display.newText{ text = true } end,
	"ERROR: display.newText() invalid 'text' parameter (expected string but got boolean)"), "invalid text")
check(display.newText{ text = 5 }.text == "5", "a number is text")
check(raises(function() display.newText("a", 0, 0, 100, "x") end,
	"ERROR: display.newText() bad argument #5 (expected height to be number but got string instead)"), "height must follow width")

local t = display.newText("Score: 10", 160, 40, native.systemFont, 24)
check(t.x == 160 and t.y == 40, "positional form at its centre")
check(t.setMask == nil, "no setMask")
check(t.setTextColor == t.setFillColor, "setTextColor is setFillColor")
check(t.size == 24, "positional size")
local w, h = t.width, t.height
check(w > 0 and h > 0, "natural size")
t.text = "Score: 10000000"
check(t.width > w and t.height == h, "wider text grows one line (" .. t.width .. ")")
t.text = "one\ntwo\nthree"
check(t.height > 2 * h, "explicit new lines add lines")
t.size = 48
check(t.size == 48 and t.height > 4 * h, "bigger size, taller text")
t.size = 0
check(t.size > 0 and t.size == display.newText{ text = "x" }.size, "size 0 is the standard size")
t.font = native.systemFontBold
check(t.size == display.newText{ text = "x" }.size, "changing the font keeps the size")

local empty = display.newText{ text = "" }
check(empty.height > 0 and empty.text == "", "empty text keeps one line")

local wrapped = display.newText{ text = "many words that cannot fit on one line", width = 80, fontSize = 14 }
check(wrapped.width == 80 and wrapped.height > 2 * 14, "wrapping inside width")

local named = native.newFont("NoSuchFontAnywhere", 12)
check(named ~= nil, "an unknown font name falls back")
local g = display.newGroup()
local inGroup = display.newText(g, "in", 0, 0, named, 12)
check(inGroup.parent == g and inGroup.size == 12, "parent and native.Font")

-- Embossed text: the same object with its own methods
local e = display.newEmbossedText{ text = "Raised", fontSize = 20 }
check(e.text == "Raised" and e.size == 20 and e.setMask == nil, "embossed reads as text")
e:setText("Lowered")
e:setSize(30)
check(e.text == "Lowered" and e.size == 30, "setText and setSize at scale 1")
e:setEmbossColor({ highlight = { r = 1, g = 0, b = 0 } })
e:setEmbossColor(5)
check(type(e.setFillColor) == "function", "setFillColor still answers")
check(type(t._properties) == "string" and type(e._properties) == "string", "property listings")

-- The embossed listing holds each text key once, in one pair of braces.
local listing = e._properties
local function count(text, pattern)
	local n = 0
	for _ in listing:gmatch(pattern) do n = n + 1 end
	return n
end
for _, key in ipairs({ "text", "size", "baselineOffset" }) do
	check.eq(count(listing, '"' .. key .. '":'), 1, "embossed listing names " .. key .. " once")
end
check(listing:sub(1, 2) == "{ " and listing:sub(-2) == " }", "embossed listing in braces")
check.eq(count(listing, "{") - count(listing, '": {'), 1, "one pair of braces around the embossed listing")

-- Its own methods are new functions at each read; they still work.
for _, name in ipairs({ "setText", "setSize", "setEmbossColor" }) do
	local a, b = e[name], e[name]
	check(type(a) == "function" and a ~= b, name .. " is a new function at each read")
end
local setText = e.setText
setText(e, "Fresh")
check.eq(e.text, "Fresh", "a method read earlier sets the text")

check.done()
