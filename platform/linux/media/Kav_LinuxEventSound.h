#ifndef Kav_LinuxEventSound_H
#define Kav_LinuxEventSound_H

#include "Kav_LinuxMixerSound.h"
#include "Kav_PlatformEventSound.h"

namespace Kav
{

// A short sound of media.newEventSound, decoded whole and played on a free
// mixer channel.
class LinuxEventSound : public PlatformEventSound
{
	public:
		typedef PlatformEventSound Super;

	public:
		LinuxEventSound(const LuaStateHandle& handle, Kav_Allocator* allocator);
		virtual ~LinuxEventSound();

	public:
		virtual bool Load(const char* filePath) override;
		virtual void Play() override;
		virtual void Stop() override {}
		virtual void Pause() override {}
		virtual void Resume() override {}
		virtual void SetVolume(float volume) override {}
		virtual float GetVolume() const override { return 1.0f; }
		virtual void Release() override;

		// Sounds released while playing wait for their end; the platform deletes
		// those still waiting when it goes.
		static void DeleteReleased();

	private:
		static void OnFinished(void* user);

	private:
		Kav_Allocator* fAllocator;
		LinuxMixerSound fSound;
};

} // namespace Kav

#endif
