#include "Kav_ClosedPath.h"

#include "Kav_Paint.h"

#include "Kav_RenderData.h"

namespace Kav
{

ClosedPath::ClosedPath() :
	DisplayPath(),
	fFill(nullptr),
	fStroke(nullptr),
	fStrokeData(nullptr),
	fPaintOwnership(0),
	fPathFlags(kFillVertices),
	fInnerStrokeWidth(0),
	fOuterStrokeWidth(0)
{
}

ClosedPath::~ClosedPath()
{
	delete fStroke;
	if (!(fPaintOwnership & kFillNotOwned))
	{
		delete fFill;
	}
}

bool
ClosedPath::SetSelfBounds(float width, float height)
{
	return false;
}

void
ClosedPath::SetObserver(MPaintObserver* observer)
{
	DisplayPath::SetObserver(observer);
	if (fFill)
	{
		fFill->SetObserver(observer);
	}
	if (fStroke)
	{
		fStroke->SetObserver(observer);
	}
}

void
ClosedPath::SetFill(Paint* paint)
{
	if (fPaintOwnership & kFillLocked)
	{
		delete paint;
		return;
	}
	if (paint == fFill)
	{
		return;
	}
	if (!fFill)
	{
		fPathFlags |= kFillVertices | kFillTexCoordGeneration;
	}
	else if (!(fPaintOwnership & kFillNotOwned))
	{
		delete fFill;
	}
	fFill = paint;
	if (paint)
	{
		paint->SetObserver(GetObserver());
	}
}

void
ClosedPath::SetStroke(Paint* paint)
{
	if (paint == fStroke)
	{
		return;
	}
	if (!fStroke)
	{
		fPathFlags |= kStrokeVertices | kStrokeTexCoordGeneration;
	}
	delete fStroke;
	fStroke = paint;
	if (paint)
	{
		paint->SetObserver(GetObserver());
	}
}

void
ClosedPath::UpdatePaints(RenderData& fillData)
{
	if (fFill)
	{
		fFill->UpdatePaint(fillData);
	}
	if (fStroke && fStrokeData)
	{
		fStroke->UpdatePaint(*fStrokeData);
	}
}

void
ClosedPath::UpdateColor(RenderData& fillData, uint8_t alpha)
{
	if (fFill && fillData.fGeometry)
	{
		fFill->UpdateColor(*fillData.fGeometry, alpha);
	}
	if (fStroke && fStrokeData && fStrokeData->fGeometry)
	{
		fStroke->UpdateColor(*fStrokeData->fGeometry, alpha);
	}
}

void
ClosedPath::SetInnerStrokeWidth(uint8_t width)
{
	fInnerStrokeWidth = width;
	fPathFlags |= kStrokeVertices;
}

void
ClosedPath::SetOuterStrokeWidth(uint8_t width)
{
	fOuterStrokeWidth = width;
	fPathFlags |= kStrokeVertices;
}

bool
ClosedPath::IsFillVisible() const
{
	return fFill && (fFill->GetColor() >> 24) != 0;
}

bool
ClosedPath::IsStrokeVisible() const
{
	return fStroke && (fStroke->GetColor() >> 24) != 0 && (uint8_t)(fInnerStrokeWidth + fOuterStrokeWidth) != 0;
}

} // namespace Kav
