-- Graph effects share offscreen targets of the same size through a pool:
-- objects under one graph, some keeping last frame's pass and some drawing
-- a new one, and objects whose graph runs on time (a target lent for the
-- frame only), each show their own input, frame after frame; an object
-- created after another went takes its target and draws its own pass.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end
local function near(a, b) return a ~= nil and b ~= nil and math.abs(a - b) <= 0.02 end
local function isColor(x, y, r, g, b, what)
	local e
	display.colorSample(x, y, function(event) e = event end)
	local ok = e and near(e.r, r) and near(e.g, g) and near(e.b, b)
	check(ok, what .. (e and string.format(" (got %.3f %.3f %.3f)", e.r, e.g, e.b) or " (no sample)"))
end

-- The first pass adds k red; the live one names the frame's time, so its
-- result is never kept, yet adds a constant. The second pass copies.
graphics.defineEffect{ category = "filter", name = "addRed",
	vertexData = { { name = "k", default = 0.25, index = 0 } },
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) + vec4( OrvaneVertexUserData.x, 0.0, 0.0, 0.0 ); }" }
graphics.defineEffect{ category = "filter", name = "addRedLive",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) + vec4( 0.25 + 0.0 * OrvaneTotalTime, 0.0, 0.0, 0.0 ); }" }
graphics.defineEffect{ category = "filter", name = "copy",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ); }" }
graphics.defineEffect{ category = "filter", name = "twoPass",
	graph = { nodes = { a = { effect = "filter.custom.addRed", input1 = "paint1" }, b = { effect = "filter.custom.copy", input1 = "a" } }, output = "b" } }
graphics.defineEffect{ category = "filter", name = "twoPassLive",
	graph = { nodes = { a = { effect = "filter.custom.addRedLive", input1 = "paint1" }, b = { effect = "filter.custom.copy", input1 = "a" } }, output = "b" } }

-- Same-sized gradient paints: the same texture size, so the same pool slot.
local function square(x, y, r, g, b, effect)
	local o = display.newRect(x, y, 40, 40)
	o.fill = { type = "gradient", color1 = { r, g, b }, color2 = { r, g, b } }
	o.fill.effect = effect
	return o
end

local kept = square(40, 40, 0, 0, 0.5, "filter.custom.twoPass")
local redrawn = square(100, 40, 0, 0.5, 0, "filter.custom.twoPass")
local live = {
	square(40, 120, 0, 0, 0.5, "filter.custom.twoPassLive"),
	square(100, 120, 0, 0.5, 0, "filter.custom.twoPassLive"),
	square(160, 120, 0, 0.5, 0.5, "filter.custom.twoPassLive"),
}
local liveColors = { { 0.25, 0, 0.5 }, { 0.25, 0.5, 0 }, { 0.25, 0.5, 0.5 } }

local function checkAll(what)
	isColor(40, 40, 0.25, 0, 0.5, what .. ": kept object")
	isColor(100, 40, redrawn.fill.effect.a.k, 0.5, 0, what .. ": redrawn object")
	for i, o in ipairs(live) do
		if o.isVisible then
			local c = liveColors[i]
			isColor(o.x, o.y, c[1], c[2], c[3], what .. ": live object " .. i)
		end
	end
end

checkAll("first frame")
checkAll("second frame")
-- One object of the graph draws a new pass, the other keeps its last.
redrawn.fill.effect.a.k = 0.75
checkAll("one parameter changed")
redrawn.fill.effect.a.k = 0.5
checkAll("changed again")
-- A live object skips a frame, so the others borrow in another order.
live[1].isVisible = false
checkAll("a live object hidden")
live[1].isVisible = true
checkAll("shown again")

-- The kept object goes and a new one of another colour takes its place.
kept:removeSelf()
kept = square(40, 40, 0.5, 0, 0, "filter.custom.twoPass")
isColor(40, 40, 0.75, 0, 0, "new object in a recycled target")
isColor(40, 40, 0.75, 0, 0, "new object kept")

-- The same checks over frames the runtime draws on its own.
local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 3 then
		isColor(40, 40, 0.75, 0, 0, "frame 3: new object")
		isColor(100, 40, 0.5, 0.5, 0, "frame 3: redrawn object")
		for i, o in ipairs(live) do
			local c = liveColors[i]
			isColor(o.x, o.y, c[1], c[2], c[3], "frame 3: live object " .. i)
		end
	elseif frames == 6 then
		print(passed .. " passed, " .. failed .. " failed")
		if failed > 0 then os.exit(1) end
	end
end)
