#ifndef Kav_TextLayoutQueue_H
#define Kav_TextLayoutQueue_H

#include "Kav_MPlatform.h"

#include <vector>

namespace Kav
{

class TextObject;

// The texts whose strings, fonts or sizes changed since their bitmaps were
// last made. Before a frame is drawn the platform gets all of them at once,
// so it may lay them out side by side; drawing each text then takes its
// bitmap as it was prepared.
class TextLayoutQueue
{
	public:
		void Add(TextObject& text);
		void Remove(TextObject& text);
		void LayOut(const MPlatform& platform);

	private:
		std::vector<TextObject*> fTexts;
		// Kept for their storage: a frame's texts and their updates.
		std::vector<TextObject*> fLaying;
		std::vector<MPlatform::TextBitmapUpdate> fUpdates;
};

} // namespace Kav

#endif
