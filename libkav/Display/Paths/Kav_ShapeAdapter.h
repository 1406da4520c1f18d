#ifndef Kav_ShapeAdapter_H
#define Kav_ShapeAdapter_H

#include "Kav_MLuaUserdataAdapter.h"

#include <stdint.h>

namespace Kav
{

class ShapePath;

// The Lua face of a shape's path (object.path). Each kind's adapter answers
// its own keys first; the base knows the keys every path has: type,
// textureBounds and textureVertices, none of them writable.
class ShapeAdapter : public MLuaUserdataAdapter
{
	public:
		enum Kind
		{
			kCircle = 0,
			kPolygon,
			kRect,
			kRoundedRect,
			kMesh,

			kNumKinds
		};

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual void WillFinalize(const LuaUserdataProxy& sender) const override;

	public:
		Kind GetKind() const { return fKind; }
		static const char* StringForKind(Kind kind);

		// The path of a proxy; null once the path is gone.
		static ShapePath* GetPath(const LuaUserdataProxy& sender);
		// Marks the path for regeneration and tells its object what changed.
		static void Invalidate(ShapePath& path, uint16_t pathFlags, uint16_t objectFlags);

	protected:
		explicit ShapeAdapter(Kind kind) :
			fKind(kind) {}

		// The value as a number; anything else counts as 0.
		static float ToNumber(lua_State* L, int index);
		// The hash of an adapter's keys, built on first use.
		static const StringHash& HashFor(lua_State* L, const char* const* keys, int count, StringHash*& cache);

	private:
		Kind fKind;
};

} // namespace Kav

#endif
