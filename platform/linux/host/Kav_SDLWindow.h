#ifndef Kav_SDLWindow_H
#define Kav_SDLWindow_H

#include <string>

struct SDL_Window;

namespace Kav
{

// The desktop window of a windowed run. Until frames are drawn into it, it
// shows the cleared screen.
class SDLWindow
{
	public:
		SDLWindow();
		~SDLWindow();

		SDLWindow(const SDLWindow&) = delete;
		SDLWindow& operator=(const SDLWindow&) = delete;

	public:
		// False with the reason when there is no display or no window.
		bool Open(const char* title, int width, int height, std::string& error);
		void Clear();

		SDL_Window* GetWindow() const { return fWindow; }
		int Width() const;
		int Height() const;
		// True when the keyboard focus is on a window of this process (this
		// one, a box it owns, a web view's window); false when unknown.
		bool IsFocusInProcess() const;

	private:
		SDL_Window* fWindow;
		bool fIsVideoInitialized;
};

} // namespace Kav

#endif
