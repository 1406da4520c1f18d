/*
 * Finds files to offer, draws them as rows on a panel over the game, and turns a screen point into
 * a path or "cancel". FindFiles is separate from the list itself: the caller passes in the files,
 * and the constructor does not cap them. The constructor fixes the row geometry once; AddLabel
 * draws by it and Choose tests against it, so a change to the layout must suit both. A later
 * change of screen size does not move the rows.
 */
#include "Kav_LinuxPickerList.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_RectObject.h"
#include "Kav_StageObject.h"
#include "Kav_TextObject.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>

namespace Kav
{

namespace
{

const float kRowHeight = 30.0f;
const float kMargin = 10.0f;

bool HasExtension(const std::string& name, const std::vector<std::string>& extensions)
{
	for (const std::string& extension : extensions)
	{
		// The name must be longer than the extension, so "a.PNG" matches ".png" but a bare ".png"
		// does not. The test also keeps the pointer arithmetic from starting before the name.
		if (name.size() > extension.size()
			&& 0 == strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()))
		{
			return true;
		}
	}
	return false;
}

const char* BaseName(const std::string& path)
{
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
		// An empty or unreadable folder is passed over and the others still count.
		DIR* directory = folder.empty() ? nullptr : opendir(folder.c_str());
		if (!directory) { continue; }
		std::vector<std::string> names;
		while (dirent* entry = readdir(directory))
		{
			// Leaves out hidden files along with "." and "..".
			if (entry->d_name[0] != '.' && HasExtension(entry->d_name, extensions)) { names.push_back(entry->d_name); }
		}
		closedir(directory);
		// readdir gives no set order, so sorting keeps the rows the same from run to run.
		std::sort(names.begin(), names.end());
		for (const std::string& name : names)
		{
			// The limit is shared by all folders: if the first fills it, later ones add nothing.
			// The directory is already closed here.
			if (files.size() >= kMaxRows) { return files; }
			files.push_back(folder + "/" + name);
		}
	}
	return files;
}

LinuxPickerList::LinuxPickerList(Display& display, const char* title, const std::vector<std::string>& files)
:	fDisplay(display),
	fGroup(new GroupObject(display.GetAllocator(), nullptr)),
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
	float panelHeight = (fFiles.size() + 1) * kRowHeight + 2.0f * kMargin;
	float panelTop = top + kMargin;
	fLeft = left + kMargin;
	fRight = left + width - kMargin;
	fRowHeight = kRowHeight;
	// With top at 0 the panel starts at 10, the header spans 20 to 50 and the first file row 50 to
	// 80. Three files make the panel 140 high, ending at 150, one margin below the last row.
	fTop = panelTop + kMargin + kRowHeight;
	RectObject* panel = RectObject::NewRect(display.GetAllocator(), fRight - fLeft, panelHeight);
	panel->SetFill(LuaLibDisplay::NewColorPaint(display, 0xffffffff));
	panel->Translate(0.5f * (fLeft + fRight), panelTop + 0.5f * panelHeight);
	fGroup->Insert(-1, panel, false);

	// AddLabel reads fLeft, fRight, fTop and fRowHeight, so the labels must come after these are
	// set.
	AddLabel(-1, title, "left", 0xff777777);
	AddLabel(-1, "Cancel", "right", 0xffcc6600);
	for (size_t i = 0; i < fFiles.size(); ++i) { AddLabel((int)i, BaseName(fFiles[i]), "left", 0xff000000); }
	display.GetOverlay()->Insert(-1, fGroup, false);
}

LinuxPickerList::~LinuxPickerList()
{
	// While a parent holds the group, it must be taken out through that parent; deleting it
	// directly would leave the parent with a dangling child.
	GroupObject* parent = fGroup->GetParent();
	int index = parent ? parent->Find(fGroup) : -1;
	if (index >= 0) { parent->Remove(index); }
	else { delete fGroup; }
}

// Row -1 is the header.
void
LinuxPickerList::AddLabel(int row, const char* text, const char* alignment, uint32_t color)
{
	float textWidth = fRight - fLeft - 2.0f * kMargin;
	TextObject* label = new TextObject(fDisplay, text, nullptr, alignment, textWidth, 0.0f);
	label->SetFillColor(color);
	// Centres the label in its row: with fTop 50 and rows of 30, the header (-1) lands at 35 and
	// row 0 at 65.
	label->Translate(0.5f * (fLeft + fRight), fTop + (row + 0.5f) * fRowHeight);
	fGroup->Insert(-1, label, false);
}

bool
LinuxPickerList::Choose(float x, float y, std::string& answer) const
{
	float sx = 1.0f;
	float sy = 1.0f;
	fDisplay.CalculateContentToScreenScale(sx, sy);
	// Undoes the constructor's offset, so pixel 0 falls on the left edge of the shade.
	float contentX = x * sx - fDisplay.GetXOriginOffset();
	float contentY = y * sy - fDisplay.GetYOriginOffset();
	if (contentX < fLeft || contentX > fRight || contentY < fTop - fRowHeight) { return false; }
	// The header's right third is "Cancel".
	if (contentY < fTop)
	{
		// On a panel from 10 to 310, "Cancel" answers from 210 rightwards; a click on the title
		// does nothing.
		if (contentX < fRight - (fRight - fLeft) / 3.0f) { return false; }
		answer = "cancel";
		return true;
	}
	// contentY is at least fTop here, so the cast never sees a negative number. At 115 with fTop
	// 50, 65 / 30 gives row 2, the third file; the margin under the last row fails the size check.
	size_t row = (size_t)((contentY - fTop) / fRowHeight);
	if (row >= fFiles.size()) { return false; }
	answer = fFiles[row];
	return true;
}

} // namespace Kav
