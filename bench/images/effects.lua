-- The effect each image of bench/images draws through, by ORVANE_BENCH_CASE:
-- "single" (a single-pass custom filter with a vertex parameter), "graph" (a
-- two-pass custom graph), "effects" (the last 50 images through the graph,
-- the others through the single-pass filter), "blur" (filter.blurGaussian),
-- "multiply" (a composite of the image with itself through
-- composite.multiply), "graphlive" (the two-pass graph with a first pass
-- that runs on time, so no result can be reused), "blurapart" (the blur's
-- vertical kernel word for word as a custom effect after the built-in
-- horizontal pass: the engine cannot vouch for what a custom kernel reading
-- around its coordinate reads, so each kept result stays in a target of its
-- own, as every kept blur did before the shared pages). False without a
-- case.

local case = os.getenv("ORVANE_BENCH_CASE")
if not case or case == "" or case == "plain" then
	return false
end

graphics.defineEffect{
	category = "filter", name = "tint",
	vertexData = { { name = "amount", default = 0.5, index = 0 } },
	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	return vec4( mix( c.rgb, vec3( c.a, 0.0, 0.0 ), OrvaneVertexUserData.x ), c.a );
}
]],
}
graphics.defineEffect{
	category = "filter", name = "invert",
	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord );
	return vec4( c.a - c.rgb, c.a ) * v_ColorScale;
}
]],
}
graphics.defineEffect{
	category = "filter", name = "twoPass",
	graph = {
		nodes = {
			first = { effect = "filter.custom.tint", input1 = "paint1" },
			second = { effect = "filter.custom.invert", input1 = "first" },
		},
		output = "second",
	},
}

graphics.defineEffect{
	category = "filter", name = "tintClock",
	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	return vec4( mix( c.rgb, vec3( c.a, 0.0, 0.0 ), fract( OrvaneTotalTime ) ), c.a );
}
]],
}
graphics.defineEffect{
	category = "filter", name = "twoPassLive",
	graph = {
		nodes = {
			first = { effect = "filter.custom.tintClock", input1 = "paint1" },
			second = { effect = "filter.custom.invert", input1 = "first" },
		},
		output = "second",
	},
}

-- filter.blurVertical's kernel, read from its module file in this checkout
-- (games load no Lua source at run time: the fragment is taken out as text).
local here = system.pathForFile("main.lua", system.ResourceDirectory):match("^(.*)/[^/]*$")
local file = assert(io.open(here .. "/../../modules/kernels/kernel_filter_blurVertical_gl.lua"))
local down = assert(file:read("*a"):match("fragment = %[%[(.-)%]%]"))
file:close()
graphics.defineEffect{
	category = "filter", name = "down",
	vertexData = { { name = "blurSize", default = 4, index = 0 }, { name = "sigma", default = 128, index = 1 } },
	fragment = down,
}
graphics.defineEffect{
	category = "filter", name = "gaussApart",
	graph = {
		nodes = {
			horizontal = { effect = "filter.blurHorizontal", input1 = "paint1" },
			vertical = { effect = "filter.custom.down", input1 = "horizontal" },
		},
		output = "vertical",
	},
}

local GRAPHS = 50

-- (index, count) -> the effect name of that image
local choose = {
	single = function() return "filter.custom.tint" end,
	graph = function() return "filter.custom.twoPass" end,
	graphlive = function() return "filter.custom.twoPassLive" end,
	effects = function(i, n) return i > n - GRAPHS and "filter.custom.twoPass" or "filter.custom.tint" end,
}
local composite = { type = "composite",
	paint1 = { type = "image", filename = "ball.png" }, paint2 = { type = "image", filename = "ball.png" } }
choose.blur = function() return "filter.blurGaussian" end
choose.blurapart = function() return "filter.custom.gaussApart" end
choose.multiply = function(i, n, object)
	object.fill = composite
	return "composite.multiply"
end

local pick = choose[case]
if not pick then
	print("bench: unknown case " .. case)
	return false
end

return function(i, n, object)
	object.fill.effect = pick(i, n, object)
end
