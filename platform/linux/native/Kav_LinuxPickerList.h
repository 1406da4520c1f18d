#ifndef Kav_LinuxPickerList_H
#define Kav_LinuxPickerList_H

#include "Kav_LinuxPickerListScroll.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace Kav
{

class Display;
class GroupObject;

// The picker of a windowed run: a list of files drawn by the engine on the
// display's overlay, above the game, under a header with "Cancel". A click
// on a row answers the picker with that file; on "Cancel", with "cancel".
// It shows at most kMaxRows rows (fewer when the screen is short); a longer
// list scrolls with the mouse wheel and by dragging, with a bar at its right.
class LinuxPickerList
{
	public:
		enum
		{
			kMaxRows = 10,
			kMaxFiles = 1000
		};

	public:
		LinuxPickerList(Display& display, const char* title, const std::vector<std::string>& files);
		~LinuxPickerList();

		LinuxPickerList(const LinuxPickerList&) = delete;
		LinuxPickerList& operator=(const LinuxPickerList&) = delete;

	public:
		// A finger lifted at the screen point (pixels): true with the answer
		// when it was on a row.
		bool Choose(float x, float y, std::string& answer) const;
		// A finger at the screen point: drags scroll; one lifted without
		// dragging chooses as Choose does (true with the answer).
		bool Touch(int phase, float x, float y, std::string& answer);
		// Mouse wheel notches (SDL's: positive goes up).
		void Wheel(int notches);
		int GetFirstRow() const { return fScroll.GetFirst(); }

		// The files of the folders, in that order and by name in each, whose
		// extension is one of the list (lower case, with the dot, in any case
		// in the name); at most kMaxFiles.
		static std::vector<std::string> FindFiles(
			const std::vector<std::string>& folders, const std::vector<std::string>& extensions);

	private:
		void AddLabel(int row, const char* text, const char* alignment, uint32_t color);
		// The rows shown and the scroll bar, made again after a scroll.
		void ShowRows();
		float ContentY(float y) const;

	private:
		Display& fDisplay;
		GroupObject* fGroup;
		GroupObject* fRows;
		LinuxPickerListScroll fScroll;
		std::vector<std::string> fFiles;
		// Content units: the rows' edges and the first file row's top.
		float fLeft;
		float fRight;
		float fTop;
		float fRowHeight;
};

} // namespace Kav

#endif
