#ifndef Kav_SpritePlayer_H
#define Kav_SpritePlayer_H

#include "Kav_Allocator.h"
#include "Kav_Array.h"
#include "Kav_LightPtrArray.h"
#include "Kav_SpriteObject.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

// Advances every sprite of a display once per frame by the runtime's clock.
// A sprite's "sprite" listener may delete sprites during a run: their slots
// are cleared at once and the run skips them; the slots go after the run.
class SpritePlayer
{
	public:
		explicit SpritePlayer(Kav_Allocator* allocator);

		SpritePlayer(const SpritePlayer&) = delete;
		SpritePlayer& operator=(const SpritePlayer&) = delete;

	public:
		// time is the runtime's elapsed time in ms.
		void Run(lua_State* L, uint64_t time);
		uint64_t GetTime() const { return fTime; }

		// Null and sprites already held are ignored.
		void AddSprite(SpriteObject* sprite);
		// A sprite made just now, which no player holds yet: added without
		// looking through the sprites held, which a scene of thousands of
		// sprites would do for each.
		void AddNewSprite(SpriteObject* sprite);
		void RemoveSprite(SpriteObject* sprite);

		int GetNumSprites() const { return fSprites.Length(); }

	private:
		int IndexOf(const SpriteObject* sprite) const;
		void QueueRemoval(int index);
		void ApplyRemovals();

	private:
		uint64_t fTime;
		LightPtrArray<SpriteObject> fSprites;
		Array<int32_t> fPendingRemovals;
		bool fRunning;
};

} // namespace Kav

#endif
