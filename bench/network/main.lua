-- The network benchmark's game: 400 moving rectangles drawn every frame. With
-- ORVANE_BENCH_URL set it starts 200 GETs of that URL at once (into memory,
-- or into files with ORVANE_BENCH_MODE=download) and measures the frames
-- until all ended; without, as many frames as ORVANE_BENCH_FRAMES say.
-- Prints "frames=N ms/frame=X max-ms=Y".
local socket = require("socket")
local lfs = require("lfs")

local rects = {}
for i = 1, 400 do
	local r = display.newRect(math.random(0, 320), math.random(0, 480), 20, 20)
	r:setFillColor(math.random(), math.random(), math.random())
	rects[i] = r
end

local url = os.getenv("ORVANE_BENCH_URL")
local toFiles = os.getenv("ORVANE_BENCH_MODE") == "download"
local wantedFrames = tonumber(os.getenv("ORVANE_BENCH_FRAMES") or "") or 120
local pending = 0
local bytes = 0
local failures = 0

local frames, started, last, worst = 0, nil, nil, 0

local function report()
	local total = (socket.gettime() - started) * 1000
	print(string.format("frames=%d ms/frame=%.3f max-ms=%.3f bytes=%d failures=%d", frames, total / frames, worst, bytes, failures))
	os.exit(0)
end

Runtime:addEventListener("enterFrame", function()
	for i = 1, #rects do
		local r = rects[i]
		r.rotation = r.rotation + 1
		r.x = (r.x + 1) % 320
	end
	local now = socket.gettime()
	if not started then
		started, last = now, now
		if url then
			for i = 1, 200 do
				pending = pending + 1
				local function listener(event)
					if event.phase == "ended" then
						pending = pending - 1
						if type(event.response) == "string" then
							bytes = bytes + #event.response
						elseif type(event.response) == "table" then
							bytes = bytes + lfs.attributes(event.response.fullPath, "size")
						end
						if event.isError or event.status ~= 200 then
							failures = failures + 1
						end
					end
				end
				if toFiles then
					network.download(url .. "?" .. i, "GET", listener, "file" .. i, system.TemporaryDirectory)
				else
					network.request(url .. "?" .. i, "GET", listener)
				end
			end
		end
		return
	end
	frames = frames + 1
	worst = math.max(worst, (now - last) * 1000)
	last = now
	if (url and pending == 0) or (not url and frames >= wantedFrames) then
		report()
	end
end)
