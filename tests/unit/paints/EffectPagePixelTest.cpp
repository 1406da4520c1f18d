#include "ScreenshotSupport.h"

#include <stdlib.h>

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

} // namespace
