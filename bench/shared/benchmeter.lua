-- What the benchmark scenes share, the engine's (bench/<scene>) and LÖVE's
-- (bench/peer/love/<scene>) alike, so that both sides place their objects
-- and measure their frames the same way. Plain Lua 5.1: no engine API.
--
-- An engine scene loads it from beside its folder:
--   package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local M = {}

-- Park and Miller's minimal standard generator: the same numbers from the
-- same seed in every scene and on both sides.
function M.random(seed)
	return function()
		seed = (seed * 16807) % 2147483647
		return seed / 2147483647
	end
end

-- The fields of the calling thread's /proc stat line after its name
-- (state first), nil off Linux.
local function threadStat()
	local file = io.open("/proc/thread-self/stat")
	if not file then return nil end
	local stat = file:read("*a")
	file:close()
	local fields = {}
	for field in stat:match("%) (.*)"):gmatch("%S+") do
		fields[#fields + 1] = field
	end
	return fields
end

-- User plus system time of the calling thread in ms, nil off Linux.
function M.threadCPU()
	local fields = threadStat()
	return fields and (tonumber(fields[12]) + tonumber(fields[13])) * 10
end

-- The calling thread's minor page faults so far, -1 off Linux.
function M.threadFaults()
	local fields = threadStat()
	return fields and tonumber(fields[8]) or -1
end

-- The calling thread's time on a CPU in ms, to the nanosecond (the
-- scheduler's count, /proc/thread-self/schedstat), nil off Linux.
function M.threadCPUms()
	local file = io.open("/proc/thread-self/schedstat")
	if not file then return nil end
	local ns = file:read("*n")
	file:close()
	return ns and ns / 1e6
end

-- The process's peak resident memory in KB, -1 off Linux.
function M.peakKB()
	local file = io.open("/proc/self/status")
	if not file then return -1 end
	local status = file:read("*a")
	file:close()
	return tonumber(status:match("VmHWM:%s*(%d+)")) or -1
end

-- A frame meter: wall time (a clock in seconds the scene passes in) and the
-- main thread's CPU time between the first measured frame and the last, so
-- each measured interval holds one whole frame and start-up is never in it.
local Meter = {}
Meter.__index = Meter

-- warmup: frames skipped by tick before measuring starts.
function M.newMeter(warmup)
	return setmetatable({ warmup = warmup or 0 }, Meter)
end

function Meter:start(now, frame)
	self.startTime, self.startFrame, self.startCPU = now, frame, M.threadCPU()
	self:mark(now, frame)
end

function Meter:mark(now, frame)
	self.lastTime, self.lastFrame, self.lastCPU = now, frame, M.threadCPU()
end

function Meter:isStarted()
	return self.startTime ~= nil
end

-- Once a frame, at its start: measures from the frame after the warm-up.
function Meter:tick(now, frame)
	if frame == self.warmup + 1 then
		self:start(now, frame)
	elseif self.startTime then
		self:mark(now, frame)
	end
end

-- Frames measured, wall ms a frame and CPU ms a frame (-1 off Linux); nil
-- before two frames were marked.
function Meter:result()
	if not self.startTime or self.lastFrame <= self.startFrame then return nil end
	local frames = self.lastFrame - self.startFrame
	local cpu = self.startCPU and (self.lastCPU - self.startCPU) / frames or -1
	return frames, (self.lastTime - self.startTime) * 1000 / frames, cpu
end

-- Prints "<label> frames=F ms/frame=M cpu-ms/frame=C<suffix>", the line the
-- benchmark scripts read, or why there is nothing to print.
function Meter:report(label, suffix)
	local frames, ms, cpu = self:result()
	if not frames then
		print("bench: too few frames to measure (need more than " .. self.warmup + 1 .. ")")
		return
	end
	print(string.format("%s frames=%d ms/frame=%.3f cpu-ms/frame=%.3f%s", label, frames, ms, cpu, suffix or ""))
end

-- N things SIZE units wide bouncing inside a W x H screen: their centres
-- (xs, ys) placed from the generator and their velocities (vxs, vys, up to
-- 3 units a frame each way), drawn in that order for each thing so that
-- every scene of moving images (and bench/reference) places them alike.
local Bouncers = {}
Bouncers.__index = Bouncers

function M.newBouncers(random, n, size, w, h)
	local half = size / 2
	local b = setmetatable({ n = n, half = half, right = w - half, bottom = h - half,
		xs = {}, ys = {}, vxs = {}, vys = {} }, Bouncers)
	for i = 1, n do
		b.xs[i] = half + random() * (w - size)
		b.ys[i] = half + random() * (h - size)
		b.vxs[i] = (random() - 0.5) * 6
		b.vys[i] = (random() - 0.5) * 6
	end
	return b
end

-- A frame's move: each centre reflects off the edges half the size in from
-- the screen's sides.
function Bouncers:step()
	local xs, ys, vxs, vys = self.xs, self.ys, self.vxs, self.vys
	local half, right, bottom = self.half, self.right, self.bottom
	for i = 1, self.n do
		local vx, vy = vxs[i], vys[i]
		local x, y = xs[i] + vx, ys[i] + vy
		if x < half then
			x, vxs[i] = half + half - x, -vx
		elseif x > right then
			x, vxs[i] = right * 2 - x, -vx
		end
		if y < half then
			y, vys[i] = half + half - y, -vy
		elseif y > bottom then
			y, vys[i] = bottom * 2 - y, -vy
		end
		xs[i], ys[i] = x, y
	end
end

return M
