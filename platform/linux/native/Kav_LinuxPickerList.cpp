/*
 * Gathers files from folders, draws them as a scrolling list and turns a lifted finger into an
 * answer. The constructor fixes the panel's edges and draws the parts that stay; the rows and bar
 * sit in a group of their own, which is emptied and refilled whenever the scroll reports a change.
 * Drawing and hit testing share the same edges, row height and first row, so a change to the
 * layout must be made in both.
 */
#include "Kav_LinuxPickerList.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LinuxOverlayObject.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_RectObject.h"
#include "Kav_StageObject.h"
#include "Kav_TextObject.h"
#include "Kav_TouchEvent.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>

namespace Kav
{

namespace
{

const float kRowHeight = 30.0f;
const float kMargin = 10.0f;

bool
HasExtension(const std::string& name, const std::vector<std::string>& extensions)
{
	for (const std::string& extension : extensions)
	{
		// The name must be longer than the extension, which keeps the pointer inside the string
		// and rejects a bare ".png". For "a.PNG" the comparison starts at offset 1.
		if (name.size() > extension.size()
			&& 0 == strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()))
		{
			return true;
		}
	}
	return false;
}

const char*
BaseName(const std::string& path)
{
	// The result points into the path's own buffer, so it is valid only while that string lives
	// unchanged.
	size_t slash = path.rfind('/');
	return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

} // namespace

std::vector<std::string>
LinuxPickerList::FindFiles(const std::vector<std::string>& folders, const std::vector<std::string>& extensions)
{
	std::vector<std::string> files;
	for (const std::string& folder : folders)
	{
		DIR* directory = folder.empty() ? nullptr : opendir(folder.c_str());
		if (!directory) { continue; }
		std::vector<std::string> names;
		while (dirent* entry = readdir(directory))
		{
			if (entry->d_name[0] != '.' && HasExtension(entry->d_name, extensions)) { names.push_back(entry->d_name); }
		}
		closedir(directory);
		std::sort(names.begin(), names.end());
		for (const std::string& name : names)
		{
			// The cap counts files across all folders. Names are sorted before it applies, so the
			// cut does not depend on the order readdir gives.
			if (files.size() >= kMaxFiles) { return files; }
			files.push_back(folder + "/" + name);
		}
	}
	return files;
}

namespace
{

// The rows that fit under the header on the screen, at most kMaxRows.
int
VisibleRows(const Display& display, size_t files)
{
	float height = const_cast<Display&>(display).ActualContentHeight();
	// Three margins are the gap above the panel and its two inner ones; the row subtracted is the
	// header. A height of 320 gives (320 - 30) / 30 = 9 whole rows, so 8 for files.
	int fitting = (int)((height - 3.0f * kMargin) / kRowHeight) - 1;
	int rows = fitting < LinuxPickerList::kMaxRows ? fitting : LinuxPickerList::kMaxRows;
	if (rows < 1) { rows = 1; }
	// A short list shrinks the panel, and an empty one gives no rows, leaving just the header.
	return (size_t)rows < files ? rows : (int)files;
}

} // namespace

LinuxPickerList::LinuxPickerList(Display& display, const char* title, const std::vector<std::string>& files) :
	fDisplay(display),
	fGroup(new GroupObject(display.GetAllocator(), nullptr)),
	fRows(new GroupObject(display.GetAllocator(), nullptr)),
	fScroll((int)files.size(), VisibleRows(display, files.size())),
	fFiles(files)
{
	// The whole screen in content units, dimmed, and a panel across most of it.
	float left = -display.GetXOriginOffset();
	float top = -display.GetYOriginOffset();
	float width = display.ActualContentWidth();
	float height = display.ActualContentHeight();
	RectObject* shade = RectObject::NewRect(display.GetAllocator(), width, height);
	shade->SetFill(LuaLibDisplay::NewColorPaint(display, 0x80000000));
	shade->Translate(left + 0.5f * width, top + 0.5f * height);
	fGroup->Insert(-1, shade, false);

	// The panel hangs from the top: a header with the title and "Cancel" at
	// its right, then one row per file.
	float panelHeight = (fScroll.GetVisible() + 1) * kRowHeight + 2.0f * kMargin;
	float panelTop = top + kMargin;
	fLeft = left + kMargin;
	fRight = left + width - kMargin;
	fRowHeight = kRowHeight;
	fTop = panelTop + kMargin + kRowHeight;
	RectObject* panel = RectObject::NewRect(display.GetAllocator(), fRight - fLeft, panelHeight);
	panel->SetFill(LuaLibDisplay::NewColorPaint(display, 0xffffffff));
	panel->Translate(0.5f * (fLeft + fRight), panelTop + 0.5f * panelHeight);
	fGroup->Insert(-1, panel, false);

	// AddLabel reads the edges, fTop and the row height, so they must be set by now. Row -1
	// centres half a row above fTop.
	AddLabel(-1, title, "left", 0xff777777);
	AddLabel(-1, "Cancel", "right", 0xffcc6600);
	fGroup->Insert(-1, fRows, false);
	ShowRows();
	display.GetOverlay()->Insert(-1, fGroup, false);
}

void
LinuxPickerList::ShowRows()
{
	// The scroll bar is in this group too, so it is cleared along with the labels.
	while (fRows->NumChildren() > 0) { fRows->Remove(fRows->NumChildren() - 1); }
	int first = fScroll.GetFirst();
	for (int row = 0; row < fScroll.GetVisible(); ++row)
	{
		float textWidth = fRight - fLeft - 2.0f * kMargin;
		TextObject* label = new TextObject(fDisplay, BaseName(fFiles[first + row]), nullptr, "left", textWidth, 0.0f);
		label->SetFillColor(0xff000000);
		label->Translate(0.5f * (fLeft + fRight), fTop + (row + 0.5f) * fRowHeight);
		fRows->Insert(-1, label, false);
	}
	if (fScroll.GetCount() <= fScroll.GetVisible()) { return; }
	// The bar: where the rows shown sit in the whole list.
	float track = fScroll.GetVisible() * fRowHeight;
	// With 40 files, 10 visible and rows of 30, the track is 300 and the bar 75 long; at first row
	// 20 it starts 150 down.
	float length = track * fScroll.GetVisible() / fScroll.GetCount();
	float top = fTop + track * first / fScroll.GetCount();
	const float kBarWidth = 4.0f;
	RectObject* bar = RectObject::NewRect(fDisplay.GetAllocator(), kBarWidth, length);
	bar->SetFill(LuaLibDisplay::NewColorPaint(fDisplay, 0xff999999));
	bar->Translate(fRight - 0.5f * kMargin, top + 0.5f * length);
	fRows->Insert(-1, bar, false);
}

LinuxPickerList::~LinuxPickerList()
{
	RemoveOverlayObject(fGroup);
}

// Row -1 is the header.
void
LinuxPickerList::AddLabel(int row, const char* text, const char* alignment, uint32_t color)
{
	float textWidth = fRight - fLeft - 2.0f * kMargin;
	TextObject* label = new TextObject(fDisplay, text, nullptr, alignment, textWidth, 0.0f);
	label->SetFillColor(color);
	label->Translate(0.5f * (fLeft + fRight), fTop + (row + 0.5f) * fRowHeight);
	fGroup->Insert(-1, label, false);
}

float
LinuxPickerList::ContentY(float y) const
{
	float sx = 1.0f;
	float sy = 1.0f;
	fDisplay.CalculateContentToScreenScale(sx, sy);
	return y * sy - fDisplay.GetYOriginOffset();
}

bool
LinuxPickerList::Touch(int phase, float x, float y, std::string& answer)
{
	// The scroll hears of the event before IsDragging is asked, so the check below reflects this
	// phase as well.
	if (fScroll.Touch(phase, ContentY(y), fRowHeight)) { ShowRows(); }
	bool isLifted = phase == TouchEvent::kEnded;
	return isLifted && !fScroll.IsDragging() && Choose(x, y, answer);
}

void
LinuxPickerList::Wheel(int notches)
{
	if (fScroll.Wheel(notches)) { ShowRows(); }
}

bool
LinuxPickerList::Choose(float x, float y, std::string& answer) const
{
	float sx = 1.0f;
	float sy = 1.0f;
	fDisplay.CalculateContentToScreenScale(sx, sy);
	float contentX = x * sx - fDisplay.GetXOriginOffset();
	float contentY = y * sy - fDisplay.GetYOriginOffset();
	// Rejecting points above the header here also keeps the row division below from going negative
	// before its unsigned cast.
	if (contentX < fLeft || contentX > fRight || contentY < fTop - fRowHeight) { return false; }
	// The header's right third is "Cancel".
	if (contentY < fTop)
	{
		// For a panel from 10 to 310, "Cancel" starts at 210; the rest of the header answers
		// nothing.
		if (contentX < fRight - (fRight - fLeft) / 3.0f) { return false; }
		answer = "cancel";
		return true;
	}
	// With fTop 50 and a point at 115, 65 / 30 gives row 2; at first row 20 that is file 22.
	size_t row = (size_t)((contentY - fTop) / fRowHeight);
	// The panel's bottom margin and the shade below it fall past the last row and choose nothing.
	if (row >= (size_t)fScroll.GetVisible()) { return false; }
	answer = fFiles[fScroll.GetFirst() + row];
	return true;
}

} // namespace Kav
