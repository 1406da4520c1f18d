#include "Kav_OutlineTracer.h"

#include <math.h>

#include <algorithm>
#include <utility>

namespace Kav
{

namespace
{

class Region
{
	public:
		Region(const uint8_t* pixels, int x, int y, int width, int height, int rowLength, int alphaOffset) :
			fPixels(pixels), fX(x), fY(y), fWidth(width), fHeight(height), fRowLength(rowLength), fAlphaOffset(alphaOffset)
		{
		}

		// Cells outside the region count as empty.
		bool IsFilled(int column, int row) const
		{
			if (column < 0 || row < 0 || column >= fWidth || row >= fHeight)
			{
				return false;
			}
			size_t offset = ((size_t)(fY + row) * (size_t)fRowLength + (size_t)(fX + column)) * 4 + (size_t)fAlphaOffset;
			return fPixels[offset] != 0;
		}

	private:
		const uint8_t* fPixels;
		int fX, fY, fWidth, fHeight, fRowLength, fAlphaOffset;
};

enum Step
{
	kNone = 0,
	kUp,
	kDown,
	kLeft,
	kRight
};

// The step out of a corner for its marching-squares state; the saddles 6
// and 9 turn by the previous step.
Step
StepFor(int state, Step previous)
{
	switch (state)
	{
		case 1:
		case 5:
		case 13:
			return kUp;
		case 2:
		case 3:
		case 7:
			return kRight;
		case 4:
		case 12:
		case 14:
			return kLeft;
		case 8:
		case 10:
		case 11:
			return kDown;
		case 6:
			return previous == kUp ? kLeft : kRight;
		case 9:
			return previous == kRight ? kUp : kDown;
		default:
			return kNone;
	}
}

// The distance of p from the line through a and b; a vertical line
// measures horizontally.
float
Distance(const OutlineTracer::Point& a, const OutlineTracer::Point& b, const OutlineTracer::Point& p)
{
	if (a.x != b.x)
	{
		float g = (b.y - a.y) / (b.x - a.x);
		return fabsf(a.y - g * a.x + g * p.x - p.y) / sqrtf(g * g + 1.0f);
	}
	return fabsf(p.x - a.x);
}

} // namespace

OutlineTracer::Points
OutlineTracer::Trace(const uint8_t* pixels, int x, int y, int width, int height,
	int rowLength, int alphaOffset, float coarseness)
{
	Points result;
	if (!pixels || width <= 0 || height <= 0)
	{
		return result;
	}
	Region region(pixels, x, y, width, height, rowLength, alphaOffset);

	int startX = -1, startY = -1;
	for (int row = 0; row <= height && startX < 0; ++row)
	{
		for (int column = 0; column <= width; ++column)
		{
			if (region.IsFilled(column, row))
			{
				startX = column;
				startY = row;
				break;
			}
		}
	}
	if (startX < 0)
	{
		return result;
	}

	// Each corner is visited at most twice (saddles); anything longer is no
	// closed border.
	const size_t maxSteps = ((size_t)width + 1) * ((size_t)height + 1) * 2 + 4;
	int cx = startX, cy = startY;
	Step previous = kNone;
	for (size_t steps = 0; steps < maxSteps; ++steps)
	{
		int state = (region.IsFilled(cx - 1, cy - 1) ? 1 : 0)
			+ (region.IsFilled(cx, cy - 1) ? 2 : 0)
			+ (region.IsFilled(cx - 1, cy) ? 4 : 0)
			+ (region.IsFilled(cx, cy) ? 8 : 0);
		Step step = StepFor(state, previous);
		if (step == kNone)
		{
			break;
		}
		if (cy >= 0 && cy <= height && cx <= width)
		{
			Point corner = { (float)cx, (float)cy };
			result.push_back(corner);
		}
		switch (step)
		{
			case kUp: --cy; break;
			case kDown: ++cy; break;
			case kLeft: --cx; break;
			default: ++cx; break;
		}
		previous = step;
		if (cx == startX && cy == startY)
		{
			break;
		}
	}

	result = Simplify(result, coarseness);
	std::reverse(result.begin(), result.end());
	return result;
}

// The recursive halving done with a work list, so that long outlines cannot
// exhaust the stack: a point is kept when it splits some range.
OutlineTracer::Points
OutlineTracer::Simplify(const Points& points, float tolerance)
{
	if (points.size() < 3)
	{
		return points;
	}
	std::vector<bool> keep(points.size(), false);
	keep.front() = true;
	keep.back() = true;
	std::vector<std::pair<size_t, size_t>> ranges;
	ranges.push_back(std::make_pair((size_t)0, points.size() - 1));
	while (!ranges.empty())
	{
		size_t first = ranges.back().first;
		size_t last = ranges.back().second;
		ranges.pop_back();
		if (last - first < 2)
		{
			continue;
		}
		size_t farthest = first;
		float maxDistance = -1.0f;
		for (size_t i = first + 1; i < last; ++i)
		{
			float d = Distance(points[first], points[last], points[i]);
			if (d > maxDistance)
			{
				maxDistance = d;
				farthest = i;
			}
		}
		if (maxDistance > tolerance)
		{
			keep[farthest] = true;
			ranges.push_back(std::make_pair(first, farthest));
			ranges.push_back(std::make_pair(farthest, last));
		}
	}
	Points result;
	for (size_t i = 0; i < points.size(); ++i)
	{
		if (keep[i])
		{
			result.push_back(points[i]);
		}
	}
	return result;
}

} // namespace Kav
