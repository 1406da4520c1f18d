#ifndef Kav_LinuxSplashScreen_H
#define Kav_LinuxSplashScreen_H

#include <string>

namespace Kav
{

class Display;
class GroupObject;
class RectObject;

// The launch image drawn by the engine on the display's overlay, above the
// game: the screen in black with the image centred on it, at its own size
// when it is smaller than the screen both ways, else fitted to the screen
// keeping its aspect.
class LinuxSplashScreen
{
	public:
		// Null, without a message, when the image file does not exist or
		// holds no image.
		static LinuxSplashScreen* Show(Display& display, const std::string& path);
		~LinuxSplashScreen();

		LinuxSplashScreen(const LinuxSplashScreen&) = delete;
		LinuxSplashScreen& operator=(const LinuxSplashScreen&) = delete;

	public:
		// 0 to 1: the image fades into the black.
		void SetImageAlpha(float alpha);

	private:
		LinuxSplashScreen(GroupObject* group, RectObject* image);

	private:
		GroupObject* fGroup;
		RectObject* fImage;
};

} // namespace Kav

#endif
