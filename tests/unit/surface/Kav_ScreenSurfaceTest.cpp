/*
 * Draws on real GL surfaces and reads the pixels back to check the on-screen and offscreen
 * surfaces. The fixture gives each test a temporary directory and a platform set to 64 x 48, and
 * the platform then creates the surfaces. A test makes its screen before any GL call of its own,
 * paints with clears, and reads through the screen's ReadPixels or straight from the bound frame
 * buffer.
 */
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxScreenSurface.h"
#include "Kav_OffscreenSurface.h"

#include "Kav_File.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

using Kav::LinuxPlatform;
using Kav::LinuxScreenSurface;
using Kav::OffscreenSurface;
using Kav::PlatformSurface;

namespace
{

// Serves as the parent that an offscreen surface takes its size from, so sizes can be tried
// without a screen that large.
class FixedSurface : public PlatformSurface
{
	public:
		FixedSurface(int width, int height) :
			fWidth(width), fHeight(height) {}

		virtual void SetCurrent() override {}
		virtual void Flush() override {}
		virtual int Width() const override { return fWidth; }
		virtual int Height() const override { return fHeight; }

	private:
		int fWidth;
		int fHeight;
};

// glReadPixels writes its four RGBA bytes straight into this struct, so the order of the fields
// matters.
struct Pixel
{
		uint8_t r, g, b, a;
		bool operator==(const Pixel& other) const
		{
			return r == other.r && g == other.g && b == other.b && a == other.a;
		}
};

const Pixel kBlack = { 0, 0, 0, 255 };
const Pixel kRed = { 255, 0, 0, 255 };
const Pixel kGreen = { 0, 255, 0, 255 };

::std::ostream&
operator<<(::std::ostream& out, const Pixel& p)
{
	// The casts make the bytes print as numbers in failure messages; a uint8_t would print as a
	// character.
	return out << "(" << (int)p.r << "," << (int)p.g << "," << (int)p.b << "," << (int)p.a << ")";
}

Pixel
PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
	// Four bytes per pixel, row after row: in a 64 wide buffer pixel (63, 47) starts at (47 * 64 +
	// 63) * 4 = 12284. Nothing checks the range, so x and y must lie inside the buffer.
	const uint8_t* p = &rgba[((size_t)y * width + x) * 4];
	return Pixel{ p[0], p[1], p[2], p[3] };
}

// The GL pixel at (x, y); the sentinel when GL writes nothing there.
Pixel
ReadGLPixel(int x, int y)
{
	// These values match none of the colours tested for, so an untouched pixel cannot pass for a
	// drawn one.
	Pixel pixel = { 1, 2, 3, 4 };
	glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
	return pixel;
}

void
ClearTo(float r, float g, float b)
{
	// glClear ignores the viewport; only the scissor box limits what it paints in the bound frame
	// buffer.
	glClearColor(r, g, b, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
}

class ScreenSurfaceTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			// A writable array rather than a pointer to a literal, and fRoot copies it only after
			// the call.
			char name[] = "/tmp/orvane-surface-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
			MakePlatform(1);
		}

		void MakePlatform(int orientation)
		{
			LinuxPlatform::Settings settings;
			settings.resourceDirectory = fRoot;
			settings.sandboxDirectory = fRoot + "/sandbox";
			settings.screenWidth = 64;
			settings.screenHeight = 48;
			settings.orientation = orientation;
			// The new platform is built before reset destroys the old one. Any screen taken from
			// the old one should be gone by then.
			fPlatform.reset(new LinuxPlatform(settings));
		}

		void TearDown() override
		{
			// The platform's resource and sandbox directories lie under fRoot, so it goes before
			// they are deleted.
			fPlatform.reset();
			Kav_DeleteDirectory(fRoot.c_str());
		}

		std::string fRoot;
		std::unique_ptr<LinuxPlatform> fPlatform;
};

} // namespace

TEST_F(ScreenSurfaceTest, HeadlessScreenStartsBlackAndReadsTopRowFirst)
{
	std::unique_ptr<PlatformSurface> screen(fPlatform->CreateScreenSurface());
	ASSERT_NE(nullptr, screen);
	LinuxScreenSurface* linuxScreen = fPlatform->GetScreenSurface();
	// The caller owns the screen; the platform only keeps a plain pointer, which turns null once
	// the screen is destroyed, as the end of the test checks.
	ASSERT_EQ(screen.get(), linuxScreen);
	EXPECT_EQ(64, screen->Width());
	EXPECT_EQ(48, screen->Height());

	std::vector<uint8_t> pixels;
	linuxScreen->ReadPixels(pixels);
	ASSERT_EQ(64u * 48 * 4, pixels.size());
	for (size_t i = 0; i < pixels.size(); i += 4)
	{
		// With width 1 and row 0, x alone counts through the buffer as one long run of pixels.
		ASSERT_EQ(kBlack, PixelAt(pixels, 1, (int)(i / 4), 0)) << "pixel " << i / 4;
	}

	// GL's top row is its last.
	screen->SetCurrent();
	glEnable(GL_SCISSOR_TEST);
	// GL counts rows from the bottom, so row 47 of 48 is the top one and must come back as row 0.
	glScissor(0, 47, 64, 1);
	ClearTo(0, 1, 0);
	glDisable(GL_SCISSOR_TEST);
	screen->Flush();
	linuxScreen->ReadPixels(pixels);
	EXPECT_EQ(kGreen, PixelAt(pixels, 64, 0, 0));
	EXPECT_EQ(kGreen, PixelAt(pixels, 64, 63, 0));
	EXPECT_EQ(kBlack, PixelAt(pixels, 64, 0, 1));
	EXPECT_EQ(kBlack, PixelAt(pixels, 64, 63, 47));

	screen.reset();
	EXPECT_EQ(nullptr, fPlatform->GetScreenSurface());
}

// A landscape game's screen is a portrait device turned on its side.
TEST_F(ScreenSurfaceTest, ScreenTakesTheGamesOrientation)
{
	struct Case
	{
			int orientation;
			int nativeWidth, nativeHeight;
	};
	// Orientations 2 and 4 swap the native size while the pixel width stays 64; 0 counts as
	// upright and is reported as 1.
	const Case cases[] = { { 1, 64, 48 }, { 2, 48, 64 }, { 3, 64, 48 }, { 4, 48, 64 }, { 0, 64, 48 } };
	for (const Case& c : cases)
	{
		MakePlatform(c.orientation);
		std::unique_ptr<PlatformSurface> screen(fPlatform->CreateScreenSurface());
		ASSERT_NE(nullptr, screen);
		EXPECT_EQ(c.orientation ? c.orientation : 1, screen->GetOrientation());
		EXPECT_EQ(64, screen->Width());
		EXPECT_EQ(c.nativeWidth, screen->NativeWidth()) << c.orientation;
		EXPECT_EQ(c.nativeHeight, screen->NativeHeight()) << c.orientation;
		EXPECT_EQ(c.nativeWidth, screen->DeviceWidth()) << c.orientation;
	}
}

TEST_F(ScreenSurfaceTest, OffscreenSurfaceOverAPowerOfTwoTexture)
{
	// Not used again, but nothing else in this test sets up a GL context for the calls below.
	std::unique_ptr<PlatformSurface> screen(fPlatform->CreateScreenSurface());
	ASSERT_NE(nullptr, screen);

	GLuint bound = 0;
	glGenFramebuffers(1, &bound);
	// With a frame buffer other than 0 bound, the check below can tell whether the constructor put
	// back the previous binding or merely reset it.
	glBindFramebuffer(GL_FRAMEBUFFER, bound);

	FixedSurface parent(640, 960);
	OffscreenSurface offscreen(parent);
	GLint binding = -1;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
	EXPECT_EQ((GLint)bound, binding);

	ASSERT_TRUE(offscreen.HasTexture());
	// The surface reports its parent's size, not that of the larger texture.
	EXPECT_EQ(640, offscreen.Width());
	EXPECT_EQ(960, offscreen.Height());
	EXPECT_EQ(640, offscreen.NativeWidth());

	// The texture is 1024 x 1024: its far corner is drawable, beyond it is not.
	offscreen.SetCurrent();
	glViewport(0, 0, 1024, 1024);
	ClearTo(1, 0, 0);
	EXPECT_EQ(kRed, ReadGLPixel(1023, 1023));
	EXPECT_EQ((Pixel{ 1, 2, 3, 4 }), ReadGLPixel(1024, 1023));

	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glDeleteFramebuffers(1, &bound);
}

TEST_F(ScreenSurfaceTest, OffscreenSurfaceLimits)
{
	std::unique_ptr<PlatformSurface> screen(fPlatform->CreateScreenSurface());
	ASSERT_NE(nullptr, screen);

	struct Case
	{
			int width, height;
			bool hasTexture;
	};
	// The limit is 3379 on either side. It applies to the requested size, since 3379 and 3380
	// would both round up to the same power of two, 4096.
	const Case cases[] = {
		{ 3379, 16, true },
		{ 16, 3380, false },
		{ 3380, 16, false },
		// A zero-sized attachment leaves the frame buffer incomplete.
		{ 0, 16, false },
	};
	for (const Case& c : cases)
	{
		FixedSurface parent(c.width, c.height);
		OffscreenSurface offscreen(parent);
		EXPECT_EQ(c.hasTexture, offscreen.HasTexture()) << c.width << "x" << c.height;
		EXPECT_EQ(c.hasTexture, offscreen.GetFramebufferName() != 0) << c.width << "x" << c.height;
		// The size is still reported when no texture could be made, so it says nothing about
		// success.
		EXPECT_EQ(c.width, offscreen.Width());

		// The platform returns null instead of a surface without a texture.
		std::unique_ptr<PlatformSurface> made(fPlatform->CreateOffscreenSurface(parent));
		EXPECT_EQ(c.hasTexture, made != nullptr) << c.width << "x" << c.height;
	}
}

TEST_F(ScreenSurfaceTest, WindowScreenKeepsItsLastFrame)
{
	// SDL picks its video driver during initialisation, so the variable must be set first. The
	// offscreen driver needs no display.
	setenv("SDL_VIDEODRIVER", "offscreen", 1);
	ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();

	// A window made without OpenGL gets no screen: logged, not fatal.
	SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 32, 24, 0);
	ASSERT_NE(nullptr, plain) << SDL_GetError();
	fPlatform->SetWindow(plain);
	EXPECT_EQ(nullptr, fPlatform->CreateScreenSurface());
	SDL_DestroyWindow(plain);

	SDL_Window* window = SDL_CreateWindow("gl", 0, 0, 32, 24, SDL_WINDOW_OPENGL);
	ASSERT_NE(nullptr, window) << SDL_GetError();
	fPlatform->SetWindow(window);
	{
		// The inner block destroys the screen before the window it draws to.
		std::unique_ptr<PlatformSurface> screen(fPlatform->CreateScreenSurface());
		ASSERT_NE(nullptr, screen);
		LinuxScreenSurface* linuxScreen = fPlatform->GetScreenSurface();
		// The size now comes from the window, not from the 64 x 48 in the settings.
		EXPECT_EQ(32, screen->Width());
		EXPECT_EQ(24, screen->Height());
		EXPECT_EQ(32, screen->ScaledWidth());

		std::vector<uint8_t> pixels;
		linuxScreen->ReadPixels(pixels);
		ASSERT_EQ(32u * 24 * 4, pixels.size());
		EXPECT_EQ(kBlack, PixelAt(pixels, 32, 31, 23));

		// What was presented, not the back buffer after the swap.
		linuxScreen->KeepLastFrame();
		screen->SetCurrent();
		ClearTo(1, 0, 0);
		screen->Flush();
		ClearTo(0, 1, 0);
		linuxScreen->ReadPixels(pixels);
		EXPECT_EQ(kRed, PixelAt(pixels, 32, 0, 0));
		EXPECT_EQ(kRed, PixelAt(pixels, 32, 31, 23));
	}
	// The platform outlives the window, so it has to let go of the pointer first.
	fPlatform->SetWindow(nullptr);
	SDL_DestroyWindow(window);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
