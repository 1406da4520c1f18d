#ifndef Kav_LinuxVideoEncoder_H
#define Kav_LinuxVideoEncoder_H

#include "Kav_MVideoEncoder.h"

#include <stdint.h>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace Kav
{

// Records pictures into a video file with FFmpeg's libraries: H.264 when the
// libraries bring an encoder for it, else MPEG-4 Part 2, in the container the
// file's extension names (MP4 for ".mp4"). Pictures keep the times they are
// given (milliseconds in the file). Encoding is tuned for a live source:
// no frames held back for reordering, so each packet leaves the encoder in
// the order it is shown.
class LinuxVideoEncoder : public MVideoEncoder
{
	public:
		LinuxVideoEncoder();
		virtual ~LinuxVideoEncoder();

		LinuxVideoEncoder(const LinuxVideoEncoder&) = delete;
		LinuxVideoEncoder& operator=(const LinuxVideoEncoder&) = delete;

	public:
		virtual bool Open(const char* path, const Settings& settings, std::string& error) override;
		virtual bool Add(const unsigned char* rgba, int width, int height, double seconds, std::string& error) override;
		virtual bool Finish(double seconds, std::string& error) override;

	private:
		bool OpenCodec(const Settings& settings, std::string& error);
		// Sends a picture (null: the end) and writes what comes out.
		bool Encode(const AVFrame* frame, std::string& error);
		// Writes the pending packet, lasting until pts, and keeps this one.
		bool Write(AVPacket* packet, int64_t endPts, std::string& error);
		void Close();

	private:
		AVFormatContext* fFormat;
		AVStream* fStream;
		AVCodecContext* fCodec;
		SwsContext* fScaler;
		AVFrame* fFrame;
		AVPacket* fPacket;
		AVPacket* fPending;
		bool fHasPending;
		bool fIsFileOpen;
		int64_t fLastPts;
};

} // namespace Kav

#endif
