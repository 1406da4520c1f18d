/*
 * These tests store preferences in an SQLite file and read them back, checking what survives and
 * how failures are worded. The fixture gives each test its own temporary directory, and its two
 * helpers open a new store object for each call, so a value can pass from write to read through
 * the file alone. Other tests keep one store open, add rows directly through the SQLite API, or
 * kill a writing child process. Writes report through an operation result, while reads use a
 * result that also tells a missing key from a failure.
 */
#include "Kav_LinuxPreferences.h"

#include "Kav_File.h"
#include "Kav_PreferenceCollection.h"

#include <gtest/gtest.h>

#include <limits>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using Kav::LinuxPreferences;
using Kav::OperationResult;
using Kav::Preference;
using Kav::PreferenceCollection;
using Kav::PreferenceValue;
using Kav::SharedPtr;

namespace
{

// Builds a string value from a counted std::string, so bytes after an embedded NUL are kept. A
// plain char pointer carries no length and could not express them.
PreferenceValue
Bytes(const std::string& bytes)
{
	return PreferenceValue(SharedPtr<std::string>(new std::string(bytes)));
}

class LinuxPreferencesTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			// This has to be a writable array, not a pointer to a literal: the call fills in the
			// name, and the next line reads the finished path back from it.
			char name[] = "/tmp/orvane-preferences-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
			fPath = fRoot + "/Preferences.sqlite";
		}

		void TearDown() override { Kav_DeleteDirectory(fRoot.c_str()); }

		// Writes one value through its own store, as a separate run would.
		OperationResult Store(const char* key, const PreferenceValue& value)
		{
			LinuxPreferences store(fPath);
			PreferenceCollection collection;
			collection.Add(key, value);
			return store.SetPreferences("app", collection);
		}

		Preference::ReadValueResult Read(const char* key)
		{
			LinuxPreferences store(fPath);
			return store.GetPreference("app", key);
		}

		std::string fRoot;
		std::string fPath;
};

} // namespace

TEST_F(LinuxPreferencesTest, EveryTypeRoundTripsWithItsTypeAndBytes)
{
	// The 64-bit entries sit at the ends of their ranges, and 255, 65535 and 4000000000 would turn
	// negative if read back as signed values of the same width. The string holds a NUL in the
	// middle.
	const struct
	{
			const char* key;
			PreferenceValue value;
	} cases[] = {
		{ "boolean", PreferenceValue(true) },
		{ "int8", PreferenceValue(int8_t(-100)) },
		{ "int16", PreferenceValue(int16_t(-2)) },
		{ "int32", PreferenceValue(int32_t(-70000)) },
		{ "int64", PreferenceValue(std::numeric_limits<int64_t>::min()) },
		{ "uint8", PreferenceValue(uint8_t(255)) },
		{ "uint16", PreferenceValue(uint16_t(65535)) },
		{ "uint32", PreferenceValue(uint32_t(4000000000u)) },
		{ "uint64", PreferenceValue(std::numeric_limits<uint64_t>::max()) },
		{ "float", PreferenceValue(1.5f) },
		{ "double", PreferenceValue(-3.25e200) },
		{ "string", Bytes(std::string("a\0b", 3)) },
		{ "empty", PreferenceValue("") },
	};

	{
		// The inner block destroys the writing store before the loop below opens new ones, so
		// those reads depend on the file and not on a live object.
		LinuxPreferences store(fPath);
		PreferenceCollection collection;
		for (const auto& c : cases) { collection.Add(c.key, c.value); }
		ASSERT_TRUE(store.SetPreferences("app", collection).HasSucceeded());
	}

	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.key);
		Preference::ReadValueResult result = Read(c.key);
		ASSERT_TRUE(result.HasSucceeded()) << result.GetMessage();
		// Checked apart from the value so that a changed type shows up as such in the failure
		// output.
		EXPECT_EQ(c.value.GetType(), result.GetValue().GetType());
		EXPECT_TRUE(c.value == result.GetValue());
	}
	// Three bytes went in, so a size of 1 here would mean the text was cut at its NUL.
	EXPECT_EQ(3u, Read("string").GetValue().ToString().GetValue()->size());
}

TEST_F(LinuxPreferencesTest, OverwritesDeletesAndMissingKeys)
{
	// The second write replaces both the value and its type, from a 16-bit integer to text. The
	// write to another key afterwards must leave "k" alone.
	ASSERT_TRUE(Store("k", PreferenceValue(int16_t(7))).HasSucceeded());
	ASSERT_TRUE(Store("k", PreferenceValue("text")).HasSucceeded());
	ASSERT_TRUE(Store("other", PreferenceValue(true)).HasSucceeded());
	EXPECT_TRUE(PreferenceValue("text") == Read("k").GetValue());

	Preference::ReadValueResult missing = Read("never");
	EXPECT_TRUE(missing.HasFailed());
	EXPECT_TRUE(missing.WasNotFound());
	EXPECT_STREQ("Preference not found.", missing.GetMessage());

	LinuxPreferences store(fPath);
	// One key exists and one does not. Deleting a missing key is no error, so the call succeeds as
	// a whole.
	const char* keys[] = { "k", "never" };
	EXPECT_TRUE(store.DeletePreferences("app", keys, 2).HasSucceeded());
	EXPECT_TRUE(store.GetPreference("app", "k").WasNotFound());
	EXPECT_TRUE(store.GetPreference("app", "other").HasSucceeded());
	// A usable array with count 0 and a null array with count 1 are refused with the same message.
	EXPECT_STREQ("Preference key name array cannot be null or empty.", store.DeletePreferences("app", keys, 0).GetMessage());
	EXPECT_STREQ("Preference key name array cannot be null or empty.", store.DeletePreferences("app", nullptr, 1).GetMessage());
}

TEST_F(LinuxPreferencesTest, KeysAreDataNotSql)
{
	// Pasted into SQL text, the quote in this key would end the literal and the rest would run as
	// a statement. Reading back both 2 and 1 shows that the table and its rows are still there.
	const char* hostile = "x'); DROP TABLE preferences; --";
	ASSERT_TRUE(Store("safe", PreferenceValue(int32_t(1))).HasSucceeded());
	ASSERT_TRUE(Store(hostile, PreferenceValue(int32_t(2))).HasSucceeded());
	EXPECT_EQ(2, Read(hostile).GetValue().ToInt32().GetValue());
	EXPECT_EQ(1, Read("safe").GetValue().ToInt32().GetValue());
	EXPECT_TRUE(Read("Safe").WasNotFound());
}

TEST_F(LinuxPreferencesTest, OnlyTheAppCategoryExists)
{
	LinuxPreferences store(fPath);
	PreferenceCollection collection;
	collection.Add("a", PreferenceValue(true));
	const char* keys[] = { "a" };

	EXPECT_STREQ("Category name 'other' is not supported on this platform.", store.SetPreferences("other", collection).GetMessage());
	// A null category is reported as the empty name, not dereferenced.
	EXPECT_STREQ("Category name '' is not supported on this platform.", store.GetPreference(nullptr, "a").GetMessage());
	// No key "a" was stored, so a lookup that took "App" for "app" would report not found.
	// Category names are therefore case-sensitive.
	EXPECT_FALSE(store.GetPreference("App", "a").WasNotFound());
	EXPECT_TRUE(store.DeletePreferences("locale", keys, 1).HasFailed());
}

TEST_F(LinuxPreferencesTest, StorageFailuresAreReported)
{
	PreferenceCollection collection;
	collection.Add("a", PreferenceValue(true));

	// SQLite can create a database file but not its parent directory, so opening this path fails.
	LinuxPreferences nowhere(fRoot + "/missing/Preferences.sqlite");
	EXPECT_STREQ("Failed to access the preference storage.", nowhere.SetPreferences("app", collection).GetMessage());
	EXPECT_STREQ("Failed to access the preference storage.", nowhere.GetPreference("app", "a").GetMessage());

	// An empty path would be a private temporary database that keeps nothing.
	LinuxPreferences unnamed("");
	EXPECT_TRUE(unnamed.SetPreferences("app", collection).HasFailed());
}

TEST_F(LinuxPreferencesTest, DamagedRowsAreRefused)
{
	// This ordinary write creates the table that the raw inserts below rely on.
	ASSERT_TRUE(Store("seed", PreferenceValue(true)).HasSucceeded());

	sqlite3* database = nullptr;
	ASSERT_EQ(SQLITE_OK, sqlite3_open(fPath.c_str(), &database));
	// One row carries the number 99, the other the number 3 with a two-byte blob. Both must be
	// refused with the same message, and neither may pass for a missing key.
	ASSERT_EQ(SQLITE_OK, sqlite3_exec(database, "INSERT INTO preferences VALUES ('tag', 99, x'01');"
												"INSERT INTO preferences VALUES ('short', 3, x'0102');",
							 nullptr, nullptr, nullptr));
	sqlite3_close(database);

	for (const char* key : { "tag", "short" })
	{
		Preference::ReadValueResult result = Read(key);
		EXPECT_TRUE(result.HasFailed()) << key;
		EXPECT_FALSE(result.WasNotFound()) << key;
		EXPECT_STREQ("Preference value was found, but it cannot be returned because it is of unsupported type: unknown", result.GetMessage());
	}
}

TEST_F(LinuxPreferencesTest, AWriteSurvivesAKilledProcess)
{
	pid_t child = fork();
	ASSERT_GE(child, 0);
	// SIGKILL cannot be caught, so no destructor or exit handler runs in the child. The _exit call
	// keeps the child from returning into the test runner if the signal were not delivered, and
	// the parent's WIFSIGNALED check would then fail.
	if (0 == child)
	{
		// Killed without closing the store, as a crash mid-frame would leave it.
		LinuxPreferences store(fPath);
		PreferenceCollection collection;
		collection.Add("score", PreferenceValue(42.0));
		store.SetPreferences("app", collection);
		raise(SIGKILL);
		_exit(0);
	}

	int status = 0;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	ASSERT_TRUE(WIFSIGNALED(status));
	EXPECT_TRUE(PreferenceValue(42.0) == Read("score").GetValue());
}
