-- bench/transitions as it is, plus the main thread's CPU time per measured
-- frame, which that scene does not print: a listener added before the scene's
-- own reads /proc/thread-self/stat from the frame after the warm-up to the last.
--
--   ORVANE_BENCH_SCENE=/abs/bench/transitions/main.lua orvane ... bench/peer/orvane/transitions

local WARMUP = 10

local function threadCPU()
	local file = io.open("/proc/thread-self/stat")
	if not file then return nil end
	local stat = file:read("*a")
	file:close()
	local fields = {}
	for field in stat:match("%) (.*)"):gmatch("%S+") do
		fields[#fields + 1] = field
	end
	return (tonumber(fields[12]) + tonumber(fields[13])) * 10
end

local startFrame, startCPU, lastFrame, lastCPU
Runtime:addEventListener("enterFrame", function(event)
	if event.frame <= WARMUP then return end
	if not startFrame then startFrame, startCPU = event.frame, threadCPU() end
	lastFrame, lastCPU = event.frame, threadCPU()
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" or not startFrame or lastFrame <= startFrame then return end
	print(string.format("bench transitions-cpu cpu-ms/frame=%.3f", (lastCPU - startCPU) / (lastFrame - startFrame)))
end)

-- A path template without '?' names the one file.
package.path = os.getenv("ORVANE_BENCH_SCENE") .. ";" .. package.path
require("transitions-scene")
