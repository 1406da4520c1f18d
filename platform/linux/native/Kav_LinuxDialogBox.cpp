#include "Kav_LinuxDialogBox.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LinuxOverlayObject.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_RectObject.h"
#include "Kav_StageObject.h"
#include "Kav_TextObject.h"

#include <algorithm>

namespace Kav
{

namespace
{

const float kMargin = 10.0f;
const float kPadding = 14.0f;
const float kMaxPanelWidth = 400.0f;
const float kButtonHeight = 36.0f;
const float kGap = 8.0f;
const float kTitleSize = 18.0f;
const float kMessageSize = 14.0f;
const float kMinMessageSize = 6.0f;
const float kButtonSize = 16.0f;

} // namespace

LinuxDialogBox::LinuxDialogBox(Display& display, const std::string& title, const std::string& message,
	const std::vector<std::string>& labels) :
	fDisplay(display),
	fGroup(new GroupObject(display.GetAllocator(), nullptr))
{
	// The whole screen in content units, dimmed, so the game shows through
	// but is plainly not the one to touch.
	float left = -display.GetXOriginOffset();
	float top = -display.GetYOriginOffset();
	float width = display.ActualContentWidth();
	float height = display.ActualContentHeight();
	AddRect(Rect(left, top, left + width, top + height), 0x80000000);

	// The texts are rendered first: their heights make the panel's.
	float panelWidth = std::min(width - 2.0f * kMargin, kMaxPanelWidth);
	float innerWidth = panelWidth - 2.0f * kPadding;
	TextObject* titleText = title.empty() ? nullptr : NewText(title, innerWidth, kTitleSize, 0xff000000);
	TextObject* messageText = message.empty() ? nullptr : NewText(message, innerWidth, kMessageSize, 0xff333333);
	float titleHeight = HeightOf(titleText);
	float messageHeight = HeightOf(messageText);

	// Two buttons share a row; more stack, as a phone's alert does.
	size_t count = labels.size();
	bool isRow = count <= 2;
	float buttonsHeight = count == 0 ? 0.0f : isRow ? kButtonHeight
													: count * (kButtonHeight + kGap) - kGap;
	float panelHeight = kPadding + (titleText ? titleHeight + kGap : 0.0f)
		+ (messageText ? messageHeight + kGap : 0.0f) + buttonsHeight + kPadding;

	// A message too long for the screen gets a smaller type, so the buttons
	// stay on it: the lines shorten with the size and their count drops too.
	float excess = panelHeight - (height - 2.0f * kMargin);
	if (excess > 0.0f && messageHeight > 0.0f)
	{
		float scale = std::max(0.0f, messageHeight - excess) / messageHeight;
		messageText->SetSize(std::max(kMinMessageSize, kMessageSize * scale));
		float smallerHeight = HeightOf(messageText);
		panelHeight -= messageHeight - smallerHeight;
		messageHeight = smallerHeight;
	}

	// Centred on the screen; a panel taller than the screen starts at its top.
	float centerX = left + 0.5f * width;
	float panelTop = top + std::max(kMargin, 0.5f * (height - panelHeight));
	float panelLeft = centerX - 0.5f * panelWidth;
	AddRect(Rect(panelLeft, panelTop, panelLeft + panelWidth, panelTop + panelHeight), 0xffffffff);
	float y = panelTop + kPadding;
	if (titleText)
	{
		Place(titleText, centerX, y + 0.5f * titleHeight);
		y += titleHeight + kGap;
	}
	if (messageText)
	{
		Place(messageText, centerX, y + 0.5f * messageHeight);
		y += messageHeight + kGap;
	}

	float buttonWidth = isRow && count == 2 ? 0.5f * (innerWidth - kGap) : innerWidth;
	for (size_t i = 0; i < count; ++i)
	{
		float x = panelLeft + kPadding + (isRow ? i * (buttonWidth + kGap) : 0.0f);
		float buttonTop = isRow ? y : y + i * (kButtonHeight + kGap);
		Rect button(x, buttonTop, x + buttonWidth, buttonTop + kButtonHeight);
		fButtons.push_back(button);
		AddRect(button, 0xffe4e4e4);
		TextObject* label = NewText(labels[i], buttonWidth, kButtonSize, 0xffc06000);
		Place(label, x + 0.5f * buttonWidth, buttonTop + 0.5f * kButtonHeight);
	}
	display.GetOverlay()->Insert(-1, fGroup, false);
}

LinuxDialogBox::~LinuxDialogBox()
{
	RemoveOverlayObject(fGroup);
}

TextObject*
LinuxDialogBox::NewText(const std::string& text, float width, float size, uint32_t color)
{
	// A width wraps the text to it; the height follows the lines.
	TextObject* label = new TextObject(fDisplay, text.c_str(), nullptr, "center", width, 0.0f);
	label->SetSize(size);
	label->SetFillColor(color);
	return label;
}

float
LinuxDialogBox::HeightOf(const TextObject* text)
{
	Rect bounds;
	if (text) { text->GetSelfBounds(bounds); }
	return bounds.NotEmpty() ? bounds.Height() : 0.0f;
}

void
LinuxDialogBox::Place(TextObject* text, float x, float y)
{
	text->Translate(x, y);
	fGroup->Insert(-1, text, false);
}

void
LinuxDialogBox::AddRect(const Rect& rect, uint32_t color)
{
	RectObject* shape = RectObject::NewRect(fDisplay.GetAllocator(), rect.Width(), rect.Height());
	shape->SetFill(LuaLibDisplay::NewColorPaint(fDisplay, color));
	shape->Translate(0.5f * (rect.xMin + rect.xMax), 0.5f * (rect.yMin + rect.yMax));
	fGroup->Insert(-1, shape, false);
}

int
LinuxDialogBox::ButtonAt(float x, float y) const
{
	float sx = 1.0f;
	float sy = 1.0f;
	fDisplay.CalculateContentToScreenScale(sx, sy);
	float contentX = x * sx - fDisplay.GetXOriginOffset();
	float contentY = y * sy - fDisplay.GetYOriginOffset();
	for (size_t i = 0; i < fButtons.size(); ++i)
	{
		const Rect& button = fButtons[i];
		if (contentX >= button.xMin && contentX <= button.xMax && contentY >= button.yMin && contentY <= button.yMax)
		{
			return (int)i;
		}
	}
	return -1;
}

} // namespace Kav
