-- Native alerts (answered by the feed), text fields fed typed text, the
-- activity indicator holding touches, fonts and argument checks.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local completions = {}
local function listener(event)
	completions[#completions + 1] = { name = event.name, index = event.index, action = event.action }
end

-- One alert at a time.
local first = native.showAlert("T", "M", { "A", "B" }, listener)
check(first ~= nil, "showAlert returns an alert")
check(native.showAlert("X", "Y", { "OK" }, listener) == nil, "a second alert gives nothing")
check(native.showAlert({}, "M") == nil, "bad title gives nil")

-- Sizes and argument rules of the factories.
check(native.newTextField(0, 0, 0, 40) == nil, "newTextField with width 0 gives nothing")
local ok, message = pcall(native.newTextBox, 0, 0, 0, 40)
check(not ok and message:find("native.newTextBox%(%) requires width greater than zero"), "newTextBox width error: " .. tostring(message))
ok, message = pcall(native.newTextBox, 0, 0, 0, 0)
check(not ok and message:find("requires width and height greater than zero"), "newTextBox both error")
local unloaded = native.newVideo(0, 0, 100, 100)
check(unloaded ~= nil and unloaded.currentTime ~= unloaded.currentTime, "newVideo makes a view with no video yet")
unloaded:removeSelf()
check(native.showPopup("mail", 5) == false, "showPopup with bad options")
-- Headless there is no desktop to compose mail; a window would open one.
if not native.canShowPopup("Mail") then
	check(native.showPopup("MAIL") == false, "no mail headless")
end
check(native.showPopup("rateApp") == false and native.canShowPopup("appStore") == false, "no store pop-ups")
check(native.showPopup(5) == false, "showPopup number name")
check(not pcall(native.setProperty), "setProperty without key raises")
native.setProperty("applicationIconBadgeNumber", 3)
check(native.getProperty("applicationIconBadgeNumber") == 3, "badge number kept")
check(native.getProperty("noSuchKey") == nil, "unknown key gives nothing")

local names = native.getFontNames()
check(type(names) == "table" and #names > 0, "font names")
local holes = false
for k in pairs(names) do if type(k) ~= "number" or k > #names then holes = true end end
check(not holes, "font names without holes")

local field = native.newTextField(100, 100, 200, 40)
check(field ~= nil, "newTextField")
local b = field.contentBounds
check(b.xMin == 0 and b.xMax == 200 and b.yMin == 80 and b.yMax == 120, "field bounds centred")
check(field.isFontSizeScaled == true, "field scales its font size")
local box = native.newTextBox(10, 300, 100, 80)
check(box.isEditable == false, "box defaults")
box.placeholder = "say"
check(box.placeholder == "say" and box.text == "", "box placeholder")

-- setSelection clamping.
field.text = "abcdef"
field:setSelection(5, 2)
box.text = "abc"
box:setSelection(10, 12)

field.text = ""
field.inputType = "no-emoji"
field.inputType = "number"
check(field.inputType == "no-emoji", "no-emoji stays")
field.size = 0.5
check(field.size == 17, "size below 1 is the standard size")
field.align = "center"
check(field.align == "center", "align")
field.align = 5
check(field.align == "left", "align default")

local events = {}
field:addEventListener("userInput", function(event)
	events[#events + 1] = {
		phase = event.phase, startPosition = event.startPosition, numDeleted = event.numDeleted,
		newCharacters = event.newCharacters, oldText = event.oldText, text = event.text,
	}
end)

local touches = 0
Runtime:addEventListener("touch", function(event)
	if event.phase == "began" then touches = touches + 1 end
end)

local frame = 0
local cancelled
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 3 then
		local c = completions[1]
		check(c and c.name == "completion" and c.index == 2 and c.action == "clicked", "button 2 clicked")
		-- Seven labels give five buttons: the feed answers button 5.
		check(native.showAlert("Many", "labels", { "1", "2", "3", "4", "5", "6", "7" }, listener) ~= nil, "seven labels")
	elseif frame == 6 then
		local c = completions[2]
		check(c and c.index == 5 and c.action == "clicked", "button 5 of seven labels")
		cancelled = native.showAlert("C", "M", { "A", "B" }, listener)
		native.cancelAlert(cancelled, 1)
		native.cancelAlert(cancelled, 1)
		check(#completions == 2, "cancel completes on the next frame")
	elseif frame == 7 then
		local c = completions[3]
		check(#completions == 3 and c.index == 2 and c.action == "cancelled", "cancelled with index 2")
		check(not pcall(native.cancelAlert, {}), "cancelAlert needs an alert")
	elseif frame == 8 then
		field.inputType = "default"
		native.setKeyboardFocus(field)
		check(events[1] and events[1].phase == "began", "began on focus")
	elseif frame == 10 then
		local e = events[2]
		check(e and e.phase == "editing" and e.startPosition == 1 and e.numDeleted == 0 and e.newCharacters == "a"
			and e.oldText == "" and e.text == "a", "typing a")
	elseif frame == 12 then
		local e = events[#events]
		check(e.startPosition == 3 and e.numDeleted == 1 and e.newCharacters == "" and e.text == "ab"
			and e.oldText == "abc", "delete the last of abc")
	elseif frame == 13 then
		check(events[#events].phase == "submitted", "enter submits")
	elseif frame == 14 then
		-- The no-emoji filter stayed on: the symbol was refused.
		check(field.text == "ab" and events[#events].phase == "submitted", "emoji refused")
		native.setKeyboardFocus(nil)
		check(events[#events].phase == "ended", "ended on losing focus")
		native.setActivityIndicator(true)
		check(not pcall(native.setKeyboardFocus, 5), "focus needs a display object")
		-- A focused field that goes away takes the focus with it; the feed's
		-- typing at frame 16 finds no field.
		local gone = native.newTextField(100, 300, 100, 30)
		native.setKeyboardFocus(gone)
		gone:removeSelf()
	elseif frame == 17 then
		check(field.text == "ab", "typing after the focused field went away")
	elseif frame == 19 then
		check(touches == 0, "no touch while the indicator is up")
		native.setActivityIndicator(false)
	elseif frame == 22 then
		check(touches == 1, "touch after the indicator")
		check.done()
	end
end)
