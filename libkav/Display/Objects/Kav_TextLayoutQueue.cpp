#include "Kav_TextLayoutQueue.h"

#include "Kav_TextObject.h"

#include <algorithm>

namespace Kav
{

TextLayoutQueue::TextLayoutQueue() :
	fIsLayingOut(false)
{
}

void
TextLayoutQueue::Add(TextObject& text, const MPlatform& platform)
{
	fTexts.push_back(&text);
	if (fTexts.size() >= kRunLength && !fIsLayingOut) { LayOut(platform); }
}

// A text that goes leaves a hole, skipped at the next layout.
void
TextLayoutQueue::Remove(TextObject& text)
{
	std::replace(fTexts.begin(), fTexts.end(), &text, static_cast<TextObject*>(nullptr));
}

// A text may queue itself again while it reports its update (a new scaled
// font): it waits for the next run, as the drawing makes its bitmap anyway.
void
TextLayoutQueue::LayOut(const MPlatform& platform)
{
	fIsLayingOut = true;
	fLaying.swap(fTexts);
	for (TextObject* text : fLaying)
	{
		if (text) { text->AddBitmapUpdate(fUpdates); }
	}
	fLaying.clear();
	if (!fUpdates.empty()) { platform.PrepareTextBitmaps(fUpdates.data(), fUpdates.size()); }
	fUpdates.clear();
	fIsLayingOut = false;
}

} // namespace Kav
