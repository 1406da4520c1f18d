// The archive layout, the writer and the kob tool.

#include "ArchiveTestSupport.h"
#include "HostRun.h"

#include "Kav_Archive.h"


namespace
{

struct CommandResult
{
		// The tests expect 0 for success, 1 for an archive that cannot be used and 2 for a wrong
		// command line.
		int fStatus;
		std::string fOutput;
};

// Runs build/kob with the arguments; standard output and error are collected together.
CommandResult
RunKob(const std::string& arguments)
{
	CommandResult result;
	// The arguments are pasted in without quoting, so a path with a space in it would be split in
	// two.
	result.fStatus = RunCommand(std::string(ORVANE_BUILD_DIR) + "/kob " + arguments + " 2>&1", result.fOutput);
	return result;
}

// Passes the strings to the writer as the array of C strings it takes. The pointers borrow from
// files, which outlives the call.
bool
Serialize(const std::string& archive, const std::vector<std::string>& files)
{
	std::vector<const char*> paths;
	for (const std::string& file : files)
	{
		paths.push_back(file.c_str());
	}
	return Kav::Archive::Serialize(archive.c_str(), (int)paths.size(), paths.data());
}

} // namespace

TEST_F(ArchiveTest, OneFiveByteChunkIsLaidOutByteForByte)
{
	std::string archive = Path("resource.orvane-archive");
	ASSERT_TRUE(Serialize(archive, { Write("main.lu", "hello") }));

	// The offsets add up as follows: the magic (4) and the index tag's header (8) make 12, and the
	// body of 24 is the count (4), the entry's fields (12) and the name with its NUL (8), which
	// puts the data tag at 36. Its length 12 covers the size field and "hello" padded to 8, so the
	// end tag is at 36 + 8 + 12 = 56.
	const Bytes expected = {
		0x62, 0x6f, 0x6b, 0x01, // magic
		1, 0, 0, 0, 24, 0, 0, 0, // index tag, body of 24 bytes
		1, 0, 0, 0, // one entry
		1, 0, 0, 0, 36, 0, 0, 0, 7, 0, 0, 0, // kind, offset of the data tag, name length
		'm', 'a', 'i', 'n', '.', 'l', 'u', 0,
		2, 0, 0, 0, 12, 0, 0, 0, 5, 0, 0, 0, // data tag at 36: tag length 12, size 5
		'h', 'e', 'l', 'l', 'o', 0, 0, 0,
		0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, // end tag at 56
	};
	EXPECT_EQ(expected, Read(archive));
	// Checks the test's own builder against the hand-written bytes, so that the other tests can
	// use BuildArchive as the expected value.
	EXPECT_EQ(expected, BuildArchive({ { "main.lu", "hello" } }));

	CommandResult list = RunKob("list " + archive);
	EXPECT_EQ(0, list.fStatus);
	EXPECT_EQ("      5 main.lu\n", list.fOutput);
}

TEST_F(ArchiveTest, EntriesFollowTheGivenOrderAndRoundTrip)
{
	std::string archive = Path("a.kob");
	// The lengths 0, 1, 4, 7 and 1000 cover an empty blob, blobs that need padding and blobs that
	// already end on a four-byte boundary.
	std::vector<std::string> contents = { "", "x", "four", "seven!!", std::string(1000, 'z') };
	std::vector<std::string> files;
	std::vector<std::pair<std::string, std::string>> entries;
	for (size_t i = 0; i < contents.size(); i++)
	{
		std::string name = "f" + std::to_string(i) + ".lu";
		files.push_back(Write(name, contents[i]));
		entries.push_back({ name, contents[i] });
	}
	ASSERT_TRUE(Serialize(archive, files));
	EXPECT_EQ(BuildArchive(entries), Read(archive));

	// A zero-length file: size 0, tag length 4, extracted as an empty file.
	Bytes bytes = Read(archive);
	// The first entry starts at 16, after the magic, the tag header and the count; its offset
	// field follows the kind, at 20.
	uint32_t firstTag = U32(bytes, 20);
	EXPECT_EQ(4u, U32(bytes, firstTag + 4));
	EXPECT_EQ(0u, U32(bytes, firstTag + 8));

	// Starts at -1 so that the 0 expected below proves that Deserialize set it.
	int failures = -1;
	ASSERT_TRUE(Kav_MakeDirectory(Path("out").c_str()));
	EXPECT_EQ(5, Kav::Archive::Deserialize(Path("out").c_str(), archive.c_str(), &failures));
	EXPECT_EQ(0, failures);
	for (const auto& entry : entries)
	{
		// The text alone says little about the empty f0.lu, so its existence is checked
		// separately.
		EXPECT_TRUE(Kav_FileExists(Path("out/" + entry.first).c_str())) << entry.first;
		EXPECT_EQ(entry.second, ReadText(Path("out/" + entry.first))) << entry.first;
	}
}

TEST_F(ArchiveTest, FilesThatCannotBeReadAreLeftOutOfIndexAndData)
{
	Kav_MakeDirectory(Path("folder").c_str());
	std::string archive = Path("a.kob");
	testing::internal::CaptureStderr();
	// The two bad paths fail at different steps: the missing file cannot be stat'ed, while the
	// folder can be but has no contents to store. The readable files around them are still
	// written, although the result is false.
	bool ok = Serialize(archive, { Write("a.lu", "AAAA"), Path("missing.lu"), Path("folder"), Write("b.lu", "BB") });
	std::string log = testing::internal::GetCapturedStderr();

	EXPECT_FALSE(ok);
	EXPECT_NE(std::string::npos, log.find("kob: cannot stat file '" + Path("missing.lu") + "'\n")) << log;
	EXPECT_NE(std::string::npos, log.find("kob: cannot serialize file '" + Path("folder") + "'")) << log;
	EXPECT_EQ(BuildArchive({ { "a.lu", "AAAA" }, { "b.lu", "BB" } }), Read(archive));
}

TEST_F(ArchiveTest, UpdateReplacesEntriesOfTheSameNameAndKeepsTheOthers)
{
	std::string archive = Path("a.kob");
	Kav_MakeDirectory(Path("v1").c_str());
	Kav_MakeDirectory(Path("v2").c_str());
	ASSERT_TRUE(Serialize(archive, { Write("v1/a.lu", "old a"), Write("v1/b.lu", "b") }));
	// Entries are named by the file name without its folder, so v2/a.lu replaces v1/a.lu. The
	// replaced entry keeps its place in the order and the new c.lu goes to the end.
	ASSERT_TRUE(Serialize(archive, { Write("v2/a.lu", "new a"), Write("v2/c.lu", "c") }));

	EXPECT_EQ(BuildArchive({ { "a.lu", "new a" }, { "b.lu", "b" }, { "c.lu", "c" } }), Read(archive));
}

TEST_F(ArchiveTest, UpdateLeavesAFileThatIsNotAnArchiveAlone)
{
	std::string target = Write("main.lua", "print('my game')\n");
	testing::internal::CaptureStderr();
	// An existing target is taken as an archive to update, so one without the archive format is
	// refused before anything is written to it.
	EXPECT_FALSE(Serialize(target, { Write("x.lu", "x") }));
	std::string log = testing::internal::GetCapturedStderr();

	EXPECT_EQ("print('my game')\n", ReadText(target));
	EXPECT_NE(std::string::npos, log.find("is not a kob archive")) << log;
}

TEST_F(ArchiveTest, KobCommandLine)
{
	CommandResult help = RunKob("--help");
	EXPECT_EQ(0, help.fStatus);
	EXPECT_EQ(0u, help.fOutput.find("usage: kob"));

	EXPECT_EQ(2, RunKob("").fStatus);
	EXPECT_EQ(2, RunKob("frobnicate x").fStatus);
	// An archive name without any input file counts as a usage error, not as a request for an
	// empty archive.
	EXPECT_EQ(2, RunKob("create only-an-archive").fStatus);

	CommandResult missing = RunKob("list " + Path("none.kob"));
	EXPECT_EQ(1, missing.fStatus);
	EXPECT_EQ("kob: cannot open archive '" + Path("none.kob") + "'\n", missing.fOutput);

	std::string archive = Path("game.kob");
	EXPECT_EQ(0, RunKob("create " + archive + " " + Write("main.lu", "main") + " " + Write("config.lu", "")).fStatus);
	EXPECT_EQ("      4 main.lu\n      0 config.lu\n", RunKob("list " + archive).fOutput);
	// The test creates neither out nor out/deeper, so extract has to make both levels.
	EXPECT_EQ(0, RunKob("extract " + archive + " " + Path("out/deeper")).fStatus);
	EXPECT_EQ("main", ReadText(Path("out/deeper/main.lu")));
	EXPECT_TRUE(Kav_FileExists(Path("out/deeper/config.lu").c_str()));

	// This is the source file written for the create command above: it exists and opens, but is no
	// archive.
	CommandResult notArchive = RunKob("list " + Path("main.lu"));
	EXPECT_EQ(1, notArchive.fStatus);
	EXPECT_EQ("kob: file '" + Path("main.lu") + "' is not a kob archive\n", notArchive.fOutput);
}
