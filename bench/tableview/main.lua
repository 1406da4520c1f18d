-- Table view benchmark: a list of 10,000 rows (a text each) flicked for 5 s
-- of virtual time, or the same frames with an empty scene.
--
--   ORVANE_BENCH_MODE=table|empty|idle|texts orvane --frames 160 --touch ... bench/tableview
--
-- "empty" is a scene of one screen-sized white rectangle nudged every frame,
-- so that every frame is drawn as with the list; "idle" has nothing at all,
-- and the host then skips drawing the unchanged frames. "texts" makes 200
-- new row texts each frame in place of the last frame's, for profiling what
-- a text costs from its making to its upload.
-- The touches (bench/run-tableview.sh passes them) flick the list up three
-- times and down once. Prints the median wall ms per frame after a warm-up of
-- 10 frames; the rows are inserted before the first frame and not counted.

local socket = require("socket")

local MODE = os.getenv("ORVANE_BENCH_MODE") or "table"
local ROWS = tonumber(os.getenv("ORVANE_BENCH_ROWS")) or 10000
local WARMUP = 10

if MODE == "table" then
	local widget = require("widget")
	local list = widget.newTableView{ left = 0, top = 0, width = display.contentWidth, height = display.contentHeight,
		onRowRender = function(event)
			local row = event.row
			local text = display.newText(row, "Row " .. row.index, 12, row.contentHeight * 0.5, native.systemFont, 16)
			text.anchorX = 0
			text:setFillColor(0)
		end }
	for i = 1, ROWS do
		list:insertRow{ isCategory = i % 100 == 1 }
	end
end

if MODE == "empty" then
	local background = display.newRect(display.contentCenterX, display.contentCenterY, display.contentWidth, display.contentHeight)
	Runtime:addEventListener("enterFrame", function(event)
		background.x = display.contentCenterX + event.frame % 2
	end)
end

if MODE == "texts" then
	local group, made = nil, 0
	Runtime:addEventListener("enterFrame", function()
		if group then group:removeSelf() end
		group = display.newGroup()
		for i = 1, 200 do
			made = made + 1
			local text = display.newText(group, "Row " .. made, 12, 12 + (i % 40) * 12, native.systemFont, 16)
			text:setFillColor(0)
		end
	end)
end

local lastStart
local frameMs = {}
Runtime:addEventListener("enterFrame", function(event)
	local now = socket.gettime()
	if event.frame > WARMUP and lastStart then
		frameMs[#frameMs + 1] = (now - lastStart) * 1000
	end
	lastStart = now
end)

local function median(values)
	table.sort(values)
	return values[math.floor((#values + 1) / 2)]
end

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	if #frameMs == 0 then
		print("bench: too few frames to measure (need more than " .. WARMUP + 1 .. ")")
		return
	end
	print(string.format("bench tableview %s rows=%d frames=%d ms/frame=%.3f", MODE, ROWS, #frameMs, median(frameMs)))
end)
