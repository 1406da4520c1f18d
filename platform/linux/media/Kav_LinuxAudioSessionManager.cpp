/*
 * Properties are kept as doubles in one map, and the typed getters convert what Stored finds
 * there. The constructor installs the mixer's backend and output, registers this session and joins
 * the run loop; the destructor takes all of that back. A recording calls
 * SetImplicitRecordingModeIfNecessary when it starts and RestoreAudioSessionCategoryIfNecessary
 * when it ends, with fSavedCategory and fIsManual carrying the state between them.
 */
#include "Kav_LinuxAudioSessionManager.h"

#include "Kav_Log.h"
#include "Kav_MixerPlayer.h"
#include "Kav_OpenALMixerBackend.h"

namespace Kav
{

namespace
{

OpenALMixerBackend sOpenAL;

} // namespace

LinuxAudioSessionManager::LinuxAudioSessionManager(bool isWindowed, bool supportsBackgroundAudio) :
	fSavedCategory(kSoloAmbient),
	fSupportsBackgroundAudio(supportsBackgroundAudio),
	fIsActive(false),
	fIsManual(false)
{
	// A game that plays in the background plays media from the start.
	if (supportsBackgroundAudio) { fSavedCategory = kMediaPlayback; }
	// Writes straight to the map; going through SetPropertyUInt32 would mark the category as set
	// by the game.
	SetCategory(fSavedCategory);
	MixerPlayer::SetBackend(&sOpenAL);
	MixerPlayer::SetOutput(isWindowed ? Mixer::kDeviceOutput : Mixer::kLoopbackOutput);
	PlatformAudioSessionManager::SetSharedInstance(this);
	LinuxRunLoop::Main().AddSource(this);
}

LinuxAudioSessionManager::~LinuxAudioSessionManager()
{
	LinuxRunLoop::Main().RemoveSource(this);
	// Another session may have registered since, and its registration must stay.
	if (PlatformAudioSessionManager::SharedInstance() == this)
	{
		PlatformAudioSessionManager::SetSharedInstance(nullptr);
	}
	MixerPlayer::SetOutput(Mixer::kDeviceOutput);
	MixerPlayer::SetBackend(nullptr);
}

bool
LinuxAudioSessionManager::SetAudioSessionActive(bool active)
{
	fIsActive = active;
	return true;
}

void
LinuxAudioSessionManager::SetImplicitRecordingModeIfNecessary()
{
	SetAudioSessionActive(true);
	uint32_t category = GetCategory();
	// Leaves fSavedCategory alone too, so a second call while recording does not save the
	// recording category as the one to restore.
	if (category == kPlayAndRecord || category == kRecordAudio) { return; }
	if (fIsManual)
	{
		Kav_Log("AudioSession categories are being managed manually, but while trying to record, the audio session is set incorrectly.");
		// Cleared so that the restore after the recording is not skipped.
		fIsManual = false;
	}
	fSavedCategory = category;
	SetCategory(kPlayAndRecord);
}

void
LinuxAudioSessionManager::RestoreAudioSessionCategoryIfNecessary()
{
	if (!fIsManual) { SetCategory(fSavedCategory); }
}

bool
LinuxAudioSessionManager::AllowsAudioDuringScreenLock() const
{
	uint32_t category = GetCategory();
	return category == kRecordAudio || category == kMediaPlayback || category == kPlayAndRecord;
}

double
LinuxAudioSessionManager::Stored(uint32_t code) const
{
	auto found = fProperties.find(code);
	return found == fProperties.end() ? 0.0 : found->second;
}

uint32_t
LinuxAudioSessionManager::GetPropertyUInt32(uint32_t code) const
{
	double value = Stored(code);
	// Converting a double outside the range of uint32_t is undefined, so the range is tested
	// first: -1 and 4294967296 read as 0, and 2.7 as 2.
	return value > 0.0 && value < 4294967296.0 ? (uint32_t)value : 0;
}

float
LinuxAudioSessionManager::GetPropertyFloat32(uint32_t code) const
{
	return (float)Stored(code);
}

double
LinuxAudioSessionManager::GetPropertyFloat64(uint32_t code) const
{
	return Stored(code);
}

bool
LinuxAudioSessionManager::GetPropertyBool(uint32_t code) const
{
	// The activation lives in fIsActive, not in the map, so it reads the same however it was set.
	if (code == kActiveProperty) { return fIsActive; }
	return Stored(code) != 0.0;
}

void
LinuxAudioSessionManager::SetPropertyUInt32(uint32_t code, uint32_t value)
{
	if (code == kCategoryProperty) { fIsManual = true; }
	// A double holds every 32-bit integer exactly, so category codes read back unchanged.
	fProperties[code] = value;
}

void
LinuxAudioSessionManager::SetPropertyFloat32(uint32_t code, float value)
{
	fProperties[code] = value;
}

void
LinuxAudioSessionManager::SetPropertyFloat64(uint32_t code, double value)
{
	fProperties[code] = value;
}

void
LinuxAudioSessionManager::SetPropertyBool(uint32_t code, bool value)
{
	if (code == kActiveProperty)
	{
		SetAudioSessionActive(value);
		return;
	}
	fProperties[code] = value ? 1.0 : 0.0;
}

void
LinuxAudioSessionManager::Pump()
{
	MixerPlayer* player = MixerPlayer::SharedInstance();
	// There may be no shared player at the time of a pump.
	if (player) { player->PumpInBackground(); }
}

} // namespace Kav
