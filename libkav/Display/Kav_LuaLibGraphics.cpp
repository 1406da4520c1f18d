/*
 * Implements the graphics library for Lua: gradient and mask descriptions, effects, image sheets,
 * textures, outlines and font metrics. Initialize registers the loader with the Display as its
 * upvalue, Open passes the same pointer on to the library's functions, and DisplayOf reads it back
 * there. Sheets and textures are shared resources from the display's TextureFactory, while
 * outlines are traced from the pixels of a bitmap. Sizes cross between content units and pixels in
 * the canvas and font code, where the display's scale is content units per pixel.
 */
#include "Kav_LuaLibGraphics.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_FilePath.h"
#include "Kav_ImageFrame.h"
#include "Kav_ImageSheet.h"
#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibFont.h"
#include "Kav_LuaDirectory.h"
#include "Kav_MPlatform.h"
#include "Kav_OutlineTracer.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_PlatformFont.h"
#include "Kav_ShaderFactory.h"
#include "Kav_ShaderName.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "OrvaneNative.h"

#include "lauxlib.h"

#include <algorithm>
#include <memory>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace Kav
{

static const char kPublisherId[] = ORVANE_PUBLISHER_ID;

// Valid inside functions that carry the Display as their first upvalue, which Initialize and Open
// arrange.
static Display&
DisplayOf(lua_State* L)
{
	return *static_cast<Display*>(lua_touserdata(L, lua_upvalueindex(1)));
}

void
LuaLibGraphics::Initialize(lua_State* L, Display& display)
{
	// Both metatables are set up before a script can reach the library, since newMask and
	// newImageSheet push userdata of these kinds.
	FilePath::InitializeMetatable(L);
	ImageSheet::InitializeMetatable(L);
	lua_pushlightuserdata(L, &display);
	// The final 1 is the number of upvalues: the Display pointer just pushed becomes Open's.
	Lua::RegisterModuleLoader(L, "graphics", &Open, 1);
	if (Lua::PushModule(L, "graphics"))
	{
		lua_setglobal(L, "graphics");
	}
	else
	{
		// PushModule leaves a value on the stack on failure too; it is dropped to keep the stack
		// balanced.
		lua_pop(L, 1);
	}
}

int
LuaLibGraphics::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "newMask", newMask },
		{ "newGradient", newGradient },
		{ "newImageSheet", newImageSheet },
		{ "defineEffect", defineEffect },
		{ "listEffects", listEffects },
		{ "newOutline", newOutline },
		{ "newTexture", newTexture },
		{ "releaseTextures", releaseTextures },
		{ "undefineEffect", undefineEffect },
		{ "getFontMetrics", getFontMetrics },
		{ NULL, NULL }
	};
	return OrvaneLibraryNew(L, "graphics", kPublisherId, 1, 1, kFunctions, lua_touserdata(L, lua_upvalueindex(1)));
}

// The description the paint readers of fill, stroke and setFillColor turn
// into a gradient paint.
int
LuaLibGraphics::newGradient(lua_State* L)
{
	// These checks raise on a mismatch. The one for the direction is strict, so a number is not
	// taken as a string.
	luaL_checktype(L, 1, LUA_TTABLE);
	luaL_checktype(L, 2, LUA_TTABLE);
	luaL_checktype(L, 3, LUA_TSTRING);
	// Room for five fields: the four set in both modes and the V1 mark.
	lua_createtable(L, 0, 5);
	lua_pushvalue(L, 1);
	lua_setfield(L, -2, "color1");
	lua_pushvalue(L, 2);
	lua_setfield(L, -2, "color2");
	lua_pushvalue(L, 3);
	lua_setfield(L, -2, "direction");
	lua_pushliteral(L, "gradient");
	lua_setfield(L, -2, "type");
	if (DisplayOf(L).GetDefaults().IsV1Compatibility())
	{
		lua_pushinteger(L, 1);
		lua_setfield(L, -2, "graphicsCompatibility");
	}
	return 1;
}

// The image is loaded only when the mask is set on an object.
int
LuaLibGraphics::newMask(lua_State* L)
{
	// A value that is neither a string nor a number gives no result and no error.
	const char* filename = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
	if (!filename || LuaDirectory::RefusesFileNameAt(L, "graphics.newMask()", 1))
	{
		return 0;
	}
	return FilePath::PushNewUserdata(L, filename, LuaDirectory::ToDirectory(L, 2));
}

int
LuaLibGraphics::defineEffect(lua_State* L)
{
	ShaderFactory* factory = DisplayOf(L).GetShaderFactory();
	// False stands for a missing factory as well as for a definition the factory turned down.
	lua_pushboolean(L, factory && factory->DefineEffect(L, 1));
	return 1;
}

int
LuaLibGraphics::undefineEffect(lua_State* L)
{
	ShaderFactory* factory = DisplayOf(L).GetShaderFactory();
	lua_pushboolean(L, factory && factory->UndefineEffect(L, 1));
	return 1;
}

int
LuaLibGraphics::listEffects(lua_State* L)
{
	ShaderName::Category category = ShaderName::CategoryForString(lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr);
	ShaderFactory* factory = DisplayOf(L).GetShaderFactory();
	if (!factory)
	{
		// An empty table instead of nil lets a script loop over the result without a test.
		lua_newtable(L);
		return 1;
	}
	// Returning 1 relies on ListEffects leaving its result on top of the stack.
	factory->ListEffects(L, category);
	return 1;
}

namespace
{

// A region of a bitmap's pixels, clipped to the bitmap.
struct OutlineSource
{
		// Borrowed: the paint or sheet that owns the bitmap has to outlive the tracing.
		PlatformBitmap* bitmap;
		int x, y, width, height;
};

bool
ClipToBitmap(OutlineSource& source)
{
	int bitmapWidth = (int)source.bitmap->Width();
	int bitmapHeight = (int)source.bitmap->Height();
	int x0 = std::max(source.x, 0);
	int y0 = std::max(source.y, 0);
	// A region at x = -10 that is 50 wide, on a bitmap 30 wide, runs from 0 to min(40, 30) = 30
	// and so becomes x = 0 with width 30.
	int x1 = std::min(source.x + source.width, bitmapWidth);
	int y1 = std::min(source.y + source.height, bitmapHeight);
	// A region wholly outside the bitmap, or of no size, is reported as empty and source stays as
	// it was.
	if (x1 <= x0 || y1 <= y0)
	{
		return false;
	}
	source.x = x0;
	source.y = y0;
	source.width = x1 - x0;
	source.height = y1 - y0;
	return true;
}

int
PushOutline(lua_State* L, OutlineSource& source, float coarseness)
{
	// The index of a channel that the format lacks stays negative, which is how a format without
	// alpha is recognised below.
	int alpha = -1, red = -1, green = -1, blue = -1;
	PlatformBitmap::Format format = source.bitmap->GetFormat();
	PlatformBitmap::GetColorByteIndexesFor(format, alpha, red, green, blue);
	// Clipping belongs to this test because the tracer is given raw pixels: the region must lie
	// inside the bitmap before Trace sees it.
	if (alpha < 0 || PlatformBitmap::BytesPerPixel(format) != 4 || !ClipToBitmap(source))
	{
		return 0;
	}
	const uint8_t* pixels = static_cast<const uint8_t*>(source.bitmap->GetBits(LuaContext::GetAllocator(L)));
	// The bitmap's full width is passed next to the region's, since a row of pixels is longer than
	// a row of the region.
	OutlineTracer::Points points = OutlineTracer::Trace(pixels, source.x, source.y, source.width, source.height,
		(int)source.bitmap->Width(), alpha, coarseness);
	// The points are held apart from the pixels, so the bits can be released before the table is
	// built.
	source.bitmap->FreeBits();
	if (points.empty())
	{
		return 0;
	}
	// The table is flat, x and y in turn: three points give six entries.
	lua_createtable(L, (int)points.size() * 2, 0);
	int n = 0;
	for (const OutlineTracer::Point& point : points)
	{
		lua_pushnumber(L, point.x);
		lua_rawseti(L, -2, ++n);
		lua_pushnumber(L, point.y);
		lua_rawseti(L, -2, ++n);
	}
	return 1;
}

} // namespace

// An outline of an image file or of a sheet frame. Frames that do not
// exist, regions outside the bitmap and formats without alpha give
// nothing.
int
LuaLibGraphics::newOutline(lua_State* L)
{
	// Values below 1 are raised to 1. NaN gives 1 as well, because std::max keeps its first
	// argument when the comparison fails.
	float coarseness = std::max(1.0f, (float)luaL_checknumber(L, 1));
	Display& display = DisplayOf(L);
	if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER)
	{
		if (LuaDirectory::RefusesFileNameAt(L, "graphics.newOutline()", 2))
		{
			return 0;
		}
		int baseDirectory = lua_type(L, 3) == LUA_TLIGHTUSERDATA ? LuaDirectory::ToDirectory(L, 3) : MPlatform::ResourceDirectory;
		// The paint owns the bitmap, so it is held here until PushOutline has finished with the
		// pixels.
		std::unique_ptr<BitmapPaint> paint(BitmapPaint::NewBitmap(display, lua_tostring(L, 2), baseDirectory,
			TextureFactory::kSuffixVariantFlag));
		PlatformBitmap* bitmap = paint ? paint->GetBitmap() : nullptr;
		if (!bitmap)
		{
			return 0;
		}
		OutlineSource source = { bitmap, 0, 0, (int)bitmap->Width(), (int)bitmap->Height() };
		return PushOutline(L, source, coarseness);
	}
	if (lua_type(L, 2) != LUA_TUSERDATA)
	{
		return 0;
	}
	const ImageSheet::Ref& sheet = ImageSheet::CheckUserdata(L, 2);
	int f = (int)lua_tointeger(L, 3);
	// Lua counts frames from 1: 3 becomes index 2, while 1, 0, negative and missing values give
	// the first frame.
	const ImageFrame* frame = sheet->GetFrame(f > 1 ? f - 1 : 0);
	const SharedPtr<TextureResource>& texture = sheet->GetTextureResource();
	PlatformBitmap* bitmap = texture.NotNull() ? texture->GetBitmap() : nullptr;
	if (!frame || !bitmap)
	{
		return 0;
	}
	float sx = frame->GetScaleX();
	float sy = frame->GetScaleY();
	// The scale turns the frame's units into bitmap pixels, cutting off fractions: x = 16 at a
	// scale of 2 starts at pixel 32.
	OutlineSource source = { bitmap, (int)(sx * frame->GetX()), (int)(sy * frame->GetY()),
		(int)(sx * frame->GetWidth()), (int)(sy * frame->GetHeight()) };
	return PushOutline(L, source, coarseness);
}

// The texture is released again when cutting the sheet raises.
int
LuaLibGraphics::newImageSheet(lua_State* L)
{
	if (!lua_isstring(L, 1))
	{
		luaL_argerror(L, 1, "string (filename) expected");
	}
	if (LuaDirectory::RefusesFileNameAt(L, "graphics.newImageSheet()", 1))
	{
		return 0;
	}
	const char* filename = lua_tostring(L, 1);
	int options = 2;
	int baseDirectory = MPlatform::ResourceDirectory;
	// The directory is optional, so the options table is expected at 3 when one is given and at 2
	// otherwise.
	if (lua_type(L, 2) == LUA_TLIGHTUSERDATA)
	{
		baseDirectory = LuaDirectory::ToDirectory(L, 2);
		options = 3;
	}
	if (!lua_istable(L, options))
	{
		luaL_argerror(L, options, "table (options) expected");
	}
	Display& display = DisplayOf(L);
	// The last argument is the mask flag, which NewImageTexture fills from isMask; a sheet is
	// loaded as an ordinary image.
	SharedPtr<TextureResource> texture = display.GetTextureFactory().FindOrLoad(
		filename, baseDirectory, TextureFactory::kFullResolutionFlag | TextureFactory::kSuffixVariantFlag, false);
	if (texture.IsNull())
	{
		return 0;
	}
	ImageSheet::Ref sheet(ImageSheet::New(L, display.GetAllocator(), options, texture,
		display.GetDefaults().IsImageSheetSampledInsideFrame()));
	ImageSheet::PushUserdata(L, sheet);
	return 1;
}

static int
NewImageTexture(lua_State* L, Display& display, int params)
{
	lua_getfield(L, params, "filename");
	// Kept as an absolute index because two more fields are pushed above the name before it is
	// checked. The name stays on the stack, which keeps the filename pointer valid.
	int nameIndex = lua_gettop(L);
	const char* filename = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
	lua_getfield(L, params, "baseDir");
	int baseDirectory = LuaDirectory::ToDirectory(L, -1);
	lua_getfield(L, params, "isMask");
	bool isMask = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
	if (!filename)
	{
		OrvaneLuaError(L, "display.newTexture() requires a valid filename");
		return 0;
	}
	if (LuaDirectory::RefusesFileNameAt(L, "graphics.newTexture()", nameIndex))
	{
		return 0;
	}
	TextureFactory& factory = display.GetTextureFactory();
	SharedPtr<TextureResource> texture = factory.FindOrLoad(
		filename, baseDirectory, TextureFactory::kFullResolutionFlag | TextureFactory::kSuffixVariantFlag, isMask);
	if (texture.IsNull())
	{
		return 0;
	}
	// The texture is retained with the factory before its proxy goes to Lua, because the local
	// reference ends with this call.
	factory.Retain(texture);
	texture->PushProxy(L);
	return 1;
}

static float
NumberField(lua_State* L, int table, const char* key, float missing)
{
	lua_getfield(L, table, key);
	// A numeric string reads as missing, since the type must be a real number.
	float value = lua_type(L, -1) == LUA_TNUMBER ? (float)lua_tonumber(L, -1) : missing;
	lua_pop(L, 1);
	return value;
}

// Truncated; NaN and values beyond the int range read as missing.
static int
IntegerField(lua_State* L, int table, const char* key, int missing)
{
	return Lua::ToInt(NumberField(L, table, key, (float)missing), missing);
}

// Content units to whole pixels, as snapshots size theirs; at least 1.
static int
CanvasPixels(float content, float scale)
{
	double whole = trunc((double)content);
	// Truncated first, then rounded to the nearest pixel: 100.9 units at a scale of 0.75 become
	// 100, then 133.33, then 133. A scale of 0 or less leaves the size unscaled.
	double pixels = scale > 0.0f ? floor(whole / scale + 0.5) : whole;
	// The limits are tested on the double, because converting a value outside the int range would
	// be undefined.
	return pixels < 1.0 ? 1 : (pixels > 2147483647.0 ? 2147483647 : (int)pixels);
}

static int
NewCanvasTexture(lua_State* L, Display& display, int params, bool isMask)
{
	// Shared by the calls of the whole process and counted up each time, so successive canvases
	// get different names.
	static unsigned int sCanvasCounter = 0;
	float width = NumberField(L, params, "width", -1.0f);
	float height = NumberField(L, params, "height", -1.0f);
	// Written as a negated test so that NaN fails too; a missing size reads as -1 and fails as
	// well.
	if (!(width > 0.0f && height > 0.0f))
	{
		OrvaneLuaError(L, "display.newTexture() requires valid width and height");
		return 0;
	}
	int pixelWidth = IntegerField(L, params, "pixelWidth", -1);
	int pixelHeight = IntegerField(L, params, "pixelHeight", -1);
	// The pixel sizes count as a pair: a pixelWidth of 256 without a valid pixelHeight is ignored
	// and both are worked out from the content size.
	if (pixelWidth <= 0 || pixelHeight <= 0)
	{
		pixelWidth = CanvasPixels(width, display.GetSx());
		pixelHeight = CanvasPixels(height, display.GetSy());
	}
	int limit = Display::GetMaxTextureSize();
	// A limit of 0 or less means no clamping. Each side is cut on its own: 5000 by 100 under a
	// limit of 4096 becomes 4096 by 100, with the content size unchanged.
	if (limit > 0)
	{
		pixelWidth = std::min(pixelWidth, limit);
		pixelHeight = std::min(pixelHeight, limit);
	}
	char name[64];
	snprintf(name, sizeof(name), "orvane://FBOgo_%u", sCanvasCounter++);
	TextureFactory& factory = display.GetTextureFactory();
	SharedPtr<TextureResource> texture = factory.CreateCanvas(name, pixelWidth, pixelHeight, isMask, width, height);
	if (texture.IsNull())
	{
		return 0;
	}
	factory.Retain(texture);
	texture->PushProxy(L);
	return 1;
}

int
LuaLibGraphics::newTexture(lua_State* L)
{
	if (!lua_istable(L, 1))
	{
		OrvaneLuaError(L, "display.newTexture() requires a table");
		return 0;
	}
	lua_getfield(L, 1, "type");
	// The string is left on the stack so that type stays valid for the comparisons below.
	const char* type = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
	if (!type)
	{
		OrvaneLuaError(L, "display.newTexture() requires type field in parameters table");
		return 0;
	}
	if (0 == strcmp(type, "image"))
	{
		// The table is passed by its absolute index, which the fields pushed on top of it do not
		// shift.
		return NewImageTexture(L, DisplayOf(L), 1);
	}
	if (0 == strcmp(type, "canvas") || 0 == strcmp(type, "maskCanvas"))
	{
		return NewCanvasTexture(L, DisplayOf(L), 1, 0 == strcmp(type, "maskCanvas"));
	}
	OrvaneLuaError(L, "display.newTexture() unrecognized type");
	return 0;
}

// Only the exact names select a type; anything else releases them all.
static int
ReleaseTypeFor(lua_State* L, int index)
{
	// The position in this list is the type number given to ReleaseByType, so its order must match
	// the factory's numbering.
	static const char* const kNames[] = { "image", "canvas", "external" };
	const char* name = nullptr;
	if (lua_type(L, index) == LUA_TSTRING)
	{
		name = lua_tostring(L, index);
	}
	else if (lua_istable(L, index))
	{
		// The field is not popped, because name points into its string until the loop is done.
		lua_getfield(L, index, "type");
		name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
	}
	for (int i = 0; name && i < (int)(sizeof(kNames) / sizeof(kNames[0])); ++i)
	{
		if (0 == strcmp(name, kNames[i]))
		{
			return i;
		}
	}
	return TextureFactory::kAllTypes;
}

int
LuaLibGraphics::releaseTextures(lua_State* L)
{
	DisplayOf(L).GetTextureFactory().ReleaseByType(ReleaseTypeFor(L, 1));
	return 0;
}

// Fonts are sized in content units; the platform measures them in pixels.
int
LuaLibGraphics::getFontMetrics(lua_State* L)
{
	// A missing size becomes 0, which CreateFont takes as a request for the standard size.
	float size = lua_type(L, 2) == LUA_TNUMBER ? (float)lua_tonumber(L, 2) : 0.0f;
	const MPlatform& platform = *LuaContext::GetPlatform(L);
	std::unique_ptr<PlatformFont> font(LuaLibFont::CreateFont(L, platform, 1, size));
	// A font value can come back as null, for example an empty box, so the system font is tried
	// before giving up.
	if (!font)
	{
		font.reset(platform.CreateSystemFont(0, size));
		Kav_Log("WARNING: Using default system font for metrics!");
	}
	if (!font)
	{
		Kav_Log("ERROR: Unable to retrieve font for metrics!");
		return 0;
	}
	const Display& display = DisplayOf(L);
	float scaleX = display.ContentScaleX();
	// A font of 20 units at a scale of 0.5 is measured at 40 pixels. A scale of 0 or less keeps
	// the size and avoids the division.
	float pixelSize = scaleX > 0.0f ? font->Size() / scaleX : font->Size();
	// A difference of less than 0.1 is not worth a resize, so the font keeps its size.
	if (fabsf(pixelSize - font->Size()) >= 0.1f)
	{
		font->SetSize(pixelSize);
	}
	MPlatform::FontMetrics metrics = platform.GetFontMetrics(*font);
	if (metrics.empty())
	{
		Kav_Log("WARNING: Unable to retrieve font metrics!");
		return 0;
	}
	float scaleY = display.ContentScaleY();
	lua_createtable(L, 0, (int)metrics.size());
	for (const auto& metric : metrics)
	{
		// Measured in pixels and handed back in content units with the vertical scale: 40 pixels
		// at 0.5 give 20.
		lua_pushnumber(L, metric.second * scaleY);
		lua_setfield(L, -2, metric.first.c_str());
	}
	return 1;
}

} // namespace Kav
