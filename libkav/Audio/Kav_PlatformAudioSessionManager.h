#ifndef Kav_PlatformAudioSessionManager_H
#define Kav_PlatformAudioSessionManager_H

#include <stdint.h>

namespace Kav
{

// The platform's audio session as the engine sees it: activation for the
// audio player, recording and movie hand-overs, background-audio answers, and
// typed session properties named by four-character codes. The base is a
// platform without a session: it is always active, supports nothing in the
// background, reads every property as 0 or false and ignores every write.
class PlatformAudioSessionManager
{
	public:
		// Property value types, as the session answers them.
		enum
		{
			kTypeFloat32 = 'f',
			kTypeFloat64 = 'd',
			kTypeBool = 'B',
			kTypeUInt32 = 'I'
		};

		// Four-character codes of the properties the engine names itself.
		enum : uint32_t
		{
			kActiveProperty = 0x7778797a, // 'wxyz', the session's own active flag
			kCategoryProperty = 0x61636174, // 'acat'
			kSampleRateProperty = 0x68777372, // 'hwsr', preferred hardware sample rate
		};

	public:
		// The platform's session, registered with SetSharedInstance, else a base one.
		static PlatformAudioSessionManager* SharedInstance();
		// The platform registers its session (null restores the base one).
		static void SetSharedInstance(PlatformAudioSessionManager* manager);

	public:
		virtual ~PlatformAudioSessionManager() {}

		virtual bool SetAudioSessionActive(bool active) { return true; }
		virtual bool AudioSessionActive() const { return true; }
		virtual void SetImplicitRecordingModeIfNecessary() {}
		virtual void RestoreAudioSessionCategoryIfNecessary() {}
		virtual void PrepareAudioSystemForMoviePlayback() {}
		virtual void RestoreAudioSystemFromMoviePlayback() {}
		virtual bool SupportsBackgroundAudio() const { return false; }
		virtual bool AllowsAudioDuringScreenLock() const { return false; }
		virtual bool InInterruption() const { return false; }

	public:
		// The value type of a property code: 'f', 'd', 'B' or 'I'.
		virtual int GetPropertyType(uint32_t code) const;
		virtual uint32_t GetPropertyUInt32(uint32_t code) const { return 0; }
		virtual float GetPropertyFloat32(uint32_t code) const { return 0.0f; }
		virtual double GetPropertyFloat64(uint32_t code) const { return 0.0; }
		virtual bool GetPropertyBool(uint32_t code) const { return false; }
		virtual void SetPropertyUInt32(uint32_t code, uint32_t value) {}
		virtual void SetPropertyFloat32(uint32_t code, float value) {}
		virtual void SetPropertyFloat64(uint32_t code, double value) {}
		virtual void SetPropertyBool(uint32_t code, bool value) {}
};

} // namespace Kav

#endif
