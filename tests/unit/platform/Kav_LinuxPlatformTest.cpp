/*
 * Runs the Linux platform layer against a throwaway directory tree. The fixture makes a game
 * directory and a sandbox under /tmp, hands them to a LinuxPlatform and deletes the tree
 * afterwards; the tests compare the platform's answers with paths built from the same roots. They
 * also cover system information, timers, locale and text fields, and one adds a runtime whose Lua
 * state records which key events reach the script. The sensor and composer URL tests need no
 * platform and stand outside the fixture.
 */
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxComposerURL.h"
#include "Kav_LinuxTextField.h"

#include "Kav_File.h"
#include "Kav_LinuxKeyInput.h"
#include "Kav_LinuxSensorManager.h"
#include "Kav_LinuxTimer.h"
#include "Kav_MCallback.h"
#include "Kav_Runtime.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdlib.h>
#include <string>

using Kav::LinuxPlatform;
using Kav::MPlatform;

namespace
{

// Writes a file of exactly five bytes, the size ValidateResourceFile counts on. A failed ASSERT
// returns from this function only, so the calling test goes on.
void
Touch(const std::string& path)
{
	FILE* file = fopen(path.c_str(), "w");
	ASSERT_NE(nullptr, file) << path;
	fputs("12345", file);
	fclose(file);
}

class LinuxPlatformTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			// The name is an array and not a pointer to a literal because the call fills in the Xs
			// in place; fRoot then copies the finished name.
			char name[] = "/tmp/orvane-platform-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
			fGame = fRoot + "/game";
			fSandbox = fRoot + "/sandbox";
			// The game directory is not made on its own, so this call has to create the parents
			// too, before the files are written.
			Kav_MakeDirectory((fGame + "/orvane-plugins").c_str());
			Touch(fGame + "/main.lua");
			Touch(fGame + "/orvane-plugins/plugin.lua");

			LinuxPlatform::Settings settings;
			settings.resourceDirectory = fGame;
			settings.sandboxDirectory = fSandbox;
			settings.appId = "com.example.game";
			fPlatform.reset(new LinuxPlatform(settings));
		}

		void TearDown() override
		{
			// The platform goes first, while the directories it was given still exist.
			fPlatform.reset();
			Kav_DeleteDirectory(fRoot.c_str());
		}

		// The path, or "(null)".
		std::string Path(const char* name, int directory, unsigned int flags = 0)
		{
			Kav::String result;
			fPlatform->PathForFile(name, directory, flags, result);
			// A std::string cannot be built from a null pointer, so a failed lookup becomes text
			// that the tests can compare and print.
			return result.GetString() ? result.GetString() : "(null)";
		}

		std::string fRoot;
		std::string fGame;
		std::string fSandbox;
		std::unique_ptr<LinuxPlatform> fPlatform;
};

} // namespace

// Only some directories test for the file. "missing.png" fails as a resource, while "config.lua",
// which does not exist either, still gets its system resource path. A null name means the
// directory itself, without a trailing slash, and a custom directory has no path until it is set.
TEST_F(LinuxPlatformTest, PathsPerDirectory)
{
	struct Case
	{
			const char* name;
			int directory;
			std::string expected;
	};
	const Case cases[] = {
		{ "main.lua", MPlatform::ResourceDirectory, fGame + "/main.lua" },
		{ nullptr, MPlatform::ResourceDirectory, fGame },
		// Resource lookups find only existing files: the game's, then the plugins'.
		{ "plugin.lua", MPlatform::ResourceDirectory, fGame + "/orvane-plugins/plugin.lua" },
		{ "missing.png", MPlatform::ResourceDirectory, "(null)" },
		{ "save.json", MPlatform::DocumentsDirectory, fSandbox + "/Documents/save.json" },
		{ "x", MPlatform::TemporaryDirectory, fSandbox + "/tmp/x" },
		{ "config.lua", MPlatform::SystemResourceDirectory, fGame + "/config.lua" },
		{ "resource.orvane-archive", MPlatform::SystemResourceDirectory, fGame + "/resource.orvane-archive" },
		{ "x", MPlatform::CustomDirectoryA, "(null)" },
		{ "x", MPlatform::CachesDirectory, fSandbox + "/Library/Caches/Caches/x" },
		{ "x", MPlatform::SystemCachesDirectory, fSandbox + "/Library/Caches/.system/x" },
		{ "plugin.lua", MPlatform::PluginsDirectory, fGame + "/orvane-plugins/plugin.lua" },
		{ "x", MPlatform::ApplicationSupportDirectory, fSandbox + "/Library/Application Support/x" },
		// Codes without a directory of their own mean the documents.
		{ "x", MPlatform::VirtualTexturesDirectory, fSandbox + "/Documents/x" },
		{ "x", 6, fSandbox + "/Documents/x" },
		{ "x", 42, fSandbox + "/Documents/x" },
		{ "x", -1, fSandbox + "/Documents/x" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, Path(c.name, c.directory)) << (c.name ? c.name : "(null)") << " in " << c.directory;
	}
}

// ".." may move about inside a directory, never above it, in every directory.
TEST_F(LinuxPlatformTest, NamesStayInsideTheirDirectory)
{
	const int directories[] = {
		MPlatform::ResourceDirectory,
		MPlatform::SystemResourceDirectory,
		MPlatform::DocumentsDirectory,
		MPlatform::TemporaryDirectory,
		MPlatform::CachesDirectory,
		MPlatform::SystemCachesDirectory,
		MPlatform::PluginsDirectory,
		MPlatform::ApplicationSupportDirectory,
		42,
	};
	// Each name climbs one level too far: "a/../../x" goes to depth 1, 0, then -1. The empty part
	// in "a//../../x" must not count as a level, or the name would seem to end inside. A leading
	// slash gives no extra level either.
	const char* escaping[] = { "..", "../x", "./../x", "a/../../x", "a/b/../../../main.lua", "/../x", "a//../../x" };
	for (int directory : directories)
	{
		for (const char* name : escaping)
		{
			EXPECT_EQ("(null)", Path(name, directory)) << name << " in " << directory;
		}
	}

	struct Case
	{
			const char* name;
			int directory;
			std::string expected;
	};
	// The path is cleaned as text: "a/./b/../../c/d" goes down to a/b, back up to the top and ends
	// as "c/d". Dots that are part of a longer name, as in "..x", are kept. "a/.." leaves the
	// directory with its slash.
	const Case inside[] = {
		{ "a/../b", MPlatform::DocumentsDirectory, fSandbox + "/Documents/b" },
		{ "a/./b/../../c/d", MPlatform::TemporaryDirectory, fSandbox + "/tmp/c/d" },
		{ "x/../main.lua", MPlatform::ResourceDirectory, fGame + "/main.lua" },
		{ "..x/y..", MPlatform::DocumentsDirectory, fSandbox + "/Documents/..x/y.." },
		{ "a/..", MPlatform::DocumentsDirectory, fSandbox + "/Documents/" },
	};
	for (const Case& c : inside)
	{
		EXPECT_EQ(c.expected, Path(c.name, c.directory)) << c.name;
	}
	// There is no directory "x", so the existence test has to use the cleaned path; the system
	// would not find the name as written.
	EXPECT_EQ(fGame + "/main.lua", Path("x/../main.lua", MPlatform::ResourceDirectory, MPlatform::kTestFileExists));
}

// Documents and tmp are there before any lookup. The cache and support directories are looked up
// first, because a caller may write to the path it gets and needs the directory to exist by then.
TEST_F(LinuxPlatformTest, SandboxDirectoriesExist)
{
	EXPECT_TRUE(Kav_IsDirectory((fSandbox + "/Documents").c_str()));
	EXPECT_TRUE(Kav_IsDirectory((fSandbox + "/tmp").c_str()));

	// The results are dropped: these calls are made for the directories they leave behind.
	Path("x", MPlatform::CachesDirectory);
	Path("x", MPlatform::ApplicationSupportDirectory);
	EXPECT_TRUE(Kav_IsDirectory((fSandbox + "/Library/Caches/Caches").c_str()));
	EXPECT_TRUE(Kav_IsDirectory((fSandbox + "/Library/Application Support").c_str()));
}

// Without the flag a path to a file that is yet to be written is a valid answer. With it the same
// lookup fails until the file exists, and "config.lua" loses the path it gets in
// PathsPerDirectory.
TEST_F(LinuxPlatformTest, MustExistFlag)
{
	EXPECT_EQ("(null)", Path("none.txt", MPlatform::DocumentsDirectory, MPlatform::kTestFileExists));
	Touch(fSandbox + "/Documents/there.txt");
	EXPECT_EQ(fSandbox + "/Documents/there.txt", Path("there.txt", MPlatform::DocumentsDirectory, MPlatform::kTestFileExists));
	EXPECT_EQ("(null)", Path("config.lua", MPlatform::SystemResourceDirectory, MPlatform::kTestFileExists));
}

// Each result lives in the caller's string. A buffer shared between lookups would make the first
// path read like the second.
TEST_F(LinuxPlatformTest, PathResultOutlivesTheNextLookup)
{
	Kav::String first;
	Kav::String second;
	fPlatform->PathForFile("a", MPlatform::DocumentsDirectory, 0, first);
	fPlatform->PathForFile("b", MPlatform::TemporaryDirectory, 0, second);
	EXPECT_EQ(fSandbox + "/Documents/a", first.GetString());
	EXPECT_EQ(fSandbox + "/tmp/b", second.GetString());
}

TEST_F(LinuxPlatformTest, CustomDirectoriesOnceSet)
{
	fPlatform->SetCustomDirectoryA("/data/a");
	fPlatform->SetCustomDirectoryB("/data/b");
	EXPECT_EQ("/data/a/x", Path("x", MPlatform::CustomDirectoryA));
	EXPECT_EQ("/data/b", Path(nullptr, MPlatform::CustomDirectoryB));
}

TEST_F(LinuxPlatformTest, CachesPathRefusedWhenNotADirectory)
{
	Kav_MakeDirectory((fSandbox + "/Library/Caches").c_str());
	// A plain file now holds the name the caches directory needs, so the directory cannot be made.
	Touch(fSandbox + "/Library/Caches/Caches");
	// Never a bare name, which would land in the working directory.
	EXPECT_EQ("(null)", Path("x", MPlatform::CachesDirectory));
}

// The archive may have a name of its own. The lookup then gives archivePath whole, where joining
// the resource directory and the asked name would give "/games/resource.orvane-archive".
TEST_F(LinuxPlatformTest, ArchiveFileAnswersForTheArchiveName)
{
	LinuxPlatform::Settings settings;
	settings.resourceDirectory = "/games";
	settings.archivePath = "/games/mygame.orvane-archive";
	settings.sandboxDirectory = fSandbox;
	LinuxPlatform platform(settings);

	Kav::String path;
	platform.PathForFile("resource.orvane-archive", MPlatform::SystemResourceDirectory, 0, path);
	EXPECT_STREQ("/games/mygame.orvane-archive", path.GetString());
}

TEST_F(LinuxPlatformTest, ValidateResourceFile)
{
	lua_State* L = luaL_newstate();
	struct Case
	{
			const char* script;
			bool expected;
	};
	// True needs an existing file of exactly the stated size; Touch wrote 5 bytes. A missing file
	// does not pass as one of size 0. NaN and 1e300 fit no integer type, so they must be refused
	// before any conversion, which C++ leaves undefined for them.
	const Case cases[] = {
		{ "return { filename = 'main.lua', size = 5 }", true },
		{ "return { filename = 'main.lua', size = 4 }", false },
		{ "return { filename = 'main.lua', size = -1 }", false },
		{ "return { filename = 'main.lua', size = 0/0 }", false },
		{ "return { filename = 'main.lua', size = 1e300 }", false },
		{ "return { filename = 'nothing', size = 0 }", false },
		{ "return { size = 5 }", false },
	};
	for (const Case& c : cases)
	{
		ASSERT_EQ(0, luaL_dostring(L, c.script));
		EXPECT_EQ(c.expected, fPlatform->RequestSystem(L, "validateResourceFile", lua_gettop(L))) << c.script;
		EXPECT_FALSE(fPlatform->RequestSystem(L, "otherAction", lua_gettop(L)));
		// Clearing the stack puts the next case's table at index 1 again, whatever the calls left
		// behind.
		lua_settop(L, 0);
	}
	lua_close(L);
}

// The return value is the number of values pushed. An unknown key still pushes one, a nil, so a
// script gets a result; without a Lua state nothing can be pushed and the count is 0.
TEST_F(LinuxPlatformTest, SystemInfo)
{
	lua_State* L = luaL_newstate();
	EXPECT_EQ(1, fPlatform->PushSystemInfo(L, "bundleID"));
	EXPECT_STREQ("com.example.game", lua_tostring(L, -1));
	EXPECT_EQ(1, fPlatform->PushSystemInfo(L, "darkMode"));
	EXPECT_TRUE(lua_isboolean(L, -1));
	EXPECT_EQ(1, fPlatform->PushSystemInfo(L, "noSuchKey"));
	EXPECT_TRUE(lua_isnil(L, -1));
	EXPECT_EQ(0, fPlatform->PushSystemInfo(nullptr, "bundleID"));
	lua_close(L);

	Kav::MPlatformDevice& device = fPlatform->GetDevice();
	EXPECT_STREQ("linux", device.GetPlatform());
	EXPECT_STREQ("Linux", device.GetPlatformName());
	EXPECT_EQ(Kav::MPlatformDevice::kDeviceEnvironment, device.GetEnvironment());
}

TEST_F(LinuxPlatformTest, DeviceIdentifierIsPerAppDigest)
{
	// The pointer is used again after later calls and after a second device has made its
	// identifier, so it must not point into a buffer that those calls rewrite.
	const char* id = fPlatform->GetDevice().GetUniqueIdentifier(Kav::MPlatformDevice::kDeviceIdentifier);
	ASSERT_NE(nullptr, id);
	EXPECT_EQ(32u, strlen(id));
	EXPECT_STREQ(id, fPlatform->GetDevice().GetUniqueIdentifier(Kav::MPlatformDevice::kHardwareIdentifier));
	EXPECT_EQ(nullptr, fPlatform->GetDevice().GetUniqueIdentifier(Kav::MPlatformDevice::kUdidIdentifier));

	// The same machine with another app id: the identifier has to differ, so two apps cannot match
	// their users by it.
	Kav::LinuxDevice other(fPlatform->GetAllocator(), "com.example.other", false, 1);
	EXPECT_STRNE(id, other.GetUniqueIdentifier(Kav::MPlatformDevice::kDeviceIdentifier));
}

TEST_F(LinuxPlatformTest, DeviceNotifications)
{
	Kav::MPlatformDevice& device = fPlatform->GetDevice();
	device.BeginNotifications(Kav::MPlatformDevice::kLocationEvent);
	EXPECT_TRUE(device.DoesNotify(Kav::MPlatformDevice::kLocationEvent));
	device.EndNotifications(Kav::MPlatformDevice::kLocationEvent);
	EXPECT_FALSE(device.DoesNotify(Kav::MPlatformDevice::kLocationEvent));
	// A code the device does not keep is dropped without an error, and asking for it later gives
	// false.
	device.BeginNotifications(40);
	EXPECT_FALSE(device.DoesNotify(40));
	EXPECT_TRUE(device.HasEventSource(Kav::MPlatformDevice::kKeyEvent));
	EXPECT_FALSE(device.HasEventSource(Kav::MPlatformDevice::kAccelerometerEvent));
}

namespace
{

struct CountingCallback : public Kav::MCallback
{
		int count = 0;
		void operator()() override { count++; }
};

} // namespace

// The caller owns the timer and the platform only points to it, so deleting the timer has to clear
// that pointer. Of the three Fire calls only the one between Start and Stop reaches the callback.
// The callback is declared before the timer and so outlives it.
TEST_F(LinuxPlatformTest, FrameTimerFiresOnlyWhileRunning)
{
	CountingCallback callback;
	std::unique_ptr<Kav::PlatformTimer> timer(fPlatform->CreateTimer(callback));
	Kav::LinuxTimer* frameTimer = fPlatform->GetFrameTimer();
	ASSERT_EQ(timer.get(), frameTimer);

	frameTimer->Fire();
	timer->SetInterval(16);
	timer->Start();
	frameTimer->Fire();
	timer->Stop();
	frameTimer->Fire();
	EXPECT_EQ(1, callback.count);
	EXPECT_EQ(16u, frameTimer->GetInterval());

	timer.reset();
	EXPECT_EQ(nullptr, fPlatform->GetFrameTimer());
}

TEST_F(LinuxPlatformTest, HeadlessRuntimeErrorIsCountedNotShown)
{
	fPlatform->RuntimeErrorNotification("Runtime error", "?:0: attempt to call nil", "stack");
	EXPECT_EQ(1, fPlatform->GetRuntimeErrorCount());
	EXPECT_FALSE(fPlatform->IsExitRequested());
}

// The platform was built in SetUp, before these variables were set, so the locale is read at each
// lookup and not once at the start. The encoding after the dot is dropped, and the UI language
// joins its parts with a hyphen.
TEST_F(LinuxPlatformTest, LocaleFromEnvironment)
{
	setenv("LC_ALL", "pt_BR.UTF-8", 1);
	setenv("LANGUAGE", "pt_BR:en", 1);
	struct Case
	{
			int kind;
			const char* expected;
	};
	const Case cases[] = {
		{ MPlatform::kLocaleIdentifier, "pt_BR" },
		{ MPlatform::kLocaleLanguage, "pt" },
		{ MPlatform::kLocaleCountry, "BR" },
		{ MPlatform::kUILanguage, "pt-BR" },
	};
	for (const Case& c : cases)
	{
		Kav::String result;
		fPlatform->GetLocalePreference(c.kind, result);
		EXPECT_STREQ(c.expected, result.GetString()) << c.kind;
	}

	// The "C" locale names neither language nor country, so the answers fall back to US English.
	setenv("LC_ALL", "C", 1);
	unsetenv("LANGUAGE");
	Kav::String result;
	fPlatform->GetLocalePreference(MPlatform::kLocaleCountry, result);
	EXPECT_STREQ("US", result.GetString());
	fPlatform->GetLocalePreference(MPlatform::kUILanguage, result);
	EXPECT_STREQ("en-US", result.GetString());
	// The environment belongs to the whole process, so the setting must not reach the tests that
	// run after this one.
	unsetenv("LC_ALL");
}

// Observers are told apart by address, and adding one twice counts once: b is added twice and a
// single removal ends it. The values of a and b are not used. A sensor that is not available
// becomes so once its key is marked as fed.
TEST(LinuxSensorManager, SourcesRunFromFirstObserverToLast)
{
	Kav::LinuxSensorManager sensors;
	int a = 0;
	int b = 0;
	const int location = Kav::LinuxSensorManager::KeyForName("Location");
	EXPECT_EQ(Kav::LinuxSensorManager::kLocation, location);
	EXPECT_EQ(-1, Kav::LinuxSensorManager::KeyForName("Compass"));
	EXPECT_EQ(-1, Kav::LinuxSensorManager::KeyForName(nullptr));

	sensors.AddObserver(&a, location);
	sensors.AddObserver(&b, location);
	sensors.AddObserver(&b, location);
	sensors.RemoveObserver(&a, location);
	EXPECT_TRUE(sensors.HasObservers(location));
	sensors.RemoveObserver(&b, location);
	EXPECT_FALSE(sensors.HasObservers(location));

	// Unknown keys are ignored, not a crash.
	sensors.AddObserver(&a, -1);
	sensors.RemoveObserver(&a, 40);
	EXPECT_FALSE(sensors.HasObservers(40));

	EXPECT_FALSE(sensors.IsAvailable(Kav::LinuxSensorManager::kHeading));
	sensors.SetFedKey(Kav::LinuxSensorManager::kHeading);
	EXPECT_TRUE(sensors.IsAvailable(Kav::LinuxSensorManager::kHeading));
}

TEST_F(LinuxPlatformTest, KeysGoToTheFocusedTextControlNotTheGame)
{
	Kav::Runtime runtime(*fPlatform);
	lua_State* L = runtime.GetL();
	luaL_openlibs(L);
	ASSERT_EQ(0, luaL_dostring(L, "seen = {} Runtime = { dispatchEvent = function(self, e) "
								  "seen[#seen + 1] = e.name .. ':' .. (e.keyName or e.character) .. (e.phase and ':' .. e.phase or '') end }"));

	Kav::LinuxKeyInput keys(runtime, *fPlatform);
	const Kav::LinuxKeyInput::Modifiers none = { false, false, false, false };
	keys.Press("a", none);
	keys.Press("enter", none);
	Kav::LinuxTextField field(*fPlatform, Kav::Rect(0.0f, 0.0f, 100.0f, 30.0f), false);
	// From here to the reset of the focus, both calls go to the field: the key press types one "b"
	// and the character another, and the script's list does not grow.
	fPlatform->SetKeyboardFocus(&field);
	keys.Press("b", none);
	keys.Character("b");
	fPlatform->SetKeyboardFocus(nullptr);
	keys.Character("\xc3\xa9");

	ASSERT_EQ(0, luaL_dostring(L, "return table.concat(seen, ' ')"));
	// A printable key gives three events, with the character between down and up; enter gives no
	// character. The last entry is one character of two UTF-8 bytes, delivered whole.
	EXPECT_STREQ("key:a:down character:a key:a:up key:enter:down key:enter:up character:\xc3\xa9", lua_tostring(L, -1));
	// The control took what the game did not see.
	EXPECT_EQ("bb", field.GetText());
}

TEST_F(LinuxPlatformTest, TextControlEditsInUtf16Units)
{
	Kav::LinuxTextField field(*fPlatform, Kav::Rect(0.0f, 0.0f, 100.0f, 30.0f), false);
	// The literal is split because a hex escape takes every hex digit that follows, and "c" is
	// one. The four bytes before it are one character that takes two UTF-16 units, so the length
	// is 2 + 2 + 1 = 5.
	field.Type("ab\xf0\x9f\x98\x80"
			   "c");
	EXPECT_EQ(5, Kav::LinuxTextField::Utf16Length(field.GetText()));
	// A start beyond the end is pulled back to the end, leaving an empty selection at 2. Positions
	// outside the text are clipped to 0 and 5.
	field.SetSelection(5, 2);
	EXPECT_EQ(2, field.GetSelectionStart());
	EXPECT_EQ(2, field.GetSelectionEnd());
	field.SetSelection(10, 12);
	EXPECT_EQ(5, field.GetSelectionStart());
	field.SetSelection(-3, 2);
	EXPECT_EQ(0, field.GetSelectionStart());
	EXPECT_EQ(2, field.GetSelectionEnd());
	// Deleting before "c" takes the whole surrogate pair.
	field.SetSelection(4, 4);
	field.DeleteBackward();
	EXPECT_EQ("abc", field.GetText());
	// The filter does not catch everything outside ASCII: the sun symbol U+2600 is filtered, the
	// accented letter is not.
	EXPECT_TRUE(Kav::LinuxTextField::IsFilteredText("\xe2\x98\x80"));
	EXPECT_FALSE(Kav::LinuxTextField::IsFilteredText("a\xc3\xa9"));
}

// The subject holds "&" and "=", which would start a bcc field if they were copied as they are; as
// %26 and %3D they stay part of the text. The number in the cc list is skipped, since only strings
// count as addresses. An SMS takes the recipient and the body and leaves out cc and subject. Index
// 0 stands for no options and gives the bare scheme.
TEST(LinuxComposerURLTest, OptionsAreEncodedSoTheyCannotAddFields)
{
	lua_State* L = luaL_newstate();
	ASSERT_EQ(0, luaL_dostring(L, "return { to = 'a@b.c', cc = { 'd@e.f', 5, 'g@h.i' }, subject = 'Hi & bcc=x@y.z', body = 'line\\nnext' }"));
	EXPECT_EQ("mailto:a@b.c?cc=d@e.f,g@h.i&subject=Hi%20%26%20bcc%3Dx@y.z&body=line%0Anext",
		Kav::LinuxComposerURL::Make(L, true, 1));
	EXPECT_EQ("sms:a@b.c?body=line%0Anext", Kav::LinuxComposerURL::Make(L, false, 1));
	EXPECT_EQ("mailto:", Kav::LinuxComposerURL::Make(L, true, 0));
	lua_close(L);
}
