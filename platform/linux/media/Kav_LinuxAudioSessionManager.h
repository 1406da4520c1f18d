#ifndef Kav_LinuxAudioSessionManager_H
#define Kav_LinuxAudioSessionManager_H

#include "Kav_LinuxRunLoop.h"
#include "Kav_PlatformAudioSessionManager.h"

#include <map>

namespace Kav
{

// The audio session of a Linux run. The system has no session to ask, so
// this one keeps what the game and the engine set: the category (solo
// ambient, or media playback from the start when Info.json lists "audio" in
// UIBackgroundModes), the activation, and every property written, read back
// in the type asked. It decides where the mixer's sound goes: through OpenAL,
// a window on the default device; headless runs render a loopback output in
// step with the runtime's clock, silent and reproducible. While the runtime
// is suspended with its sound playing on (background audio), it goes on
// rendering that loopback output at every pump of the host's loop.
//
// State kept across calls: the stored properties (the category among them,
// under its code), the activation, whether the game set the category itself
// (manual, until recording needs another) and the category to restore after
// recording. A full-screen video's sound goes through the game's own mixer
// here, so the game's sound does not give way to it. Registered as the
// engine's session while it lives.
class LinuxAudioSessionManager : public PlatformAudioSessionManager, public MRunLoopSource
{
	public:
		// The categories, as four-character codes.
		enum : uint32_t
		{
			kSoloAmbient = 0x736f6c6f, // 'solo'
			kAmbient = 0x616d6269, // 'ambi'
			kMediaPlayback = 0x6d656469, // 'medi'
			kRecordAudio = 0x72656361, // 'reca'
			kPlayAndRecord = 0x706c6172, // 'plar'
		};

	public:
		LinuxAudioSessionManager(bool isWindowed, bool supportsBackgroundAudio);
		virtual ~LinuxAudioSessionManager();

		LinuxAudioSessionManager(const LinuxAudioSessionManager&) = delete;
		LinuxAudioSessionManager& operator=(const LinuxAudioSessionManager&) = delete;

	public:
		// Activation always succeeds: there is nothing to ask.
		virtual bool SetAudioSessionActive(bool active) override;
		virtual bool AudioSessionActive() const override { return fIsActive; }
		// A recording needs a category that records: play and record, unless
		// it has one; the category it had comes back afterwards, unless the
		// game sets categories itself.
		virtual void SetImplicitRecordingModeIfNecessary() override;
		virtual void RestoreAudioSessionCategoryIfNecessary() override;
		virtual bool SupportsBackgroundAudio() const override { return fSupportsBackgroundAudio; }
		// Media playback and the recording categories play on while the app
		// is inactive.
		virtual bool AllowsAudioDuringScreenLock() const override;

		virtual uint32_t GetPropertyUInt32(uint32_t code) const override;
		virtual float GetPropertyFloat32(uint32_t code) const override;
		virtual double GetPropertyFloat64(uint32_t code) const override;
		virtual bool GetPropertyBool(uint32_t code) const override;
		// The category set this way is the game's own from now on.
		virtual void SetPropertyUInt32(uint32_t code, uint32_t value) override;
		virtual void SetPropertyFloat32(uint32_t code, float value) override;
		virtual void SetPropertyFloat64(uint32_t code, double value) override;
		// The active flag ('wxyz') activates or deactivates the session.
		virtual void SetPropertyBool(uint32_t code, bool value) override;

		// MRunLoopSource: the background sound's loopback output.
		virtual void Pump() override;

	public:
		uint32_t GetCategory() const { return GetPropertyUInt32(kCategoryProperty); }

	private:
		// A property never written reads 0.
		double Stored(uint32_t code) const;
		void SetCategory(uint32_t category) { fProperties[kCategoryProperty] = category; }

	private:
		std::map<uint32_t, double> fProperties;
		uint32_t fSavedCategory;
		bool fSupportsBackgroundAudio;
		bool fIsActive;
		bool fIsManual;
};

} // namespace Kav

#endif
