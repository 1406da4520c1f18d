#ifndef Kav_OffscreenSurface_H
#define Kav_OffscreenSurface_H

#include "Kav_PlatformSurface.h"

#include <stdint.h>

namespace Kav
{

// A frame buffer with a colour texture, sized like another surface; the
// texture's sides are the next powers of two. A side above kMaxSide, or a
// frame buffer that GL reports incomplete, leaves it without GL objects:
// check HasTexture before use.
class OffscreenSurface : public PlatformSurface
{
	public:
		enum
		{
			kMaxSide = 3379
		};

	public:
		OffscreenSurface(const PlatformSurface& parent);
		virtual ~OffscreenSurface();

	public:
		virtual void SetCurrent() override;
		virtual void Flush() override;
		virtual int Width() const override { return fWidth; }
		virtual int Height() const override { return fHeight; }

	public:
		bool HasTexture() const { return fTexture != 0; }
		uint32_t GetFramebufferName() const { return fFramebuffer; }
		uint32_t GetTextureName() const { return fTexture; }

	private:
		void CreateFramebuffer();
		void DeleteObjects();

	private:
		int fWidth;
		int fHeight;
		uint32_t fFramebuffer;
		uint32_t fTexture;
};

} // namespace Kav

#endif
