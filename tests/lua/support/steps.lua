-- Steps of a scene that each wait for a listener's event: the listener
-- keeps the event as results[n] for the step n that was running, and the
-- next step starts a frame later, outside the call that delivered it.
--
--   local steps = require("steps").new()
--   local results, listener = steps.results, steps.listener
--   steps.run({
--       function() media.selectPhoto({ listener = listener }) end,
--       function() check(results[1].completed == false, "cancelled") end,
--   })
local steps = {}

function steps.new()
	local sequence = { results = {} }
	local list, step = nil, 1
	local function nextStep()
		step = step + 1
		if list[step] then list[step]() end
	end
	function sequence.listener(event)
		sequence.results[step] = event
		timer.performWithDelay(1, nextStep)
	end
	function sequence.run(functions)
		list = functions
		list[1]()
	end
	return sequence
end

return steps
