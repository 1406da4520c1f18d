-- Input handled late, driven by run.sh beside it with real X input. Every
-- frame takes at least 300 ms, and a frame that finds the file "hold" in
-- the folder LATE_INPUT_GATE names goes on until "sent" is there too: what
-- run.sh sends meanwhile all reaches the game together at the start of the
-- next frame, long after it happened. Each event must still carry what was
-- true when it happened:
--   1. shift and the right button held only for a wheel notch at (40, 60),
--      then a move to (280, 150): the scroll is at (40, 60) with shift and
--      the right button, the move has neither;
--   2. a notch over the map 40 pixels left of its centre, then a move to the
--      centre and a click there: the map zoomed about the notch's point, so
--      the click finds longitude -1 (about the centre it would find 0).
-- It prints the lines run.sh waits for.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../lua/support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local gate = os.getenv("LATE_INPUT_GATE")
if not gate then
	print("FAILED: LATE_INPUT_GATE is not set")
	os.exit(1)
end

local function exists(name)
	local file = io.open(gate .. "/" .. name, "r")
	if not file then return false end
	file:close()
	return true
end

display.setDefault("background", 0, 0, 0)
-- 200 x 200 over 10 x 10 degrees round 0, 0: 20 content units per degree.
local map = native.newMapView(160, 330, 200, 200)
map:setRegion(0, 0, 10, 10)

-- The frame whose pump handed an event over: every event of one batch has
-- the same.
local frame = 0
local scroll, lastMove, notchMove
local pointerSeen = false

Runtime:addEventListener("mouse", function(event)
	local record = {
		x = event.x, y = event.y, frame = frame,
		shift = event.isShiftDown, secondary = event.isSecondaryButtonDown,
	}
	if event.type == "scroll" then
		scroll = record
		print(string.format("scroll at %d,%d shift %s secondary %s", event.x, event.y,
			tostring(event.isShiftDown), tostring(event.isSecondaryButtonDown)))
	elseif event.type == "move" then
		lastMove = record
		if event.x == 120 and event.y == 330 then notchMove = record end
		if not pointerSeen then
			pointerSeen = true
			print("pointer seen")
		end
	end
end)

map:addEventListener("mapLocation", function(event)
	print(string.format("map tap at %.4f, %.4f", event.latitude, event.longitude))
	check(notchMove ~= nil and notchMove.frame == frame, "the notch and the click came in one frame")
	check.near(event.longitude, -1, 1e-3, "the wheel zooms about where the notch was")
	check.near(event.latitude, 0, 1e-3, "the wheel zooms about where the notch was: latitude")
	check.done({ exit = true })
end)

-- Step 1 is judged in the frame after its batch.
local function judgeScroll()
	if not scroll or scroll.checked then return end
	scroll.checked = true
	check.eq(scroll.x, 40, "the scroll is where the notch was: x")
	check.eq(scroll.y, 60, "the scroll is where the notch was: y")
	check.eq(scroll.shift, true, "shift held for the notch")
	check.eq(scroll.secondary, true, "the right button held for the notch")
	check(lastMove ~= nil and lastMove.frame == scroll.frame, "the notch and the move came in one frame")
	if lastMove then
		check(lastMove.x == 280 and lastMove.y == 150, "the move ends at 280,150")
		check.eq(lastMove.shift, false, "shift is up for the move")
		check.eq(lastMove.secondary, false, "the right button is up for the move")
	end
	if check.failed > 0 then check.done() end
	print("scroll checked")
end

local ready = false
Runtime:addEventListener("enterFrame", function(event)
	frame = event.frame
	judgeScroll()
	if not ready then
		ready = true
		print("late input ready")
	end
	local start = system.getTimer()
	local isHeld = false
	while system.getTimer() - start < 300 or (isHeld and not exists("sent")) do
		if not isHeld and exists("hold") then
			isHeld = true
			print("frame holds the input")
		end
	end
	if isHeld then
		os.remove(gate .. "/hold")
		os.remove(gate .. "/sent")
	end
end)
