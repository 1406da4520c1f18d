#ifndef Kav_PlatformAudioRecorder_H
#define Kav_PlatformAudioRecorder_H

#include "Kav_PlatformNotifier.h"
#include "Kav_String.h"

#include <stdint.h>

namespace Kav
{

// Records sound into a file for media.newRecording; its listener is one-shot.
class PlatformAudioRecorder : public PlatformNotifier
{
	public:
		typedef PlatformNotifier Super;

		enum
		{
			kDefaultSampleRate = 44100
		};

	public:
		// A null path leaves the file path empty.
		PlatformAudioRecorder(const LuaStateHandle& handle, Kav_Allocator* allocator, const char* filePath);
		virtual ~PlatformAudioRecorder();

	public:
		virtual void Start() = 0;
		virtual void Stop() = 0;

	public:
		const char* GetFilePath() const { return fFilePath.GetString(); }
		Kav_Allocator* GetAllocator() const { return fAllocator; }

		bool IsRecording() const { return fIsRecording; }
		void SetRecording(bool recording) { fIsRecording = recording; }
		uint32_t GetSampleRate() const { return fSampleRate; }
		void SetSampleRate(uint32_t rate) { fSampleRate = rate; }

	protected:
		String fFilePath;
		Kav_Allocator* fAllocator;
		bool fIsRecording;
		uint32_t fSampleRate;
};

} // namespace Kav

#endif
