/*
 * Checks how sequences are read from Lua tables and how sprites step through them. A sequence
 * turns a play position into a frame, a sprite holds sequences and shows the current frame through
 * its sheet paint, and the player advances its sprites whenever it is run with a time. The tests
 * pass those times in themselves, so the clock stands still between runs and the frame at each
 * millisecond is exact. Untimed sequences ignore the time and move one position per run, while
 * timed ones derive their position from the time elapsed.
 */
#include "SpriteTestSupport.h"

#include "Kav_ImageSheetPaint.h"
#include "Kav_ServiceEvent.h"
#include "Kav_SpriteObject.h"
#include "Kav_SpriteObjectSequence.h"
#include "Kav_SpritePlayer.h"

#include <memory>
#include <vector>

using namespace Kav;

namespace SpriteTest
{

// Sprites over a grid of sixteen frames, driven through the display's player.
class SpriteTest : public SheetFixture
{
	protected:
		void SetUp() override
		{
			fSheet = NewSheet("{ width = 64, height = 64, numFrames = 16 }");
			ASSERT_TRUE(fSheet.NotNull()) << fError;
		}

		SpriteObjectSequence* NewSequence(const std::string& chunk)
		{
			PushValue(chunk);
			// The result is null when the table names no frame. Otherwise the caller owns it until
			// it is handed to a sprite.
			SpriteObjectSequence* sequence = SpriteObjectSequence::Create(GetAllocator(), L(), -1);
			lua_pop(L(), 1);
			return sequence;
		}

		// A sprite with one sequence per chunk, in the player.
		SpriteObject* NewSprite(std::initializer_list<const char*> chunks)
		{
			SpriteObject* sprite = SpriteObject::Create(GetAllocator(), fSheet, Player());
			sprite->Initialize();
			for (const char* chunk : chunks)
			{
				// A null sequence may be passed on; the sprite skips it.
				sprite->AddSequence(NewSequence(chunk));
			}
			// The fixture keeps ownership, so the returned pointer is good only while the entry
			// stays in fSprites.
			fSprites.emplace_back(sprite);
			return sprite;
		}

		SpritePlayer& Player() { return GetDisplay().GetSpritePlayer(); }
		// Sets the clock that Play and SetFrame work from until the next run.
		void RunAt(uint64_t time) { Player().Run(L(), time); }

		// The 0-based sheet frame the sprite's fill shows.
		static int SheetFrame(const SpriteObject& sprite)
		{
			// This is the sheet's numbering, whereas the sprite's GetFrame counts within the
			// sequence. With frames = { 5 } the sprite is on frame 0 and the sheet on frame 4.
			return static_cast<ImageSheetPaint*>(sprite.GetFill()->AsPaint(Paint::kImageSheet))->GetFrame();
		}

		ImageSheet::Ref fSheet;
		std::vector<std::unique_ptr<SpriteObject>> fSprites;
};

TEST_F(SpriteTest, SequenceReading)
{
	struct Case
	{
			const char* chunk;
			int count;
			int direction;
			int loops;
			int playLength;
			float timePerFrame;
			bool timed;
	};
	// A negative loopCount counts by its size, and an unknown direction plays forward. Three
	// frames bounced once take 2 * (3 - 1) + 1 = 5 positions, ending back on the first; bounced
	// forever the cycle is 4, as the first frame is not repeated. Times are cut to whole
	// milliseconds before they are divided: 999.9 gives 999 / 3 = 333, and 0.5 gives 0, which
	// leaves the sequence untimed. The last play length would be about 12 billion and stops at the
	// largest 32-bit value.
	const Case cases[] = {
		{ "{ start = 1, count = 4 }", 4, 0, 0, 4, 0.0f, false },
		{ "{ start = 2, count = 0 }", 1, 0, 0, 1, 0.0f, false },
		{ "{ frames = { 1, 2, 3, 4 }, loopCount = -2 }", 4, 0, 2, 8, 0.0f, false },
		{ "{ frames = { 1, 2, 3 }, loopDirection = 'BOUNCE', loopCount = 1 }", 3, 1, 1, 5, 0.0f, false },
		{ "{ frames = { 1, 2, 3 }, loopDirection = 'bounce' }", 3, 1, 0, 4, 0.0f, false },
		{ "{ frames = { 1 }, loopDirection = 'bounce' }", 1, 1, 0, 1, 0.0f, false },
		{ "{ frames = { 1 }, loopDirection = 'bounce', loopCount = 3 }", 1, 1, 3, 3, 0.0f, false },
		{ "{ frames = { 1, 2 }, loopDirection = 'backwards' }", 2, 0, 0, 2, 0.0f, false },
		{ "{ start = 1, count = 3, time = 1000 }", 3, 0, 0, 3, 1000.0f / 3, true },
		{ "{ start = 1, count = 3, time = 999.9 }", 3, 0, 0, 3, 333.0f, true },
		{ "{ start = 1, count = 3, time = '300' }", 3, 0, 0, 3, 100.0f, true },
		// Nothing to time the frames with: played one position per update.
		{ "{ start = 1, count = 2, time = {} }", 2, 0, 0, 2, 0.0f, false },
		{ "{ start = 1, count = 2, time = 0.5 }", 2, 0, 0, 2, 0.0f, false },
		// Counts are 16-bit.
		{ "{ start = 1, count = 100000 }", 32767, 0, 0, 32767, 0.0f, false },
		{ "{ start = 1, count = 4, loopCount = -2000000000, loopDirection = 'bounce' }", 4, 1, 2000000000, 2147483647, 0.0f, false },
	};
	for (const Case& c : cases)
	{
		std::unique_ptr<SpriteObjectSequence> sequence(NewSequence(c.chunk));
		ASSERT_TRUE(sequence) << c.chunk;
		EXPECT_EQ(c.count, sequence->GetCount()) << c.chunk;
		EXPECT_EQ(c.direction, sequence->GetLoopDirection()) << c.chunk;
		EXPECT_EQ(c.loops, sequence->GetLoopCount()) << c.chunk;
		EXPECT_EQ(c.playLength, sequence->GetPlayLength()) << c.chunk;
		EXPECT_FLOAT_EQ(c.timePerFrame, sequence->GetTimePerFrame()) << c.chunk;
		EXPECT_EQ(c.timed, sequence->IsTimed()) << c.chunk;
		EXPECT_STREQ("", sequence->GetName()) << c.chunk;
	}

	std::unique_ptr<SpriteObjectSequence> times(NewSequence("{ name = 'walk', start = 1, count = 4, time = { 100, -5 } }"));
	EXPECT_STREQ("walk", times->GetName());
	EXPECT_FLOAT_EQ(100.0f, times->GetFrameTime(0));
	// Times below 1 are raised to 1, and the frames after the end of the list read 1 here too.
	// Position 3 therefore starts at 100 + 1 + 1 = 102.
	EXPECT_FLOAT_EQ(1.0f, times->GetFrameTime(1));
	EXPECT_FLOAT_EQ(1.0f, times->GetFrameTime(3));
	EXPECT_FLOAT_EQ(102.0f, times->GetStartTimeOfPosition(3));

	// No frame named at all: no sequence.
	for (const char* chunk : { "{ frames = {} }", "{ name = 'x' }", "{ start = 0, count = 3 }" })
	{
		// Frames count from 1 in Lua, so start = 0 names none.
		EXPECT_EQ(nullptr, NewSequence(chunk)) << chunk;
	}
}

TEST_F(SpriteTest, FramesAndHintsOfPositions)
{
	std::unique_ptr<SpriteObjectSequence> bounce(NewSequence("{ frames = { 5, 6, 7 }, loopDirection = 'bounce', loopCount = 1 }"));
	const int frames[] = { 4, 5, 6, 5, 4 };
	// The turning point is hinted as a bounce, and both ends of the play, on the first frame, as a
	// loop.
	const int hints[] = { SpriteEvent::kLoop, SpriteObjectSequence::kNoHint, SpriteEvent::kBounce, SpriteObjectSequence::kNoHint, SpriteEvent::kLoop };
	for (int position = 0; position < 5; position++)
	{
		int hint = 0;
		EXPECT_EQ(frames[position], bounce->GetFrameForPosition(position, &hint)) << position;
		EXPECT_EQ(hints[position], hint) << position;
	}
	// Forward, twice: positions past the play stay on the last frame.
	std::unique_ptr<SpriteObjectSequence> forward(NewSequence("{ start = 3, count = 4, loopCount = 2 }"));
	// The frames are 2 to 5 from zero. Position 5 is the second of the second loop, so frame 3;
	// negative positions are held at the first frame. The hint pointer may be null.
	EXPECT_EQ(3, forward->GetFrameForPosition(5, nullptr));
	EXPECT_EQ(5, forward->GetFrameForPosition(99, nullptr));
	EXPECT_EQ(2, forward->GetFrameForPosition(-4, nullptr));
}

// 1, 2, 3, 2, 1 then ended: the first frame, no longer playing.
TEST_F(SpriteTest, UntimedBounceEndsOnTheFirstFrame)
{
	SpriteObject* sprite = NewSprite({ "{ frames = { 1, 2, 3 }, loopDirection = 'bounce', loopCount = 1 }" });
	EXPECT_EQ(0, SheetFrame(*sprite));
	sprite->Play();
	std::vector<int> shown;
	for (int i = 0; i < 7; i++)
	{
		RunAt(100 + i);
		shown.push_back(SheetFrame(*sprite));
	}
	// The first run after Play shows position 0 and does not advance yet. Five runs use up the
	// play, and the last two change nothing.
	EXPECT_EQ((std::vector<int>{ 0, 1, 2, 1, 0, 0, 0 }), shown);
	EXPECT_EQ(0, sprite->GetFrame());
	EXPECT_FALSE(sprite->IsPlaying());
	EXPECT_TRUE(sprite->GetSpriteFlags() & SpriteObject::kHasEnded);

	// Playing again starts over.
	sprite->Play();
	EXPECT_TRUE(sprite->IsPlaying());
	RunAt(200);
	RunAt(201);
	EXPECT_EQ(1, SheetFrame(*sprite));

	// One frame bounced three times: three positions, all on frame 0.
	SpriteObject* single = NewSprite({ "{ frames = { 5 }, loopDirection = 'bounce', loopCount = 3 }" });
	single->Play();
	for (int i = 0; i < 2; i++)
	{
		RunAt(300 + i);
		EXPECT_EQ(0, single->GetFrame()) << i;
		EXPECT_EQ(4, SheetFrame(*single)) << i;
	}
	// The play ends on the same run that shows its last position, here the third.
	RunAt(302);
	EXPECT_FALSE(single->IsPlaying());
}

// time = 400 over four frames: frame k from (k - 1) x 100 ms after play.
TEST_F(SpriteTest, TimedSequenceFollowsTheClock)
{
	SpriteObject* sprite = NewSprite({ "{ start = 1, count = 4, time = 400 }" });
	// Moves the player's clock to 1000, from which the play is then timed.
	RunAt(1000);
	sprite->Play();
	struct Step
	{
			uint64_t time;
			int frame;
	};
	// The frame comes from the elapsed time within a cycle of 400, not from the number of runs. At
	// 2330 that is 1330 - 3 * 400 = 130, so frame 1, although the run before was 780 ms earlier.
	const Step steps[] = {
		{ 1000, 0 },
		{ 1099, 0 },
		{ 1100, 1 },
		{ 1250, 2 },
		{ 1399, 3 },
		{ 1400, 0 },
		{ 1550, 1 },
		{ 2330, 1 },
	};
	for (const Step& step : steps)
	{
		RunAt(step.time);
		EXPECT_EQ(step.frame, SheetFrame(*sprite)) << step.time;
		EXPECT_EQ(step.frame, sprite->GetFrame()) << step.time;
	}
	EXPECT_TRUE(sprite->IsPlaying());
}

TEST_F(SpriteTest, FiniteLoopsEndOnTheLastFrame)
{
	SpriteObject* sprite = NewSprite({ "{ start = 1, count = 4, time = 400, loopCount = 2 }" });
	sprite->Play();
	RunAt(0);
	// 500 is 100 into the second loop, so frame 1.
	RunAt(500);
	EXPECT_EQ(1, SheetFrame(*sprite));
	EXPECT_TRUE(sprite->IsPlaying());
	// Two loops last 800 ms. Past that the sprite is held on its last frame and does not wrap to
	// the first.
	RunAt(900);
	EXPECT_EQ(3, SheetFrame(*sprite));
	EXPECT_EQ(3, sprite->GetFrame());
	EXPECT_FALSE(sprite->IsPlaying());
}

TEST_F(SpriteTest, PerFrameTimesAccumulate)
{
	SpriteObject* sprite = NewSprite({ "{ start = 1, count = 3, time = { 100, 50, 200 } }" });
	sprite->Play();
	struct Step
	{
			uint64_t time;
			int frame;
	};
	// The frames start at 0, 100 and 150, and a cycle lasts 350. 460 is 110 into the second cycle,
	// which is frame 1.
	const Step steps[] = { { 0, 0 }, { 99, 0 }, { 100, 1 }, { 149, 1 }, { 150, 2 }, { 349, 2 }, { 350, 0 }, { 460, 1 } };
	for (const Step& step : steps)
	{
		RunAt(step.time);
		EXPECT_EQ(step.frame, SheetFrame(*sprite)) << step.time;
	}
}

TEST_F(SpriteTest, TimeScalePauseAndSetFrameKeepThePlayContinuous)
{
	SpriteObject* sprite = NewSprite({ "{ start = 1, count = 4, time = 400 }" });
	RunAt(1000);
	sprite->Play();
	RunAt(1000);
	RunAt(1150);
	ASSERT_EQ(1, SheetFrame(*sprite));
	// Twice as fast from here: 25 ms more are 50 ms of play.
	sprite->SetTimeScale(2.0f);
	// A new speed applies from now on: the 150 ms already played are not doubled, which would have
	// jumped to frame 3.
	RunAt(1150);
	EXPECT_EQ(1, SheetFrame(*sprite));
	RunAt(1175);
	EXPECT_EQ(2, SheetFrame(*sprite));

	sprite->Pause();
	EXPECT_FALSE(sprite->IsPlaying());
	RunAt(5000);
	EXPECT_EQ(2, SheetFrame(*sprite));
	// Play resumes from 200 ms, the point reached at the pause, and counts on from the clock's
	// 5000. At double speed 49 ms bring it to 298, still frame 2, and 50 ms bring it to 300, frame
	// 3.
	sprite->Play();
	RunAt(5049);
	EXPECT_EQ(2, SheetFrame(*sprite));
	RunAt(5050);
	EXPECT_EQ(3, SheetFrame(*sprite));

	// Still twice as fast: frame 2 starts 50 ms after frame 1 was chosen,
	// whatever offset the change of speed left.
	sprite->SetFrame(1);
	EXPECT_EQ(1, SheetFrame(*sprite));
	RunAt(5099);
	EXPECT_EQ(1, SheetFrame(*sprite));
	RunAt(5100);
	EXPECT_EQ(2, SheetFrame(*sprite));
}

// Before the player's first run its clock reads 0: a frame chosen then must
// not push the start before the clock began, which would freeze the sprite.
TEST_F(SpriteTest, FrameChosenBeforeTheFirstRunPlays)
{
	SpriteObject* stopped = NewSprite({ "{ start = 1, count = 4, time = 400 }" });
	SpriteObject* playing = NewSprite({ "{ start = 1, count = 4, time = 400 }" });
	// Frame 2 begins 200 ms into the play, so on a clock at 0 the start would fall at -200. Both
	// orders of SetFrame and Play are tried, and each must reach frame 3 after 100 ms.
	stopped->SetFrame(2);
	stopped->Play();
	playing->Play();
	playing->SetFrame(2);
	RunAt(0);
	RunAt(100);
	EXPECT_EQ(3, SheetFrame(*stopped));
	EXPECT_EQ(3, SheetFrame(*playing));
}

TEST_F(SpriteTest, SequencesSwitchByName)
{
	SpriteObject* sprite = NewSprite({ "{ name = 'a', frames = { 1, 2 } }", "{ name = 'b', frames = { 9, 10, 11 } }" });
	EXPECT_STREQ("a", sprite->GetSequenceName());
	sprite->Play();
	RunAt(0);
	RunAt(1);
	EXPECT_EQ(1, SheetFrame(*sprite));

	// Switching shows the new sequence's first frame, 9 in Lua and 8 in the sheet, and stops the
	// play.
	sprite->SetSequence("b");
	EXPECT_STREQ("b", sprite->GetSequenceName());
	EXPECT_EQ(3, sprite->GetNumFrames());
	EXPECT_EQ(8, SheetFrame(*sprite));
	EXPECT_FALSE(sprite->IsPlaying());

	// An unknown name changes nothing.
	sprite->SetSequence("missing");
	EXPECT_STREQ("b", sprite->GetSequenceName());
	sprite->SetFrame(2);
	// Null restarts the current sequence, so the sprite goes from its frame 2 back to frame 0.
	sprite->SetSequence(nullptr);
	EXPECT_EQ(8, SheetFrame(*sprite));
	// The sheet is the sprite's own: the fill never changes.
	EXPECT_FALSE(sprite->GetSpriteFlags() & SpriteObject::kHasOwnSheets);
}

// Each frame shown sizes the sprite; the trimmed flag follows the frame.
TEST_F(SpriteTest, ShownFramesSizeTheSprite)
{
	// Replaces the grid from SetUp. This has to come before NewSprite, which hands fSheet to the
	// sprite.
	fSheet = NewSheet("{ frames = { { x = 0, y = 0, width = 64, height = 32 },"
					  " { x = 64, y = 0, width = 50, height = 40, sourceX = 5, sourceY = 10, sourceWidth = 64, sourceHeight = 64 } } }");
	ASSERT_TRUE(fSheet.NotNull()) << fError;
	SpriteObject* sprite = NewSprite({ "{ frames = { 1, 2 } }" });
	Rect bounds;
	sprite->GetSelfBounds(bounds);
	EXPECT_FLOAT_EQ(64.0f, bounds.xMax - bounds.xMin);
	EXPECT_FLOAT_EQ(32.0f, bounds.yMax - bounds.yMin);
	EXPECT_FALSE(sprite->GetSpriteFlags() & SpriteObject::kIsTrimmed);
	sprite->SetFrame(1);
	sprite->GetSelfBounds(bounds);
	// The size is that of the frame itself, 50x40, not of its 64x64 source.
	EXPECT_FLOAT_EQ(50.0f, bounds.xMax - bounds.xMin);
	EXPECT_FLOAT_EQ(40.0f, bounds.yMax - bounds.yMin);
	EXPECT_TRUE(sprite->GetSpriteFlags() & SpriteObject::kIsTrimmed);
	sprite->SetFrame(0);
	EXPECT_FALSE(sprite->GetSpriteFlags() & SpriteObject::kIsTrimmed);
}

// A sprite whose data named no frame stays still and answers as empty.
TEST_F(SpriteTest, SpriteWithoutSequencesIsInert)
{
	SpriteObject* sprite = NewSprite({ "{ frames = {} }", "{ start = 1, count = 2, time = {} }" });
	// The first table gives no sequence and is skipped, so the count comes from the second.
	EXPECT_EQ(2, sprite->GetNumFrames());
	SpriteObject* empty = NewSprite({ "{ frames = {} }" });
	// None of these calls has a sequence to act on, and each must return without effect.
	empty->Play();
	empty->SetFrame(3);
	empty->SetSequence("x");
	empty->SetTimeScale(2.0f);
	RunAt(10);
	EXPECT_FALSE(empty->IsPlaying());
	EXPECT_EQ(0, empty->GetNumFrames());
	EXPECT_EQ(nullptr, empty->GetSequenceName());
	EXPECT_EQ(-1, empty->GetFrame());
	EXPECT_EQ(-1, SheetFrame(*empty));
}

TEST_F(SpriteTest, PlayerForgetsDestroyedSprites)
{
	NewSprite({ "{ start = 1, count = 2 }" });
	SpriteObject* second = NewSprite({ "{ start = 1, count = 2 }" });
	second->AddSequence(nullptr);
	// NewSprite has already put the sprite in the player; adding it again must not list it twice.
	Player().AddSprite(second);
	EXPECT_EQ(2, Player().GetNumSprites());
	// Destroys the second sprite, which takes itself out of the player. The pointer above is not
	// used after this.
	fSprites.pop_back();
	EXPECT_EQ(1, Player().GetNumSprites());
	// A sheet without frames yields no sprite at all.
	EXPECT_EQ(nullptr, SpriteObject::Create(GetAllocator(), NewSheet("{}"), Player()));
}

} // namespace SpriteTest
