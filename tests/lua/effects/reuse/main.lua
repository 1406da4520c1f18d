-- Graph effects keep a node's last offscreen pass while its inputs and
-- parameters hold, and draw it again when any of them changes: a node
-- parameter, a uniform, the paint, or an input drawn out of sight (a
-- canvas).
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end
local function near(a, b, tolerance) return a ~= nil and b ~= nil and math.abs(a - b) <= (tolerance or 0.02) end
local function sample(x, y)
	local got
	display.colorSample(x, y, function(event) got = event end)
	return got
end
local function isColor(x, y, r, g, b, what)
	local e = sample(x, y)
	local ok = e and near(e.r, r) and near(e.g, g) and near(e.b, b)
	check(ok, what .. (e and string.format(" (got %.3f %.3f %.3f)", e.r, e.g, e.b) or " (no sample)"))
end

-- The first pass adds k red (a vertex parameter), or the uniform's red and
-- green; the second passes its input through.
graphics.defineEffect{ category = "filter", name = "add",
	uniformData = { { name = "g", default = { 0.25, 0, 0, 0 }, type = "vec4", index = 0 } },
	fragment = [[
uniform P_COLOR vec4 u_UserData0;
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	return texture2D( u_FillSampler0, texCoord ) + vec4( u_UserData0.x, u_UserData0.y, 0.0, 0.0 );
}
]] }
graphics.defineEffect{ category = "filter", name = "addRed",
	vertexData = { { name = "k", default = 0.25, index = 0 } },
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) + vec4( OrvaneVertexUserData.x, 0.0, 0.0, 0.0 ); }" }
graphics.defineEffect{ category = "filter", name = "copy",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ); }" }
graphics.defineEffect{ category = "filter", name = "twoPass",
	graph = { nodes = { a = { effect = "filter.custom.addRed", input1 = "paint1" }, b = { effect = "filter.custom.copy", input1 = "a" } }, output = "b" } }
graphics.defineEffect{ category = "filter", name = "uniformPass",
	graph = { nodes = { a = { effect = "filter.custom.add", input1 = "paint1" }, b = { effect = "filter.custom.copy", input1 = "a" } }, output = "b" } }

local function blue(x, y)
	local r = display.newRect(x, y, 40, 40)
	r.fill = { type = "gradient", color1 = { 0, 0, 0.5 }, color2 = { 0, 0, 0.5 } }
	return r
end

-- Vertex parameter of an inner node, changed and changed back, and the
-- object moved with nothing else changed.
local a = blue(40, 40)
a.fill.effect = "filter.custom.twoPass"
isColor(40, 40, 0.25, 0, 0.5, "first pass drawn")
isColor(40, 40, 0.25, 0, 0.5, "kept pass drawn again")
a.fill.effect.a.k = 0.75
isColor(40, 40, 0.75, 0, 0.5, "changed node parameter drawn")
a.fill.effect.a.k = 0.25
isColor(40, 40, 0.25, 0, 0.5, "parameter changed back drawn")
a.x = 100
isColor(100, 40, 0.25, 0, 0.5, "moved object draws its kept pass")

-- Uniform parameter of an inner node.
local u = blue(40, 120)
u.fill.effect = "filter.custom.uniformPass"
isColor(40, 120, 0.25, 0, 0.5, "uniform default drawn")
u.fill.effect.a.g = { 0.25, 0.5, 0, 0 }
isColor(40, 120, 0.25, 0.5, 0.5, "changed uniform drawn")

-- A new paint under the same effect.
local p = blue(40, 200)
p.fill.effect = "filter.custom.twoPass"
isColor(40, 200, 0.25, 0, 0.5, "paint drawn")
p.fill = { type = "gradient", color1 = { 0, 0.5, 0 }, color2 = { 0, 0.5, 0 } }
p.fill.effect = "filter.custom.twoPass"
isColor(40, 200, 0.25, 0.5, 0, "new paint drawn")

-- A canvas changes its pixels where the effect cannot see: never kept. Its
-- pixels are drawn in the frames, so it is sampled between them.
local canvas = graphics.newTexture{ type = "canvas", width = 40, height = 40 }
local fill = display.newRect(0, 0, 40, 40)
fill:setFillColor(0, 0, 0.5)
canvas:draw(fill)
canvas:invalidate()
local c = display.newImageRect(canvas.filename, canvas.baseDir, 40, 40)
c.x, c.y = 200, 40
c.fill.effect = "filter.custom.twoPass"
local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 3 then
		isColor(200, 40, 0.25, 0, 0.5, "canvas drawn through the graph")
		fill:setFillColor(0, 0.5, 0)
		canvas:invalidate("cache")
	elseif frames == 6 then
		isColor(200, 40, 0.25, 0.5, 0, "redrawn canvas drawn through the graph")
		print(passed .. " passed, " .. failed .. " failed")
		if failed > 0 then os.exit(1) end
	end
end)
