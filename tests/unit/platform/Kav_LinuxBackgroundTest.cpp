#include "Kav_LinuxAudioSessionManager.h"
#include "Kav_LinuxBackgroundActivity.h"
#include "Kav_Runtime.h"

#include <gtest/gtest.h>

using Kav::LinuxAudioSessionManager;
using Kav::LinuxBackgroundActivity;
using Kav::Runtime;

// The background mask of an app resigning active, from what it declares and
// what its audio session answers.
TEST(LinuxBackgroundActivity, MaskFromTheModesAndTheSession)
{
	const uint32_t kAudio = Runtime::kBackgroundAudio;
	const uint32_t kLocation = Runtime::kBackgroundLocation;
	const uint32_t kVoIP = Runtime::kBackgroundVoIP;
	struct Case
	{
			LinuxBackgroundActivity::Answers answers; // exits, audio, screen lock, interrupted, location, voip
			bool isInBackground;
			bool touches;
			uint32_t mask;
	};
	const Case kCases[] = {
		{ { false, false, false, false, false, false }, true, false, 0 },
		{ { false, false, false, false, false, false }, false, false, 0 },
		{ { false, true, true, false, false, false }, true, true, kAudio },
		{ { false, true, true, false, false, false }, false, true, kAudio },
		// A category that plays on while the screen is locked keeps the sound
		// of an app that is only inactive, not of one in the background.
		{ { false, false, true, false, false, false }, false, true, kAudio },
		{ { false, false, true, false, false, false }, true, false, 0 },
		{ { false, false, true, false, true, false }, true, true, kLocation },
		{ { false, false, false, false, true, true }, false, true, kLocation | kVoIP },
		// An app that ends when it goes to the background keeps nothing there.
		{ { true, true, true, false, true, true }, true, false, 0 },
		{ { true, true, false, false, false, false }, false, true, kAudio },
		// An interruption leaves the mask alone.
		{ { false, true, true, true, true, true }, true, false, 0 },
		{ { false, true, true, true, true, true }, false, false, 0 },
	};
	for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); i++)
	{
		const Case& c = kCases[i];
		uint32_t mask = 0;
		EXPECT_EQ(c.touches, LinuxBackgroundActivity::MaskFor(c.answers, c.isInBackground, mask)) << "case " << i;
		if (c.touches) { EXPECT_EQ(c.mask, mask) << "case " << i; }
	}
}

// The session keeps the category and the properties set, and switches to a
// recording category for a recording.
TEST(LinuxAudioSession, KeepsTheCategoryAndProperties)
{
	const uint32_t kCategory = LinuxAudioSessionManager::kCategoryProperty;
	const uint32_t kActive = LinuxAudioSessionManager::kActiveProperty;
	{
		LinuxAudioSessionManager session(false, true);
		EXPECT_EQ(LinuxAudioSessionManager::kMediaPlayback, session.GetCategory());
		EXPECT_TRUE(session.SupportsBackgroundAudio());
		EXPECT_TRUE(session.AllowsAudioDuringScreenLock());
	}

	LinuxAudioSessionManager session(false, false);
	EXPECT_EQ(LinuxAudioSessionManager::kSoloAmbient, session.GetCategory());
	EXPECT_FALSE(session.SupportsBackgroundAudio());
	EXPECT_FALSE(session.AllowsAudioDuringScreenLock());
	EXPECT_FALSE(session.GetPropertyBool(kActive));
	EXPECT_TRUE(session.SetAudioSessionActive(true));
	EXPECT_TRUE(session.GetPropertyBool(kActive));
	session.SetPropertyBool(kActive, false);
	EXPECT_FALSE(session.AudioSessionActive());

	// A recording records, then gives the category back.
	session.SetImplicitRecordingModeIfNecessary();
	EXPECT_EQ(LinuxAudioSessionManager::kPlayAndRecord, session.GetCategory());
	EXPECT_TRUE(session.AudioSessionActive());
	session.RestoreAudioSessionCategoryIfNecessary();
	EXPECT_EQ(LinuxAudioSessionManager::kSoloAmbient, session.GetCategory());

	// The game's own category: kept; a recording still records, and then
	// the game's category comes back.
	session.SetPropertyUInt32(kCategory, LinuxAudioSessionManager::kAmbient);
	EXPECT_EQ(LinuxAudioSessionManager::kAmbient, session.GetPropertyUInt32(kCategory));
	testing::internal::CaptureStdout();
	session.SetImplicitRecordingModeIfNecessary();
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("managed manually"));
	EXPECT_EQ(LinuxAudioSessionManager::kPlayAndRecord, session.GetCategory());
	session.RestoreAudioSessionCategoryIfNecessary();
	EXPECT_EQ(LinuxAudioSessionManager::kAmbient, session.GetCategory());
	// A recording category set by the game stays through a recording.
	session.SetPropertyUInt32(kCategory, LinuxAudioSessionManager::kRecordAudio);
	session.SetImplicitRecordingModeIfNecessary();
	session.RestoreAudioSessionCategoryIfNecessary();
	EXPECT_EQ(LinuxAudioSessionManager::kRecordAudio, session.GetCategory());
	EXPECT_TRUE(session.AllowsAudioDuringScreenLock());

	// Other properties read back in the type asked; one never set reads 0.
	session.SetPropertyFloat64(LinuxAudioSessionManager::kSampleRateProperty, 22050.5);
	EXPECT_DOUBLE_EQ(22050.5, session.GetPropertyFloat64(LinuxAudioSessionManager::kSampleRateProperty));
	session.SetPropertyFloat32(0x63686f76, 0.25f); // 'chov'
	EXPECT_FLOAT_EQ(0.25f, session.GetPropertyFloat32(0x63686f76));
	session.SetPropertyBool(0x6475636b, true); // 'duck'
	EXPECT_TRUE(session.GetPropertyBool(0x6475636b));
	EXPECT_EQ(0u, session.GetPropertyUInt32(0x6f746872)); // 'othr'
}
