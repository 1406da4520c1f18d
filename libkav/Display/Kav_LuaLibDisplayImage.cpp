/*
 * Creates image objects from a file or from a frame of an image sheet, the work behind
 * display.newImage and display.newImageRect. Both walk their arguments with a moving index,
 * because the leading parent group and the directory after a file name are optional. A userdata
 * argument leads to NewImageFromSheet, a file name to BitmapPaint::NewBitmap. Either way the paint
 * ends in NewImageRect, which adds the object to its parent, places it and then gives it the
 * paint.
 */
#include "Kav_LuaLibDisplay.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_ImageFrame.h"
#include "Kav_ImageSheet.h"
#include "Kav_ImageSheetPaint.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaDirectory.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_RectObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_Vertex2.h"

#include "Kav_Texture.h"

#include "lauxlib.h"

namespace Kav
{

// Relies on the library functions being closures with the Display pointer as their first upvalue.
static Display&
UpvalueDisplay(lua_State* L)
{
	return *static_cast<Display*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Takes the paint over: it goes to the rectangle on success and is deleted when the parent refuses
// the object. A null topLeft leaves the rectangle untranslated.
RectObject*
LuaLibDisplay::NewImageRect(lua_State* L, const Vertex2* topLeft, Paint* paint,
	Display& display, GroupObject* parent, float width, float height)
{
	RectObject* rect = RectObject::NewRect(display.GetAllocator(), width, height);
	if (!AddToParentAndPush(L, display, rect, parent))
	{
		delete paint;
		return nullptr;
	}
	if (topLeft)
	{
		bool isV1 = display.GetDefaults().IsV1Compatibility();
		// In V1 mode the point is the top-left corner, so half the size is added: (10, 20) with
		// 100 by 50 puts the centre at (60, 45). Otherwise the point is the centre itself,
		// whatever the parameter's name says.
		rect->Translate(topLeft->x + (isV1 ? 0.5f * width : 0.0f), topLeft->y + (isV1 ? 0.5f * height : 0.0f));
	}
	rect->SetFill(paint);
	return rect;
}

RectObject*
LuaLibDisplay::PushImage(lua_State* L, const Vertex2* topLeft, BitmapPaint* paint,
	Display& display, GroupObject* parent)
{
	float width = 0.0f;
	float height = 0.0f;
	const PlatformBitmap* bitmap = paint->GetBitmap();
	const Texture* texture = paint->GetTexture();
	// The upright size of the bitmap wins over the texture's size; with neither, the object is 0
	// by 0.
	if (bitmap)
	{
		width = (float)bitmap->UprightWidth();
		height = (float)bitmap->UprightHeight();
	}
	else if (texture)
	{
		width = (float)texture->GetWidth();
		height = (float)texture->GetHeight();
	}
	RectObject* rect = NewImageRect(L, topLeft, paint, display, parent, width, height);
	if (rect)
	{
		// The image type name is set here and not in NewImageRect, so objects from sheets or from
		// newImageRect do not receive it.
		rect->SetTypeName(DisplayObject::kImageObjectName);
	}
	return rect;
}

// A sheet without frames has no frame to show: the paint shows the whole
// texture, and newImage sizes the object to it.
int
LuaLibDisplay::NewImageFromSheet(lua_State* L, Display& display, GroupObject* parent, int index, bool isRect)
{
	ImageSheet::Ref sheet = ImageSheet::CheckUserdata(L, index);
	// lua_tointeger gives 0 for a missing or non-numeric value, so that case also ends in the
	// warning and frame 1.
	int frameIndex = (int)lua_tointeger(L, index + 1);
	if (frameIndex < 1)
	{
		OrvaneLuaWarning(L, "display.newImage( imageGroup, frameIndex ) given an invalid frameIndex (%d). Defaulting to 1", frameIndex);
		frameIndex = 1;
	}
	int next = index + 2;
	if (isRect)
	{
		for (int k = 0; k < 2; ++k)
		{
			// Numeric strings are refused here. The error's argument number is the stack position,
			// so it counts a leading parent group too.
			if (lua_type(L, next + k) != LUA_TNUMBER)
			{
				OrvaneLuaError(L, "display.newImageRect() bad argument #%d: %s expected, but got %s",
					next + k, 0 == k ? "width" : "height", luaL_typename(L, next + k));
				return 0;
			}
		}
		// Lua counts frames from 1 and the paint from 0, so frame 3 is requested as 2.
		ImageSheetPaint* paint = ImageSheetPaint::NewBitmap(sheet, frameIndex - 1);
		return NewImageRect(L, nullptr, paint, display, parent,
				   (float)lua_tonumber(L, next), (float)lua_tonumber(L, next + 1))
			? 1
			: 0;
	}

	int count = sheet->GetNumFrames();
	// The count > 0 test keeps an empty sheet at a frameIndex of at least 1; clamping to a count
	// of 0 would request frame -1 below.
	if (frameIndex > count && count > 0)
	{
		OrvaneLuaWarning(L, "display.newImage( imageGroup, frameIndex ) given an invalid frameIndex (%d). Defaulting to max frame", frameIndex);
		frameIndex = count;
	}
	Vertex2 topLeft = { 0.0f, 0.0f };
	// The coordinates count as a pair: with just one of them the object stays at the origin.
	if (lua_isnumber(L, next) && lua_isnumber(L, next + 1))
	{
		topLeft.x = (float)lua_tonumber(L, next);
		topLeft.y = (float)lua_tonumber(L, next + 1);
	}
	ImageSheetPaint* paint = ImageSheetPaint::NewBitmap(sheet, frameIndex - 1);
	const ImageFrame* frame = paint->GetImageFrame();
	float width = (float)(frame ? frame->GetWidth() : sheet->GetTextureWidth());
	float height = (float)(frame ? frame->GetHeight() : sheet->GetTextureHeight());
	return NewImageRect(L, &topLeft, paint, display, parent, width, height) ? 1 : 0;
}

// A file whose header gave no size has no pixels; the object is still made.
static void
WarnWhenInvalid(lua_State* L, const BitmapPaint& paint, const char* filename)
{
	const PlatformBitmap* bitmap = paint.GetBitmap();
	if (bitmap && (0 == bitmap->Width() || 0 == bitmap->Height()))
	{
		OrvaneLuaWarning(L, "file '%s' does not contain a valid image", filename);
	}
}

// A missing argument reads as nil, as it does in Lua.
static const char*
TypeName(lua_State* L, int index)
{
	return lua_isnone(L, index) ? "nil" : luaL_typename(L, index);
}

// An optional directory constant at index: read it and step past it.
static int
ReadDirectory(lua_State* L, int& index)
{
	if (lua_type(L, index) != LUA_TLIGHTUSERDATA)
	{
		return MPlatform::ResourceDirectory;
	}
	// ToDirectory gets the old index and the caller's moves on by one: a directory at 2 leaves it
	// at 3.
	return LuaDirectory::ToDirectory(L, index++);
}

int
LuaLibDisplay::newImage(lua_State* L)
{
	Display& display = UpvalueDisplay(L);
	int i = 1;
	GroupObject* parent = GetParent(L, i);
	int type = lua_type(L, i);
	if (LUA_TUSERDATA == type)
	{
		return NewImageFromSheet(L, display, parent, i, false);
	}
	// Numbers pass as file names because lua_tostring below converts them in their stack slot,
	// which also keeps the pointer valid during the call.
	if (LUA_TSTRING != type && LUA_TNUMBER != type)
	{
		OrvaneLuaError(L, "display.newImage() bad argument #%d: filename or image sheet expected, but got %s",
			i, TypeName(L, i));
		return 0;
	}
	if (LuaDirectory::RefusesFileNameAt(L, "display.newImage()", i))
	{
		return 0;
	}
	const char* filename = lua_tostring(L, i);
	int next = i + 1;
	int baseDirectory = ReadDirectory(L, next);
	Vertex2 topLeft = { 0.0f, 0.0f };
	if (lua_isnumber(L, next) && lua_isnumber(L, next + 1))
	{
		topLeft.x = (float)lua_tonumber(L, next);
		topLeft.y = (float)lua_tonumber(L, next + 1);
		// Steps over the coordinates so that the flag is found in both forms: after a file name at
		// 1 without a directory, it is read at 2, or at 4 when x and y are given.
		next += 2;
	}
	bool isFullResolution = lua_type(L, next) == LUA_TBOOLEAN && lua_toboolean(L, next);
	uint32_t flags = isFullResolution ? TextureFactory::kFullResolutionFlag : 0;

	BitmapPaint* paint = BitmapPaint::NewBitmap(display, filename, baseDirectory, flags);
	if (!paint)
	{
		return 0;
	}
	// Runs while the paint is still owned here, since PushImage may delete it.
	WarnWhenInvalid(L, *paint, filename);
	return PushImage(L, &topLeft, paint, display, parent) ? 1 : 0;
}

int
LuaLibDisplay::newImageRect(lua_State* L)
{
	Display& display = UpvalueDisplay(L);
	int i = 1;
	GroupObject* parent = GetParent(L, i);
	int type = lua_type(L, i);
	if (LUA_TUSERDATA == type)
	{
		return NewImageFromSheet(L, display, parent, i, true);
	}
	if (LUA_TSTRING != type && LUA_TNUMBER != type)
	{
		OrvaneLuaError(L, "display.newImageRect() bad argument #%d: filename or image sheet expected, but got %s",
			i, TypeName(L, i));
		return 0;
	}
	if (LuaDirectory::RefusesFileNameAt(L, "display.newImageRect()", i))
	{
		return 0;
	}
	const char* filename = lua_tostring(L, i);
	int next = i + 1;
	int baseDirectory = ReadDirectory(L, next);
	// Width and height are required and checked before the file is loaded, so a bad call leaves no
	// paint to clean up.
	for (int k = 0; k < 2; ++k)
	{
		if (lua_type(L, next + k) != LUA_TNUMBER)
		{
			OrvaneLuaError(L, "display.newImageRect() bad argument #%d: %s expected, but got %s",
				next + k, 0 == k ? "width" : "height", TypeName(L, next + k));
			return 0;
		}
	}
	float width = (float)lua_tonumber(L, next);
	float height = (float)lua_tonumber(L, next + 1);

	// The object's size comes from the arguments and not from the pixels, so a variant of the file
	// with other dimensions does not change it.
	uint32_t flags = TextureFactory::kFullResolutionFlag | TextureFactory::kSuffixVariantFlag;
	BitmapPaint* paint = BitmapPaint::NewBitmap(display, filename, baseDirectory, flags);
	if (!paint)
	{
		return 0;
	}
	WarnWhenInvalid(L, *paint, filename);
	return NewImageRect(L, nullptr, paint, display, parent, width, height) ? 1 : 0;
}

} // namespace Kav
