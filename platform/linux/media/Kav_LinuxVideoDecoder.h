#ifndef Kav_LinuxVideoDecoder_H
#define Kav_LinuxVideoDecoder_H

#include "Kav_MVideoSource.h"

#include <stdint.h>

#include <deque>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace Kav
{

// Plays a video file or URL with FFmpeg's libraries for both video users
// (native.newVideo and media.playVideo). Both streams sit on one timeline
// (the file's start), so a sound that starts later or earlier than the
// pictures in the file plays with them: the sound is queued on an OpenAL
// source of its own beside the mixer's channels where its timestamps say,
// with silence for gaps and trimmed where it overlaps. While that sound plays
// its clock (the position the speaker has played) is the pictures' clock;
// otherwise (no sound, before it starts, after it ends) the caller's clock
// drives. Each Advance decodes up to the position; headless runs render the
// mixer in step with virtual time, so they show the same pictures every time.
class LinuxVideoDecoder : public MVideoSource
{
	public:
		LinuxVideoDecoder();
		virtual ~LinuxVideoDecoder();

		LinuxVideoDecoder(const LinuxVideoDecoder&) = delete;
		LinuxVideoDecoder& operator=(const LinuxVideoDecoder&) = delete;

	public:
		virtual bool Open(const char* path, bool isRemote) override;
		virtual bool IsOpen() const override { return nullptr != fFormat; }
		virtual void Play() override;
		virtual void Pause() override;
		virtual bool IsPaused() const override { return fIsPaused; }
		virtual void Seek(double seconds) override;
		virtual double GetCurrentTime() const override;
		virtual double GetTotalTime() const override;
		virtual void SetMuted(bool muted) override;
		virtual bool Advance(double seconds) override;
		virtual const unsigned char* GetPicture(int& width, int& height, unsigned& serial) const override;

		void Close();
		// The timeline position of the sound the speaker plays now; NaN when
		// no sound plays.
		double GetSoundClock();

	private:
		bool OpenVideo();
		void OpenAudio();
		// Decodes until a picture waits in fNext; false when none is left.
		bool ReadNextPicture();
		// Reads one packet: sound is decoded and queued, a picture packet
		// goes to the decoder or (reading ahead for sound) waits in line.
		// False at the end of the input.
		bool ReadPacket(bool sendsPicture);
		// Reads ahead until the sound reaches the time.
		void FillSound(double until);
		void DecodeAudio(const AVPacket* packet);
		// Queues sound starting at a timeline time; false when it is dropped.
		bool QueueSound(const unsigned char* samples, int frames, double start);
		void QueueSilenceUntil(double time);
		// A move of the mixer to another output took the source: a new one.
		void FollowSoundOutput();
		bool NewSoundSource();
		// Buffers the speaker is done with can take more sound.
		void ReclaimBuffers();
		void StopSound();
		// Shows every picture due by the time.
		void DecodeUntil(double seconds);
		void ShowPicture(const AVFrame& frame);
		double PictureTime(const AVFrame& frame) const;
		double EndTime() const;
		static int Interrupt(void* opaque);
		// A local file is read through a descriptor the decoder opened.
		bool OpenInputFile(const char* path);
		void CloseInputFile();

	private:
		AVFormatContext* fFormat;
		// A local file's reader over fInputFile; null for a URL.
		AVIOContext* fInput;
		int fInputFile;
		AVCodecContext* fVideo;
		AVCodecContext* fAudio;
		int fVideoStream;
		int fAudioStream;
		SwsContext* fScaler;
		SwrContext* fResampler;
		AVPacket* fPacket;
		AVFrame* fNext;
		AVFrame* fSoundFrame;
		bool fHasNext;
		double fNextTime;
		bool fIsInputDone;
		bool fIsVideoDone;
		double fPosition;
		double fDuration;
		// Where the last picture shown stops being shown.
		double fPictureEnd;
		double fFrameDuration;
		// The timeline's start (the file's first timestamp), in seconds.
		double fOrigin;
		// Where the queued sound ends on the timeline.
		double fSoundEnd;
		bool fIsPaused;
		bool fIsAtEnd;
		bool fIsMuted;
		std::vector<unsigned char> fPicture;
		std::vector<unsigned char> fScaled;
		std::vector<int16_t> fSamples;
		int fWidth;
		int fHeight;
		unsigned fSerial;
		unsigned fSoundSource;
		struct SoundChunk
		{
				unsigned buffer;
				double start;
		};
		// The source's queue, oldest first.
		std::deque<SoundChunk> fChunks;
		std::deque<AVPacket*> fPicturePackets;
		bool fIsPictureFlushed;
		int fSoundGeneration;
		std::vector<unsigned> fFreeBuffers;
		int fBufferCount;
		int fSoundRate;
		// Network reads give up after this moment (steady clock, ns).
		int64_t fDeadline;
};

} // namespace Kav

#endif
