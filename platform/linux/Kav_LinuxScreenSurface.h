#ifndef Kav_LinuxScreenSurface_H
#define Kav_LinuxScreenSurface_H

#include "Kav_PlatformSurface.h"

#include <stdint.h>
#include <string>
#include <vector>

namespace Kav
{

class LinuxPlatform;

// A screen surface of the Linux platform: a GLES2 context with its drawable.
// The screen is turned to the game's orientation (Info.json), and later to
// the device's: its natural, portrait size is its pixel size turned back. The platform knows the one the
// display owns, so the host can read the screen back for a screenshot.
class LinuxScreenSurface : public PlatformSurface
{
	public:
		LinuxScreenSurface(const LinuxPlatform& platform);
		virtual ~LinuxScreenSurface();

	public:
		virtual int GetOrientation() const override;
		virtual int NativeWidth() const override;
		virtual int NativeHeight() const override;

		// The screen turned with the device (an upright orientation).
		void SetOrientation(int orientation);
		// A new size in pixels; false with the reason when the drawable
		// cannot have it.
		virtual bool Resize(int width, int height, std::string& error) = 0;

		// Called before the first frame by a host that will read the screen:
		// a drawable whose contents do not survive presenting copies each
		// frame out first.
		virtual void KeepLastFrame();
		// What the screen shows, Width() x Height() RGBA pixels, top row first.
		virtual void ReadPixels(std::vector<uint8_t>& rgba);

	protected:
		bool IsLandscape() const;
		// Reads the drawable of the current context.
		void ReadDrawable(std::vector<uint8_t>& rgba) const;
		// Fills the drawable of the current context with opaque black.
		void ClearDrawable() const;

	private:
		const LinuxPlatform& fPlatform;
		int fOrientation;
};

} // namespace Kav

#endif
