#include "Kav_SpritePlayer.h"

#include "Kav_SpriteObject.h"

namespace Kav
{

SpritePlayer::SpritePlayer(Kav_Allocator* allocator) :
	fTime(0),
	fSprites(allocator),
	fPendingRemovals(allocator),
	fRunning(false)
{
}

// The length is read on every step: a listener may add sprites, which join
// this run at the end.
void
SpritePlayer::Run(lua_State* L, uint64_t time)
{
	fTime = time;
	fRunning = true;
	for (int i = 0; i < fSprites.Length(); i++)
	{
		SpriteObject* sprite = fSprites[i];
		if (sprite)
		{
			sprite->Update(L, time);
		}
	}
	fRunning = false;
	ApplyRemovals();
}

int
SpritePlayer::IndexOf(const SpriteObject* sprite) const
{
	for (int i = 0, count = fSprites.Length(); i < count; i++)
	{
		if (fSprites[i] == sprite)
		{
			return i;
		}
	}
	return -1;
}

void
SpritePlayer::AddSprite(SpriteObject* sprite)
{
	if (sprite && IndexOf(sprite) < 0)
	{
		fSprites.Append(sprite);
	}
}

void
SpritePlayer::AddNewSprite(SpriteObject* sprite)
{
	if (sprite)
	{
		fSprites.Append(sprite);
	}
}

void
SpritePlayer::RemoveSprite(SpriteObject* sprite)
{
	int index = sprite ? IndexOf(sprite) : -1;
	if (index < 0)
	{
		return;
	}
	if (!fRunning)
	{
		fSprites.Remove(index, 1, false);
		return;
	}
	// The sprite may be freed right after this call: nothing may read it again.
	fSprites[index] = nullptr;
	QueueRemoval(index);
}

// Ascending order, found by bisection.
void
SpritePlayer::QueueRemoval(int index)
{
	int low = 0;
	int high = fPendingRemovals.Length();
	while (low < high)
	{
		int middle = (low + high) / 2;
		if (fPendingRemovals[middle] < index)
		{
			low = middle + 1;
		}
		else
		{
			high = middle;
		}
	}
	fPendingRemovals.Insert(low, index);
}

// From the highest index down, so the lower ones stay valid.
void
SpritePlayer::ApplyRemovals()
{
	for (int i = fPendingRemovals.Length() - 1; i >= 0; i--)
	{
		fSprites.Remove(fPendingRemovals[i], 1, false);
	}
	fPendingRemovals.Empty();
}

} // namespace Kav
