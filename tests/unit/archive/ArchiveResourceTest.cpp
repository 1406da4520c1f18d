// Loading resources into Lua, the module searcher, and damaged archives.

#include "ArchiveTestSupport.h"

#include "Kav_Archive.h"
#include "Kav_ArchiveReader.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <functional>
#include <memory>

namespace
{

// Gives each test a fresh Lua state with the standard libraries beside the temporary folder of
// ArchiveTest. Archives are locals of the test body, so they are gone before TearDown closes the
// state; no Lua code may call an installed searcher after that.
class ArchiveLuaTest : public ArchiveTest
{
	protected:
		void SetUp() override
		{
			ArchiveTest::SetUp();
			L = luaL_newstate();
			luaL_openlibs(L);
		}

		void TearDown() override
		{
			lua_close(L);
			ArchiveTest::TearDown();
		}

		// Writes the entries as an archive and opens it.
		std::unique_ptr<Kav::Archive> Open(const Bytes& bytes)
		{
			// Each call writes the same test.kob, which the damage tests then hand to Deserialize
			// and List by its path.
			return std::unique_ptr<Kav::Archive>(new Kav::Archive(nullptr, WriteBytes("test.kob", bytes).c_str()));
		}

		// The status of LoadResource, and the message or the chunk's first result.
		std::pair<int, std::string> Load(const Kav::Archive& archive, const char* name)
		{
			int top = lua_gettop(L);
			int status = archive.LoadResource(L, name);
			if (0 == status)
			{
				// The call is unprotected, so an entry loaded this way must be a chunk that runs
				// without an error.
				lua_call(L, 0, 1);
			}
			// Comparing with top tells a pushed message from no push at all; otherwise a value
			// left by the caller could be taken for the message. A result that is not a string
			// also reads as "<nothing>". The text is copied before settop drops it.
			std::string value = lua_gettop(L) > top && lua_isstring(L, -1) ? lua_tostring(L, -1) : "<nothing>";
			lua_settop(L, top);
			return { status, value };
		}

		// Puts the archive's searcher in front of package.loaders, as the runtime does.
		void InstallSearcher(Kav::Archive& archive)
		{
			// Performs table.insert(package.loaders, 1, searcher). The stack grows to table,
			// insert, package, loaders; removing package leaves the function right below its first
			// argument. The call takes the function and its three arguments, and the last pop
			// removes table.
			lua_getglobal(L, "table");
			lua_getfield(L, -1, "insert");
			lua_getglobal(L, "package");
			lua_getfield(L, -1, "loaders");
			lua_remove(L, -2);
			lua_pushinteger(L, 1);
			// Lua holds only the bare address as the closure's upvalue, so the archive must
			// outlive every require made through it.
			lua_pushlightuserdata(L, &archive);
			lua_pushcclosure(L, Kav::Archive::LuaLoader, 1);
			lua_call(L, 3, 0);
			lua_pop(L, 1);
		}

		std::string Run(const char* code)
		{
			if (0 != luaL_dostring(L, code))
			{
				std::string message = lua_tostring(L, -1);
				lua_pop(L, 1);
				return "error: " + message;
			}
			std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
			// Empties the whole stack, not just the results, so a test must not keep values of its
			// own there across a Run. The error path pops only the message.
			lua_settop(L, 0);
			return result;
		}

	protected:
		lua_State* L;
};

std::string
Missing(const std::string& name)
{
	return "resource (" + name + ") does not exist in archive";
}

std::string
Corrupted(const std::string& name)
{
	return "archive is corrupted. could not resolve resource (" + name + ")";
}

} // namespace

TEST_F(ArchiveLuaTest, LoadsChunksByNameAndTheFirstOfTwoEntriesWins)
{
	auto archive = Open(BuildArchive({ { "main.lu", "return 'main'" }, { "x.lu", "return 'first'" }, { "x.lu", "return 'second'" } }));
	EXPECT_EQ(std::make_pair(0, std::string("main")), Load(*archive, "main.lu"));
	EXPECT_EQ(std::make_pair(0, std::string("first")), Load(*archive, "x.lu"));
	EXPECT_EQ(std::make_pair(Kav::Archive::kResourceError, Missing("config.lu")), Load(*archive, "config.lu"));
	// The name has to match completely: LoadResource does not add the ".lu", which the searcher
	// does for require.
	EXPECT_EQ(std::make_pair(Kav::Archive::kResourceError, Missing("main")), Load(*archive, "main"));
}

TEST_F(ArchiveLuaTest, PrecompiledChunksLoadStraightFromTheArchive)
{
	ASSERT_EQ(0, luaL_loadstring(L, "local a, b = ... return a * b"));
	std::string chunk;
	// Lua calls the writer once for each piece, and 0 tells it to go on. The explicit length
	// matters because bytecode contains NUL bytes.
	lua_dump(
		L, [](lua_State*, const void* p, size_t n, void* out)
		{
		static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
		return 0; },
		&chunk);
	lua_pop(L, 1);

	// The second entry holds only the chunk's first 20 bytes. The archive itself is intact, so the
	// failure must come from Lua's loader and not from the resource lookup.
	auto archive = Open(BuildArchive({ { "mul.lu", chunk }, { "cut.lu", chunk.substr(0, 20) } }));
	int top = lua_gettop(L);
	lua_pushinteger(L, 6);
	lua_pushinteger(L, 7);
	EXPECT_EQ(0, archive->DoResource(L, "mul.lu", 2));
	// DoResource uses up both arguments and discards the product, so the chunk is loaded again
	// below to see the 42.
	EXPECT_EQ(top, lua_gettop(L));

	ASSERT_EQ(0, archive->LoadResource(L, "mul.lu"));
	lua_pushinteger(L, 6);
	lua_pushinteger(L, 7);
	lua_call(L, 2, 1);
	EXPECT_EQ(42, lua_tointeger(L, -1));
	lua_settop(L, top);

	std::pair<int, std::string> cut = Load(*archive, "cut.lu");
	EXPECT_EQ(LUA_ERRSYNTAX, cut.first);
	EXPECT_NE(std::string::npos, cut.second.find("unexpected end in precompiled chunk")) << cut.second;
}

TEST_F(ArchiveLuaTest, DoResourceLeavesTheMessageOfAMissingResource)
{
	auto archive = Open(BuildArchive({ { "main.lu", "return" } }));
	int top = lua_gettop(L);
	lua_pushnil(L);
	EXPECT_EQ(Kav::Archive::kResourceError, archive->DoResource(L, "config.lu", 1));
	// On failure the argument is not removed: the nil is still there, with the message above it.
	ASSERT_EQ(top + 2, lua_gettop(L));
	EXPECT_EQ(Missing("config.lu"), lua_tostring(L, -1));
}

TEST_F(ArchiveLuaTest, RequireFindsModulesWithDotsKeptInTheName)
{
	// The entry b.lu is a decoy that a lookup splitting the name at its dot could pick. The chunk
	// gets the module name as its argument, without the ".lu".
	auto archive = Open(BuildArchive({ { "a.b.lu", "return { name = ..., value = 'ab' }" }, { "b.lu", "return 'not me'" } }));
	InstallSearcher(*archive);
	EXPECT_EQ("ab", Run("return require('a.b').value"));
	EXPECT_EQ("a.b", Run("return require('a.b').name"));

	std::string error = Run("require('a/b')");
	// The searcher's message follows "not found:" directly, and it shows the name with ".lu" added
	// and the slash kept.
	EXPECT_NE(std::string::npos, error.find("module 'a/b' not found:" + Missing("a/b.lu"))) << error;
}

// "b.lu" is no resource of "b\0x": the name would end at its NUL.
TEST_F(ArchiveLuaTest, RequireFindsNothingForANameHoldingANul)
{
	auto archive = Open(BuildArchive({ { "b.lu", "ran = true return 'b'" } }));
	InstallSearcher(*archive);
	// The doubled backslash leaves the escape to Lua, which makes a name of three bytes: b, NUL
	// and x. The error text shows the NUL as an escape again.
	std::string error = Run("require('b\\0x')");
	EXPECT_NE(std::string::npos, error.find("module 'b\\0x' not found:\n\tno resource in the archive: the module name holds a NUL character"))
		<< error;
	// The chunk sets ran as its first step, so nil shows that it was not even started. The next
	// line shows that the plain name still works.
	EXPECT_EQ("nil", Run("return tostring(ran)"));
	EXPECT_EQ("b", Run("return require('b')"));
}

TEST_F(ArchiveLuaTest, AnUnreadableArchiveIsEmpty)
{
	Kav::Archive absent(nullptr, Path("absent.kob").c_str());
	EXPECT_FALSE(absent.IsValid());
	EXPECT_EQ(std::make_pair(Kav::Archive::kResourceError, std::string("<nothing>")), Load(absent, "main.lu"));
	InstallSearcher(absent);
	std::string error = Run("require('m')");
	// With no archive behind it the searcher gives no message of its own, and the bare module name
	// appears in its place.
	EXPECT_NE(std::string::npos, error.find("module 'm' not found:m")) << error;

	Bytes good = BuildArchive({ { "main.lu", "return 1" } });
	Bytes badMagic = good;
	badMagic[3] = 2;
	// The cuts leave only the magic, or the magic and one byte of the index tag. Unlike the absent
	// file, these can be opened, so a lookup does push a message.
	for (const Bytes& bytes : { Bytes(good.begin(), good.begin() + 4), Bytes(good.begin(), good.begin() + 5), badMagic })
	{
		auto archive = Open(bytes);
		EXPECT_EQ(std::make_pair(Kav::Archive::kResourceError, Missing("main.lu")), Load(*archive, "main.lu"));
	}
}

// Damaged and hostile archives: every read stays inside the file, a resource
// is either loaded, "does not exist" or "corrupted", and the tool reports
// what it could not extract. Run under AddressSanitizer to see the bounds.
TEST_F(ArchiveLuaTest, DamagedArchivesAreCorruptedOrEmptyNeverCrash)
{
	const Bytes good = BuildArchive({ { "one.lu", "return 1" }, { "two.lu", "return 2" } });
	// Skips the magic (4), the index tag's header (8) and the entry count (4). From here the kind
	// is at +0, the data offset at +4, the name length at +8 and the name at +12.
	const uint32_t firstEntry = 16;
	const uint32_t firstTag = U32(good, firstEntry + 4);
	// The end tag is the last 8 bytes: the file is 104 bytes long, with the first data tag at 56,
	// the second at 76 and the end tag at 96.
	const uint32_t endTag = (uint32_t)good.size() - 8;

	struct Case
	{
			const char* fWhat;
			std::function<void(Bytes&)> fDamage;
			const char* fOneMessage; // expected for one.lu: null when it still loads
			bool fToolFails; // false where the tool skips a tag that is not a data tag
	};
	// The cases keep pointers into these two strings, so both must stay alive and unchanged until
	// the loop is done.
	const std::string corrupted = Corrupted("one.lu");
	const std::string missing = Missing("one.lu");
	// Each case damages one field. The NUL of "one.lu" is at 16 + 12 + 6 = 34. In "blob running
	// past the end" the size becomes 96 - 56 = 40; the blob starts at 56 + 12 = 68 and would end
	// at 108, just past the 104 bytes of the file.
	const Case cases[] = {
		{ "count far beyond the file", [](Bytes& b)
			{ PutU32(b, 12, 0xFFFFFFFF); },
			nullptr, false },
		{ "offset beyond the end", [&](Bytes& b)
			{ PutU32(b, firstEntry + 4, 0x7FFFFFF0); },
			corrupted.c_str(), true },
		{ "offset at the end", [&](Bytes& b)
			{ PutU32(b, firstEntry + 4, (uint32_t)b.size()); },
			corrupted.c_str(), true },
		{ "offset into the index tag", [&](Bytes& b)
			{ PutU32(b, firstEntry + 4, 4); },
			corrupted.c_str(), false },
		{ "next-tag offset from the start", [&](Bytes& b)
			{ PutU32(b, firstEntry + 4, 0x80000000); },
			corrupted.c_str(), false },
		{ "name length beyond the file", [&](Bytes& b)
			{ PutU32(b, firstEntry + 8, 0xFFFFFFF0); },
			missing.c_str(), true },
		{ "name without its NUL", [&](Bytes& b)
			{ b[firstEntry + 12 + 6] = 'x'; },
			missing.c_str(), true },
		{ "blob size beyond the file", [&](Bytes& b)
			{ PutU32(b, firstTag + 8, 0xFFFFFFF0); },
			corrupted.c_str(), true },
		{ "blob running past the end", [&](Bytes& b)
			{ PutU32(b, firstTag + 8, endTag - firstTag); },
			corrupted.c_str(), true },
		{ "data tag of another type", [&](Bytes& b)
			{ PutU32(b, firstTag, 7); },
			corrupted.c_str(), false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.fWhat);
		// Starts from an intact copy, so the damage of one case does not carry over into the next.
		Bytes bytes = good;
		c.fDamage(bytes);
		auto archive = Open(bytes);
		std::pair<int, std::string> one = Load(*archive, "one.lu");
		if (c.fOneMessage)
		{
			EXPECT_EQ(std::make_pair(Kav::Archive::kResourceError, std::string(c.fOneMessage)), one);
		}
		else
		{
			EXPECT_EQ(std::make_pair(0, std::string("1")), one);
		}
		// The outcome for the second entry is left open; the lookup only has to come back.
		Load(*archive, "two.lu");

		// Both streams are captured because List prints to standard output. Each capture has to be
		// ended within the same pass, as Google Test allows only one at a time for each stream.
		testing::internal::CaptureStderr();
		testing::internal::CaptureStdout();
		int failures = 0;
		Kav::Archive::Deserialize(fDir.c_str(), Path("test.kob").c_str(), &failures);
		bool listed = Kav::Archive::List(Path("test.kob").c_str());
		testing::internal::GetCapturedStdout();
		std::string log = testing::internal::GetCapturedStderr();
		if (c.fToolFails)
		{
			EXPECT_GT(failures, 0) << log;
			EXPECT_FALSE(listed);
			EXPECT_NE(std::string::npos, log.find("kob: archive '" + Path("test.kob") + "' is corrupted")) << log;
		}
	}

	// Cut anywhere before the end tag: whatever is left is loaded or refused,
	// and extraction reports the loss. An empty file cannot be mapped: nothing
	// is pushed for it.
	for (uint32_t length = 0; length < endTag; length++)
	{
		SCOPED_TRACE(length);
		auto archive = Open(Bytes(good.begin(), good.begin() + length));
		for (const char* name : { "one.lu", "two.lu" })
		{
			std::pair<int, std::string> loaded = Load(*archive, name);
			if (0 != loaded.first)
			{
				EXPECT_TRUE(loaded.second == Missing(name) || loaded.second == Corrupted(name)
					|| (0 == length && loaded.second == "<nothing>"))
					<< loaded.second;
			}
		}
		testing::internal::CaptureStderr();
		int failures = 0;
		Kav::Archive::Deserialize(fDir.c_str(), Path("test.kob").c_str(), &failures);
		testing::internal::GetCapturedStderr();
		EXPECT_GT(failures, 0);
	}
}

TEST_F(ArchiveLuaTest, ExtractionNeverWritesOutsideItsDirectory)
{
	// The folder sub exists, so "sub/x.lu" must be refused for its name and not because its folder
	// is missing.
	ASSERT_TRUE(Kav_MakeDirectory(Path("out/sub").c_str()));
	// The link's target does not exist: writing through link.lu would create victim, which is
	// checked below.
	ASSERT_EQ(0, symlink(Path("victim").c_str(), Path("out/link.lu").c_str()));
	// Only "ok..lu" is acceptable: its two dots are part of a plain file name, not a step up to
	// the parent folder.
	WriteBytes("hostile.kob", BuildArchive({ { "../escaped.lu", "x" }, { "..", "x" }, { "sub/x.lu", "x" }, { "/tmp/abs.lu", "x" }, { "", "x" }, { "link.lu", "x" }, { "ok..lu", "fine" } }));

	testing::internal::CaptureStderr();
	int failures = 0;
	// The return value counts all seven entries, including the six that failures reports as not
	// extracted.
	EXPECT_EQ(7, Kav::Archive::Deserialize(Path("out").c_str(), Path("hostile.kob").c_str(), &failures));
	std::string log = testing::internal::GetCapturedStderr();

	EXPECT_EQ(6, failures) << log;
	EXPECT_NE(std::string::npos, log.find("kob: entry '../escaped.lu' is not a plain file name")) << log;
	EXPECT_FALSE(Kav_FileExists(Path("escaped.lu").c_str()));
	EXPECT_FALSE(Kav_FileExists(Path("out/sub/x.lu").c_str()));
	EXPECT_FALSE(Kav_FileExists(Path("victim").c_str()));
	EXPECT_EQ("fine", ReadText(Path("out/ok..lu")));
}

TEST(ArchiveReader, SeekStaysInsideTheData)
{
	// The bytes after the magic are zero. The reader starts at position 4, just behind the magic.
	const uint8_t data[12] = { 0x62, 0x6f, 0x6b, 0x01 };
	Kav::ArchiveReader reader;
	ASSERT_TRUE(reader.Initialize(data, sizeof(data)));
	EXPECT_EQ(4u, reader.GetPosition());
	EXPECT_FALSE(reader.Seek(-1, true));
	// With true the offset counts from the start, with false from the current position. Valid
	// positions are 0 to 11, so the size itself is already outside.
	EXPECT_FALSE(reader.Seek(12, true));
	EXPECT_TRUE(reader.Seek(11, true));
	EXPECT_FALSE(reader.Seek(1, false));
	// From 11, a step of -12 would reach -1. The refused seeks leave the position at 11, which is
	// why -11 then lands exactly on 0.
	EXPECT_FALSE(reader.Seek(-12, false));
	EXPECT_TRUE(reader.Seek(-11, false));
	EXPECT_EQ(0u, reader.GetPosition());

	// The magic alone is too short to be accepted, even though it is correct.
	EXPECT_FALSE(reader.Initialize(data, 4));
	EXPECT_FALSE(reader.Initialize(nullptr, 12));
}
