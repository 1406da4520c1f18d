-- Particle benchmark: 20 emitters of 500 particles each (10,000 live once
-- they are full), at 480x320: a 32x32 image drawn 12 to 4 units wide,
-- fading from orange to transparent red over its 1 s life, thrown every way
-- at 40 to 80 units/s and falling at 40 units/s².
--
--   orvane --frames 100000 --size 480x320 bench/emitters
--
-- The emitters fill up over their first second; measuring starts with the
-- first frame after WARMUP_MS (game time: real in a window, virtual
-- headless) and lasts BENCH_FRAMES frames (200 by default), after which the
-- scene asks to exit. Frame time and the main thread's CPU time are measured
-- as in bench/images; bench/peer/love/emitters does the same work in LÖVE.

local socket = require("socket")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")

local EMITTERS, PER_EMITTER = 20, 500
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local WARMUP_MS = 1500
local W, H = display.contentWidth, display.contentHeight

local params = {
	textureFileName = "ball.png", maxParticles = PER_EMITTER, particleLifespan = 1,
	duration = -1, emitterType = 0, blendFuncSource = 770, blendFuncDestination = 771,
	speed = 60, speedVariance = 20, angle = 0, angleVariance = 180, gravityy = 40,
	startParticleSize = 12, finishParticleSize = 4,
	startColorRed = 1, startColorGreen = 0.8, startColorBlue = 0.3, startColorAlpha = 1,
	finishColorRed = 1, finishColorGreen = 0.2, finishColorBlue = 0, finishColorAlpha = 0,
}

-- Five columns of four, evenly over the screen.
for i = 0, EMITTERS - 1 do
	local emitter = display.newEmitter(params)
	emitter.x = (i % 5 + 0.5) * W / 5
	emitter.y = (math.floor(i / 5) + 0.5) * H / 4
end

local meter = bench.newMeter()
local frame = 0

Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if not meter:isStarted() then
		if system.getTimer() >= WARMUP_MS then meter:start(socket.gettime(), frame) end
		return
	end
	if frame - meter.startFrame ~= FRAMES then return end
	meter:mark(socket.gettime(), frame)
	meter:report(string.format("bench engine emitters N=%d %dx%d", EMITTERS * PER_EMITTER, W, H))
	native.requestExit()
end)
