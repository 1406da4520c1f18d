// Records pictures into a video file with FFmpeg's libraries.
//
// State kept across calls: the format, codec and scaler contexts, the
// picture being filled, the packet being received and the one waiting to be
// written, whether the file is open, and the time of the last picture.
// Owner: the camera picker, one for each recording (the video module makes
// it).
//
// Between calls: while a file is open (from an Open that succeeded to
// Finish) the contexts and the picture exist; otherwise all are null.
// fPending holds the last packet while fHasPending, written once the next
// one (or the end) says how long it shows. fLastPts is the time of the last
// picture given to the encoder: a picture not later than it is dropped.

#include "Kav_LinuxVideoEncoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <math.h>

#include <mutex>

namespace Kav
{

namespace
{

// Times in the file are milliseconds.
const AVRational kTimeBase = { 1, 1000 };

std::string
Describe(const char* what, int code)
{
	char text[AV_ERROR_MAX_STRING_SIZE] = { 0 };
	av_strerror(code, text, sizeof(text));
	return std::string(what) + ": " + text;
}

int64_t
ToPts(double seconds)
{
	return (int64_t)llround(seconds * 1000.0);
}

} // namespace

LinuxVideoEncoder::LinuxVideoEncoder() :
	fFormat(nullptr),
	fStream(nullptr),
	fCodec(nullptr),
	fScaler(nullptr),
	fFrame(nullptr),
	fPacket(nullptr),
	fPending(nullptr),
	fHasPending(false),
	fIsFileOpen(false),
	fLastPts(INT64_MIN)
{
}

LinuxVideoEncoder::~LinuxVideoEncoder()
{
	Close();
}

void
LinuxVideoEncoder::Close()
{
	if (fFormat && fIsFileOpen) { avio_closep(&fFormat->pb); }
	fIsFileOpen = false;
	avformat_free_context(fFormat);
	fFormat = nullptr;
	fStream = nullptr;
	avcodec_free_context(&fCodec);
	sws_freeContext(fScaler);
	fScaler = nullptr;
	av_frame_free(&fFrame);
	av_packet_free(&fPacket);
	av_packet_free(&fPending);
	fHasPending = false;
	fLastPts = INT64_MIN;
}

bool
LinuxVideoEncoder::OpenCodec(const Settings& settings, std::string& error)
{
	const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
	if (!codec) { codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4); }
	if (!codec)
	{
		error = "no video encoder is installed";
		return false;
	}
	fCodec = avcodec_alloc_context3(codec);
	if (!fCodec)
	{
		error = "out of memory";
		return false;
	}
	// 4:2:0 pictures need even sizes.
	fCodec->width = settings.width & ~1;
	fCodec->height = settings.height & ~1;
	fCodec->pix_fmt = AV_PIX_FMT_YUV420P;
	fCodec->time_base = kTimeBase;
	fCodec->framerate = AVRational{ 30, 1 };
	fCodec->gop_size = 30;
	fCodec->max_b_frames = 0;
	if (fFormat->oformat->flags & AVFMT_GLOBALHEADER) { fCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER; }

	// Quality: a constant rate factor for H.264, a fixed quantiser otherwise.
	static const char* const kRateFactors[] = { "28", "23", "18" };
	static const int kQuantisers[] = { 10, 5, 2 };
	int level = settings.quality >= kLow && settings.quality <= kHigh ? settings.quality : kLow;
	AVDictionary* options = nullptr;
	if (codec->id == AV_CODEC_ID_H264)
	{
		av_dict_set(&options, "preset", "veryfast", 0);
		av_dict_set(&options, "tune", "zerolatency", 0);
		av_dict_set(&options, "crf", kRateFactors[level], 0);
	}
	else
	{
		fCodec->flags |= AV_CODEC_FLAG_QSCALE;
		fCodec->global_quality = FF_QP2LAMBDA * kQuantisers[level];
	}
	int result = avcodec_open2(fCodec, codec, &options);
	av_dict_free(&options);
	if (result < 0)
	{
		error = Describe("the encoder did not start", result);
		return false;
	}
	return true;
}

bool
LinuxVideoEncoder::Open(const char* path, const Settings& settings, std::string& error)
{
	Close();
	// Failures reach the game as warnings, not as FFmpeg's log.
	static std::once_flag sQuiet;
	std::call_once(sQuiet, []
		{ av_log_set_level(AV_LOG_QUIET); });
	if (settings.width < 2 || settings.height < 2)
	{
		error = "the picture is too small";
		return false;
	}
	int result = avformat_alloc_output_context2(&fFormat, nullptr, nullptr, path);
	if (result < 0 || !fFormat)
	{
		error = Describe("no container for the file", result);
		return false;
	}
	fStream = avformat_new_stream(fFormat, nullptr);
	fFrame = av_frame_alloc();
	fPacket = av_packet_alloc();
	fPending = av_packet_alloc();
	if (!fStream || !fFrame || !fPacket || !fPending)
	{
		error = "out of memory";
		Close();
		return false;
	}
	if (!OpenCodec(settings, error))
	{
		Close();
		return false;
	}
	fStream->time_base = kTimeBase;
	fFrame->format = fCodec->pix_fmt;
	fFrame->width = fCodec->width;
	fFrame->height = fCodec->height;
	if ((result = avcodec_parameters_from_context(fStream->codecpar, fCodec)) < 0
		|| (result = av_frame_get_buffer(fFrame, 0)) < 0)
	{
		error = Describe("the encoder did not start", result);
		Close();
		return false;
	}
	if ((result = avio_open(&fFormat->pb, path, AVIO_FLAG_WRITE)) < 0)
	{
		error = Describe("the file could not be written", result);
		Close();
		return false;
	}
	fIsFileOpen = true;
	if ((result = avformat_write_header(fFormat, nullptr)) < 0)
	{
		error = Describe("the file could not be written", result);
		Close();
		return false;
	}
	return true;
}

bool
LinuxVideoEncoder::Add(const unsigned char* rgba, int width, int height, double seconds, std::string& error)
{
	if (!fCodec)
	{
		error = "no file is open";
		return false;
	}
	int64_t pts = ToPts(seconds);
	if (!rgba || width < 1 || height < 1 || pts <= fLastPts) { return true; }

	fScaler = sws_getCachedContext(fScaler, width, height, AV_PIX_FMT_RGBA, fCodec->width, fCodec->height,
		fCodec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
	int result = fScaler ? av_frame_make_writable(fFrame) : AVERROR(ENOMEM);
	if (result < 0)
	{
		error = Describe("the picture could not be converted", result);
		return false;
	}
	const uint8_t* planes[1] = { rgba };
	const int strides[1] = { width * 4 };
	sws_scale(fScaler, planes, strides, 0, height, fFrame->data, fFrame->linesize);
	fFrame->pts = pts;
	fLastPts = pts;
	return Encode(fFrame, error);
}

bool
LinuxVideoEncoder::Encode(const AVFrame* frame, std::string& error)
{
	int result = avcodec_send_frame(fCodec, frame);
	if (result < 0)
	{
		error = Describe("the picture could not be encoded", result);
		return false;
	}
	while ((result = avcodec_receive_packet(fCodec, fPacket)) >= 0)
	{
		bool isWritten = Write(fPacket, fPacket->pts, error);
		av_packet_unref(fPacket);
		if (!isWritten) { return false; }
	}
	if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) { return true; }
	error = Describe("the picture could not be encoded", result);
	return false;
}

// A packet shows until the next one's time, which only the next one tells;
// without reordering the packets come in the order they show.
bool
LinuxVideoEncoder::Write(AVPacket* packet, int64_t endPts, std::string& error)
{
	if (fHasPending)
	{
		fPending->duration = endPts > fPending->pts ? endPts - fPending->pts : 1;
		fPending->stream_index = fStream->index;
		av_packet_rescale_ts(fPending, kTimeBase, fStream->time_base);
		int result = av_interleaved_write_frame(fFormat, fPending);
		fHasPending = false;
		if (result < 0)
		{
			error = Describe("the file could not be written", result);
			return false;
		}
	}
	if (!packet) { return true; }
	av_packet_move_ref(fPending, packet);
	fHasPending = true;
	return true;
}

bool
LinuxVideoEncoder::Finish(double seconds, std::string& error)
{
	if (!fCodec)
	{
		error = "no file is open";
		return false;
	}
	bool isWritten = Encode(nullptr, error) && Write(nullptr, ToPts(seconds), error);
	int result = isWritten ? av_write_trailer(fFormat) : 0;
	if (result < 0)
	{
		error = Describe("the file could not be finished", result);
		isWritten = false;
	}
	if (fIsFileOpen && avio_closep(&fFormat->pb) < 0 && isWritten)
	{
		error = "the file could not be finished";
		isWritten = false;
	}
	fIsFileOpen = false;
	Close();
	return isWritten;
}

} // namespace Kav

// An entry of the module: the camera picker's recorder.
extern "C" __attribute__((visibility("default"))) Kav::MVideoEncoder*
OrvaneVideoNewEncoder()
{
	return new Kav::LinuxVideoEncoder();
}
