/*
 * Exercises the file helpers against a real file system, then the clock, device orientation and
 * Lua file path code. The file tests share a fixture that makes a temporary directory, builds
 * paths below it and deletes it afterwards, so they do not see one another's files. The clock test
 * swaps a process-wide time source and has to put the real one back before it ends. The remaining
 * tests need no disk: they check lookup results and a userdata type inside a private Lua state.
 */
#include "Kav_DeviceOrientation.h"
#include "Kav_File.h"
#include "Kav_FilePath.h"
#include "Kav_RegularFile.h"
#include "Kav_Time.h"

#include "lauxlib.h"
#include "lua.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kav;

namespace
{

class FileTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			// The name must be a writable array, because the call fills in the X characters in
			// place and fRoot is copied from it afterwards.
			char name[] = "/tmp/kav-core-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
		}
		void TearDown() override { Kav_DeleteDirectory(fRoot.c_str()); }

		std::string Path(const char* name) const { return fRoot + "/" + name; }
		// A failed assertion here returns from this helper only; the calling test carries on.
		void Write(const std::string& path, const std::string& data)
		{
			ASSERT_EQ(data.size(), Kav_WriteFile(path.c_str(), reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size())));
		}
		// A file that cannot be opened reads as an empty string, so comparing with non-empty text
		// also proves that the file exists.
		std::string Read(const std::string& path)
		{
			std::string data;
			FILE* file = fopen(path.c_str(), "rb");
			// The character stays an int until after the EOF test; as a char, a byte of 0xFF could
			// be taken for the end of the file.
			for (int c = file ? getc(file) : EOF; c != EOF; c = getc(file))
			{
				data += static_cast<char>(c);
			}
			if (file)
			{
				fclose(file);
			}
			return data;
		}

		std::string fRoot;
};

// Read by VirtualClock through its context pointer, so a new value takes effect without
// registering the clock again.
uint64_t sVirtualNow = 0;

uint64_t
VirtualClock(void* context)
{
	return *static_cast<uint64_t*>(context);
}

} // namespace

TEST_F(FileTest, MakeDirectoryCreatesMissingParents)
{
	std::string deep = Path("a/b");
	EXPECT_TRUE(Kav_MakeDirectory(deep.c_str()));
	struct stat info;
	ASSERT_EQ(0, stat(deep.c_str(), &info));
	// The umask can be read only by setting it, so it is set to 0 and put back at once. With a
	// mask of 077 the expected mode is 0700.
	mode_t mask = umask(0);
	umask(mask);
	EXPECT_EQ(0755u & ~mask, info.st_mode & 0777);
	// Making a directory that already exists counts as success.
	EXPECT_TRUE(Kav_MakeDirectory(deep.c_str()));
	EXPECT_TRUE(Kav_IsDirectory(Path("a").c_str()));
	Write(Path("file"), "x");
	// A regular file in the place of a parent directory makes the call fail.
	EXPECT_FALSE(Kav_MakeDirectory(Path("file/sub").c_str()));
}

TEST_F(FileTest, CopyListAndDelete)
{
	// The last byte differs from the rest, so a copy that loses or repeats its tail cannot compare
	// equal.
	std::string data(2500, 'x');
	data[2499] = 'y';
	Write(Path("source"), data);
	EXPECT_TRUE(Kav_CopyFile(Path("source").c_str(), Path("copy").c_str()));
	EXPECT_EQ(data, Read(Path("copy")));
	// A copy that fails for want of a source must not leave an empty destination behind.
	EXPECT_FALSE(Kav_CopyFile(Path("missing").c_str(), Path("other").c_str()));
	EXPECT_FALSE(Kav_FileExists(Path("other").c_str()));

	std::vector<std::string> entries = Kav_ListDirectory(fRoot.c_str());
	// Directory order is unspecified, hence the sort. The entries come back as full paths, without
	// the dot entries.
	std::sort(entries.begin(), entries.end());
	EXPECT_EQ((std::vector<std::string>{ Path("copy"), Path("source") }), entries);
	EXPECT_TRUE(Kav_ListDirectory(Path("missing").c_str()).empty());

	EXPECT_TRUE(Kav_DeleteFile(Path("copy").c_str()));
	EXPECT_FALSE(Kav_FileExists(Path("copy").c_str()));
	// Nothing is written when the parent is missing: unlike Kav_MakeDirectory, the write does not
	// create parents.
	EXPECT_EQ(0u, Kav_WriteFile(Path("no/such/dir").c_str(), reinterpret_cast<const uint8_t*>("x"), 1));
}

TEST_F(FileTest, DeleteDirectoryNeverFollowsSymbolicLinks)
{
	// The link targets sit beside the doomed tree but still under fRoot, so TearDown removes them
	// too.
	std::string outside = Path("outside");
	ASSERT_TRUE(Kav_MakeDirectory((outside + "/sub").c_str()));
	Write(outside + "/keep", "keep");
	Write(outside + "/sub/keep", "keep");

	std::string doomed = Path("doomed");
	ASSERT_TRUE(Kav_MakeDirectory((doomed + "/nested").c_str()));
	Write(doomed + "/nested/file", "x");
	// One link leads to a directory and one to a file, at different depths. Deletion has to remove
	// the links themselves and leave their targets alone.
	ASSERT_EQ(0, symlink(outside.c_str(), (doomed + "/link").c_str()));
	ASSERT_EQ(0, symlink((outside + "/keep").c_str(), (doomed + "/nested/filelink").c_str()));
	std::string top = Path("toplink");
	ASSERT_EQ(0, symlink(outside.c_str(), top.c_str()));

	EXPECT_FALSE(Kav_DeleteDirectory(top.c_str())) << "a link is not a directory to empty";
	// A trailing slash makes the system resolve the link to its target, so this spelling needs its
	// own check.
	EXPECT_FALSE(Kav_DeleteDirectory((top + "/").c_str()));
	EXPECT_TRUE(Kav_DeleteDirectory(doomed.c_str()));
	EXPECT_FALSE(Kav_FileExists(doomed.c_str()));
	EXPECT_EQ("keep", Read(outside + "/keep"));
	EXPECT_EQ("keep", Read(outside + "/sub/keep"));
}

// Only a regular file opens, at once: a FIFO (whose open would wait for a
// writer) and a directory are refused with the reason in errno.
TEST_F(FileTest, RegularFileOpensOnlyRegularFiles)
{
	Write(Path("file"), "bytes");
	ASSERT_EQ(0, mkfifo(Path("fifo").c_str(), 0600));
	ASSERT_EQ(0, symlink(Path("fifo").c_str(), Path("link-to-fifo").c_str()));

	FILE* file = RegularFile::OpenStream(Path("file").c_str());
	ASSERT_NE(nullptr, file);
	char buffer[8] = { 0 };
	// Eight bytes are asked for and five arrive; the zeroed rest of the buffer ends the string for
	// the next check.
	EXPECT_EQ(5u, fread(buffer, 1, sizeof(buffer), file));
	EXPECT_STREQ("bytes", buffer);
	fclose(file);
	EXPECT_TRUE(RegularFile::CanOpen(Path("file").c_str()));

	// Each path is paired with the errno it must give. A link is judged by its target, so the link
	// to the FIFO fails like the FIFO, and a device such as /dev/null is not a regular file
	// either.
	const struct
	{
			std::string path;
			int reason;
	} kRefused[] = {
		{ Path("fifo"), EINVAL },
		{ Path("link-to-fifo"), EINVAL },
		{ fRoot, EISDIR },
		{ Path("missing"), ENOENT },
		{ "/dev/null", EINVAL },
	};
	for (const auto& refused : kRefused)
	{
		// Cleared before each call so that a value left by the previous one cannot satisfy the
		// check.
		errno = 0;
		EXPECT_EQ(-1, RegularFile::Open(refused.path.c_str())) << refused.path;
		EXPECT_EQ(refused.reason, errno) << refused.path;
		errno = 0;
		EXPECT_EQ(nullptr, RegularFile::OpenStream(refused.path.c_str())) << refused.path;
		EXPECT_EQ(refused.reason, errno) << refused.path;
		EXPECT_FALSE(RegularFile::CanOpen(refused.path.c_str())) << refused.path;
	}
}

TEST_F(FileTest, MapFile)
{
	Write(Path("mapped"), "hello");
	int fd = Kav_OpenFileDescriptor(Path("mapped").c_str(), O_RDWR);
	ASSERT_NE(Kav_InvalidFileDescriptor(), fd);
	// A length of zero yields no mapping.
	EXPECT_EQ(nullptr, Kav_MapFile(fd, 0, 0, false));
	// The final argument asks for a writable mapping, which the store into bytes[0] depends on.
	char* bytes = static_cast<char*>(Kav_MapFile(fd, 0, 5, true));
	ASSERT_NE(nullptr, bytes);
	bytes[0] = 'j';
	Kav_SyncMappedFile(bytes, 5);
	Kav_UnmapFile(bytes, 5);
	Kav_CloseFileDescriptor(fd);
	EXPECT_EQ("jello", Read(Path("mapped")));
}

TEST(Time, VirtualClockHookAndConversions)
{
	uint64_t real = Kav_GetAbsoluteTime();
	EXPECT_LE(real, Kav_GetAbsoluteTime());

	// The conversions show nanosecond units: 33000000 is 33 milliseconds or 33000 microseconds.
	sVirtualNow = 33000000;
	Kav_SetAbsoluteTimeSource(VirtualClock, &sVirtualNow);
	EXPECT_EQ(33000000u, Kav_GetAbsoluteTime());
	EXPECT_EQ(33u, Kav_AbsoluteToMilliseconds(Kav_GetAbsoluteTime()));
	EXPECT_EQ(33000u, Kav_AbsoluteToMicroseconds(Kav_GetAbsoluteTime()));
	// The virtual clock may also run backwards, here from 33 to 24 milliseconds.
	sVirtualNow = 24000000;
	EXPECT_EQ(24u, Kav_AbsoluteToMilliseconds(Kav_GetAbsoluteTime()));
	// A null source restores the real clock. Without this, later tests in the process would keep
	// reading sVirtualNow.
	Kav_SetAbsoluteTimeSource(NULL, NULL);
	EXPECT_GE(Kav_GetAbsoluteTime(), real);
}

TEST(DeviceOrientation, RotationsAndNames)
{
	// Each row is from, to and the expected degrees. Swapping the ends flips the sign, even for a
	// half turn, and the pair with 5 gives 0.
	const int rotations[][3] = { { 1, 2, 90 }, { 2, 1, -90 }, { 1, 3, 180 }, { 3, 1, -180 }, { 1, 4, -90 }, { 4, 1, 90 }, { 2, 2, 0 }, { 1, 5, 0 } };
	for (auto& r : rotations)
	{
		EXPECT_EQ(r[2], DeviceOrientation::CalculateRotation(r[0], r[1])) << r[0] << " to " << r[1];
	}
	EXPECT_EQ(DeviceOrientation::kSidewaysLeft, DeviceOrientation::GetRelativeOrientation(1, 4));
	EXPECT_EQ(DeviceOrientation::kSidewaysRight, DeviceOrientation::GetRelativeOrientation(4, 1));
	EXPECT_EQ(DeviceOrientation::kUpright, DeviceOrientation::GetRelativeOrientation(0, 1));
	EXPECT_EQ(DeviceOrientation::kUpsideDown, DeviceOrientation::OrientationForAngle(-180));
	// An angle that is not a quarter turn falls back to upright.
	EXPECT_EQ(DeviceOrientation::kUpright, DeviceOrientation::OrientationForAngle(45));
	EXPECT_EQ(270, DeviceOrientation::AngleForOrientation(4));

	// Names match without regard to case, but an unlisted name or null gives kUnknown.
	EXPECT_EQ(DeviceOrientation::kSidewaysRight, DeviceOrientation::TypeForString("LANDSCAPE"));
	EXPECT_EQ(DeviceOrientation::kSidewaysLeft, DeviceOrientation::TypeForString("landscapeleft"));
	EXPECT_EQ(DeviceOrientation::kUnknown, DeviceOrientation::TypeForString("upsideDown"));
	EXPECT_EQ(DeviceOrientation::kUnknown, DeviceOrientation::TypeForString(NULL));
	EXPECT_STREQ("unknown", DeviceOrientation::StringForType(7));
	EXPECT_STREQ("portraitUpsideDown", DeviceOrientation::StringForType(3));
	EXPECT_TRUE(DeviceOrientation::IsUprightAngle(-360));
	EXPECT_TRUE(DeviceOrientation::IsUpsideDownAngle(-180));
}

TEST(FilePath, UserdataCarriesNameAndDirectory)
{
	lua_State* L = luaL_newstate();
	// The metatable has to exist first, as it is what marks a userdata as a file path.
	FilePath::InitializeMetatable(L);
	EXPECT_EQ(1, FilePath::PushNewUserdata(L, "mask.png", 2));
	FilePath* path = FilePath::ToFilePath(L, -1);
	ASSERT_NE(nullptr, path);
	EXPECT_STREQ("mask.png", path->GetFilename());
	EXPECT_EQ(2, path->GetBaseDirectory());
	// A null name is stored as an empty string, so GetFilename still returns text.
	FilePath::PushNewUserdata(L, NULL, 0);
	EXPECT_STREQ("", FilePath::ToFilePath(L, -1)->GetFilename());

	// A userdata without the metatable is turned down just like a plain number.
	lua_newuserdata(L, 8);
	EXPECT_EQ(nullptr, FilePath::ToFilePath(L, -1));
	lua_pushnumber(L, 1);
	EXPECT_EQ(nullptr, FilePath::ToFilePath(L, -1));

	// The finaliser checks its argument.
	luaL_getmetatable(L, "FilePath");
	// The finaliser is fetched and called directly with a number; it must raise a Lua error, which
	// lua_pcall reports as a non-zero status.
	lua_getfield(L, -1, "__gc");
	lua_pushnumber(L, 3);
	EXPECT_NE(0, lua_pcall(L, 1, 0, 0));
	lua_close(L);
}
