// Writes the video scene's fixture: 2 s of 64x48 pictures at 10 per second,
// red for the first second and blue for the second under a white band of
// 8 rows (which shows how a view crops), with a 440 Hz tone, as MPEG-4 video
// and 16-bit sound in a QuickTime file.
//   make_clip OUT.mov [SOUND_DELAY_MS]
// With a delay the sound track starts that late in the file (its timestamps
// say so; a negative delay, in tenths of a second, starts the pictures that
// late instead) and is silent until the pictures turn blue, then the tone: a
// player that keeps sound and pictures in step starts the tone with blue.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

const int kWidth = 64;
const int kHeight = 48;
const int kRate = 10;
const int kPictures = 20;
const int kBand = 8;
const int kSampleRate = 22050;
const int kSamplesPerPacket = 1024;

bool
Fail(const char* what)
{
	fprintf(stderr, "make_clip: %s\n", what);
	return false;
}

// Sends a frame (or null to flush) and writes every packet that comes out.
bool
Encode(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
	if (avcodec_send_frame(codec, frame) < 0) { return Fail("cannot encode"); }
	AVPacket* packet = av_packet_alloc();
	int result;
	while ((result = avcodec_receive_packet(codec, packet)) == 0)
	{
		av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
		packet->stream_index = stream->index;
		if (av_interleaved_write_frame(format, packet) < 0)
		{
			av_packet_free(&packet);
			return Fail("cannot write");
		}
	}
	av_packet_free(&packet);
	return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

AVCodecContext*
OpenEncoder(AVFormatContext* format, AVCodecID id, AVStream*& stream)
{
	const AVCodec* codec = avcodec_find_encoder(id);
	if (!codec) { return nullptr; }
	stream = avformat_new_stream(format, nullptr);
	AVCodecContext* context = avcodec_alloc_context3(codec);
	if (!stream || !context) { return nullptr; }
	if (id == AV_CODEC_ID_MPEG4)
	{
		context->width = kWidth;
		context->height = kHeight;
		context->pix_fmt = AV_PIX_FMT_YUV420P;
		context->time_base = AVRational{ 1, kRate };
		context->framerate = AVRational{ kRate, 1 };
		context->gop_size = kRate;
		context->bit_rate = 100000;
	}
	else
	{
		context->sample_fmt = AV_SAMPLE_FMT_S16;
		context->sample_rate = kSampleRate;
		av_channel_layout_default(&context->ch_layout, 1);
		context->time_base = AVRational{ 1, kSampleRate };
	}
	if (format->oformat->flags & AVFMT_GLOBALHEADER) { context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER; }
	if (avcodec_open2(context, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, context) < 0)
	{
		avcodec_free_context(&context);
		return nullptr;
	}
	stream->time_base = context->time_base;
	return context;
}

// The index goes first, so the clip also plays from a server that cannot seek.
bool
WriteHeader(AVFormatContext* format)
{
	AVDictionary* options = nullptr;
	av_dict_set(&options, "movflags", "faststart", 0);
	bool ok = avformat_write_header(format, &options) >= 0;
	av_dict_free(&options);
	return ok;
}

bool
WriteClip(const char* path, int delayMS)
{
	const int delay = delayMS > 0 ? delayMS * kSampleRate / 1000 : 0;
	const int pictureDelay = delayMS < 0 ? -delayMS * kRate / 1000 : 0;
	// Where the pictures turn blue, in samples.
	const int blueAt = (kRate + pictureDelay) * kSampleRate / kRate;
	AVFormatContext* format = nullptr;
	if (avformat_alloc_output_context2(&format, nullptr, "mov", path) < 0) { return Fail("no QuickTime muxer"); }
	AVStream* videoStream = nullptr;
	AVStream* soundStream = nullptr;
	AVCodecContext* video = OpenEncoder(format, AV_CODEC_ID_MPEG4, videoStream);
	AVCodecContext* sound = OpenEncoder(format, AV_CODEC_ID_PCM_S16LE, soundStream);
	bool ok = video && sound
		&& avio_open(&format->pb, path, AVIO_FLAG_WRITE) >= 0
		&& WriteHeader(format);

	AVFrame* picture = av_frame_alloc();
	picture->format = AV_PIX_FMT_YUV420P;
	picture->width = kWidth;
	picture->height = kHeight;
	ok = ok && av_frame_get_buffer(picture, 0) >= 0;
	// Red and blue in limited-range BT.601.
	static const unsigned char kRed[3] = { 81, 90, 240 };
	static const unsigned char kBlue[3] = { 41, 240, 110 };
	static const unsigned char kWhite[3] = { 235, 128, 128 };
	int sample = delay;
	for (int i = 0; ok && i < kPictures; ++i)
	{
		const unsigned char* colour = i < kRate ? kRed : kBlue;
		ok = av_frame_make_writable(picture) >= 0;
		for (int plane = 0; ok && plane < 3; ++plane)
		{
			int rows = plane == 0 ? kHeight : kHeight / 2;
			for (int y = 0; y < rows; ++y)
			{
				bool isBand = (plane == 0 ? y : 2 * y) < kBand;
				memset(picture->data[plane] + y * picture->linesize[plane],
					isBand ? kWhite[plane] : colour[plane], picture->linesize[plane]);
			}
		}
		picture->pts = i + pictureDelay;
		ok = ok && Encode(format, video, videoStream, picture);

		// The sound of this picture's tenth of a second.
		int end = (i + 1 + pictureDelay) * kSampleRate / kRate;
		while (ok && sample < end)
		{
			AVFrame* samples = av_frame_alloc();
			samples->format = AV_SAMPLE_FMT_S16;
			samples->sample_rate = kSampleRate;
			av_channel_layout_default(&samples->ch_layout, 1);
			samples->nb_samples = end - sample < kSamplesPerPacket ? end - sample : kSamplesPerPacket;
			ok = av_frame_get_buffer(samples, 0) >= 0;
			int16_t* data = reinterpret_cast<int16_t*>(samples->data[0]);
			for (int k = 0; ok && k < samples->nb_samples; ++k)
			{
				bool isSilent = delayMS != 0 && sample + k < blueAt;
				data[k] = isSilent ? 0 : (int16_t)(8000.0 * sin(2.0 * M_PI * 440.0 * (sample + k) / kSampleRate));
			}
			samples->pts = sample;
			sample += samples->nb_samples;
			ok = ok && Encode(format, sound, soundStream, samples);
			av_frame_free(&samples);
		}
	}
	ok = ok && Encode(format, video, videoStream, nullptr) && Encode(format, sound, soundStream, nullptr);
	ok = ok && av_write_trailer(format) >= 0;
	av_frame_free(&picture);
	avcodec_free_context(&video);
	avcodec_free_context(&sound);
	if (format->pb) { avio_closep(&format->pb); }
	avformat_free_context(format);
	return ok;
}

} // namespace

int
main(int argc, char** argv)
{
	if (argc != 2 && argc != 3)
	{
		fprintf(stderr, "usage: make_clip OUT.mov [SOUND_DELAY_MS]\n");
		return 2;
	}
	int delayMS = argc == 3 ? atoi(argv[2]) : 0;
	if (delayMS <= -1000 || delayMS >= 1000 || (delayMS < 0 && delayMS % 100 != 0))
	{
		fprintf(stderr, "make_clip: the delay is -900 to 999 ms, tenths of a second when negative\n");
		return 2;
	}
	av_log_set_level(AV_LOG_ERROR);
	return WriteClip(argv[1], delayMS) ? 0 : 1;
}
