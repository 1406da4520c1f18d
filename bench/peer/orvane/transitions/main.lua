-- bench/transitions as it is, plus the main thread's CPU time per measured
-- frame, which that scene does not print: a listener added before the scene's
-- own reads /proc/thread-self/stat from the frame after the warm-up to the last.
--
--   ORVANE_BENCH_SCENE=/abs/bench/transitions/main.lua orvane ... bench/peer/orvane/transitions

local WARMUP = 10

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../../shared/?.lua;" .. package.path
local meter = require("benchmeter").newMeter(WARMUP)
Runtime:addEventListener("enterFrame", function(event)
	meter:tick(system.getTimer() / 1000, event.frame)
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	local frames, _, cpu = meter:result()
	if frames then print(string.format("bench transitions-cpu cpu-ms/frame=%.3f", cpu)) end
end)

-- A path template without '?' names the one file.
package.path = os.getenv("ORVANE_BENCH_SCENE") .. ";" .. package.path
require("transitions-scene")
