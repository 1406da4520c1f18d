/*
 * Builds an image sheet from a Lua options table and wraps sheets as userdata. New works out the
 * scale and content size first, because the frame constructors and the grid check use them, and
 * then runs one of three readers: a uniform grid, a list of rectangles or the older sprite-sheet
 * list. Each reader creates frames in order and appends them, so the order in Lua is the frame
 * numbering. On the userdata side, each push makes a counted reference of its own, which the
 * finalizer deletes.
 */
#include "Kav_ImageSheet.h"

#include "Kav_ImageFrame.h"
#include "Kav_Lua.h"
#include "Kav_TextureResource.h"

#include "Kav_Texture.h"

#include "lauxlib.h"

#include <cstdint>
#include <memory>

// Image sheets made from their Lua options table, and their userdata.
namespace Kav
{

static int
Finalize(lua_State* L)
{
	// Drops just this userdata's reference; the sheet lives on while paints or other userdata
	// still hold one.
	delete static_cast<ImageSheet::Ref*>(Lua::ReleaseUserdata(L, 1, ImageSheet::kMetatableName));
	return 0;
}

void
ImageSheet::InitializeMetatable(lua_State* L)
{
	Lua::InitializeGCMetatable(L, kMetatableName, &Finalize);
}

void
ImageSheet::PushUserdata(lua_State* L, const Ref& sheet)
{
	Lua::PushUserdata(L, new Ref(sheet), kMetatableName);
}

const ImageSheet::Ref&
ImageSheet::CheckUserdata(lua_State* L, int index)
{
	const Ref* ref = static_cast<const Ref*>(Lua::CheckUserdata(L, index, kMetatableName));
	// luaL_error does not return, so the dereference below is reached only with a live reference.
	// The result points into the userdata and is good only as long as that reference exists.
	if (!ref)
	{
		luaL_error(L, "the image sheet was finalized (its __gc was called)");
	}
	return *ref;
}

// ----------------------------------------------------------------------------

static int
IntegerField(lua_State* L, int index, const char* key)
{
	lua_getfield(L, index, key);
	// A missing or non-numeric field reads as 0, which is why callers test for values of at least
	// 1.
	int value = (int)lua_tointeger(L, -1);
	lua_pop(L, 1);
	return value;
}

// Numbers go through a float and are truncated.
static int32_t
TruncatedNumber(lua_State* L, int index)
{
	return (int32_t)(float)lua_tonumber(L, index);
}

static void
ReadNumberField(lua_State* L, int index, const char* key, int32_t& out)
{
	lua_getfield(L, index, key);
	// Numeric strings pass this test too; with anything else, out keeps its old value.
	if (lua_isnumber(L, -1))
	{
		out = TruncatedNumber(L, -1);
	}
	lua_pop(L, 1);
}

static bool
BooleanField(lua_State* L, int index, const char* key)
{
	lua_getfield(L, index, key);
	bool value = lua_toboolean(L, -1) != 0;
	lua_pop(L, 1);
	return value;
}

void
ImageSheet::ReadSpriteSheetFrame(lua_State* L, SpriteSheetFrame& record)
{
	// An absolute index, since the pushes below would shift a relative one.
	int frame = lua_gettop(L);

	lua_getfield(L, frame, "spriteColorRect");
	if (lua_istable(L, -1))
	{
		ReadNumberField(L, -1, "x", record.colorRectX);
		ReadNumberField(L, -1, "y", record.colorRectY);
	}
	lua_pop(L, 1);

	lua_getfield(L, frame, "textureRect");
	if (lua_istable(L, -1))
	{
		ReadNumberField(L, -1, "x", record.textureX);
		ReadNumberField(L, -1, "y", record.textureY);
		ReadNumberField(L, -1, "width", record.textureWidth);
		ReadNumberField(L, -1, "height", record.textureHeight);
	}
	lua_pop(L, 1);

	lua_getfield(L, frame, "spriteSourceSize");
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, "width");
		// Unlike the fields above, a missing width or height here becomes 0 instead of keeping the
		// old value.
		record.sourceWidth = TruncatedNumber(L, -1);
		// The width value now lies on top, so the size table is at -2.
		lua_getfield(L, -2, "height");
		record.sourceHeight = TruncatedNumber(L, -1);
		lua_pop(L, 2);
	}
	lua_pop(L, 1);

	record.trimmed = BooleanField(L, frame, "spriteTrimmed");
	record.rotated = BooleanField(L, frame, "textureRotated");
}

// ----------------------------------------------------------------------------

ImageSheet*
ImageSheet::New(lua_State* L, Kav_Allocator* allocator, int optionsIndex,
	const SharedPtr<TextureResource>& texture, bool sampleInside)
{
	// Must come before anything is pushed, or a relative index would point at another slot.
	optionsIndex = Lua::Normalize(L, optionsIndex);
	std::unique_ptr<ImageSheet> sheet(new ImageSheet(allocator, texture));

	int numFrames = IntegerField(L, optionsIndex, "numFrames");
	int contentWidth = IntegerField(L, optionsIndex, "sheetContentWidth");
	int contentHeight = IntegerField(L, optionsIndex, "sheetContentHeight");
	// Both sizes are needed; one alone is ignored and the scale stays 1. A 2048 pixel wide texture
	// with a content width of 1024 gives a scale of 2, so a frame at x = 10 starts at pixel 20.
	if (contentWidth >= 1 && contentHeight >= 1)
	{
		sheet->fScaleX = (float)sheet->GetTextureWidth() / (float)contentWidth;
		sheet->fScaleY = (float)sheet->GetTextureHeight() / (float)contentHeight;
		sheet->fContentWidth = contentWidth;
		sheet->fContentHeight = contentHeight;
	}

	// A frame count takes precedence over both lists, and "frames" over "spriteSheetFrames". With
	// none of them the sheet has no frames.
	if (numFrames >= 1)
	{
		sheet->ReadGrid(L, optionsIndex, numFrames, sampleInside);
		return sheet.release();
	}
	lua_getfield(L, optionsIndex, "frames");
	if (lua_istable(L, -1))
	{
		sheet->ReadFrameList(L, lua_gettop(L), sampleInside);
	}
	else
	{
		lua_getfield(L, optionsIndex, "spriteSheetFrames");
		if (lua_istable(L, -1))
		{
			sheet->ReadSpriteSheetFrameList(L, lua_gettop(L), sampleInside);
		}
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	return sheet.release();
}

// Frames are laid left to right with a gap of 2b between them and b at the
// edges; a row ends when the next frame plus its border would not fit.
void
ImageSheet::ReadGrid(lua_State* L, int optionsIndex, int numFrames, bool sampleInside)
{
	int w = IntegerField(L, optionsIndex, "width");
	int h = IntegerField(L, optionsIndex, "height");
	int border = IntegerField(L, optionsIndex, "border");
	int b = border > 0 ? border : 0;
	int sourceX = IntegerField(L, optionsIndex, "sourceX");
	int sourceY = IntegerField(L, optionsIndex, "sourceY");
	int sourceWidth = IntegerField(L, optionsIndex, "sourceWidth");
	int sourceHeight = IntegerField(L, optionsIndex, "sourceHeight");
	int W = fContentWidth;
	int H = fContentHeight;

	// This also refuses a sheet with neither texture nor content size: W and H are then 0, and no
	// width of 1 or more fits.
	if (!(w >= 1 && w <= W && h >= 1 && h <= H))
	{
		luaL_argerror(L, optionsIndex, "for single frame size, 'options' table must contain valid 'width' and 'height' values");
	}

	// Each frame is an allocation; a count no texture could hold is refused
	// before the loop rather than run for hours.
	static const int kMaxGridFrames = 1 << 20;
	if (numFrames > kMaxGridFrames)
	{
		luaL_error(L, "numFrames (%d) is more than an image sheet can hold (%d)", numFrames, kMaxGridFrames);
	}

	// Wide enough that huge borders and content sizes cannot overflow.
	int64_t x = b;
	int64_t y = b;
	for (int i = 1; i <= numFrames; i++)
	{
		// Only the row's height is tested here; the width was settled when x was advanced.
		if (y + h > H)
		{
			luaL_error(L, "Incorrect number of frames (w,h) = (%d,%d) with border (%d) in texture (w,h) = (%d,%d). Failed after frame %d out of %d.",
				w, h, b, W, H, i, numFrames);
		}
		ImageFrame* frame = new ImageFrame(*this, (int)x, (int)y, w, h, sampleInside, fScaleX, fScaleY);
		AddFrame(frame);
		// A grid with a border ignores the source size. Without one, every frame gets the same
		// trim.
		if (0 == b && (h < sourceHeight || w < sourceWidth))
		{
			frame->SetTrim(sourceX, sourceY, sourceWidth, sourceHeight);
		}
		// The next frame would start at x + w + 2b and end, border included, at x + 2w + 3b. With
		// W = 100, w = 30 and b = 2, the frame at 2 gives 68 and is followed by one at 36; that
		// one gives 102, so the row ends after two frames.
		if (x + 3 * (int64_t)b + 2 * (int64_t)w > W)
		{
			x = b;
			y += h + 2 * (int64_t)b;
		}
		else
		{
			x += w + 2 * (int64_t)b;
		}
	}
}

void
ImageSheet::ReadFrameList(lua_State* L, int listIndex, bool sampleInside)
{
	int count = (int)lua_objlen(L, listIndex);
	for (int i = 1; i <= count; i++)
	{
		lua_rawgeti(L, listIndex, i);
		if (!lua_istable(L, -1))
		{
			luaL_error(L, "for multiple frame sizes, 'options' should contain an numerically-ordered array of tables. However, element %d, i.e. options[%d], was not a table.", i, i);
		}
		int element = lua_gettop(L);
		int width = IntegerField(L, element, "width");
		int height = IntegerField(L, element, "height");
		int sourceWidth = IntegerField(L, element, "sourceWidth");
		int sourceHeight = IntegerField(L, element, "sourceHeight");
		ImageFrame* frame = new ImageFrame(*this, IntegerField(L, element, "x"), IntegerField(L, element, "y"),
			width, height, sampleInside, fScaleX, fScaleY);
		// The sheet owns the frame before the next Lua reads, so this function holds nothing if
		// one of them raises an error.
		AddFrame(frame);
		// A missing source size reads as 0 and so causes no trim for a frame of ordinary size.
		if (width < sourceWidth || height < sourceHeight)
		{
			frame->SetTrim(IntegerField(L, element, "sourceX"), IntegerField(L, element, "sourceY"), sourceWidth, sourceHeight);
		}
		lua_pop(L, 1);
	}
}

void
ImageSheet::ReadSpriteSheetFrameList(lua_State* L, int listIndex, bool sampleInside)
{
	// One record serves the whole list, so an element without a "textureRect" table reuses the
	// previous element's rectangle; for the first element it is all zeros.
	SpriteSheetFrame record = {};
	int count = (int)lua_objlen(L, listIndex);
	for (int i = 1; i <= count; i++)
	{
		lua_rawgeti(L, listIndex, i);
		if (!lua_istable(L, -1))
		{
			luaL_error(L, "for multiple frame sizes using spritesheet format, 'options.frames' should be a numerically-ordered array of tables. However, element %d, i.e. options.frames[%d], was not a table.", i, i);
		}
		ReadSpriteSheetFrame(L, record);
		ImageFrame* frame = new ImageFrame(*this, record.textureX, record.textureY,
			record.textureWidth, record.textureHeight, sampleInside, fScaleX, fScaleY);
		AddFrame(frame);
		// The flag decides here, not the sizes, though SetTrim still ignores a frame that is no
		// smaller than its source.
		if (record.trimmed)
		{
			frame->SetTrim(record.colorRectX, record.colorRectY, record.sourceWidth, record.sourceHeight);
		}
		lua_pop(L, 1);
	}
}

} // namespace Kav
