/*
 * Runs emitters in the real host and judges them from the final picture and the printed output. A
 * test writes a white particle image and a script, runs a fixed number of frames, then counts
 * separate dots along a pixel row or searches fOutput for messages. Because time is virtual, the
 * number of births follows from the frame count.
 */
#include "ScreenshotSupport.h"

#include <png.h>

// Emitters drawn through the real host in virtual time (30 fps).
class EmitterPixelTest : public GameScreenshotTest
{
	protected:
		// A small opaque white particle image beside main.lua.
		void WriteParticle()
		{
			// Four by four pixels with four channels, all at 255.
			std::vector<uint8_t> pixels(4 * 4 * 4, 255);
			png_image image;
			// Clears the fields that are not set below. libpng also needs the version before it
			// accepts the structure.
			memset(&image, 0, sizeof(image));
			image.version = PNG_IMAGE_VERSION;
			image.width = 4;
			image.height = 4;
			image.format = PNG_FORMAT_RGBA;
			// A row stride of 0 tells libpng that the rows are packed without gaps.
			ASSERT_TRUE(png_image_write_to_file(&image, (fGame + "/particle.png").c_str(), 0, pixels.data(), 0, nullptr));
		}

		// Separate white dots along a row.
		static int CountDots(const Screenshot& shot, int y, int fromX)
		{
			// A dot is counted where a lit pixel follows an unlit one, so a wide dot counts once
			// and touching dots merge. Only red and green are tested, because the background is
			// full blue.
			int dots = 0;
			bool inDot = false;
			for (int x = fromX; x < shot.fWidth; x++)
			{
				Pixel p = shot.At(x, y);
				bool lit = p.r > 128 && p.g > 128;
				dots += lit && !inDot ? 1 : 0;
				inDot = lit;
			}
			return dots;
		}
};

// Ten particles a second (100 over a lifespan of 10 s), flying right at 100
// units a second: after one second about ten dots 10 units apart.
TEST_F(EmitterPixelTest, EmitsCapacityOverLifespanPerSecond)
{
	ASSERT_NO_FATAL_FAILURE(WriteParticle());
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local e = display.newEmitter({ textureFileName = 'particle.png', maxParticles = 100,\n"
		"	particleLifespan = 10, duration = -1, speed = 100, angle = 0,\n"
		"	startParticleSize = 4, finishParticleSize = 4,\n"
		"	startColorRed = 1, startColorGreen = 1, startColorBlue = 1, startColorAlpha = 1,\n"
		"	finishColorRed = 1, finishColorGreen = 1, finishColorBlue = 1, finishColorAlpha = 1,\n"
		"	blendFuncSource = 770, blendFuncDestination = 771 })\n"
		"e.x, e.y = 20, 240\n");
	Screenshot shot;
	// 31 frames are just over a second, enough for about ten births at one every three frames.
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 31));
	int dots = CountDots(shot, 240, 0);
	EXPECT_GE(dots, 9) << fOutput;
	EXPECT_LE(dots, 10) << fOutput;
	// The product is taken before the integer division: 2800 / 30 gives 93, so the point is x =
	// 153.
	EXPECT_TRUE(IsColor(shot.At(20 + 100 * 28 / 30 + 40, 240), 0, 0, 255)) << "nothing beyond the oldest particle";
	// Ten units below the row, while a particle reaches only two units from its centre.
	EXPECT_EQ(0, CountDots(shot, 250, 0)) << "the particles are 4 units high";
}

// Particles born while the emitter moves stay where they were born unless
// absolutePosition makes them follow it.
TEST_F(EmitterPixelTest, PlacementFollowsOrStays)
{
	ASSERT_NO_FATAL_FAILURE(WriteParticle());
	// With speed 0 only the emitter moves. It goes 10 units a frame and emits every third frame,
	// so staying particles lie about 30 units apart and are counted as separate dots. After 25
	// frames it is still within the 320 units of width.
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local function emitter(follow, y)\n"
		"	local e = display.newEmitter({ textureFileName = 'particle.png', maxParticles = 100,\n"
		"		particleLifespan = 10, duration = -1, speed = 0, absolutePosition = follow,\n"
		"		startParticleSize = 4, finishParticleSize = 4,\n"
		"		startColorRed = 1, startColorGreen = 1, startColorBlue = 1, startColorAlpha = 1,\n"
		"		finishColorRed = 1, finishColorGreen = 1, finishColorBlue = 1, finishColorAlpha = 1,\n"
		"		blendFuncSource = 770, blendFuncDestination = 771 })\n"
		"	e.x, e.y = 20, y\n"
		"	return e\n"
		"end\n"
		"local stays, follows = emitter(false, 100), emitter(true, 300)\n"
		"Runtime:addEventListener('enterFrame', function()\n"
		"	stays.x = stays.x + 10\n"
		"	follows.x = follows.x + 10\n"
		"end)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 25));
	EXPECT_GE(CountDots(shot, 100, 0), 5) << "a trail of dots where they were born";
	EXPECT_EQ(1, CountDots(shot, 300, 0)) << "all on the emitter";
}

// What bad parameters tell the author: why creation failed, which value was refused.
TEST_F(EmitterPixelTest, FailedCreationPrintsItsReason)
{
	// pcall lets the script go on after a failed creation and prints false as its first result.
	// The last emitter is valid, but the group given to it is not one of its parents.
	Write("main.lua",
		"print('unnamed', pcall(display.newEmitter, { maxParticles = 10 }))\n"
		"print('missing', pcall(display.newEmitter, { textureFileName = 'missing.png', maxParticles = 10 }))\n"
		"local e = display.newEmitter({ textureFileName = 'particle.png', maxParticles = 10 })\n"
		"e.absolutePosition = display.newGroup()\n");
	ASSERT_NO_FATAL_FAILURE(WriteParticle());
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 1));
	const char* const expected[] = {
		"ERROR: emitter initialization: textureFileName hasn't been specified",
		"unnamed\tfalse",
		"ERROR: emitter initialization: can't find texture name: missing.png",
		"missing\tfalse",
		"ERROR: invalid EmitterObject",
		"if 'absolutePosition' of Emitter Object is set to group object, it has to be one of it's parents",
	};
	// Only the presence of each text is checked, not the order.
	for (const char* text : expected)
	{
		EXPECT_NE(std::string::npos, fOutput.find(text)) << text << "\n"
														 << fOutput;
	}
}
