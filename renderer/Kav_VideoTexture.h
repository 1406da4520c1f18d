#ifndef Kav_VideoTexture_H
#define Kav_VideoTexture_H

#include "Kav_Texture.h"

#include <vector>

namespace Kav
{

// Stands for the camera picture. The platform hands it each new camera frame
// (RGBA); until the first one it is a blank 100x100 luminance texture.
class VideoTexture : public Texture
{
	public:
		// The platform takes 1 as the front camera, anything else as the back.
		enum _Source : int32_t
		{
			kCameraBack = 0,
			kCameraFront = 1
		};

	public:
		VideoTexture(Kav_Allocator* allocator);

	public:
		virtual _ResourceType GetType() const;
		virtual uint32_t GetWidth() const;
		virtual uint32_t GetHeight() const;
		virtual _Format GetFormat() const;
		virtual _Filter GetFilter() const;
		virtual const unsigned char* GetData() const;
		// The frame stays for the next upload.
		virtual void ReleaseData();

	public:
		_Source GetSource() const { return fSource; }
		void SetSource(_Source source);

		// Copies a frame of tightly packed RGBA pixels, top row first.
		void SetFrame(uint32_t width, uint32_t height, const unsigned char* rgba);

	private:
		_Source fSource;
		uint32_t fFrameWidth;
		uint32_t fFrameHeight;
		std::vector<unsigned char> fFrame;
};

} // namespace Kav

#endif
