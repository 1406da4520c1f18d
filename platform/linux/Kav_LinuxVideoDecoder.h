#ifndef Kav_LinuxVideoDecoder_H
#define Kav_LinuxVideoDecoder_H

#include "Kav_MVideoSource.h"

#include <stdint.h>

#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace Kav
{

// Plays a video file or URL with FFmpeg's libraries for both video users
// (native.newVideo and media.playVideo). The caller's clock drives it: each
// Advance decodes up to the new position, so headless runs on virtual time
// show the same pictures every time. The sound goes to an OpenAL source of
// its own beside the mixer's channels, queued as it is decoded; it follows
// the pictures and is never their clock.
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

	private:
		bool OpenVideo();
		void OpenAudio();
		// Decodes until a picture waits in fNext; false when none is left.
		bool ReadNextPicture();
		void DecodeAudio(const AVPacket* packet);
		void QueueSound(const unsigned char* samples, int frames);
		// Buffers the speaker is done with can take more sound.
		void ReclaimBuffers();
		void StopSound();
		// Shows every picture due by the time.
		void DecodeUntil(double seconds);
		void ShowPicture(const AVFrame& frame);
		double PictureTime(const AVFrame& frame) const;
		double EndTime() const;
		static int Interrupt(void* opaque);

	private:
		AVFormatContext* fFormat;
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
		double fSoundFrom;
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
		std::vector<unsigned> fFreeBuffers;
		int fBufferCount;
		int fSoundRate;
		// Network reads give up after this moment (steady clock, ns).
		int64_t fDeadline;
};

} // namespace Kav

#endif
