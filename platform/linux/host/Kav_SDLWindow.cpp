#include "Kav_SDLWindow.h"

#include "Kav_LinuxDisplayLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace Kav
{

namespace
{

// The process that made an X window, from the property desktop toolkits set.
long
ProcessOfWindow(Display* display, Window window, Atom pidAtom)
{
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long remaining = 0;
	unsigned char* data = nullptr;
	int status = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
		&count, &remaining, &data);
	long pid = 0;
	if (status == Success && data && type == XA_CARDINAL && format == 32 && count == 1)
	{
		pid = *reinterpret_cast<long*>(data);
	}
	if (data) { XFree(data); }
	return pid;
}

} // namespace

SDLWindow::SDLWindow() :
	fWindow(nullptr),
	fIsVideoInitialized(false)
{
}

SDLWindow::~SDLWindow()
{
	if (fWindow) { SDL_DestroyWindow(fWindow); }
	if (fIsVideoInitialized) { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
}

bool
SDLWindow::Open(const char* title, int width, int height, std::string& error)
{
	// The mouse and real fingers each reach the game once: SDL must not
	// synthesise one from the other.
	SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
	SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		error = SDL_GetError();
		return false;
	}
	fIsVideoInitialized = true;

	// Without a display SDL falls back to an invisible window; only a driver
	// asked for by name may be one.
	const char* driver = SDL_GetCurrentVideoDriver();
	bool isInvisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
	if (isInvisible && !getenv("SDL_VIDEODRIVER"))
	{
		error = "no display found (set SDL_VIDEODRIVER to use a driver without one)";
		return false;
	}

	// The screen draws with OpenGL ES 2.0: the window must be made for it, so
	// the context profile is chosen before the window exists.
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
	// The renderer uses neither a depth nor a stencil buffer, and the
	// software driver draws its fast spans only into a window without them.
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
	fWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
		SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
	if (!fWindow)
	{
		error = SDL_GetError();
		return false;
	}

	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (SDL_GetWindowWMInfo(fWindow, &info) && info.subsystem == SDL_SYSWM_X11)
	{
		LinuxDisplayLoss::Watch(info.info.x11.display);
	}
	return true;
}

void
SDLWindow::Clear()
{
	SDL_Surface* surface = fWindow ? SDL_GetWindowSurface(fWindow) : nullptr;
	if (!surface) { return; }

	SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
	SDL_UpdateWindowSurface(fWindow);
}

bool
SDLWindow::IsFocusInProcess() const
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!fWindow || !SDL_GetWindowWMInfo(fWindow, &info) || info.subsystem != SDL_SYSWM_X11) { return false; }

	Display* display = info.info.x11.display;
	Window own = info.info.x11.window;
	Window focus = None;
	int revert = 0;
	XGetInputFocus(display, &focus, &revert);
	Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
	// The focus may sit on a child of a toplevel (a toolkit's focus window):
	// each window up to the root is asked.
	for (Window window = focus; window != None && window != PointerRoot;)
	{
		Window owner = None;
		if (window == own || (XGetTransientForHint(display, window, &owner) && owner == own)) { return true; }
		if (pidAtom != None && ProcessOfWindow(display, window, pidAtom) == (long)getpid()) { return true; }

		Window root = None;
		Window parent = None;
		Window* children = nullptr;
		unsigned int childCount = 0;
		if (!XQueryTree(display, window, &root, &parent, &children, &childCount)) { return false; }
		if (children) { XFree(children); }
		if (parent == root) { return false; }
		window = parent;
	}
	return false;
}

int
SDLWindow::Width() const
{
	int width = 0;
	if (fWindow) { SDL_GetWindowSize(fWindow, &width, nullptr); }
	return width;
}

int
SDLWindow::Height() const
{
	int height = 0;
	if (fWindow) { SDL_GetWindowSize(fWindow, nullptr, &height); }
	return height;
}

} // namespace Kav
