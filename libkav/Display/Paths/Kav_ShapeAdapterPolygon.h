#ifndef Kav_ShapeAdapterPolygon_H
#define Kav_ShapeAdapterPolygon_H

#include "Kav_ShapeAdapter.h"

namespace Kav
{

class TesselatorPolygon;

// A polygon's path has only the keys every path has.
class ShapeAdapterPolygon : public ShapeAdapter
{
	public:
		static const ShapeAdapterPolygon& Constant();

	public:
		virtual const StringHash& GetHash(lua_State* L) const override;

	public:
		// Appends the pairs of the flat array {x1, y1, x2, y2, ...} at index to
		// the contour (a missing or non-number element reads as 0), centred on
		// the points' bounds; false when the value is not a table.
		static bool InitializeContour(lua_State* L, int index, TesselatorPolygon& polygon);

	private:
		ShapeAdapterPolygon();
};

} // namespace Kav

#endif
