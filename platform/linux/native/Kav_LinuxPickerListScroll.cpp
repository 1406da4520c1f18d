/*
 * Turns wheel notches and finger drags into the index of the first row shown, kept between 0 and
 * fCount - fVisible. Wheel and Touch each work out a wanted row and pass it to ScrollTo, which
 * clamps it and reports whether it changed. A drag is measured from the y and the row saved at
 * kBegan, so rounding does not add up between moves.
 */
#include "Kav_LinuxPickerListScroll.h"

#include "Kav_TouchEvent.h"

#include <math.h>

namespace Kav
{

LinuxPickerListScroll::LinuxPickerListScroll(int count, int visible) :
	fCount(count > 0 ? count : 0),
	fVisible(visible < 0 ? 0 : (visible > fCount ? fCount : visible)),
	fFirst(0),
	fIsDown(false),
	fIsDragging(false),
	fStartY(0.0f),
	fStartFirst(0)
{
}

bool
LinuxPickerListScroll::ScrollTo(int first)
{
	int last = fCount - fVisible;
	if (first > last) { first = last; }
	if (first < 0) { first = 0; }
	if (first == fFirst) { return false; }
	fFirst = first;
	return true;
}

bool
LinuxPickerListScroll::Wheel(int notches)
{
	long first = (long)fFirst - (long)notches * kRowsPerNotch;
	// Cut to the list's range before narrowing to int. From row 5, two notches ask for 5 - 6 = -1,
	// which ScrollTo makes 0.
	return ScrollTo(first < -fCount ? -fCount : (first > fCount ? fCount : (int)first));
}

bool
LinuxPickerListScroll::Touch(int phase, float y, float rowHeight)
{
	if (phase == TouchEvent::kBegan)
	{
		fIsDown = true;
		fIsDragging = false;
		fStartY = y;
		fStartFirst = fFirst;
		return false;
	}
	if (!fIsDown || !(rowHeight > 0.0f) || !isfinite(y)) { return false; }
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled) { fIsDown = false; }
	float moved = fStartY - y;
	// A third of a row is still a click that shook.
	if (fabsf(moved) > rowHeight / 3.0f) { fIsDragging = true; }
	if (!fIsDragging) { return false; }
	// With 30-unit rows, a finger going from 100 to 55 has moved 45, which rounds to 2 rows
	// further down the list.
	float rows = roundf(moved / rowHeight);
	// Clamped while still a float, since casting a float that int can't hold is undefined.
	rows = rows > fCount ? fCount : (rows < -fCount ? -fCount : rows);
	return ScrollTo(fStartFirst + (int)rows);
}

} // namespace Kav
