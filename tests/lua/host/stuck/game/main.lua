-- A game that stops answering: at its third frame a listener loops for ever,
-- in the way the launch URL names (stuck:MODE). The test scripts ask the run
-- to end once it says "looping" (SIGTERM, SIGINT or the window's close) and
-- expect it to end on its own, its Lua code stopped with a traceback.
--   loop       enterFrame loops
--   coroutine  a coroutine resumed by enterFrame loops
--   nested     a coroutine resumed by a coroutine loops
--   pcall      the loop catches the error and loops again
--   exit       applicationExit loops (the frame itself ends)
-- Code no stop reaches, which the run ends by force (forced.sh):
--   handler    the message handler of an xpcall loops on "interrupted!"
--   finalizer  a finalizer loops
--   closing    a finalizer run as the app closes loops (a run of 5 frames)
--   hook       the game's own debug hook loops
--   native     a native call that takes an hour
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
	handler = function()
		xpcall(spin, function(message)
			print("handling: " .. tostring(message))
			spin()
		end)
	end,
	finalizer = function()
		local object = newproxy(true)
		getmetatable(object).__gc = spin
		object = nil
		collectgarbage("collect")
	end,
	closing = function() end,
	hook = function()
		debug.sethook(spin, "", 1)
	end,
	native = function()
		require("socket").sleep(3600)
	end,
}

-- Lives until the Lua state closes, after applicationExit.
if mode == "closing" then
	closing = newproxy(true)
	getmetatable(closing).__gc = function()
		print("looping: closing")
		spin()
	end
end

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	print("applicationExit heard")
	if mode == "exit" then spin() end
end)

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames ~= 3 or mode == "closing" then return end
	print("looping: " .. mode)
	loops[mode]()
end)
