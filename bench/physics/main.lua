-- Physics benchmark: N dynamic 12x12 boxes falling into a pile in a walled
-- box of 480x640, one 1/60 s step a frame.
--
--   ORVANE_BENCH_N=1000 orvane --frames 610 --size 480x640 bench/physics
--
-- With ORVANE_BENCH_HIDDEN=1 the boxes are invisible: nothing is drawn, so a
-- frame is the physics step with the moves of the display objects (and the
-- runtime's small per-frame work). Times are wall time (LuaSocket's clock)
-- between the enterFrame of the first measured frame and that of the last,
-- with the main thread's CPU time beside them. bench/reference/physics.cpp
-- steps the same scene in the engine's physics library directly.

local socket = require("socket")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")
local physics = require("physics")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 1000
local HIDDEN = os.getenv("ORVANE_BENCH_HIDDEN") == "1"
local WARMUP = 10
local W, H = 480, 640

physics.start()

local function wall(x, y, w, h)
	local r = display.newRect(x, y, w, h)
	physics.addBody(r, "static", { friction = 0.3, bounce = 0 })
end
wall(W / 2, H - 10, W, 20)
wall(5, H / 2, 10, H)
wall(W - 5, H / 2, 10, H)

-- The same grid and jitter as the reference.
for i = 0, N - 1 do
	local column, row = i % 30, math.floor(i / 30)
	local x = 30 + column * 14 + (row % 2) * 3
	local y = 20 + row * 16
	local box = display.newRect(x, y, 12, 12)
	box.isVisible = not HIDDEN
	physics.addBody(box, { density = 1, friction = 0.3, bounce = 0.2 })
end

local meter = bench.newMeter(WARMUP)

Runtime:addEventListener("enterFrame", function(event)
	meter:tick(socket.gettime(), event.frame)
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	meter:report(string.format("bench engine physics%s N=%d", HIDDEN and " hidden" or "", N))
end)
