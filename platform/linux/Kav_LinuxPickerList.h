#ifndef Kav_LinuxPickerList_H
#define Kav_LinuxPickerList_H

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
class LinuxPickerList
{
	public:
		enum { kMaxRows = 10 };

	public:
		LinuxPickerList(Display& display, const char* title, const std::vector<std::string>& files);
		~LinuxPickerList();

		LinuxPickerList(const LinuxPickerList&) = delete;
		LinuxPickerList& operator=(const LinuxPickerList&) = delete;

	public:
		// A finger lifted at the screen point (pixels): true with the answer
		// when it was on a row.
		bool Choose(float x, float y, std::string& answer) const;

		// The files of the folders, in that order and by name in each, whose
		// extension is one of the list (lower case, with the dot, in any case
		// in the name); at most kMaxRows.
		static std::vector<std::string> FindFiles(
			const std::vector<std::string>& folders, const std::vector<std::string>& extensions);

	private:
		void AddLabel(int row, const char* text, const char* alignment, uint32_t color);

	private:
		Display& fDisplay;
		GroupObject* fGroup;
		std::vector<std::string> fFiles;
		// Content units: the rows' edges and the first file row's top.
		float fLeft;
		float fRight;
		float fTop;
		float fRowHeight;
};

} // namespace Kav

#endif
