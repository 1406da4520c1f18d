/*
 * Checks the behaviour that platform recorders, sounds and data blobs inherit from their base
 * classes, using small subclasses that do no real input or output. Completions are raised from C++
 * and reach the Lua listener when the test runs the runtime's scheduler, which stands for the next
 * frame. The subclasses count their destructor calls in an int owned by the test, which shows who
 * deletes an object and when.
 */
#include "TextTestSupport.h"

#include "Kav_LuaContext.h"
#include "Kav_PlatformAudioRecorder.h"
#include "Kav_PlatformData.h"
#include "Kav_PlatformEventSound.h"
#include "Kav_Runtime.h"
#include "Kav_Scheduler.h"
#include "Kav_SoundCompletionEvent.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <string.h>

#include <vector>

namespace
{

class TestRecorder : public Kav::PlatformAudioRecorder
{
	public:
		using PlatformAudioRecorder::PlatformAudioRecorder;
		void Start() override { fIsRecording = true; }
		void Stop() override { fIsRecording = false; }
};

class TestSound : public Kav::PlatformEventSound
{
	public:
		// Keeps a reference to the counter, so the test declares the counter before the sound and
		// it outlives it.
		TestSound(const Kav::LuaStateHandle& handle, int& deleted) :
			PlatformEventSound(handle), fDeleted(deleted) {}
		~TestSound() override { ++fDeleted; }

		bool Load(const char* filePath) override { return true; }
		void Play() override {}
		void Stop() override {}
		void Pause() override {}
		void Resume() override {}
		void SetVolume(float volume) override { fVolume = volume; }
		float GetVolume() const override { return fVolume; }
		void Release() override {}

	private:
		int& fDeleted;
};

// A blob of bytes 0, 1, 2... that counts its deletion.
class TestData : public Kav::PlatformData
{
	public:
		TestData(size_t size, int& deleted) :
			fBytes(size), fPosition(0), fDeleted(deleted)
		{
			for (size_t i = 0; i < size; i++) { fBytes[i] = (char)i; }
		}
		~TestData() override { ++fDeleted; }

		// Hands out a pointer into fBytes rather than a copy, so the bytes last only as long as
		// this object. The count is the smaller of maximum and what is left: 5000 bytes read 2048
		// at a time give 2048, 2048, 904, then nullptr with a count of 0.
		const void* Read(size_t maximum, size_t& count) override
		{
			count = fBytes.size() - fPosition < maximum ? fBytes.size() - fPosition : maximum;
			if (count == 0) { return nullptr; }
			const char* bytes = &fBytes[fPosition];
			fPosition += count;
			return bytes;
		}
		void Seek(int origin, long offset) override { fPosition = origin == kSeekEnd ? fBytes.size() : (size_t)offset; }
		size_t GetSize() const override { return fBytes.size(); }

	private:
		std::vector<char> fBytes;
		size_t fPosition;
		int& fDeleted;
};

// A runtime on the Linux platform, for what reaches Lua at the next frame.
class PlatformBasesTest : public TextTest
{
	protected:
		// The base class goes first because the runtime is built on its fPlatform. L belongs to
		// the runtime and must not be used once that is reset.
		void SetUp() override
		{
			TextTest::SetUp();
			fRuntime.reset(new Kav::Runtime(*fPlatform));
			L = fRuntime->GetL();
			ASSERT_NE(nullptr, L);
			luaL_openlibs(L);
		}

		// Reverse order of SetUp: the runtime refers to the platform and has to go while that
		// still exists.
		void TearDown() override
		{
			fRuntime.reset();
			TextTest::TearDown();
		}

		const Kav::LuaStateHandle& Handle() const { return fRuntime->GetLuaContext()->GetHandle(); }

		// The code must return the listener function, which is passed as the top stack slot and
		// then popped. Statements before the return can set up globals, such as a counter starting
		// at 0.
		void SetListener(Kav::PlatformNotifier& notifier, const char* code)
		{
			ASSERT_EQ(0, luaL_dostring(L, code)) << lua_tostring(L, -1);
			notifier.SetListener(L, -1);
			lua_pop(L, 1);
		}

		// A global that was never set reads as 0, since lua_tonumber gives 0 for nil.
		double Global(const char* name)
		{
			lua_getglobal(L, name);
			double value = lua_tonumber(L, -1);
			lua_pop(L, 1);
			return value;
		}

	protected:
		std::unique_ptr<Kav::Runtime> fRuntime;
		lua_State* L = nullptr;
};

TEST_F(PlatformBasesTest, RecorderStartsAt44100AndIdle)
{
	TestRecorder recorder(Handle(), fPlatform->GetAllocator(), "/tmp/take.aif");
	EXPECT_EQ(44100u, recorder.GetSampleRate());
	EXPECT_FALSE(recorder.IsRecording());
	EXPECT_STREQ("/tmp/take.aif", recorder.GetFilePath());

	TestRecorder unnamed(Handle(), fPlatform->GetAllocator(), nullptr);
	EXPECT_TRUE(Kav_StringIsEmpty(unnamed.GetFilePath()));
}

TEST_F(PlatformBasesTest, DataReaderGivesChunksThenNothing)
{
	int deleted = 0;
	Kav::PlatformData::Initialize(L);
	// The Lua reader takes over the blob, so the test never deletes it itself.
	Kav::PlatformData::Push(new TestData(5000, deleted), L);
	lua_setglobal(L, "reader");

	ASSERT_EQ(0, luaL_dostring(L, "sizes = {} "
								  "for i = 1, 4 do local chunk = reader(); sizes[i] = chunk and #chunk or 0 end "
								  "return sizes[1], sizes[2], sizes[3], sizes[4]"))
		<< lua_tostring(L, -1);
	// The four results lie in order on the stack, so -4 is the first chunk and -1 the call after
	// the end.
	EXPECT_EQ(2048, lua_tointeger(L, -4));
	EXPECT_EQ(2048, lua_tointeger(L, -3));
	EXPECT_EQ(904, lua_tointeger(L, -2));
	EXPECT_EQ(0, lua_tointeger(L, -1));
	lua_settop(L, 0);

	// Collecting the reader deletes the blob.
	ASSERT_EQ(0, luaL_dostring(L, "reader = nil; collectgarbage(); collectgarbage()"));
	EXPECT_EQ(1, deleted);
}

TEST_F(PlatformBasesTest, PlayerCompletionReachesAOneShotListenerOnce)
{
	int deleted = 0;
	TestSound sound(Handle(), deleted);
	SetListener(sound, "calls = 0; return function(event) calls = calls + 1; name = event.name end");

	// Both notifications come before the scheduler runs, so the second meets a listener whose
	// first call is still to be dispatched.
	sound.NotificationCallback();
	sound.NotificationCallback();
	fRuntime->GetScheduler().Run();

	EXPECT_EQ(1, Global("calls"));
	lua_getglobal(L, "name");
	EXPECT_STREQ("completion", lua_tostring(L, -1));
	EXPECT_FALSE(sound.HasListener());
}

TEST_F(PlatformBasesTest, ReleasedSoundIsDeletedAfterItsCompletionIsDispatched)
{
	int deleted = 0;
	TestSound* sound = new TestSound(Handle(), deleted);
	SetListener(*sound, "heard = 0; return function(event) heard = heard + 1 end");
	sound->SetReleaseOnComplete(true);

	// With a listener set, deletion has to wait for the dispatch: the count stays 0 here and
	// becomes 1 in Run, after which the pointer is dangling.
	Kav::PlatformEventSound::DidComplete(sound, fPlatform->GetAllocator());
	EXPECT_EQ(0, deleted);

	fRuntime->GetScheduler().Run();
	EXPECT_EQ(1, Global("heard"));
	EXPECT_EQ(1, deleted);
}

TEST_F(PlatformBasesTest, ReleasedSoundWithoutListenerIsDeletedAtOnce)
{
	int deleted = 0;
	TestSound* sound = new TestSound(Handle(), deleted);
	sound->SetReleaseOnComplete(true);
	Kav::PlatformEventSound::DidComplete(sound, fPlatform->GetAllocator());
	EXPECT_EQ(1, deleted);

	// Without the release flag DidComplete leaves the sound alone, which matters here because this
	// one lives on the stack.
	TestSound kept(Handle(), deleted);
	Kav::PlatformEventSound::DidComplete(&kept, fPlatform->GetAllocator());
	EXPECT_EQ(1, deleted);
}

TEST_F(PlatformBasesTest, SoundDeletedWhileItsCompletionWaitsIsNotDeletedAgain)
{
	int deleted = 0;
	TestSound* sound = new TestSound(Handle(), deleted);
	SetListener(*sound, "return function(event) end");
	Kav::PlatformEventSound::DidComplete(sound, fPlatform->GetAllocator());

	// The game let go of a sound that had just finished.
	sound->SetReleaseOnComplete(true);
	// Deletes the sound while its completion is still queued. Run must then neither use it nor
	// delete it, even though the release flag was set, so the count stays 1.
	delete sound;
	fRuntime->GetScheduler().Run();

	EXPECT_EQ(1, deleted);
	EXPECT_EQ(nullptr, Kav::SoundCompletionEvent::New(nullptr, nullptr));
}

} // namespace
