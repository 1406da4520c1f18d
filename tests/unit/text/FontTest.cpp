#include "TextTestSupport.h"

#include "lua.h"
#include "lauxlib.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

const char kSourceFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Writes a copy of an installed font whose names say name (six letters,
// "OrvTst" unless given) in place of "DejaVu", so it is a face the system
// does not have.
bool
WriteRenamedFont(const std::string& path, const std::string& name = "OrvTst")
{
	FILE* in = fopen(kSourceFont, "rb");
	if (!in) { return false; }
	std::vector<char> bytes;
	char buffer[65536];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;) { bytes.insert(bytes.end(), buffer, buffer + n); }
	fclose(in);

	// The name table holds both byte and UTF-16BE strings.
	const std::string from[] = { "DejaVu", std::string("\0D\0e\0j\0a\0V\0u", 12) };
	std::string wide;
	for (char c : name) { wide += std::string(1, '\0') + c; }
	const std::string to[] = { name, wide };
	for (int k = 0; k < 2; k++)
	{
		for (size_t i = 0; i + from[k].size() <= bytes.size(); i++)
		{
			if (memcmp(&bytes[i], from[k].data(), from[k].size()) == 0) { memcpy(&bytes[i], to[k].data(), to[k].size()); }
		}
	}

	FILE* out = fopen(path.c_str(), "wb");
	if (!out) { return false; }
	bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
	return fclose(out) == 0 && written;
}

class FontTest : public TextTest
{
	protected:
		// The font made for name, and what the lookup logged.
		std::unique_ptr<Kav::PlatformFont> CreateFont(const char* name, float size, std::string& log)
		{
			testing::internal::CaptureStdout();
			Kav::PlatformFont* font = fPlatform->CreateFont(name, size);
			log = testing::internal::GetCapturedStdout();
			return std::unique_ptr<Kav::PlatformFont>(font);
		}

		// The log line, after the process name the log writes first.
		std::string WarningFor(const char* name)
		{
			return std::string(program_invocation_short_name) + ": WARNING: The font (" + name + ") could not be found. Using system font instead.\n";
		}
};

TEST_F(FontTest, SystemFontsHaveTheirSizeAndClonesAreIndependent)
{
	std::unique_ptr<Kav::PlatformFont> regular(fPlatform->CreateSystemFont(0, 20.0f));
	std::unique_ptr<Kav::PlatformFont> bold(fPlatform->CreateSystemFont(1, 20.0f));
	ASSERT_NE(nullptr, regular);
	ASSERT_NE(nullptr, bold);
	EXPECT_STRNE("", regular->Name());
	EXPECT_STRNE(regular->Name(), bold->Name());
	EXPECT_EQ(20.0f, regular->Size());
	EXPECT_NE(nullptr, regular->NativeObject());

	std::unique_ptr<Kav::PlatformFont> clone(regular->Clone(fPlatform->GetAllocator()));
	ASSERT_NE(nullptr, clone);
	EXPECT_STREQ(regular->Name(), clone->Name());
	clone->SetSize(31.5f);
	EXPECT_EQ(31.5f, clone->Size());
	EXPECT_EQ(20.0f, regular->Size());
	EXPECT_EQ(nullptr, regular->Clone(nullptr));

	// The size is what the text renders at.
	auto small = Render("Size", regular.get());
	auto large = Render("Size", clone.get());
	EXPECT_GT(large->Height(), small->Height());
}

TEST_F(FontTest, InstalledFacesAreFoundByFamilyPostScriptOrFullName)
{
	struct Case
	{
			const char* name;
			const char* face;
	};
	const Case cases[] = {
		{ "DejaVu Sans", "DejaVuSans" },
		{ "dejavu sans mono", "DejaVuSansMono" },
		{ "DejaVuSans-Bold", "DejaVuSans-Bold" },
		{ "DejaVu Serif Bold", "DejaVuSerif-Bold" },
	};
	for (const Case& c : cases)
	{
		std::string log;
		auto font = CreateFont(c.name, 16.0f, log);
		ASSERT_NE(nullptr, font) << c.name;
		EXPECT_STREQ(c.face, font->Name()) << c.name;
		EXPECT_EQ(16.0f, font->Size());
		EXPECT_EQ("", log) << c.name;
	}
}

TEST_F(FontTest, UnknownFontsAreTheSystemFontWithAWarning)
{
	std::unique_ptr<Kav::PlatformFont> system(fPlatform->CreateSystemFont(0, 18.0f));
	ASSERT_TRUE(Kav_MakeDirectory((fGame + "/Folder").c_str()));
	FILE* notAFont = fopen((fGame + "/Junk.ttf").c_str(), "w");
	ASSERT_NE(nullptr, notAFont);
	fputs("not a font", notAFont);
	fclose(notAFont);

	// A folder or a file that holds no face is no font.
	for (const char* name : { "NoSuchFace", "Folder", "Junk", "Helvetica" })
	{
		std::string log;
		auto font = CreateFont(name, 18.0f, log);
		ASSERT_NE(nullptr, font) << name;
		EXPECT_STREQ(system->Name(), font->Name()) << name;
		EXPECT_EQ(18.0f, font->Size());
		EXPECT_EQ(WarningFor(name), log);
		EXPECT_GT(Ink::Of(*Render("Hi", font.get())).count, 0) << name;
	}

	std::string log;
	EXPECT_EQ(nullptr, CreateFont(nullptr, 18.0f, log));
}

TEST_F(FontTest, FontFileInTheGameFolderIsFoundByItsName)
{
	// Pango has seen the installed faces before the game's font arrives.
	auto system = SystemFont(20.0f);
	auto sans = Render("iiiiiiiiii", system.get());
	ASSERT_TRUE(WriteRenamedFont(fGame + "/Orbit.otf"));

	std::string log;
	auto font = CreateFont("Orbit", 20.0f, log);
	ASSERT_NE(nullptr, font);
	EXPECT_STREQ("OrvTstSansMono", font->Name());
	EXPECT_EQ("", log);

	// The text is drawn in that face: narrow letters are as wide as any in it.
	auto mono = Render("iiiiiiiiii", font.get());
	EXPECT_GT(mono->Width(), sans->Width() * 3 / 2);

	// Once registered, the face is known by its own names, and the name asked
	// for is answered without the file.
	auto byFamily = CreateFont("OrvTst Sans Mono", 20.0f, log);
	EXPECT_STREQ("OrvTstSansMono", byFamily->Name());
	ASSERT_EQ(0, unlink((fGame + "/Orbit.otf").c_str()));
	auto again = CreateFont("Orbit", 12.0f, log);
	EXPECT_STREQ("OrvTstSansMono", again->Name());
	EXPECT_EQ(12.0f, again->Size());
	EXPECT_EQ("", log);
}

// The replay thread lays text out with a font map of its own, made when it
// drew its first text. A game's font file first used after that is drawn in
// its own face there too, as on the game's thread, not in the face that
// stood in for it.
TEST_F(FontTest, FontFileAddedLaterIsDrawnInItsFaceOnAThreadThatDrewBefore)
{
	auto system = SystemFont(20.0f);
	std::mutex mutex;
	std::condition_variable changed;
	bool hasDrawn = false;
	Kav::PlatformBitmap* late = nullptr;
	Ink there;
	std::thread replay([&]
		{
			Render("iiiiiiiiii", system.get())->GetBits(nullptr);
			std::unique_lock<std::mutex> lock(mutex);
			hasDrawn = true;
			changed.notify_all();
			changed.wait(lock, [&]
				{ return late != nullptr; });
			there = Ink::Of(*late); });
	{
		std::unique_lock<std::mutex> lock(mutex);
		changed.wait(lock, [&]
			{ return hasDrawn; });
	}

	// A face of its own: an earlier test's stays registered.
	ASSERT_TRUE(WriteRenamedFont(fGame + "/Late.otf", "OrvLte"));
	std::string log;
	auto font = CreateFont("Late", 20.0f, log);
	EXPECT_STREQ("OrvLteSansMono", font->Name());
	auto mono = Render("iiiiiiiiii", font.get());
	auto monoThere = Render("iiiiiiiiii", font.get());
	{
		std::lock_guard<std::mutex> lock(mutex);
		late = monoThere.get();
		changed.notify_all();
	}
	replay.join();

	Ink here = Ink::Of(*mono);
	EXPECT_GT(here.count, 0);
	EXPECT_EQ(here.left, there.left);
	EXPECT_EQ(here.right, there.right);
	EXPECT_EQ(here.count, there.count);
}

TEST_F(FontTest, SystemFontNamesFormASequence)
{
	lua_State* L = luaL_newstate();
	lua_newtable(L);
	int count = fPlatform->PushSystemFontNames(L, -1);

	EXPECT_GT(count, 0);
	EXPECT_EQ((size_t)count, lua_objlen(L, -1));
	std::set<std::string> names;
	for (int i = 1; i <= count; i++)
	{
		lua_rawgeti(L, -1, i);
		ASSERT_EQ(LUA_TSTRING, lua_type(L, -1)) << i;
		names.insert(lua_tostring(L, -1));
		lua_pop(L, 1);
	}
	EXPECT_EQ((size_t)count, names.size());
	EXPECT_EQ(1u, names.count("DejaVuSans"));

	// Not a table: nothing stored.
	lua_pushnil(L);
	EXPECT_EQ(0, fPlatform->PushSystemFontNames(L, -1));
	lua_close(L);
}

// Each case runs in a fresh process whose platform has just started reading
// fontconfig's configuration ahead: a font asked for at once waits for it
// (and is the system face that draws), and an exit before it is over joins
// it before the font caches are emptied.
TEST_F(FontTest, FontsAndExitsRightAfterStartWaitForTheConfigurationReadAhead)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			std::unique_ptr<Kav::PlatformFont> font(fPlatform->CreateSystemFont(0, 20.0f));
			auto bitmap = Render("Ahead", font.get());
			bool drawn = font && *font->Name() && bitmap && bitmap->Width() > 0;
			ExitChild(drawn ? 0 : 1);
		},
		testing::ExitedWithCode(0), "");
	EXPECT_EXIT({ ExitChild(0); },
		testing::ExitedWithCode(0), "");
}

} // namespace
