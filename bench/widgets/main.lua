-- Widget benchmark: the CPU time of making a scene of widgets, headless.
-- Makes 200 on/off switches, 200 buttons with labels and 200 sliders of the
-- default theme at seeded places in 480x320 and prints the game thread's CPU
-- time for making them (build-ms, the widget modules' first loading
-- included) and for that plus the first frame that draws them (ms, what a
-- window stalls for), each split by kind.
--
--   orvane --frames 3 --size 480x320 bench/widgets
--
-- The CPU time is the thread's own, in nanoseconds from
-- /proc/thread-self/schedstat; build-faults counts the page faults the
-- thread took while making them (its minor faults from
-- /proc/thread-self/stat). ORVANE_BENCH_N sets how many of each (200).
-- bench/peer/love/widgets makes the same controls from LÖVE shapes and texts.

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")
local widget = require("widget")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 200
local W, H = display.contentWidth, display.contentHeight

local random = bench.random(2024)
local clock = bench.threadCPUms

local faults = bench.threadFaults

local startFaults = faults()
local start = clock()
local made = {}
local function kind(name, make)
	local before = clock()
	for i = 1, N do
		made[#made + 1] = make(i, 20 + random() * (W - 40), 20 + random() * (H - 40))
	end
	return string.format(" %s-ms=%.1f", name, clock() - before)
end

local split = kind("switches", function(i, x, y)
	return widget.newSwitch({ x = x, y = y, id = "switch" .. i, initialSwitchState = i % 2 == 0 })
end)
split = split .. kind("buttons", function(i, x, y)
	return widget.newButton({ x = x, y = y, id = "button" .. i, label = "Button " .. i, width = 120, height = 40 })
end)
split = split .. kind("sliders", function(i, x, y)
	return widget.newSlider({ x = x, y = y, id = "slider" .. i, width = 160, value = (i * 7) % 101 })
end)
local built = clock() - start
local builtFaults = faults() - startFaults

Runtime:addEventListener("enterFrame", function(event)
	-- The first frame has been drawn when the second begins.
	if event.frame ~= 2 then return end
	print(string.format("bench engine widgets N=%d %dx%d build-ms=%.1f ms=%.1f%s build-faults=%d",
		N, W, H, built, clock() - start, split, builtFaults))
end)
