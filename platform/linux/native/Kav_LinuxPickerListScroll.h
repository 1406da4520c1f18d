#ifndef Kav_LinuxPickerListScroll_H
#define Kav_LinuxPickerListScroll_H

namespace Kav
{

// Which rows of a longer list a window of rows shows, moved a row at a time
// by the mouse wheel and by dragging: the list follows the finger, a row per
// row height moved.
class LinuxPickerListScroll
{
	public:
		enum
		{
			kRowsPerNotch = 3
		};

	public:
		LinuxPickerListScroll(int count, int visible);

	public:
		int GetFirst() const { return fFirst; }
		int GetVisible() const { return fVisible; }
		int GetCount() const { return fCount; }

		// SDL's wheel: positive notches go towards the top of the list. True
		// when the rows shown changed.
		bool Wheel(int notches);
		// A finger on the list at y (any unit, rowHeight in the same): true
		// when the rows shown changed.
		bool Touch(int phase, float y, float rowHeight);
		// The finger (down or just lifted) moved far enough to be a drag, not
		// a click on a row.
		bool IsDragging() const { return fIsDragging; }

	private:
		bool ScrollTo(int first);

	private:
		int fCount;
		int fVisible;
		int fFirst;
		bool fIsDown;
		bool fIsDragging;
		float fStartY;
		int fStartFirst;
};

} // namespace Kav

#endif
