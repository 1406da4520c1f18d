#include "TextTestSupport.h"

#include "Kav_LinuxTextBitmap.h"

#include <stdlib.h>
#include <string.h>

#include <thread>
#include <vector>

namespace
{

const char kSentence[] = "The quick brown fox jumps over the lazy dog";

TEST_F(TextTest, SingleLineIsAnInkedMaskOfItsNaturalSize)
{
	auto font = SystemFont(20.0f);
	auto bitmap = Render("Hello", font.get());
	ASSERT_NE(nullptr, bitmap);

	EXPECT_EQ(Kav::PlatformBitmap::kMask, bitmap->GetFormat());
	EXPECT_EQ(0u, bitmap->Width() % 4);
	EXPECT_EQ(0u, bitmap->Height() % 4);
	EXPECT_GE(bitmap->Height(), 20u);
	EXPECT_LE(bitmap->Height(), 32u);

	Ink ink = Ink::Of(*bitmap);
	EXPECT_GT(ink.brightest, 200);
	EXPECT_GT(ink.count, 40);

	// Twice the size, about twice the box.
	auto bigFont = SystemFont(40.0f);
	auto big = Render("Hello", bigFont.get());
	EXPECT_GT(big->Width(), bitmap->Width() * 17 / 10);
	EXPECT_GT(big->Height(), bitmap->Height() * 17 / 10);
}

TEST_F(TextTest, BoxSidesAreRoundedUpToMultiplesOf4)
{
	struct Case
	{
			int width, height;
			uint32_t expectedWidth, expectedHeight;
	};
	const Case cases[] = { { 101, 40, 104, 40 }, { 100, 41, 100, 44 }, { 1, 1, 4, 4 }, { 8, 60, 8, 60 } };

	auto font = SystemFont(20.0f);
	for (const Case& c : cases)
	{
		auto bitmap = Render("Hi", font.get(), c.width, c.height);
		EXPECT_EQ(c.expectedWidth, bitmap->Width()) << c.width << "x" << c.height;
		EXPECT_EQ(c.expectedHeight, bitmap->Height()) << c.width << "x" << c.height;
	}
}

TEST_F(TextTest, WrappingInsideAWidthGivesMoreLines)
{
	auto font = SystemFont(20.0f);
	auto line = Render(kSentence, font.get());
	auto wrapped = Render(kSentence, font.get(), 80);

	EXPECT_EQ(80u, wrapped->Width());
	EXPECT_GT(wrapped->Height(), line->Height() * 3);
	Ink ink = Ink::Of(*wrapped);
	EXPECT_LT(ink.right, 80);
	EXPECT_GT(ink.bottom, (int)line->Height() * 3);
}

TEST_F(TextTest, NewlineBreaksTheLineAndTheHeightIsIgnored)
{
	auto font = SystemFont(20.0f);
	auto one = Render("one", font.get());
	auto two = Render("one\ntwo", font.get(), 0, 8);

	EXPECT_GT(two->Height(), one->Height() * 18 / 10);
	Ink ink = Ink::Of(*two);
	EXPECT_LT(ink.top, (int)two->Height() / 2);
	EXPECT_GT(ink.bottom, (int)two->Height() / 2);
}

TEST_F(TextTest, AlignmentMovesTheInk)
{
	auto font = SystemFont(20.0f);
	Ink left = Ink::Of(*Render("Hi", font.get(), 200, 0, "left"));
	Ink center = Ink::Of(*Render("Hi", font.get(), 200, 0, "center"));
	Ink right = Ink::Of(*Render("Hi", font.get(), 200, 0, "right"));
	Ink unknown = Ink::Of(*Render("Hi", font.get(), 200, 0, "middle"));

	EXPECT_LT(left.left, 10);
	EXPECT_NEAR(100, (center.left + center.right) / 2, 10);
	EXPECT_GT(right.right, 185);
	EXPECT_EQ(left.left, unknown.left);
}

TEST_F(TextTest, BaselineOffsetPutsTheBaselineUnderCapitals)
{
	auto font = SystemFont(40.0f);
	float offset = 0.0f;
	auto bitmap = Render("HHH", font.get(), 0, 0, "left", &offset);

	// The baseline lies offset above the middle of the bitmap.
	float baseline = bitmap->Height() * 0.5f - offset;
	Ink ink = Ink::Of(*bitmap);
	EXPECT_LT(offset, 0.0f);
	EXPECT_NEAR(baseline, ink.bottom + 1, 1.5f);
}

TEST_F(TextTest, TextWiderThanTheLargestTextureIsClampedWithAWarning)
{
	int previous = Kav::LinuxTextBitmap::GetMaxTextureSize();
	Kav::LinuxTextBitmap::SetMaxTextureSize(64);
	auto font = SystemFont(20.0f);

	testing::internal::CaptureStdout();
	auto bitmap = Render(kSentence, font.get());
	std::string log = testing::internal::GetCapturedStdout();
	Kav::LinuxTextBitmap::SetMaxTextureSize(previous);

	EXPECT_EQ(64u, bitmap->Width());
	EXPECT_NE(std::string::npos, log.find("WARNING: The text object containing the following text will not render correctly because the width ("));
	EXPECT_NE(std::string::npos, log.find(") exceeds max texture dimensions (64): The quick brown fox"));
	EXPECT_GT(Ink::Of(*bitmap).count, 0);
}

// Past about 2 million pixels Pango's measures wrap around: such texts must
// still come out capped, inked and warned about, single line and wrapped.
TEST_F(TextTest, HugeTextIsCappedNotEmpty)
{
	int maxSize = Kav::LinuxTextBitmap::GetMaxTextureSize();
	std::string huge;
	while (huge.size() < 1000000) { huge += "word "; }
	auto font = SystemFont(14.0f);

	struct Case
	{
			int width;
			const char* side;
	};
	for (const Case& c : { Case{ 0, "width" }, Case{ 300, "height" } })
	{
		testing::internal::CaptureStdout();
		auto bitmap = Render(huge.c_str(), font.get(), c.width);
		std::string log = testing::internal::GetCapturedStdout();

		uint32_t grown = c.width > 0 ? bitmap->Height() : bitmap->Width();
		EXPECT_EQ((uint32_t)maxSize, grown) << c.side;
		EXPECT_NE(std::string::npos, log.find(std::string("correctly because the ") + c.side + " (")) << c.side;
		EXPECT_LT(log.size(), huge.size() / 4) << "the warning quotes the laid-out text only";
		Ink ink = Ink::Of(*bitmap);
		EXPECT_GT(ink.count, 1000) << c.side;
		EXPECT_GT(c.width > 0 ? ink.bottom : ink.right, maxSize * 9 / 10) << c.side;
	}
}

TEST_F(TextTest, OddInputStillRenders)
{
	auto font = SystemFont(20.0f);

	// No text still has the height of a line.
	for (const char* text : { "", (const char*)nullptr })
	{
		auto bitmap = Render(text, font.get());
		ASSERT_NE(nullptr, bitmap);
		EXPECT_GT(bitmap->Height(), 0u);
		EXPECT_NE(nullptr, bitmap->GetBits(nullptr));
	}

	auto broken = Render("ab\xff\xfe"
						 "cd",
		font.get());
	EXPECT_GT(Ink::Of(*broken).count, 0);

	// Without a font, the system font of the standard size.
	auto noFont = Render("Hi", nullptr);
	ASSERT_NE(nullptr, noFont);
	EXPECT_GT(Ink::Of(*noFont).count, 0);
}

TEST_F(TextTest, FreedPixelsAreRenderedAgain)
{
	auto font = SystemFont(20.0f);
	auto bitmap = Render("Again", font.get());
	Ink first = Ink::Of(*bitmap);
	bitmap->FreeBits();
	Ink second = Ink::Of(*bitmap);

	EXPECT_GT(first.count, 0);
	EXPECT_EQ(first.count, second.count);
}

// The first render draws the layout kept from measuring; later ones, ones on
// another thread and ones after the kept layouts are released lay the text
// out afresh. All must give the same bytes, wrapped and aligned ones too.
TEST_F(TextTest, KeptAndFreshLayoutsGiveTheSameBytes)
{
	struct Case
	{
			const char* text;
			int width, height;
			const char* alignment;
	};
	const Case cases[] = {
		{ "Row 42", 0, 0, nullptr },
		{ kSentence, 101, 0, "center" },
		{ "one\ntwo three", 0, 0, "right" },
		{ kSentence, 77, 30, "left" },
	};
	auto font = SystemFont(18.0f);
	auto bytes = [](Kav::PlatformBitmap& bitmap)
	{
		const uint8_t* bits = static_cast<const uint8_t*>(bitmap.GetBits(nullptr));
		std::vector<uint8_t> copy(bits, bits + (size_t)bitmap.Width() * bitmap.Height());
		bitmap.FreeBits();
		return copy;
	};
	for (const Case& c : cases)
	{
		auto bitmap = Render(c.text, font.get(), c.width, c.height, c.alignment);
		std::vector<uint8_t> kept = bytes(*bitmap);
		std::vector<uint8_t> fresh = bytes(*bitmap);
		EXPECT_EQ(kept, fresh) << c.text;
		EXPECT_GT(Ink::Of(*bitmap).count, 0) << c.text;

		auto elsewhere = Render(c.text, font.get(), c.width, c.height, c.alignment);
		std::vector<uint8_t> onThread;
		std::thread([&]
			{ onThread = bytes(*elsewhere); })
			.join();
		EXPECT_EQ(kept, onThread) << c.text;

		auto released = Render(c.text, font.get(), c.width, c.height, c.alignment);
		Kav::LinuxTextBitmap::ReleaseKeptLayouts();
		EXPECT_EQ(kept, bytes(*released)) << c.text;
	}
}

// A text laid out in a bitmap: its string, box, alignment and size.
struct TextCase
{
		const char* text;
		int width, height;
		const char* alignment;
		float size;
};

// A bitmap given another text (a text object's string changing) keeps its
// buffers: each text must still give the size, baseline and bytes of a new
// bitmap, whatever the one before it left in the buffer or the layout.
TEST_F(TextTest, AnotherTextInTheSameBitmapIsANewBitmapsTwin)
{
	const TextCase cases[] = {
		{ "12", 0, 0, nullptr, 18.0f },
		{ "12345678", 0, 0, nullptr, 18.0f },
		{ "1", 0, 0, nullptr, 18.0f },
		{ "one\ntwo three", 0, 0, "right", 18.0f },
		{ kSentence, 101, 0, "center", 18.0f },
		{ "Wide", 0, 0, nullptr, 30.0f },
		{ kSentence, 77, 30, "left", 18.0f },
		{ "12", 0, 0, nullptr, 18.0f },
	};
	auto bytes = [](Kav::PlatformBitmap& bitmap)
	{
		const uint8_t* bits = static_cast<const uint8_t*>(bitmap.GetBits(nullptr));
		std::vector<uint8_t> copy(bits, bits + (size_t)bitmap.Width() * bitmap.Height());
		bitmap.FreeBits();
		return copy;
	};
	auto first = SystemFont(cases[0].size);
	auto changing = Render(cases[0].text, first.get());
	for (const TextCase& c : cases)
	{
		auto font = SystemFont(c.size);
		float offset = 0.0f;
		ASSERT_TRUE(fPlatform->UpdateTextBitmap(*changing, c.text, font.get(), c.width, c.height, c.alignment, offset));
		float freshOffset = 0.0f;
		auto fresh = Render(c.text, font.get(), c.width, c.height, c.alignment, &freshOffset);
		EXPECT_EQ(fresh->Width(), changing->Width()) << c.text;
		EXPECT_EQ(fresh->Height(), changing->Height()) << c.text;
		EXPECT_EQ(freshOffset, offset) << c.text;
		EXPECT_EQ(bytes(*fresh), bytes(*changing)) << c.text;
		EXPECT_EQ(bytes(*fresh), bytes(*changing)) << c.text << " again from the kept pixels";
	}
}

} // namespace

// Texts prepared together (on other threads) must give what a bitmap laid out
// alone gives: sizes, baselines, bytes and the clamping warning, which comes
// when the text is taken, not while it is prepared. A bitmap then given other
// arguments than it was prepared for lays them out anew.
TEST_F(TextTest, TextsPreparedTogetherAreNewBitmapsTwins)
{
	const TextCase cases[] = {
		{ "Row 42", 0, 0, nullptr, 12.0f },
		{ "12345678", 0, 0, nullptr, 18.0f },
		{ "one\ntwo three", 0, 0, "right", 18.0f },
		{ kSentence, 101, 0, "center", 18.0f },
		{ kSentence, 77, 30, "left", 14.0f },
		{ "ab\xff\xfe"
		  "cd",
			0, 0, nullptr, 20.0f },
		{ "", 0, 0, nullptr, 16.0f },
		{ kSentence, 0, 0, nullptr, 20.0f },
	};
	const size_t kRounds = 3;
	auto bytes = [](Kav::PlatformBitmap& bitmap)
	{
		const uint8_t* bits = static_cast<const uint8_t*>(bitmap.GetBits(nullptr));
		std::vector<uint8_t> copy(bits, bits + (size_t)bitmap.Width() * bitmap.Height());
		bitmap.FreeBits();
		return copy;
	};
	int previous = Kav::LinuxTextBitmap::GetMaxTextureSize();
	Kav::LinuxTextBitmap::SetMaxTextureSize(256);
	auto start = SystemFont(10.0f);
	std::vector<std::unique_ptr<Kav::PlatformFont>> fonts;
	std::vector<std::unique_ptr<Kav::PlatformBitmap>> bitmaps;
	std::vector<Kav::MPlatform::TextBitmapUpdate> updates;
	for (size_t i = 0; i < kRounds * (sizeof(cases) / sizeof(cases[0])); i++)
	{
		const TextCase& c = cases[i % (sizeof(cases) / sizeof(cases[0]))];
		fonts.push_back(SystemFont(c.size));
		bitmaps.push_back(Render("x", start.get()));
		updates.push_back(Kav::MPlatform::TextBitmapUpdate{ bitmaps.back().get(), c.text, fonts.back().get(), c.width, c.height, c.alignment });
	}
	testing::internal::CaptureStdout();
	fPlatform->PrepareTextBitmaps(updates.data(), updates.size());
	EXPECT_EQ("", testing::internal::GetCapturedStdout());

	for (size_t i = 0; i < updates.size(); i++)
	{
		const Kav::MPlatform::TextBitmapUpdate& u = updates[i];
		// The last takes other arguments than it was prepared with.
		const char* text = i + 1 < updates.size() ? u.text : "other";
		float offset = 0.0f;
		testing::internal::CaptureStdout();
		ASSERT_TRUE(fPlatform->UpdateTextBitmap(*u.bitmap, text, u.font, u.width, u.height, u.alignment, offset));
		std::string log = testing::internal::GetCapturedStdout();
		float freshOffset = 0.0f;
		testing::internal::CaptureStdout();
		auto fresh = Render(text, u.font, u.width, u.height, u.alignment, &freshOffset);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), log) << text;
		EXPECT_EQ(fresh->Width(), u.bitmap->Width()) << text;
		EXPECT_EQ(fresh->Height(), u.bitmap->Height()) << text;
		EXPECT_EQ(freshOffset, offset) << text;
		EXPECT_EQ(bytes(*fresh), bytes(*u.bitmap)) << text;
	}
	Kav::LinuxTextBitmap::SetMaxTextureSize(previous);
	EXPECT_EQ(256u, updates[7].bitmap->Width()) << "the sentence at 20 px is clamped";
}

// The game's thread does not wait for texts the layout thread has not
// started: the one it needs is laid out there, out of turn. A text removed or
// handed over again before anyone started it leaves the queue: the first
// must never be touched again (the sanitizer build sees it), the second
// gives its latest text. Either way each bitmap is a new one's twin,
// whichever thread laid it out.
TEST_F(TextTest, TextsNeededOrDroppedBeforeTheirTurnAreNewBitmapsTwins)
{
	const size_t kCount = 200;
	auto bytes = [](Kav::PlatformBitmap& bitmap)
	{
		const uint8_t* bits = static_cast<const uint8_t*>(bitmap.GetBits(nullptr));
		std::vector<uint8_t> copy(bits, bits + (size_t)bitmap.Width() * bitmap.Height());
		bitmap.FreeBits();
		return copy;
	};
	auto font = SystemFont(14.0f);
	std::vector<std::string> texts;
	std::vector<std::unique_ptr<Kav::PlatformBitmap>> bitmaps;
	auto handOver = [&](const char* prefix)
	{
		std::vector<Kav::MPlatform::TextBitmapUpdate> updates;
		for (size_t i = 0; i < kCount; i++)
		{
			if (!bitmaps[i]) { continue; }
			texts[i] = prefix + std::to_string(i);
			updates.push_back(Kav::MPlatform::TextBitmapUpdate{ bitmaps[i].get(), texts[i].c_str(), font.get(), 0, 0, nullptr });
		}
		fPlatform->PrepareTextBitmaps(updates.data(), updates.size());
	};
	auto check = [&](size_t i)
	{
		float offset = 0.0f;
		ASSERT_TRUE(fPlatform->UpdateTextBitmap(*bitmaps[i], texts[i].c_str(), font.get(), 0, 0, nullptr, offset));
		float freshOffset = 0.0f;
		auto fresh = Render(texts[i].c_str(), font.get(), 0, 0, nullptr, &freshOffset);
		EXPECT_EQ(fresh->Width(), bitmaps[i]->Width()) << texts[i];
		EXPECT_EQ(freshOffset, offset) << texts[i];
		EXPECT_EQ(bytes(*fresh), bytes(*bitmaps[i])) << texts[i];
	};
	texts.resize(kCount);
	for (size_t i = 0; i < kCount; i++) { bitmaps.push_back(Render("x", font.get())); }

	// Needed from the last, the one the layout thread reaches last.
	handOver("Row ");
	for (size_t i = kCount; i-- > 0;) { check(i); }

	handOver("Line ");
	for (size_t i = kCount; i-- > 0;)
	{
		if (i % 3 == 0) { bitmaps[i].reset(); }
	}
	handOver("Again ");
	for (size_t i = 0; i < kCount; i++)
	{
		if (bitmaps[i]) { check(i); }
	}
}
