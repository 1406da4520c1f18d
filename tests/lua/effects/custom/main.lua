-- Custom effects: vertex and uniform parameters read back and drawn, the
-- definition messages, undefine and listEffects, graph effects with their
-- node views, composite paints, and kernels that fail to compile.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, tolerance) return a ~= nil and b ~= nil and math.abs(a - b) <= (tolerance or 0.02) end
local sample = check.sample
local function isColor(x, y, r, g, b, what)
	local e = sample(x, y)
	local ok = e and near(e.r, r) and near(e.g, g) and near(e.b, b)
	check(ok, what .. (e and string.format(" (got %.3f %.3f %.3f)", e.r, e.g, e.b) or " (no sample)"))
end

-- Vertex data: the kernel shows the parameter as red.
check(graphics.defineEffect{
	category = "filter", name = "red",
	vertexData = { { name = "k", default = 0.5, index = 0 } },
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return vec4( OrvaneVertexUserData.x, 0.0, 0.0, 1.0 ); }",
} == true, "defineEffect returns true")
local a = display.newRect(60, 60, 80, 80)
a.fill.effect = "filter.custom.red"
check(a.fill.effect ~= nil and a.fill.effect.k == 0.5, "vertex parameter reads its default")
isColor(60, 60, 0.5, 0, 0, "vertex parameter drawn")
a.fill.effect.k = 0.25
check(a.fill.effect.k == 0.25, "vertex parameter written")
isColor(60, 60, 0.25, 0, 0, "written vertex parameter drawn")
check(a.fill.effect.nothing == nil, "undeclared vertex parameter reads nil")

-- Uniform data: a vec4 colour.
check(graphics.defineEffect{
	category = "filter", name = "tint",
	uniformData = { { name = "c", default = { 0, 1, 0, 1 }, type = "vec4", index = 0 } },
	fragment = [[
uniform P_COLOR vec4 u_UserData0;
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return u_UserData0; }
]],
}, "uniform effect defined")
local b = display.newRect(180, 60, 80, 80)
b.fill.effect = "filter.custom.tint"
isColor(180, 60, 0, 1, 0, "uniform default drawn")
local e = b.fill.effect
e.c = { 1, 0 }
local c = e.c
check(type(c) == "table" and #c == 4 and c[1] == 1 and c[2] == 0 and c[3] == 0 and c[4] == 0, "short table padded with 0")
isColor(180, 60, 1, 0, 0, "changed uniform drawn")
e.c = 0.5
c = e.c
check(c[1] == 0.5 and c[2] == 0.5 and c[3] == 0.5 and c[4] == 0.5, "scalar spread over the vec4")
check(e.other == nil, "undeclared uniform parameter reads nil")

-- A new effect on the paint starts from the defaults again.
b.fill.effect = "filter.custom.tint"
check(b.fill.effect.c[2] == 1, "a new effect starts with the defaults")

-- Definition messages and redefinition.
check(graphics.defineEffect{ category = "filter", name = "red", fragment = "x" } == false, "redefining a used effect fails")
check(graphics.defineEffect{ category = "filter", name = "unused", fragment = "x" } == true, "first definition")
check(graphics.defineEffect{ category = "filter", name = "unused", fragment = "y" } == true, "redefining an unused effect")
check(graphics.defineEffect{ name = "nocat" } == false, "missing category")
check(graphics.defineEffect{ category = "filter" } == false, "missing name")
check(graphics.defineEffect{ category = "filter", name = 5 } == false, "name that is no string")
check(graphics.defineEffect{ category = "filter", name = "g", group = {} } == false, "group that is no string")
check(graphics.defineEffect{ category = "generator", name = "dot", group = "mine",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return vec4( 0.0, 0.0, 1.0, 1.0 ); }" }, "own group")
local g = display.newRect(60, 180, 40, 40)
g.fill.effect = "generator.mine.dot"
isColor(60, 180, 0, 0, 1, "effect of an own group")

-- Unknown names and names without a category set no effect.
g.fill.effect = "generator.mine.nothing"
check(g.fill.effect == nil, "unknown effect clears the effect")
g.fill.effect = "dot"
check(g.fill.effect == nil, "name without category")

-- listEffects: the reserved names, then what was made.
local list = graphics.listEffects("filter")
check(#list > 64 and list[1] == "bloom" and list[48] == "zoomBlur" and list[64] == "sunbeams", "64 reserved names first")
local found = false
for i = 65, #list do if list[i] == "custom.red" then found = true end end
check(found, "made effects follow")
local composites = graphics.listEffects("composite")
check(composites[1] == "bloom" and composites[64] == "sunbeams", "same names for composites")
check(#graphics.listEffects("nothing") == 0, "unknown category lists nothing")

-- undefineEffect.
check(graphics.undefineEffect("filter.blur") == false, "built-in refused")
check(graphics.undefineEffect(5) == false, "name that is no string")
check(graphics.undefineEffect("blur") == false, "bad category")
check(graphics.undefineEffect("filter.custom.none") == false, "not found")
check(graphics.undefineEffect("filter.custom.unused") == true, "undefined")

-- Graph effects: two passes, the first adds 0.25 red to the paint, the
-- second 0.5 green to the first's output.
graphics.defineEffect{ category = "filter", name = "addRed",
	vertexData = { { name = "k", default = 0.25, index = 0 } },
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) + vec4( OrvaneVertexUserData.x, 0.0, 0.0, 0.0 ); }" }
graphics.defineEffect{ category = "filter", name = "addGreen",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) + vec4( 0.0, 0.5, 0.0, 0.0 ); }" }
check(graphics.defineEffect{ category = "filter", name = "twoPass",
	graph = {
		nodes = {
			a = { effect = "filter.custom.addRed", input1 = "paint1" },
			b = { effect = "filter.custom.addGreen", input1 = "a" },
		},
		output = "b",
	},
}, "graph defined")
local img = display.newRect(180, 180, 60, 60)
img.fill = { type = "gradient", color1 = { 0, 0, 0.5 }, color2 = { 0, 0, 0.5 } }
img.fill.effect = "filter.custom.twoPass"
isColor(180, 180, 0.25, 0.5, 0.5, "both passes in the pixel")
local view = img.fill.effect
check(view ~= nil and view.a ~= nil and view.a.k == 0.25, "node parameter read through the graph view")
check(view.paint1 == nil, "paint input reads nil")
check(view.b ~= nil, "output node reads its own view")
check(view.none == nil, "unknown node reads nil")
view.a.k = 0.5
isColor(180, 180, 0.5, 0.5, 0.5, "node parameter change drawn")

-- Graphs that cannot be built give no effect.
local bad = {
	{ "cycle", { nodes = { x = { effect = "filter.custom.addRed", input1 = "y" }, y = { effect = "filter.custom.addRed", input1 = "x" } }, output = "x" } },
	{ "unknown input", { nodes = { x = { effect = "filter.custom.addRed", input1 = "nowhere" } }, output = "x" } },
	{ "unknown output", { nodes = { x = { effect = "filter.custom.addRed", input1 = "paint1" } }, output = "z" } },
	{ "self", { nodes = { x = { effect = "filter.custom.self", input1 = "paint1" } }, output = "x" } },
}
for i, case in ipairs(bad) do
	local name = case[1] == "self" and "self" or ("bad" .. i)
	graphics.defineEffect{ category = "filter", name = name, graph = case[2] }
	local r = display.newRect(280, 400, 20, 20)
	r.fill.effect = "filter.custom." .. name
	check(r.fill.effect == nil, "graph with " .. case[1] .. " gives no effect")
	r:removeSelf()
end

-- Composite paints: paint1 is fill texture 0, paint2 fill texture 1.
graphics.defineEffect{ category = "composite", name = "mix",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) * 0.5 + texture2D( u_FillSampler1, texCoord ) * 0.5; }" }
local comp = display.newRect(60, 300, 60, 60)
comp.fill = { type = "composite", paint1 = { type = "gradient", color1 = { 1, 0, 0 }, color2 = { 1, 0, 0 } }, paint2 = { type = "gradient", color1 = { 0, 0, 1 }, color2 = { 0, 0, 1 } } }
comp.fill.effect = "composite.custom.mix"
isColor(60, 300, 0.5, 0, 0.5, "composite paint blends both paints")
local comp2 = display.newRect(180, 300, 20, 20)
comp2.fill = { type = "composite", paint1 = { type = "gradient", color1 = { 1, 0, 0 }, color2 = { 1, 0, 0 } } }
check(comp2.fill == nil, "composite without paint2 gives no paint")

-- A kernel that fails to compile draws like no effect.
graphics.defineEffect{ category = "filter", name = "broken",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return undefinedThing; }" }
local broken = display.newRect(180, 400, 40, 40)
broken:setFillColor(0, 1, 1)
broken.fill = { type = "gradient", color1 = { 0, 1, 1 }, color2 = { 0, 1, 1 } }
broken.fill.effect = "filter.custom.broken"
isColor(180, 400, 0, 1, 1, "failed kernel falls back to the default shader")

-- Time transforms, seen through the capture path, which draws at a total
-- time of 0.1 s: sine with amplitude 0.5 and period 0.4 peaks, modulo 0.04
-- leaves 0.02, pingpong 0.06 comes back to 0.02; a bad range warns and
-- uses 1; a transform without isTimeDependent is ignored.
local clocks = {
	{ "sine", { func = "sine", amplitude = 0.5, period = 0.4 }, true, 0.5 },
	{ "modulo", { func = "modulo", range = 0.04 }, true, 0.02 },
	{ "pingpong", { func = "pingpong", range = 0.06 }, true, 0.02 },
	{ "badRange", { func = "modulo", range = -2 }, true, 0.1 },
	{ "unknown", { func = "bounce" }, true, 0.1 },
	{ "ignored", { func = "modulo", range = 0.04 }, false, 0.1 },
}
for i, case in ipairs(clocks) do
	graphics.defineEffect{ category = "generator", name = "clock" .. case[1], isTimeDependent = case[3],
		timeTransform = case[2],
		fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return vec4( OrvaneTotalTime, 0.0, 0.0, 1.0 ); }" }
	local r = display.newRect(290, 20 + 30 * i, 20, 20)
	r.fill.effect = "generator.custom.clock" .. case[1]
	isColor(290, 20 + 30 * i, case[4], 0, 0, "time transform " .. case[1])
end

check.done()
