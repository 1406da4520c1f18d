#ifndef Kav_VideoTexture_H
#define Kav_VideoTexture_H

#include "Kav_Texture.h"

namespace Kav
{

// Stands for the camera picture; the platform's GPU object fills it.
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

	public:
		_Source GetSource() const { return fSource; }
		void SetSource(_Source source);

	private:
		_Source fSource;
};

} // namespace Kav

#endif
