/*
 * Exercises the bitmap that fetches its size, format and pixels from a plugin's callbacks, and the
 * C functions that push such a texture to Lua and read its user data back. Record builds a
 * callback record whose functions read from and count into a Calls object, passed as the user
 * data. The tests change that object between requests and then check both what the bitmap answers
 * and how often the plugin was called.
 */
#include "Kav_ExternalBitmap.h"
#include "OrvaneNative.h"

#include "lauxlib.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

using Kav::ExternalBitmap;
using Kav::PlatformBitmap;

namespace
{

// What the plugin side saw.
struct Calls
{
		int width = 0;
		int finalize = 0;
		int format = 0;
		const void* bits = nullptr;
};

// Zeroing the record first leaves every callback not set here null, such as onFinalize when
// withFinalize is false. The lambdas capture nothing, so they convert to C function pointers, and
// their state has to come through data, which must point to a Calls.
OrvaneExternalTextureCallbacks
Record(bool withFinalize)
{
	OrvaneExternalTextureCallbacks callbacks;
	memset(&callbacks, 0, sizeof(callbacks));
	callbacks.size = sizeof(callbacks);
	callbacks.onRequestWidth = [](void* data) -> unsigned int
	{ ++static_cast<Calls*>(data)->width; return 3; };
	callbacks.onRequestHeight = [](void*) -> unsigned int
	{ return 5; };
	callbacks.onRequestBitmap = [](void* data)
	{ return static_cast<Calls*>(data)->bits; };
	callbacks.onGetFormat = [](void* data)
	{ return static_cast<Calls*>(data)->format; };
	if (withFinalize)
	{
		callbacks.onFinalize = [](void* data)
		{ ++static_cast<Calls*>(data)->finalize; };
	}
	return callbacks;
}

TEST(ExternalBitmap, FormatsMapToBitmapFormats)
{
	const struct
	{
			int external;
			PlatformBitmap::Format bitmap;
	} kCases[] = {
		{ 0, PlatformBitmap::kRGBA },
		{ 1, PlatformBitmap::kMask },
		{ 2, PlatformBitmap::kRGB },
		{ 3, PlatformBitmap::kRGBA },
		{ 7, PlatformBitmap::kRGBA },
		{ -1, PlatformBitmap::kRGBA },
	};
	Calls calls;
	// The record is a temporary that is gone after this line, so the bitmap has to keep its own
	// copy of it. The Calls object is used by address and must outlive the bitmap.
	ExternalBitmap bitmap(Record(false), &calls);
	// One bitmap serves all the cases: the format is asked for again on each request, not
	// remembered. Values outside 0 to 3, here 7 and -1, fall back to RGBA, as does a record
	// without onGetFormat.
	for (const auto& c : kCases)
	{
		calls.format = c.external;
		EXPECT_EQ(c.bitmap, bitmap.GetFormat()) << c.external;
	}
	OrvaneExternalTextureCallbacks noFormat = Record(false);
	noFormat.onGetFormat = nullptr;
	EXPECT_EQ(PlatformBitmap::kRGBA, ExternalBitmap(noFormat, &calls).GetFormat());
	EXPECT_EQ(PlatformBitmap::kUp, bitmap.GetOrientation());
	// Setting the property has no effect: it still reads as false.
	bitmap.SetProperty(PlatformBitmap::kPremultiplied, true);
	EXPECT_FALSE(bitmap.IsProperty(PlatformBitmap::kPremultiplied));
}

TEST(ExternalBitmap, MissingPixelsAreReportedPerRequest)
{
	Calls calls;
	ExternalBitmap bitmap(Record(false), &calls);
	testing::internal::CaptureStdout();
	EXPECT_EQ(nullptr, bitmap.GetBits(nullptr));
	EXPECT_EQ(nullptr, bitmap.GetBits(nullptr));
	std::string log = testing::internal::GetCapturedStdout();
	const char kMessage[] = "ERROR: TextureResourceExternal - received null pointer for bitmap data";
	size_t first = log.find(kMessage);
	ASSERT_NE(std::string::npos, first) << log;
	// Searching on from first + 1 finds the second message, one for each of the two requests.
	EXPECT_NE(std::string::npos, log.find(kMessage, first + 1)) << log;

	const unsigned char pixels[4] = { 1, 2, 3, 4 };
	calls.bits = pixels;
	EXPECT_EQ(pixels, bitmap.GetBits(nullptr));
}

// After teardown the plugin may be unloaded: nothing calls into it again,
// with or without a finalize callback.
TEST(ExternalBitmap, FinalizedOnceAndNeverCalledAfter)
{
	for (bool withFinalize : { true, false })
	{
		Calls calls;
		{
			ExternalBitmap bitmap(Record(withFinalize), &calls);
			EXPECT_EQ(3u, bitmap.Width());
			// The one width request made before this is the one counted below. Afterwards the
			// width is 0 and the bits are null without a callback, and the destructor at the end
			// of the block must not finalize a second time.
			bitmap.Finalize();
			EXPECT_EQ(0u, bitmap.Width());
			EXPECT_EQ(nullptr, bitmap.GetBits(nullptr));
			bitmap.FreeBits();
		}
		EXPECT_EQ(withFinalize ? 1 : 0, calls.finalize);
		EXPECT_EQ(1, calls.width);
	}
	Calls calls;
	delete new ExternalBitmap(Record(true), &calls);
	EXPECT_EQ(1, calls.finalize) << "a bitmap never torn down is finalized when it goes";
}

// Without a runtime, or with a record the engine refuses, nothing is pushed.
TEST(ExternalBitmap, PushRefusesBadRecordsAndUserDataNeedsAnExternalTexture)
{
	lua_State* L = luaL_newstate();
	Calls calls;
	// This record has its callbacks but a refused size; noPixels has the right size but lacks a
	// required callback. A null record gets the same message as a bad size.
	OrvaneExternalTextureCallbacks shortRecord = Record(true);
	shortRecord.size = 56;
	OrvaneExternalTextureCallbacks noPixels = Record(true);
	noPixels.onRequestBitmap = nullptr;
	const struct
	{
			const OrvaneExternalTextureCallbacks* record;
			const char* logged;
	} kCases[] = {
		{ &shortRecord, "TextureResourceExternal - invalid binary version for callback structure; size value isn't valid" },
		{ nullptr, "TextureResourceExternal - invalid binary version for callback structure; size value isn't valid" },
		{ &noPixels, "TextureResourceExternal - bitmap, width and height callbacks are required" },
	};
	for (const auto& c : kCases)
	{
		testing::internal::CaptureStdout();
		EXPECT_EQ(0, OrvaneExternalPushTexture(L, c.record, &calls));
		std::string log = testing::internal::GetCapturedStdout();
		EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
		EXPECT_EQ(0, lua_gettop(L));
	}
	// A refused push does not finalize the user data, so it still belongs to the caller.
	EXPECT_EQ(0, calls.finalize);

	// The stack is tried empty, then with a light userdata, then with a full userdata of another
	// kind; none may be taken for a texture.
	EXPECT_EQ(nullptr, OrvaneExternalGetUserData(L));
	lua_pushlightuserdata(L, &calls);
	EXPECT_EQ(nullptr, OrvaneExternalGetUserData(L));
	lua_settop(L, 0);
	lua_newuserdata(L, 8);
	EXPECT_EQ(nullptr, OrvaneExternalGetUserData(L));
	lua_close(L);
}

} // namespace
