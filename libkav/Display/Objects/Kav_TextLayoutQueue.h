#ifndef Kav_TextLayoutQueue_H
#define Kav_TextLayoutQueue_H

#include "Kav_MPlatform.h"

#include <vector>

namespace Kav
{

class TextObject;

// The texts whose strings, fonts or sizes changed since their bitmaps were
// last made. The platform gets them in runs while the game changes them, so
// it may lay them out meanwhile, and the rest before the frame is drawn;
// drawing each text then takes its bitmap as it was prepared.
class TextLayoutQueue
{
	public:
		// Texts handed over together: enough to be worth another thread.
		enum
		{
			kRunLength = 64
		};

	public:
		TextLayoutQueue();
		// Hands the queued texts to the platform once there are a run of them.
		void Add(TextObject& text, const MPlatform& platform);
		void Remove(TextObject& text);
		void LayOut(const MPlatform& platform);

	private:
		// LayOut is running: a text queued by its own update waits.
		bool fIsLayingOut;
		std::vector<TextObject*> fTexts;
		// Kept for their storage: a frame's texts and their updates.
		std::vector<TextObject*> fLaying;
		std::vector<MPlatform::TextBitmapUpdate> fUpdates;
};

} // namespace Kav

#endif
