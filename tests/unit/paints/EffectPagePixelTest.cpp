#include "ScreenshotSupport.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

// Kept effect results drawn from the shared pages, against the same graphs
// whose output kernels the engine cannot vouch for, so that each result
// keeps a target of its own: two runs of one game, read back as screenshots.
namespace
{

// 200 gradient rects at whole pixels (whole content units at content scale
// 2) through graph effects, with alpha, stretched, with a shrunk fill (whose
// coordinates leave the result: a target of its own either way), larger
// blurs, blurs changed in frame 2 and objects made anew in frame 3. Rows 0
// to 7 blur (filter.blurGaussian, or the same two kernels as custom
// effects); rows 8 and 9 blur across and copy (an output kernel that reads
// only at its coordinate, or the same copy reading the texel size too).
const char* const kScene = R"LUA(
local own = os.getenv("EFFECT_RESULTS") == "own"
local s = display.contentWidth / 480
display.setDefault("background", 0, 0, 0)
-- filter.blurVertical's kernel, read from its module file (games load no
-- Lua source at run time: the fragment is taken out as text).
local file = assert(io.open(os.getenv("BLUR_VERTICAL_KERNEL")))
local down = assert(file:read("*a"):match("fragment = %[%[(.-)%]%]"))
file:close()
graphics.defineEffect{ category = "filter", name = "down",
	vertexData = { { name = "blurSize", default = 4, index = 0 }, { name = "sigma", default = 128, index = 1 } },
	fragment = down }
graphics.defineEffect{ category = "filter", name = "gauss", graph = { nodes = {
	horizontal = { effect = "filter.blurHorizontal", input1 = "paint1" },
	vertical = { effect = "filter.custom.down", input1 = "horizontal" } }, output = "vertical" } }
graphics.defineEffect{ category = "filter", name = "copy",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord ) * v_ColorScale; }" }
graphics.defineEffect{ category = "filter", name = "copyOwn",
	fragment = "P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord ) { return texture2D( u_FillSampler0, texCoord + 0.0 * u_TexelSize.xy ) * v_ColorScale; }" }
for _, name in ipairs{ "copy", "copyOwn" } do
	graphics.defineEffect{ category = "filter", name = "across" .. name, graph = { nodes = {
		horizontal = { effect = "filter.blurHorizontal", input1 = "paint1" },
		vertical = { effect = "filter.custom." .. name, input1 = "horizontal" } }, output = "vertical" } }
end
local blur = own and "filter.custom.gauss" or "filter.blurGaussian"
local across = own and "filter.custom.acrosscopyOwn" or "filter.custom.acrosscopy"

local objects = {}
local function make(i)
	local o = display.newRect((14 + (i - 1) % 20 * 23) * s, (14 + math.floor((i - 1) / 20) * 29) * s, (16 + i % 4 * 4) * s, (20 + i % 3 * 4) * s)
	o.fill = { type = "gradient", color1 = { (i * 37 % 255) / 255, 0.2, 0.9 }, color2 = { 0.1, (i * 91 % 255) / 255, 0.3, 0.8 },
		direction = i % 2 == 0 and "down" or "right" }
	o.fill.effect = i > 160 and across or blur
	local e = o.fill.effect
	if i % 9 == 0 then o.alpha = 0.6 end
	if i % 11 == 0 then o.xScale = 2 end
	if i % 7 == 0 then o.fill.scaleX = 0.5 end
	if i % 19 == 0 then e.horizontal.blurSize = 12 end
	if i <= 160 and i % 13 == 0 then e.vertical.blurSize = 9 end
	if i <= 160 and i % 17 == 0 then e.vertical.blurSize = 40 end
	return o
end
for i = 1, 200 do objects[i] = make(i) end

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		for i = 3, 160, 23 do objects[i].fill.effect.vertical.blurSize = 14 end
	elseif frame == 3 then
		for i = 4, 200, 31 do
			objects[i]:removeSelf()
			objects[i] = make(i)
		end
	end
end)
)LUA";

class EffectPagePixelTest : public GameScreenshotTest
{
};

// With the driver's exact sampling (its default fixed-point sampler rounds
// apart by the texture's size and by where the result sits in its page): an
// output kernel reading at its coordinate gives the same bytes from the
// pages; one summing many texels around it (the blurs) reads each at a
// coordinate whose float rounds by the page's size, and a few of its
// pixels come out a level or three apart.
TEST_F(EffectPagePixelTest, KeptResultsDrawFromThePagesAsFromTargetsOfTheirOwn)
{
	Write("main.lua", kScene);
	for (const char* config : {
			 "",
			 "application = { content = { width = 160, height = 240, scale = 'letterbox' } }\n" })
	{
		Write("config.lua", config);
		const std::string environment = "LP_PERF=no_linear BLUR_VERTICAL_KERNEL=" ORVANE_SOURCE_DIR "/modules/kernels/kernel_filter_blurVertical_gl.lua";
		Screenshot pages, own;
		ASSERT_NO_FATAL_FAILURE(Run("480x320", pages, 5, "", environment));
		ASSERT_NO_FATAL_FAILURE(Run("480x320", own, 5, "", environment + " EFFECT_RESULTS=own"));
		// Rows 0 to 7 end above y = 232, rows 8 and 9 begin below.
		int lit = 0, blurDiffering = 0, copyDiffering = 0, most = 0;
		for (int y = 0; y < own.fHeight; ++y)
		{
			for (int x = 0; x < own.fWidth; ++x)
			{
				Pixel p = pages.At(x, y), q = own.At(x, y);
				int difference = std::max(abs(p.r - q.r), std::max(abs(p.g - q.g), abs(p.b - q.b)));
				lit += (q.r | q.g | q.b) != 0;
				(y < 232 ? blurDiffering : copyDiffering) += difference != 0;
				most = std::max(most, difference);
			}
		}
		EXPECT_GT(lit, 60000) << config;
		EXPECT_EQ(0, copyDiffering) << config;
		EXPECT_LT(blurDiffering, lit / 100) << config;
		EXPECT_LE(most, 3) << config;
	}
}

// Every built-in effect with a vertex kernel, and custom vertex kernels on
// the texture coordinates, as the output node of a graph over an inverted
// picture (a custom one also over a canvas), with the parameters that
// count in texels scaled with the picture. PICTURE_SIZE is the picture's
// size in pixels; the objects are 64 x 64 in cells of 80.
const char* const kVertexKernelScene = R"LUA(
local n = tonumber(os.getenv("PICTURE_SIZE"))
display.setDefault("background", 0, 0, 0)
graphics.defineEffect{ category = "filter", name = "zoomOut", vertex = [[
P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	v_TexCoord = ( a_TexCoord.xy - 0.5 ) * 2.0 + 0.5;
	return position;
}
]] }
graphics.defineEffect{ category = "filter", name = "lean", vertex = [[
P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	position.x += ( OrvaneTexCoord.y - 0.5 ) * 16.0;
	return position;
}
]] }
local cases = {
	{ "composite.normalMapWith1DirLight", { dirLightDirection = { 1, 0.5, 0.5 }, ambientLightIntensity = 0.2 } },
	{ "composite.normalMapWith1PointLight", { pointLightPos = { 0.5, 0.5, 0.3 }, ambientLightIntensity = 0.2 } },
	{ "filter.crosshatch", { grain = 8 } },
	{ "filter.iris", { aperture = 0.5, smoothness = 0.2 } },
	{ "filter.linearWipe", { progress = 0.5, smoothness = 0.2 } },
	{ "filter.opTile", { numPixels = n / 8, angle = 30 } },
	{ "filter.pixelate", { numPixels = n / 4 } },
	{ "filter.polkaDots", { numPixels = n / 4 } },
	{ "filter.radialWipe", { progress = 0.5, smoothness = 0.2 } },
	{ "filter.scatter", { intensity = 0.2 } },
	{ "filter.straighten", { angle = 20 } },
	{ "filter.wobble", { amplitude = 10 } },
	-- Edges between neighbouring texels, which a smooth picture has at no
	-- size: threshold 0 draws the whole square.
	{ "filter.woodCut", { intensity = 0 } },
	{ "generator.linearGradient" },
	{ "generator.marchingAnts" },
	{ "generator.perlinNoise" },
	{ "generator.radialGradient" },
	{ "generator.stripes", { periods = { 4, 4, 8, 8 } } },
	{ "filter.custom.zoomOut" },
	{ "filter.custom.lean" },
	{ "filter.custom.zoomOut", canvas = true },
}
local canvas = graphics.newTexture{ type = "canvas", width = n, height = n }
canvas:draw(display.newImageRect("picture.png", n, n))
canvas:invalidate()
for i, case in ipairs(cases) do
	local out = { effect = case[1], input1 = "inverted" }
	if case[1]:match("^composite") then out.input2 = "paint1" end
	graphics.defineEffect{ category = "filter", name = "graph" .. i, graph = { nodes = {
		inverted = { effect = "filter.invert", input1 = "paint1" }, out = out }, output = "out" } }
	local o = case.canvas and display.newImageRect(canvas.filename, canvas.baseDir, 64, 64) or display.newImageRect("picture.png", 64, 64)
	o.x, o.y = 40 + (i - 1) % 7 * 80, 40 + math.floor((i - 1) / 7) * 80
	o.fill.effect = "filter.custom.graph" .. i
	for key, value in pairs(case[2] or {}) do
		o.fill.effect.out[key] = value
	end
end
)LUA";

// An n x n picture whose red and green run linearly across and down, as
// the texel centres sample them: linear filtering gives the same colour at
// the same point of any size.
std::vector<uint8_t>
Picture(int n)
{
	std::vector<uint8_t> pixels((size_t)n * n * 4);
	for (int y = 0; y < n; ++y)
	{
		for (int x = 0; x < n; ++x)
		{
			uint8_t* p = &pixels[((size_t)y * n + x) * 4];
			p[0] = (uint8_t)lround((x + 0.5) / n * 255.0);
			p[1] = (uint8_t)lround((y + 0.5) / n * 255.0);
			p[2] = 64;
			p[3] = 255;
		}
	}
	return pixels;
}

// One channel summed over the size x size block from (left, top).
int
BlockSum(const Screenshot& shot, int left, int top, int size, int channel)
{
	int sum = 0;
	for (int y = top; y < top + size; ++y)
	{
		for (int x = left; x < left + size; ++x)
		{
			sum += shot.Data(x, y)[channel];
		}
	}
	return sum;
}

// A graph's result kept in a slot of a shared page (pictures up to half a
// page) is drawn by its output node with the coordinates of the page; a
// vertex kernel working on the texture coordinates must not see those. The
// cells are compared by the means of their 8 x 8 blocks: the pictures
// differ at most by the edge texels a small picture repeats further.
TEST_F(EffectPagePixelTest, OutputNodesWithVertexKernelsDrawTheSamePictureAtEverySize)
{
	Write("main.lua", kVertexKernelScene);
	const char* const names[] = { "normalMapWith1DirLight", "normalMapWith1PointLight", "crosshatch", "iris",
		"linearWipe", "opTile", "pixelate", "polkaDots", "radialWipe", "scatter", "straighten", "wobble", "woodCut",
		"linearGradient", "marchingAnts", "perlinNoise", "radialGradient", "stripes", "custom zoomOut",
		"custom lean", "custom zoomOut on a canvas" };
	const int sizes[] = { 600, 16, 32 };
	Screenshot shots[3];
	for (int i = 0; i < 3; ++i)
	{
		ASSERT_NO_FATAL_FAILURE(WritePNG("picture.png", Picture(sizes[i]), sizes[i], sizes[i]));
		ASSERT_NO_FATAL_FAILURE(Run("560x320", shots[i], 4, "", "PICTURE_SIZE=" + std::to_string(sizes[i])));
	}
	const int kCell = 80, kBlock = 8;
	for (int cell = 0; cell < 21; ++cell)
	{
		for (int i = 1; i < 3; ++i)
		{
			int most = 0;
			for (int y = cell / 7 * kCell; y < (cell / 7 + 1) * kCell; y += kBlock)
			{
				for (int x = cell % 7 * kCell; x < (cell % 7 + 1) * kCell; x += kBlock)
				{
					for (int channel = 0; channel < 3; ++channel)
					{
						int difference = BlockSum(shots[0], x, y, kBlock, channel) - BlockSum(shots[i], x, y, kBlock, channel);
						most = std::max(most, abs(difference) / (kBlock * kBlock));
					}
				}
			}
			EXPECT_LE(most, 12) << names[cell] << " from a " << sizes[i] << " px picture against 600 px";
		}
	}
}

} // namespace
