-- A focused text field draws its caret, or its selection under the text;
-- keys move them as in a desktop text field (the arrows, home and end, with
-- ctrl by words and to the ends, with shift stretching the selection, ctrl+a
-- selecting all), typing and deleting replace the selection with the right
-- userInput fields, a text box moves between its lines, and a click places
-- the caret (a drag selects). Keys come from the feed, clicks from --touch.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local sample = check.sample

-- The runs of caret (dark) and selection (blue) columns along a row of the
-- field above the small letters' ink, each as { from, to }.
local function runs(y)
	local found = { caret = {}, selection = {} }
	local current
	for x = 21, 299 do
		local e = sample(x, y)
		local kind = (e.r < 0.4 and e.g < 0.4 and e.b < 0.4) and "caret"
			or (e.b > 0.9 and e.r < 0.8 and e.r > 0.6) and "selection" or nil
		if kind and current and current.kind == kind and current.to == x - 1 then
			current.to = x
		elseif kind then
			current = { kind = kind, from = x, to = x }
			local list = found[kind]
			list[#list + 1] = current
		end
	end
	return found
end

local function caretAt(y)
	local found = runs(y)
	if #found.caret ~= 1 or #found.selection ~= 0 then return nil end
	return (found.caret[1].from + found.caret[1].to) / 2
end

display.setDefault("background", 0, 0, 0)
-- Small letters only: nothing of them reaches up to the row read.
local field = native.newTextField(160, 100, 280, 40)
field.text = "aceo mnu"
local row = 88
local box = native.newTextBox(160, 300, 280, 120)
box.isEditable = true

local edits = {}
local phases = {}
local function listen(event)
	phases[#phases + 1] = event.phase
	if event.phase == "editing" then
		edits[#edits + 1] = { start = event.startPosition, deleted = event.numDeleted, new = event.newCharacters,
			old = event.oldText, text = event.text }
	end
end
field:addEventListener("userInput", listen)
box:addEventListener("userInput", listen)

local function lastEdit(what, start, deleted, new, text)
	local e = edits[#edits] or {}
	check(e.start == start and e.deleted == deleted and e.new == new and e.text == text,
		string.format("%s: %s, %s, %q -> %q", what, tostring(e.start), tostring(e.deleted), tostring(e.new), tostring(e.text)))
	return e
end

local frame = 0
local endX, homeX, rightX
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		local found = runs(row)
		check(#found.caret == 0 and #found.selection == 0, "no caret or selection without the keyboard focus")
		native.setKeyboardFocus(field)
	elseif frame == 3 then
		endX = caretAt(row)
		check(endX and endX > 100 and endX < 200, "focused, the caret stands after the text: " .. tostring(endX))
		check(phases[1] == "began", "began with the focus")
	elseif frame == 4 then
		homeX = caretAt(row)
		check(homeX and homeX >= 22 and homeX <= 26, "home puts the caret before the text: " .. tostring(homeX))
	elseif frame == 5 then
		rightX = caretAt(row)
		check(rightX and homeX and rightX - homeX > 5 and rightX - homeX < 20, "right moves it past a letter: " .. tostring(rightX))
	elseif frame == 6 then
		local found = runs(row)
		local s = found.selection[1]
		check(#found.caret == 0 and #found.selection == 1 and s.to >= endX - 2 and s.to <= endX + 2
			and s.from > rightX + 30, "shift+left three times selects the last word, drawn without a caret")
	elseif frame == 7 then
		local e = lastEdit("typing replaces the selection", 6, 3, "X", "aceo X")
		check(e.old == "aceo mnu", "oldText is the text before")
		check(caretAt(row) ~= nil, "after typing the caret is back")
	elseif frame == 8 then
		lastEdit("ctrl+left twice, ctrl+shift+right and deleteForward delete the first word", 1, 4, "", " X")
	elseif frame == 9 then
		local found = runs(row)
		check(#found.selection == 1 and #found.caret == 0 and found.selection[1].from <= 25,
			"ctrl+a selects all")
	elseif frame == 10 then
		lastEdit("deleteBack deletes the selection", 1, 2, "", "")
		local x = caretAt(row)
		check(x and x >= 22 and x <= 26, "an empty field's caret stands at its start")
		native.setKeyboardFocus(nil)
	elseif frame == 11 then
		local found = runs(row)
		check(#found.caret == 0 and #found.selection == 0 and phases[#phases] == "ended", "no caret after the focus left")
		box.text = "line one\nline two\nline three"
	elseif frame == 12 then
		native.setKeyboardFocus(box)
		box:setSelection(9, 9)
	elseif frame == 13 then
		lastEdit("up from the second line's start goes to the first's", 1, 0, "A", "Aline one\nline two\nline three")
	elseif frame == 14 then
		lastEdit("down from the first line's start goes to the second's", 11, 0, "B", "Aline one\nBline two\nline three")
	elseif frame == 15 then
		lastEdit("end goes to the line's end", 20, 0, "!", "Aline one\nBline two!\nline three")
	elseif frame == 16 then
		lastEdit("down from the last line goes to the text's end", 32, 0, "?", "Aline one\nBline two!\nline three?")
	elseif frame == 17 then
		lastEdit("ctrl+home, then ctrl+shift+end select all", 1, 32, "Z", "Z")
		field.text = "aceo mnu"
	elseif frame == 20 then
		check(phases[#phases - 1] == "began", "a click on the field focuses it")
		lastEdit("a click right of the text puts the caret at its end", 9, 0, "1", "aceo mnu1")
	elseif frame == 22 then
		lastEdit("a click on the text's left edge puts the caret at its start", 1, 0, "2", "2aceo mnu1")
	elseif frame == 24 then
		lastEdit("a drag over the text selects it", 1, 10, "3", "3")
		check.done()
	end
end)
