#ifndef Kav_TesselatorBox_H
#define Kav_TesselatorBox_H

#include "Kav_TesselatorShape.h"

namespace Kav
{

// A shape sized by a width and a height about its centre (the rectangle and
// the rounded rectangle), kept as half extents.
class TesselatorBox : public TesselatorShape
{
	public:
		TesselatorBox(float width, float height);

	public:
		// A negative width or height keeps that side as it is.
		virtual bool SetSelfBounds(float width, float height) override;

	public:
		float GetHalfWidth() const { return fHalfWidth; }
		float GetHalfHeight() const { return fHalfHeight; }
		void SetHalfWidth(float value) { fHalfWidth = value; }
		void SetHalfHeight(float value) { fHalfHeight = value; }

	protected:
		float fHalfWidth;
		float fHalfHeight;
};

} // namespace Kav

#endif
