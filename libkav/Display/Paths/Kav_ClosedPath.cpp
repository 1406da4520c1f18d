/*
 * Holds a shape's fill and stroke paints and passes updates on to them. The fill is a plain
 * member; the stroke's paint and draw record share a block made when one of them is first set.
 * Setters raise path flags that say what has to be generated again. UpdateColor needs the records
 * to hold their geometry already, and the stroke is updated only while SetStrokeData has supplied
 * a record.
 */
#include "Kav_ClosedPath.h"
#include "Kav_FirstNeed.h"

#include "Kav_Paint.h"

#include "Kav_RenderData.h"

namespace Kav
{

ClosedPath::ClosedPath() :
	DisplayPath(),
	fFill(nullptr),
	fStroke(nullptr),
	fPaintOwnership(0),
	fPathFlags(kFillVertices),
	fInnerStrokeWidth(0),
	fOuterStrokeWidth(0)
{
}

ClosedPath::~ClosedPath()
{
	if (fStroke)
	{
		// Stroke has no destructor, so its paint is deleted by hand. The draw record belongs to
		// the owner and is left alone.
		delete fStroke->fPaint;
		delete fStroke;
	}
	if (!(fPaintOwnership & kFillNotOwned))
	{
		delete fFill;
	}
}

ClosedPath::Stroke&
ClosedPath::StrokeBlock()
{
	return MadeOnFirstNeed(fStroke);
}

void
ClosedPath::SetStrokeData(RenderData* data)
{
	// Clearing the record of a path without a stroke must not allocate a block.
	if (data || fStroke)
	{
		StrokeBlock().fData = data;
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
	// SetFill and SetStroke hand the stored observer to paints that arrive later, so paints and
	// observer may be set in either order.
	DisplayPath::SetObserver(observer);
	if (fFill)
	{
		fFill->SetObserver(observer);
	}
	Paint* stroke = GetStroke();
	if (stroke)
	{
		stroke->SetObserver(observer);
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
	// Only going from no fill to a fill asks for new vertices; swapping one paint for another adds
	// no flags.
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
	Paint* old = GetStroke();
	if (paint == old)
	{
		return;
	}
	if (!old)
	{
		fPathFlags |= kStrokeVertices | kStrokeTexCoordGeneration;
	}
	delete old;
	StrokeBlock().fPaint = paint;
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
	Paint* stroke = GetStroke();
	RenderData* strokeData = GetStrokeData();
	if (stroke && strokeData)
	{
		stroke->UpdatePaint(*strokeData);
	}
}

void
ClosedPath::UpdateColor(RenderData& fillData, uint8_t alpha)
{
	if (fFill && fillData.fGeometry)
	{
		fFill->UpdateColor(*fillData.fGeometry, alpha);
	}
	Paint* stroke = GetStroke();
	RenderData* strokeData = GetStrokeData();
	if (stroke && strokeData && strokeData->fGeometry)
	{
		stroke->UpdateColor(*strokeData->fGeometry, alpha);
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
	// Tests the top byte of the packed colour: 0x00FFFFFF counts as invisible, 0x01000000 as
	// visible.
	return fFill && (fFill->GetColor() >> 24) != 0;
}

bool
ClosedPath::IsStrokeVisible() const
{
	Paint* stroke = GetStroke();
	return stroke && (stroke->GetColor() >> 24) != 0 && (uint8_t)(fInnerStrokeWidth + fOuterStrokeWidth) != 0;
}

} // namespace Kav
