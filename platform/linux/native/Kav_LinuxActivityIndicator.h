#ifndef Kav_LinuxActivityIndicator_H
#define Kav_LinuxActivityIndicator_H

#include "Kav_Rect.h"

#include <stdint.h>

namespace Kav
{

class Display;
class GroupObject;

// The activity indicator, drawn by the engine on the display's overlay above
// the game and the native objects it draws: the whole screen black at 70 %
// and a large white spinner at its centre, twelve spokes fading behind the
// brightest, which moves on a spoke every twelfth of a second by the
// engine's clock (virtual time headless, so runs are reproducible). It
// keeps to the screen as the screen turns or is resized.
class LinuxActivityIndicator
{
	public:
		// time: the engine's clock when it shows (Kav_GetAbsoluteTime).
		LinuxActivityIndicator(Display& display, uint64_t time);
		~LinuxActivityIndicator();

		LinuxActivityIndicator(const LinuxActivityIndicator&) = delete;
		LinuxActivityIndicator& operator=(const LinuxActivityIndicator&) = delete;

	public:
		// Once a frame: the layout for the screen as it now is, and the
		// spinner's step at the time.
		void Update(uint64_t time);

	private:
		void Build();
		void Remove();

	private:
		Display& fDisplay;
		uint64_t fStart;
		GroupObject* fGroup;
		GroupObject* fSpinner;
		// The screen in content units and the content units per screen
		// point the group was built for.
		Rect fScreen;
		float fScale;
};

} // namespace Kav

#endif
