-- A game that stops answering: at its third frame a listener loops for ever,
-- in the way the launch URL names (stuck:MODE). The test scripts ask the run
-- to end once it says "looping" (SIGTERM, SIGINT or the window's close) and
-- expect it to end on its own, its Lua code stopped with a traceback.
--   loop       enterFrame loops
--   coroutine  a coroutine resumed by enterFrame loops
--   nested     a coroutine resumed by a coroutine loops
--   pcall      the loop catches the error and loops again
--   exit       applicationExit loops (the frame itself ends)
local launchArgs = ...
local mode = launchArgs and launchArgs.url and launchArgs.url:match("^stuck:(%a+)$") or "loop"

local function spin()
	local n = 0
	while true do n = n + 1 end
end

local function inCoroutine(f)
	return function() assert(coroutine.resume(coroutine.create(f))) end
end

local loops = {
	loop = spin,
	coroutine = inCoroutine(spin),
	nested = inCoroutine(inCoroutine(spin)),
	pcall = function() while true do pcall(spin) end end,
	exit = function() end,
}

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	print("applicationExit heard")
	if mode == "exit" then spin() end
end)

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames ~= 3 then return end
	print("looping: " .. mode)
	loops[mode]()
end)
