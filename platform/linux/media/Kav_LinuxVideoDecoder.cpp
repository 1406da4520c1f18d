#include "Kav_LinuxVideoDecoder.h"

#include "Kav_MixerPlayer.h"
#include "Kav_RegularFile.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <AL/al.h>

#include <errno.h>
#include <math.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace Kav
{

namespace
{

// Sound queued ahead of the speaker; what does not fit is dropped (silence
// fills its place when there is room again).
enum
{
	kMaxSoundBuffers = 64,
	kMaxPicturePacketsAhead = 256
};

// How far ahead of the pictures the sound is read, so that the speaker never
// runs dry between two frames; and the longest silence queued at once.
const double kSoundLead = 0.25;
const double kMaxSilence = 0.25;

const int64_t kNetworkTimeoutNs = 15000000000LL;
const int kInputBufferSize = 64 * 1024;

int64_t
SteadyNs()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000000000LL + now.tv_nsec;
}

bool
HasSoundOutput()
{
	MixerPlayer* player = MixerPlayer::SharedInstance();
	return player && player->InitializeMixer();
}

int
SoundGeneration()
{
	MixerPlayer* player = MixerPlayer::SharedInstance();
	return player ? player->GetMixer().GetOutputGeneration() : 0;
}

// FFmpeg's reads and seeks of a local file, on the descriptor the opaque
// points to.
int
ReadInput(void* opaque, uint8_t* buffer, int size)
{
	int fd = *static_cast<const int*>(opaque);
	ssize_t count;
	do
	{
		count = read(fd, buffer, (size_t)size);
	} while (count < 0 && errno == EINTR);
	if (count == 0) { return AVERROR_EOF; }
	return count < 0 ? AVERROR(errno) : (int)count;
}

int64_t
SeekInput(void* opaque, int64_t offset, int whence)
{
	int fd = *static_cast<const int*>(opaque);
	if (whence & AVSEEK_SIZE)
	{
		struct stat info;
		return fstat(fd, &info) == 0 ? (int64_t)info.st_size : AVERROR(errno);
	}
	off_t position = lseek(fd, (off_t)offset, whence & ~AVSEEK_FORCE);
	return position < 0 ? AVERROR(errno) : (int64_t)position;
}

AVCodecContext*
OpenCodec(AVFormatContext* format, int stream)
{
	const AVCodecParameters* parameters = format->streams[stream]->codecpar;
	const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
	if (!codec) { return nullptr; }
	AVCodecContext* context = avcodec_alloc_context3(codec);
	if (!context) { return nullptr; }
	// One thread: decoding stays in step with the caller and reproducible.
	context->thread_count = 1;
	if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0)
	{
		avcodec_free_context(&context);
	}
	return context;
}

} // namespace

LinuxVideoDecoder::LinuxVideoDecoder() :
	fFormat(nullptr),
	fInput(nullptr),
	fInputFile(-1),
	fVideo(nullptr),
	fAudio(nullptr),
	fVideoStream(-1),
	fAudioStream(-1),
	fScaler(nullptr),
	fResampler(nullptr),
	fPacket(nullptr),
	fNext(nullptr),
	fSoundFrame(nullptr),
	fHasNext(false),
	fNextTime(0.0),
	fIsInputDone(false),
	fIsVideoDone(false),
	fPosition(0.0),
	fDuration(NAN),
	fPictureEnd(0.0),
	fFrameDuration(0.0),
	fOrigin(0.0),
	fSoundEnd(0.0),
	fIsPaused(true),
	fIsAtEnd(false),
	fIsMuted(false),
	fWidth(0),
	fHeight(0),
	fSerial(0),
	fSoundSource(0),
	fIsPictureFlushed(false),
	fSoundGeneration(0),
	fBufferCount(0),
	fSoundRate(0),
	fDeadline(0)
{
}

LinuxVideoDecoder::~LinuxVideoDecoder()
{
	Close();
}

int
LinuxVideoDecoder::Interrupt(void* opaque)
{
	const LinuxVideoDecoder* decoder = static_cast<const LinuxVideoDecoder*>(opaque);
	return decoder->fDeadline > 0 && SteadyNs() > decoder->fDeadline ? 1 : 0;
}

void
LinuxVideoDecoder::Close()
{
	StopSound();
	if (fSoundSource)
	{
		alDeleteSources(1, &fSoundSource);
		fSoundSource = 0;
	}
	if (!fFreeBuffers.empty()) { alDeleteBuffers((ALsizei)fFreeBuffers.size(), fFreeBuffers.data()); }
	fFreeBuffers.clear();
	fBufferCount = 0;
	sws_freeContext(fScaler);
	fScaler = nullptr;
	swr_free(&fResampler);
	avcodec_free_context(&fVideo);
	avcodec_free_context(&fAudio);
	avformat_close_input(&fFormat);
	CloseInputFile();
	av_packet_free(&fPacket);
	av_frame_free(&fNext);
	av_frame_free(&fSoundFrame);
	for (AVPacket* packet : fPicturePackets) { av_packet_free(&packet); }
	fPicturePackets.clear();
	fVideoStream = fAudioStream = -1;
	fHasNext = fIsInputDone = fIsVideoDone = fIsAtEnd = fIsPictureFlushed = false;
	fIsPaused = true;
	fPosition = fPictureEnd = fFrameDuration = fOrigin = fSoundEnd = 0.0;
	fDuration = NAN;
}

// Local names open as files only and remote ones only over HTTP(S), so a
// name cannot reach another of FFmpeg's protocols or devices.
bool
LinuxVideoDecoder::Open(const char* path, bool isRemote)
{
	Close();
	if (!path || !*path) { return false; }
	// Failures reach the game as events and warnings, not as FFmpeg's log.
	static std::once_flag sQuiet;
	std::call_once(sQuiet, []
		{ av_log_set_level(AV_LOG_QUIET); });
	if (isRemote)
	{
		static std::once_flag sNetwork;
		std::call_once(sNetwork, []
			{ avformat_network_init(); });
	}
	fFormat = avformat_alloc_context();
	if (!fFormat) { return false; }
	fFormat->interrupt_callback.callback = Interrupt;
	fFormat->interrupt_callback.opaque = this;
	AVDictionary* options = nullptr;
	av_dict_set(&options, "protocol_whitelist", isRemote ? "http,https,tcp,tls" : "file", 0);
	std::string url = isRemote ? std::string(path) : std::string("file:") + path;
	fDeadline = isRemote ? SteadyNs() + kNetworkTimeoutNs : 0;
	if (!isRemote && !OpenInputFile(path))
	{
		av_dict_free(&options);
		avformat_free_context(fFormat);
		fFormat = nullptr;
		return false;
	}
	int result = avformat_open_input(&fFormat, url.c_str(), nullptr, &options);
	av_dict_free(&options);
	if (result < 0)
	{
		fFormat = nullptr;
		CloseInputFile();
		return false;
	}
	if (avformat_find_stream_info(fFormat, nullptr) < 0 || !OpenVideo())
	{
		Close();
		return false;
	}
	OpenAudio();
	if (fFormat->duration != AV_NOPTS_VALUE && fFormat->duration > 0)
	{
		fDuration = (double)fFormat->duration / AV_TIME_BASE;
	}
	if (fFormat->start_time != AV_NOPTS_VALUE) { fOrigin = (double)fFormat->start_time / AV_TIME_BASE; }
	// The first picture is there at once, for "ready" and a paused view.
	DecodeUntil(0.0);
	if (fSerial == 0 && !fHasNext && !ReadNextPicture())
	{
		Close();
		return false;
	}
	if (fSerial == 0)
	{
		ShowPicture(*fNext);
		av_frame_unref(fNext);
		fHasNext = false;
	}
	return true;
}

// FFmpeg would open the name itself and wait for ever on a FIFO; it reads
// the descriptor instead, and still sees the name (its extension helps it
// tell the format).
bool
LinuxVideoDecoder::OpenInputFile(const char* path)
{
	fInputFile = RegularFile::Open(path);
	if (fInputFile < 0) { return false; }
	uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kInputBufferSize));
	fInput = buffer ? avio_alloc_context(buffer, kInputBufferSize, 0, &fInputFile, ReadInput, nullptr, SeekInput) : nullptr;
	if (!fInput)
	{
		av_free(buffer);
		CloseInputFile();
		return false;
	}
	fFormat->pb = fInput;
	fFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
	return true;
}

void
LinuxVideoDecoder::CloseInputFile()
{
	if (fInput)
	{
		av_freep(&fInput->buffer);
		avio_context_free(&fInput);
	}
	if (fInputFile >= 0) { close(fInputFile); }
	fInputFile = -1;
}

bool
LinuxVideoDecoder::OpenVideo()
{
	fVideoStream = av_find_best_stream(fFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
	if (fVideoStream < 0) { return false; }
	fVideo = OpenCodec(fFormat, fVideoStream);
	fPacket = av_packet_alloc();
	fNext = av_frame_alloc();
	if (!fVideo || !fPacket || !fNext || fVideo->width <= 0 || fVideo->height <= 0) { return false; }
	AVRational rate = fFormat->streams[fVideoStream]->avg_frame_rate;
	fFrameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.0;
	return true;
}

// A video without sound, or without a sound output, plays silently.
void
LinuxVideoDecoder::OpenAudio()
{
	int stream = av_find_best_stream(fFormat, AVMEDIA_TYPE_AUDIO, -1, fVideoStream, nullptr, 0);
	if (stream < 0 || !HasSoundOutput()) { return; }
	fAudio = OpenCodec(fFormat, stream);
	fSoundFrame = av_frame_alloc();
	if (!fAudio || !fSoundFrame || fAudio->sample_rate <= 0) { return; }
	AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
	if (swr_alloc_set_opts2(&fResampler, &stereo, AV_SAMPLE_FMT_S16, fAudio->sample_rate,
			&fAudio->ch_layout, fAudio->sample_fmt, fAudio->sample_rate, 0, nullptr)
			< 0
		|| swr_init(fResampler) < 0)
	{
		swr_free(&fResampler);
		return;
	}
	if (!NewSoundSource()) { return; }
	fSoundGeneration = SoundGeneration();
	fSoundRate = fAudio->sample_rate;
	fAudioStream = stream;
}

// A source on the current sound output, muted as the video is; false (no
// source) when the output has none to give.
bool
LinuxVideoDecoder::NewSoundSource()
{
	alGetError();
	alGenSources(1, &fSoundSource);
	if (alGetError() != AL_NO_ERROR)
	{
		fSoundSource = 0;
		return false;
	}
	alSourcef(fSoundSource, AL_GAIN, fIsMuted ? 0.0f : 1.0f);
	return true;
}

double
LinuxVideoDecoder::PictureTime(const AVFrame& frame) const
{
	const AVStream* stream = fFormat->streams[fVideoStream];
	int64_t timestamp = frame.best_effort_timestamp;
	if (timestamp == AV_NOPTS_VALUE) { return fPictureEnd; }
	return (double)timestamp * av_q2d(stream->time_base) - fOrigin;
}

bool
LinuxVideoDecoder::ReadNextPicture()
{
	while (true)
	{
		int result = avcodec_receive_frame(fVideo, fNext);
		if (result == 0)
		{
			fNextTime = PictureTime(*fNext);
			fHasNext = true;
			return true;
		}
		if (result != AVERROR(EAGAIN)) { return false; }
		if (!fPicturePackets.empty())
		{
			AVPacket* packet = fPicturePackets.front();
			fPicturePackets.pop_front();
			avcodec_send_packet(fVideo, packet);
			av_packet_free(&packet);
			continue;
		}
		if (fIsInputDone)
		{
			// The rest comes out of the decoder.
			if (fIsPictureFlushed) { return false; }
			fIsPictureFlushed = true;
			avcodec_send_packet(fVideo, nullptr);
			continue;
		}
		ReadPacket(true);
	}
}

bool
LinuxVideoDecoder::ReadPacket(bool sendsPicture)
{
	fDeadline = fDeadline > 0 ? SteadyNs() + kNetworkTimeoutNs : 0;
	if (av_read_frame(fFormat, fPacket) < 0)
	{
		fIsInputDone = true;
		if (fAudioStream >= 0) { DecodeAudio(nullptr); }
		return false;
	}
	if (fPacket->stream_index == fVideoStream)
	{
		if (sendsPicture) { avcodec_send_packet(fVideo, fPacket); }
		else
		{
			AVPacket* waiting = av_packet_alloc();
			if (waiting)
			{
				av_packet_move_ref(waiting, fPacket);
				fPicturePackets.push_back(waiting);
			}
		}
	}
	else if (fPacket->stream_index == fAudioStream) { DecodeAudio(fPacket); }
	av_packet_unref(fPacket);
	return true;
}

void
LinuxVideoDecoder::FillSound(double until)
{
	while (fAudioStream >= 0 && fSoundSource && !fIsInputDone && fSoundEnd < until
		&& fPicturePackets.size() < kMaxPicturePacketsAhead && fFreeBuffers.size() + (kMaxSoundBuffers - fBufferCount) > 1)
	{
		ReadPacket(false);
		ReclaimBuffers();
	}
}

void
LinuxVideoDecoder::ShowPicture(const AVFrame& frame)
{
	int width = frame.width;
	int height = frame.height;
	if (width <= 0 || height <= 0) { return; }
	fScaler = sws_getCachedContext(fScaler, width, height, (AVPixelFormat)frame.format,
		width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
	if (!fScaler) { return; }
	// The scaler writes aligned rows; the texture takes them packed.
	int stride = FFALIGN(width * 4, 64);
	fScaled.resize((size_t)stride * height + 64);
	uint8_t* planes[4] = { fScaled.data(), nullptr, nullptr, nullptr };
	int strides[4] = { stride, 0, 0, 0 };
	if (sws_scale(fScaler, frame.data, frame.linesize, 0, height, planes, strides) <= 0) { return; }
	fPicture.resize((size_t)width * height * 4);
	for (int y = 0; y < height; ++y)
	{
		memcpy(&fPicture[(size_t)y * width * 4], &fScaled[(size_t)y * stride], (size_t)width * 4);
	}
	fWidth = width;
	fHeight = height;
	++fSerial;
	double time = PictureTime(frame);
	fPictureEnd = time + fFrameDuration;
}

void
LinuxVideoDecoder::DecodeUntil(double seconds)
{
	while (true)
	{
		if (!fHasNext && !ReadNextPicture())
		{
			fIsVideoDone = true;
			return;
		}
		// A picture counts as due within a microsecond, against rounding.
		if (fNextTime > seconds + 1e-6) { return; }
		ShowPicture(*fNext);
		av_frame_unref(fNext);
		fHasNext = false;
	}
}

void
LinuxVideoDecoder::DecodeAudio(const AVPacket* packet)
{
	if (avcodec_send_packet(fAudio, packet) < 0 && packet) { return; }
	const AVStream* stream = fFormat->streams[fAudioStream];
	while (avcodec_receive_frame(fAudio, fSoundFrame) == 0)
	{
		int64_t timestamp = fSoundFrame->best_effort_timestamp;
		double start = timestamp != AV_NOPTS_VALUE ? (double)timestamp * av_q2d(stream->time_base) - fOrigin : fSoundEnd;
		int capacity = swr_get_out_samples(fResampler, fSoundFrame->nb_samples);
		if (capacity > 0)
		{
			fSamples.resize((size_t)capacity * 2);
			uint8_t* out = reinterpret_cast<uint8_t*>(fSamples.data());
			int frames = swr_convert(fResampler, &out, capacity,
				(const uint8_t**)fSoundFrame->extended_data, fSoundFrame->nb_samples);
			// Sound before the queue's end (before a seek's position, or
			// overlapping what is queued) is cut off; a gap gets silence.
			int skipped = start < fSoundEnd ? (int)lround((fSoundEnd - start) * fSoundRate) : 0;
			if (frames > skipped)
			{
				QueueSilenceUntil(start);
				double from = start + (double)skipped / fSoundRate;
				QueueSound(out + (size_t)skipped * 4, frames - skipped, from > fSoundEnd ? from : fSoundEnd);
			}
		}
		av_frame_unref(fSoundFrame);
	}
}

void
LinuxVideoDecoder::QueueSilenceUntil(double time)
{
	// Gaps shorter than two samples are rounding. A long gap goes in pieces,
	// each a buffer; of a gap longer than half the buffers hold (a damaged
	// timestamp) only the end is kept, and the sound's clock jumps over the
	// rest.
	const double kMaxGap = kMaxSoundBuffers * kMaxSilence / 2.0;
	if (time - fSoundEnd > kMaxGap) { fSoundEnd = time - kMaxGap; }
	std::vector<unsigned char> silence;
	while ((time - fSoundEnd) * fSoundRate >= 2.0)
	{
		double gap = time - fSoundEnd < kMaxSilence ? time - fSoundEnd : kMaxSilence;
		silence.assign((size_t)lround(gap * fSoundRate) * 4, 0);
		double end = fSoundEnd + gap;
		QueueSound(silence.data(), (int)(silence.size() / 4), fSoundEnd);
		fSoundEnd = end;
	}
}

bool
LinuxVideoDecoder::QueueSound(const unsigned char* samples, int frames, double start)
{
	if (!fSoundSource || frames <= 0) { return false; }
	ReclaimBuffers();
	ALuint buffer = 0;
	if (!fFreeBuffers.empty())
	{
		buffer = fFreeBuffers.back();
		fFreeBuffers.pop_back();
	}
	else if (fBufferCount < kMaxSoundBuffers)
	{
		alGetError();
		alGenBuffers(1, &buffer);
		if (alGetError() != AL_NO_ERROR) { buffer = 0; }
		else { ++fBufferCount; }
	}
	// Dropped: the queue goes on from where this would have ended.
	fSoundEnd = start + (double)frames / fSoundRate;
	if (!buffer) { return false; }
	alBufferData(buffer, AL_FORMAT_STEREO16, samples, frames * 4, fSoundRate);
	alSourceQueueBuffers(fSoundSource, 1, &buffer);
	fChunks.push_back(SoundChunk{ buffer, start });
	ALint state = 0;
	alGetSourcei(fSoundSource, AL_SOURCE_STATE, &state);
	if (!fIsPaused && state != AL_PLAYING) { alSourcePlay(fSoundSource); }
	return true;
}

void
LinuxVideoDecoder::ReclaimBuffers()
{
	ALint processed = 0;
	alGetSourcei(fSoundSource, AL_BUFFERS_PROCESSED, &processed);
	while (processed-- > 0)
	{
		ALuint buffer = 0;
		alSourceUnqueueBuffers(fSoundSource, 1, &buffer);
		if (buffer) { fFreeBuffers.push_back(buffer); }
		if (!fChunks.empty()) { fChunks.pop_front(); }
	}
}

double
LinuxVideoDecoder::GetSoundClock()
{
	if (!fSoundSource) { return NAN; }
	ReclaimBuffers();
	ALint state = 0;
	alGetSourcei(fSoundSource, AL_SOURCE_STATE, &state);
	if (state != AL_PLAYING || fChunks.empty()) { return NAN; }
	// The offset counts from the first buffer still queued.
	ALint offset = 0;
	alGetSourcei(fSoundSource, AL_SAMPLE_OFFSET, &offset);
	return fChunks.front().start + (double)offset / fSoundRate;
}

void
LinuxVideoDecoder::FollowSoundOutput()
{
	if (!fSoundSource || SoundGeneration() == fSoundGeneration) { return; }
	// The old names belong to the closed output: forget them, never delete
	// them (the new output may use the same numbers).
	fSoundGeneration = SoundGeneration();
	fChunks.clear();
	fFreeBuffers.clear();
	fBufferCount = 0;
	if (!NewSoundSource()) { return; }
	// The sound goes on from the pictures' position.
	fSoundEnd = fPosition;
}

void
LinuxVideoDecoder::StopSound()
{
	if (!fSoundSource) { return; }
	alSourceStop(fSoundSource);
	ReclaimBuffers();
	fChunks.clear();
}

double
LinuxVideoDecoder::EndTime() const
{
	return isnan(fDuration) || fDuration < fPictureEnd ? fPictureEnd : fDuration;
}

void
LinuxVideoDecoder::Play()
{
	if (!IsOpen() || fIsAtEnd) { return; }
	fIsPaused = false;
	if (!fSoundSource) { return; }
	FillSound(fPosition + kSoundLead);
	ALint queued = 0;
	alGetSourcei(fSoundSource, AL_BUFFERS_QUEUED, &queued);
	if (queued > 0) { alSourcePlay(fSoundSource); }
}

void
LinuxVideoDecoder::Pause()
{
	fIsPaused = true;
	if (fSoundSource) { alSourcePause(fSoundSource); }
}

void
LinuxVideoDecoder::Seek(double seconds)
{
	if (!IsOpen()) { return; }
	double end = EndTime();
	if (!(seconds > 0.0)) { seconds = 0.0; }
	if (seconds > end) { seconds = end; }
	const AVStream* stream = fFormat->streams[fVideoStream];
	int64_t target = (int64_t)((seconds + fOrigin) / av_q2d(stream->time_base));
	if (av_seek_frame(fFormat, fVideoStream, target, AVSEEK_FLAG_BACKWARD) < 0) { return; }
	avcodec_flush_buffers(fVideo);
	if (fAudio) { avcodec_flush_buffers(fAudio); }
	StopSound();
	for (AVPacket* packet : fPicturePackets) { av_packet_free(&packet); }
	fPicturePackets.clear();
	av_frame_unref(fNext);
	fHasNext = fIsInputDone = fIsVideoDone = fIsAtEnd = fIsPictureFlushed = false;
	fPosition = seconds;
	fSoundEnd = seconds;
	DecodeUntil(seconds);
}

double
LinuxVideoDecoder::GetCurrentTime() const
{
	return IsOpen() ? fPosition : NAN;
}

double
LinuxVideoDecoder::GetTotalTime() const
{
	return IsOpen() ? EndTime() : NAN;
}

void
LinuxVideoDecoder::SetMuted(bool muted)
{
	fIsMuted = muted;
	if (fSoundSource) { alSourcef(fSoundSource, AL_GAIN, muted ? 0.0f : 1.0f); }
}

bool
LinuxVideoDecoder::Advance(double seconds)
{
	if (!IsOpen() || fIsPaused || fIsAtEnd) { return false; }
	FollowSoundOutput();
	fPosition += seconds;
	// While the sound plays, the pictures show what it says is now.
	double clock = GetSoundClock();
	if (!isnan(clock)) { fPosition = clock; }
	FillSound(fPosition + kSoundLead);
	DecodeUntil(fPosition);
	double end = EndTime();
	// The end: no picture left and the last one (or the sound) has had its time.
	if (!fIsVideoDone || fPosition < end - 1e-6) { return false; }
	fPosition = end;
	fIsAtEnd = true;
	fIsPaused = true;
	return true;
}

const unsigned char*
LinuxVideoDecoder::GetPicture(int& width, int& height, unsigned& serial) const
{
	width = fWidth;
	height = fHeight;
	serial = fSerial;
	return fPicture.empty() ? nullptr : fPicture.data();
}

} // namespace Kav

// An entry of the module: the players' decoder.
extern "C" __attribute__((visibility("default"))) Kav::MVideoSource*
OrvaneVideoNewDecoder()
{
	return new Kav::LinuxVideoDecoder();
}
