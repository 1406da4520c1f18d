#ifndef Kav_LinuxDialogBox_H
#define Kav_LinuxDialogBox_H

#include "Kav_Rect.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace Kav
{

class Display;
class GroupObject;
class TextObject;

// A dialog of a windowed run, drawn by the engine on the display's overlay
// above the game: the screen dimmed, a panel with the title, the message
// wrapped to the panel, and a row (two buttons at most) or a column of
// buttons. It only draws and finds buttons: the frames go on while it shows.
class LinuxDialogBox
{
	public:
		LinuxDialogBox(Display& display, const std::string& title, const std::string& message,
			const std::vector<std::string>& labels);
		~LinuxDialogBox();

		LinuxDialogBox(const LinuxDialogBox&) = delete;
		LinuxDialogBox& operator=(const LinuxDialogBox&) = delete;

	public:
		// The button (from 0) under the screen point (pixels), or -1.
		int ButtonAt(float x, float y) const;

	private:
		TextObject* NewText(const std::string& text, float width, float size, uint32_t color);
		static float HeightOf(const TextObject* text);
		// Centres the text at the point and adds it to the box.
		void Place(TextObject* text, float x, float y);
		void AddRect(const Rect& rect, uint32_t color);

	private:
		Display& fDisplay;
		GroupObject* fGroup;
		// Content units.
		std::vector<Rect> fButtons;
};

} // namespace Kav

#endif
