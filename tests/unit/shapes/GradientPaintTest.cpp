/*
 * Checks a gradient paint without drawing anything: its pixels are read straight from the bitmap,
 * its angle from the texture transform, and its Lua properties through a proxy in a separate Lua
 * state. The fixture owns the allocator and the texture factory from which New builds each paint.
 */
#include "Kav_GradientPaint.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_TextureFactory.h"
#include "Kav_Transform.h"

#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kav;

namespace
{

// Red is the lowest byte and alpha the highest, so 0xff0000ff is opaque red; Pack uses the same
// layout.
const uint32_t kRed = 0xff0000ff;
const uint32_t kBlue = 0xffff0000;

uint32_t
Pack(int r, int g, int b, int a)
{
	// Channels are not masked, so each must be within 0..255 or it would spill into its
	// neighbours.
	return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16) | ((uint32_t)a << 24);
}

class GradientPaintTest : public ::testing::Test
{
	protected:
		GradientPaintTest() :
			fAllocator(Kav_AllocatorCreate()),
			fFactory(new TextureFactory(fAllocator))
		{
		}

		~GradientPaintTest()
		{
			// The factory was built with the allocator, so it has to go before the allocator is
			// destroyed.
			fFactory.reset();
			Kav_AllocatorDestroy(fAllocator);
		}

		std::unique_ptr<GradientPaint> New(uint32_t color1, uint32_t color2, int direction = GradientPaint::kDown, float angle = 0.0f)
		{
			return std::unique_ptr<GradientPaint>(GradientPaint::NewGradientPaint(*fFactory, color1, color2, direction, angle));
		}

		static const uint32_t* Pixels(const GradientPaint& paint)
		{
			// Returns a pointer into the paint's own bitmap, not a copy, so the paint must outlive
			// its use.
			return static_cast<const uint32_t*>(paint.GetBitmap()->GetBits(nullptr));
		}

		Kav_Allocator* fAllocator;
		std::unique_ptr<TextureFactory> fFactory;
};

TEST_F(GradientPaintTest, PixelsBlendPremultipliedEnds)
{
	std::unique_ptr<GradientPaint> paint = New(kRed, kBlue);
	ASSERT_TRUE(paint);
	EXPECT_EQ(Paint::kGradient, paint->GetType());
	// A gradient also answers as a bitmap paint, and with the same object.
	EXPECT_EQ(paint.get(), paint->AsPaint(Paint::kBitmap));
	EXPECT_EQ(1u, paint->GetBitmap()->Width());
	EXPECT_EQ(32u, paint->GetBitmap()->Height());
	const uint32_t* pixels = Pixels(*paint);
	// The column is stored from colour 2 at index 0 to colour 1 at index 31. At 16, red is 255 *
	// 16 / 31 = 131.6 and blue 255 * 15 / 31 = 123.4, and both are expected with the fraction cut
	// off.
	EXPECT_EQ(kRed, pixels[31]);
	EXPECT_EQ(kBlue, pixels[0]);
	EXPECT_EQ(Pack(131, 0, 123, 255), pixels[16]);
	EXPECT_EQ(kRed, paint->GetColor1());
	EXPECT_EQ(kBlue, paint->GetColor2());

	std::unique_ptr<GradientPaint> translucent = New(Pack(255, 0, 0, 128), kBlue);
	EXPECT_EQ(Pack(128, 0, 0, 128), Pixels(*translucent)[31]) << "red premultiplied by alpha 128";
}

TEST_F(GradientPaintTest, DirectionsAndAngles)
{
	struct Case
	{
			const char* name;
			int direction;
			PlatformBitmap::Orientation orientation;
	};
	// Direction names match by exact case, so "Down" is unknown and falls back to down, as null
	// does. The direction shows up as the bitmap's orientation, with kUnknown for "right".
	const Case cases[] = {
		{ "up", GradientPaint::kUp, PlatformBitmap::kUp },
		{ "right", GradientPaint::kRight, PlatformBitmap::kUnknown },
		{ "down", GradientPaint::kDown, PlatformBitmap::kDown },
		{ "left", GradientPaint::kLeft, PlatformBitmap::kLeft },
		{ "Down", GradientPaint::kDown, PlatformBitmap::kDown },
		{ nullptr, GradientPaint::kDown, PlatformBitmap::kDown },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name ? c.name : "null");
		EXPECT_EQ(c.direction, GradientPaint::GetDirection(c.name));
		std::unique_ptr<GradientPaint> paint = New(kRed, kBlue, GradientPaint::GetDirection(c.name));
		EXPECT_EQ(c.orientation, paint->GetBitmap()->GetOrientation());
	}
	EXPECT_EQ(PlatformBitmap::kDown, New(kRed, kBlue, 7)->GetBitmap()->GetOrientation()) << "an index above 3";

	Transform transform;
	New(kRed, kBlue, GradientPaint::kDown, 0.0f)->GetTextureTransform(transform);
	EXPECT_EQ(0.0f, transform.GetRotation());
	New(kRed, kBlue, GradientPaint::kDown, 45.0f)->GetTextureTransform(transform);
	// The angle arrives in the texture transform as given, in the same unit.
	EXPECT_EQ(45.0f, transform.GetRotation());
}

// Writing an end channel changes only that end pixel; values wrap to a byte.
TEST_F(GradientPaintTest, AdapterWritesEndPixels)
{
	std::unique_ptr<GradientPaint> paint = New(kRed, kBlue);
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	LuaUserdataProxy::Initialize(L);
	paint->PushProxy(L);
	lua_setglobal(L, "g");
	// Taken before the writes, to show later that the neighbour of the end pixel did not change.
	uint32_t before = Pixels(*paint)[30];
	// 1.5 * 255 is 382.5, cut to 382, and 382 - 256 leaves 126. Reading r1 back gives 126 / 255,
	// the stored byte and not the 1.5 written.
	ASSERT_EQ(0, luaL_dostring(L, "assert(g.r1 == 1 and g.b2 == 1 and g.a1 == 1 and g.r2 == 0, 'ends')\n"
								  "assert(g.blendMode == 'normal' and g.rotation == 0, 'parent keys')\n"
								  "g.r1 = 1.5\n"
								  "g.g2 = -0.5\n"
								  "assert(math.abs(g.r1 - 126 / 255) < 1e-6, 'r1 ' .. g.r1)\n"
								  "g.rotation = 30\n"))
		<< lua_tostring(L, -1);
	EXPECT_EQ(Pack(126, 0, 0, 255), Pixels(*paint)[31]);
	EXPECT_EQ(Pack(0, 129, 255, 255), Pixels(*paint)[0]) << "-127 wraps to 129";
	EXPECT_EQ(before, Pixels(*paint)[30]) << "the pixels between keep their blend";
	Transform transform;
	paint->GetTextureTransform(transform);
	EXPECT_EQ(30.0f, transform.GetRotation());
	// The global g still holds the proxy here, so the state is closed with a proxy whose paint is
	// already gone.
	paint.reset();
	lua_close(L);
}

} // namespace
