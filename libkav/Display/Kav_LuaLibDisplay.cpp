/*
 * Implements the Lua display library: constructors for shapes, text, meshes, sprites and groups,
 * the defaults they start from, and read-only screen values. Each library function is a closure
 * carrying the Display as its first upvalue, and values missing from the library table are
 * computed through its metatable. Constructors read their arguments, build the object, then hand
 * it to a shared step that puts it in its parent and pushes its Lua table. Colours travel as
 * 32-bit values, and the legacy compatibility mode decides their range and whether x, y means a
 * corner or the centre.
 */
#include "Kav_LuaLibDisplay.h"

#include "Kav_BitmapPaint.h"
#include "Kav_CameraPaint.h"
#include "Kav_CompositePaint.h"
#include "Kav_ContainerObject.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_EmbossedTextObject.h"
#include "Kav_EmitterObject.h"
#include "Kav_GradientPaint.h"
#include "Kav_GroupObject.h"
#include "Kav_ImageSheet.h"
#include "Kav_ImageSheetPaint.h"
#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibFont.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaProxy.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MEventSink.h"
#include "Kav_MPlatform.h"
#include "Kav_Paint.h"
#include "Kav_LineObject.h"
#include "Kav_OpenPath.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_RectObject.h"
#include "Kav_Scene.h"
#include "Kav_SpriteObject.h"
#include "Kav_SpriteObjectSequence.h"
#include "Kav_ShaderFactory.h"
#include "Kav_ShapeAdapterMesh.h"
#include "Kav_ShapeAdapterPolygon.h"
#include "Kav_ShapePath.h"
#include "Kav_SnapshotObject.h"
#include "Kav_StageObject.h"
#include "Kav_String.h"
#include "Kav_StringHash.h"
#include "Kav_TextObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_TesselatorMesh.h"
#include "Kav_TesselatorPolygon.h"
#include "Kav_TextureResource.h"

#include "Kav_RenderTypes.h"
#include "Kav_VideoTexture.h"

#include "lauxlib.h"

#include <math.h>
#include <memory>
#include <string.h>

namespace Kav
{

// Only the identity of these constants matters: each is a light userdata
// pointing into its block.
static const char kStatusBarBase[6] = { 0 };
static const char kReferencePointBase[LuaLibDisplay::kNumReferencePoints] = { 0 };

// Works only inside closures made by Open, which gives each of them the display as upvalue 1.
// Other code has to use DisplayFor.
static Display&
UpvalueDisplay(lua_State* L)
{
	return *static_cast<Display*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Finds the display through the Lua context instead of an upvalue, so functions that are not
// library closures, such as the group methods, can use it.
Display&
LuaLibDisplay::DisplayFor(lua_State* L)
{
	return LuaContext::GetEventSink(L)->GetDisplay();
}

const void*
LuaLibDisplay::ReferencePointBase()
{
	return kReferencePointBase;
}

// ----------------------------------------------------------------------------
// Colours and paints

static uint32_t
PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
	// Red is the lowest byte: 255, 128, 0, 255 packs to 0xff0080ff.
	return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16) | ((uint32_t)a << 24);
}

// Clamped to 0..1 and scaled; NaN (which no comparison catches) counts as 0.
static uint8_t
FloatChannel(lua_Number value)
{
	if (!(value > 0.0))
	{
		return 0;
	}
	if (value >= 1.0)
	{
		return 255;
	}
	// Cuts the fraction off instead of rounding, so 0.5 gives 127.
	return (uint8_t)(value * 255.0);
}

// Wraps instead of clamping: 300 gives 44 and -1 gives 255. Infinities and NaN give 0.
uint8_t
LuaLibDisplay::ToByte(lua_Number value)
{
	if (!isfinite(value))
	{
		return 0;
	}
	// Reduced while still a double, because converting a double that is out of range for the
	// integer type is undefined.
	double low = fmod(trunc(value), 256.0);
	return (uint8_t)(low < 0.0 ? low + 256.0 : low);
}

// Takes everything from index to the top of the stack as channels, so nothing else may lie above
// them. One value is a gray, two are gray and alpha, three are opaque RGB, and a fourth is alpha;
// further ones are ignored. With no value at all the result is opaque black.
uint32_t
LuaLibDisplay::ToColor(lua_State* L, int index, bool isByteColorRange)
{
	uint8_t (*channel)(lua_Number) = isByteColorRange ? ToByte : FloatChannel;
	int count = lua_gettop(L) - index + 1;
	if (count <= 2)
	{
		uint8_t gray = channel(lua_tonumber(L, index));
		uint8_t alpha = count == 2 ? channel(lua_tonumber(L, index + 1)) : 255;
		return PackColor(gray, gray, gray, alpha);
	}
	return PackColor(
		channel(lua_tonumber(L, index)),
		channel(lua_tonumber(L, index + 1)),
		channel(lua_tonumber(L, index + 2)),
		count >= 4 ? channel(lua_tonumber(L, index + 3)) : 255);
}

// Reads up to four array entries. An empty array leaves color untouched, so callers set their
// default in it beforehand.
void
LuaLibDisplay::ArrayToColor(lua_State* L, int index, uint32_t& color, bool isByteColorRange)
{
	// Made absolute because the pushes below would shift a negative index.
	index = Lua::Normalize(L, index);
	int count = (int)lua_objlen(L, index);
	if (count > 4)
	{
		count = 4;
	}
	if (count < 1)
	{
		return;
	}
	for (int i = 1; i <= count; i++)
	{
		lua_rawgeti(L, index, i);
	}
	// The pushed entries are the topmost values, so ToColor counts exactly these. With 3 entries
	// and the top at 7, it starts at 5.
	color = ToColor(L, lua_gettop(L) - count + 1, isByteColorRange);
	lua_pop(L, count);
}

// Pushes red, green, blue and alpha in that order, as integers 0 to 255 or as fractions of 1, and
// returns 4 as the number of Lua results.
int
LuaLibDisplay::PushColor(lua_State* L, uint32_t color, bool isByteColorRange)
{
	for (int shift = 0; shift < 32; shift += 8)
	{
		uint32_t byte = (color >> shift) & 0xff;
		if (isByteColorRange)
		{
			lua_pushinteger(L, (lua_Integer)byte);
		}
		else
		{
			lua_pushnumber(L, byte / 255.0);
		}
	}
	return 4;
}

Paint*
LuaLibDisplay::NewColorPaint(Display& display, uint32_t color)
{
	return Paint::NewColor(display.GetAllocator(), display.GetTextureFactory().GetDefault(), color);
}

Paint*
LuaLibDisplay::NewColorPaint(lua_State* L, Display& display, int index, bool isByteColorRange)
{
	return NewColorPaint(display, ToColor(L, index, isByteColorRange));
}

// {type = "image", sheet = ..., frame = ...}: a frame of an image sheet.
static Paint*
NewSheetFramePaint(lua_State* L, int index)
{
	lua_getfield(L, index, "sheet");
	if (lua_type(L, -1) != LUA_TUSERDATA)
	{
		lua_pop(L, 1);
		return nullptr;
	}
	ImageSheet::Ref sheet = ImageSheet::CheckUserdata(L, lua_gettop(L));
	lua_getfield(L, index, "frame");
	int frame = (int)lua_tointeger(L, -1);
	lua_pop(L, 2);
	// Lua frames start at 1, the sheet's at 0. A missing frame reads as 0 and so brings the
	// warning and the first frame.
	if (frame < 1)
	{
		OrvaneLuaWarning(L, "image paint given an invalid frameIndex (%d). Defaulting to 1", frame);
		frame = 1;
	}
	return ImageSheetPaint::NewBitmap(sheet, frame - 1);
}

// {type = "image", filename = ..., baseDir = ...}: the image-suffixed file
// when there is one. A missing file gives no paint (the factory says so);
// without a loadable file a sheet frame is asked for.
static Paint*
NewImagePaint(lua_State* L, Display& display, int index)
{
	lua_getfield(L, index, "filename");
	lua_getfield(L, index, "baseDir");
	// The pointer belongs to the string on the stack, so both fields stay there until the last use
	// of filename below.
	const char* filename = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
	BitmapPaint* paint = nullptr;
	if (filename && !LuaDirectory::RefusesFileNameAt(L, "image paint", -2))
	{
		int baseDir = LuaDirectory::ToDirectory(L, -1);
		paint = BitmapPaint::NewBitmap(display, filename, baseDir, TextureFactory::kSuffixVariantFlag);
		const PlatformBitmap* bitmap = paint ? paint->GetBitmap() : nullptr;
		// A bitmap without width or height is only warned about; its paint is still returned.
		if (bitmap && (0 == bitmap->Width() || 0 == bitmap->Height()))
		{
			OrvaneLuaWarning(L, "file '%s' does not contain a valid image", filename);
		}
	}
	lua_pop(L, 2);
	return paint ? paint : NewSheetFramePaint(L, index);
}

// A colour array of a gradient description; opaque black when missing.
static uint32_t
GradientColor(lua_State* L, int index, const char* field, bool isByteColorRange)
{
	uint32_t color = 0xff000000;
	lua_getfield(L, index, field);
	if (lua_istable(L, -1))
	{
		LuaLibDisplay::ArrayToColor(L, -1, color, isByteColorRange);
	}
	lua_pop(L, 1);
	return color;
}

// {type = "gradient", color1, color2, direction}: a direction name, or a
// number of degrees to turn the downward blend by.
static Paint*
NewGradientPaint(lua_State* L, Display& display, int index)
{
	// The description itself says which range its colours use: a graphicsCompatibility of 1 means
	// 0 to 255, anything else 0 to 1. The display's defaults are not asked.
	lua_getfield(L, index, "graphicsCompatibility");
	bool isByteColorRange = lua_type(L, -1) == LUA_TNUMBER && 1 == lua_tointeger(L, -1);
	lua_pop(L, 1);
	uint32_t color1 = GradientColor(L, index, "color1", isByteColorRange);
	uint32_t color2 = GradientColor(L, index, "color2", isByteColorRange);
	lua_getfield(L, index, "direction");
	int direction = GradientPaint::kDown;
	float angle = 0.0f;
	// The types are compared strictly, so the string "90" is taken for a direction name and not
	// for degrees.
	if (lua_type(L, -1) == LUA_TSTRING)
	{
		direction = GradientPaint::GetDirection(lua_tostring(L, -1));
	}
	else if (lua_type(L, -1) == LUA_TNUMBER)
	{
		angle = (float)lua_tonumber(L, -1);
	}
	lua_pop(L, 1);
	return GradientPaint::NewGradientPaint(display.GetTextureFactory(), color1, color2, direction, angle);
}

// {type = "composite", paint1 = ..., paint2 = ...}: both must make a paint.
static Paint*
NewCompositePaint(lua_State* L, Display& display, int index)
{
	lua_getfield(L, index, "paint1");
	Paint* paint1 = lua_isnil(L, -1) ? nullptr : LuaLibDisplay::ToPaint(L, display, -1);
	lua_getfield(L, index, "paint2");
	Paint* paint2 = lua_isnil(L, -1) ? nullptr : LuaLibDisplay::ToPaint(L, display, -1);
	lua_pop(L, 2);
	// Until the composite is made, both paints belong to this function. If either is null the
	// other has to be freed, and deleting a null pointer does nothing.
	if (!paint1 || !paint2)
	{
		delete paint1;
		delete paint2;
		return nullptr;
	}
	return new CompositePaint(paint1, paint2);
}

// Descriptions name their paint's type; an unknown type gives no paint.
static Paint*
NewDescribedPaint(lua_State* L, Display& display, int index, const char* type)
{
	if (0 == strcmp(type, "composite"))
	{
		return NewCompositePaint(L, display, index);
	}
	if (0 == strcmp(type, "camera"))
	{
		return new CameraPaint(display.GetTextureFactory().GetVideo());
	}
	if (0 == strcmp(type, "image"))
	{
		return NewImagePaint(L, display, index);
	}
	if (0 == strcmp(type, "gradient"))
	{
		return NewGradientPaint(L, display, index);
	}
	return nullptr;
}

// Makes a new paint that the caller owns, or gives null for a value that describes none.
Paint*
LuaLibDisplay::ToPaint(lua_State* L, Display& display, int index)
{
	// The getfield below pushes a value, which would make a relative index point elsewhere.
	index = Lua::Normalize(L, index);
	switch (lua_type(L, index))
	{
		case LUA_TNUMBER:
			// ToColor also reads the arguments after index, so the numbers 1, 0, 0 at the end of a
			// call make an opaque red.
			return NewColorPaint(L, display, index, false);
		case LUA_TTABLE:
		{
			lua_getfield(L, index, "type");
			const char* type = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
			Paint* paint = type ? NewDescribedPaint(L, display, index, type) : nullptr;
			lua_pop(L, 1);
			// A table with a type string is never read as a colour array, even if no paint came of
			// it. The string has been popped by now, so type may be tested but not read.
			if (type)
			{
				return paint;
			}
			// Opaque white stays when the table has no array entries.
			uint32_t color = 0xffffffff;
			ArrayToColor(L, index, color, false);
			return NewColorPaint(display, color);
		}
		default:
			return nullptr;
	}
}

// ----------------------------------------------------------------------------
// Objects

DisplayObject*
LuaLibDisplay::ToDisplayObject(lua_State* L, int index)
{
	if (!lua_istable(L, index))
	{
		return nullptr;
	}
	return static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, index));
}

// An optional parent group as first argument moves the others along by one; nextArg tells the
// caller where they begin. A display object that is not a group does not count as a parent.
GroupObject*
LuaLibDisplay::GetParent(lua_State* L, int& nextArg)
{
	DisplayObject* object = ToDisplayObject(L, 1);
	GroupObject* group = object ? object->AsGroupObject() : nullptr;
	nextArg = group ? 2 : 1;
	return group;
}

// Makes the proxy on first need, so objects created by the engine itself, such as the stage, can
// be given to Lua too.
int
LuaLibDisplay::PushProxy(lua_State* L, DisplayObject& object)
{
	if (!object.GetProxy())
	{
		object.InitProxy(L);
	}
	return object.GetProxy()->PushTable(L);
}

// Takes over the object. On success its Lua table is on the stack and the result is not 0; on
// refusal the object has been deleted, and the caller must return without touching it.
int
LuaLibDisplay::AddToParentAndPush(lua_State* L, Display& display, DisplayObject* object, GroupObject* parent)
{
	GroupObject* group = parent ? parent : display.GetStage();
	group->Insert(-1, object, false);
	// A refusal shows only in the object's parent, which is then not the group.
	if (object->GetParent() != group)
	{
		OrvaneLuaWarning(L, "Insertion failed: display objects cannot be inserted into groups that are being finalized");
		delete object;
		return 0;
	}
	object->DidInsertIntoParent(L, *group);
	object->InitProxy(L);
	const DisplayDefaults& defaults = display.GetDefaults();
	bool isV1 = defaults.IsV1Compatibility();
	object->SetV1Compatibility(isV1);
	// The default anchors apply only outside the legacy mode; there the object keeps the anchors
	// it was created with.
	if (!isV1)
	{
		object->SetAnchorX(defaults.GetAnchorX());
		object->SetAnchorY(defaults.GetAnchorY());
	}
	return object->GetProxy()->PushTable(L);
}

namespace
{

// The start every display.new* shares: its display, the parent group when
// argument 1 is one, and the index of the first argument after it.
struct NewArguments
{
		explicit NewArguments(lua_State* state) :
			L(state),
			display(UpvalueDisplay(state)),
			i(1),
			parent(LuaLibDisplay::GetParent(state, i))
		{
		}

		// The number at i + offset, or the usual argument error.
		float CheckNumber(int offset) const { return (float)luaL_checknumber(L, i + offset); }
		// The legacy mode places rectangles by their top-left corner.
		bool IsV1() const { return display.GetDefaults().IsV1Compatibility(); }

		lua_State* L;
		Display& display;
		// Has to be declared before parent. Members are initialised in order of declaration, and
		// GetParent writes the index here; declared later, i would be set back to 1.
		int i;
		GroupObject* parent;
};

// The end every display.new* shares: the object added to its parent (the
// stage without one), its proxy pushed, then moved to (x, y). False, with
// nothing pushed and the object deleted, when the parent refused it.
bool
AddAndMove(const NewArguments& args, DisplayObject* object, float x, float y)
{
	if (!LuaLibDisplay::AddToParentAndPush(args.L, args.display, object, args.parent))
	{
		return false;
	}
	object->Translate(x, y);
	return true;
}

// AddAndMove with the default fill; 1 when the shape was pushed, else 0.
int
AddFilled(const NewArguments& args, ShapeObject* shape, float x, float y)
{
	if (!AddAndMove(args, shape, x, y))
	{
		return 0;
	}
	// Set only after the insertion has succeeded, so a refused shape never gets a paint.
	shape->SetFill(LuaLibDisplay::NewColorPaint(args.display, args.display.GetDefaults().GetFillColor()));
	return 1;
}

// The legacy mode's x, y is the top-left corner; the object's is its centre.
void
CentreIfV1(const NewArguments& args, float& x, float& y, float width, float height)
{
	// A 100 by 50 rectangle placed at 10, 20 gets its centre at 60, 45.
	if (args.IsV1())
	{
		x += 0.5f * width;
		y += 0.5f * height;
	}
}

} // namespace

int
LuaLibDisplay::newRect(lua_State* L)
{
	NewArguments args(L);
	// The numbers are all checked before anything is allocated, because luaL_checknumber does not
	// return on a bad argument.
	float x = args.CheckNumber(0);
	float y = args.CheckNumber(1);
	float width = args.CheckNumber(2);
	float height = args.CheckNumber(3);
	CentreIfV1(args, x, y, width, height);
	return AddFilled(args, RectObject::NewRect(args.display.GetAllocator(), width, height), x, y);
}

// The position is the centre in both modes, so there is no legacy shift as there is for
// rectangles.
int
LuaLibDisplay::newCircle(lua_State* L)
{
	NewArguments args(L);
	float x = args.CheckNumber(0);
	float y = args.CheckNumber(1);
	float radius = args.CheckNumber(2);
	return AddFilled(args, new ShapeObject(ShapePath::NewCircle(args.display.GetAllocator(), radius)), x, y);
}

int
LuaLibDisplay::newRoundedRect(lua_State* L)
{
	NewArguments args(L);
	float x = args.CheckNumber(0);
	float y = args.CheckNumber(1);
	float width = args.CheckNumber(2);
	float height = args.CheckNumber(3);
	float radius = args.CheckNumber(4);
	CentreIfV1(args, x, y, width, height);
	ShapePath* path = ShapePath::NewRoundedRect(args.display.GetAllocator(), width, height, radius);
	return AddFilled(args, new ShapeObject(path), x, y);
}

int
LuaLibDisplay::newPolygon(lua_State* L)
{
	NewArguments args(L);
	int i = args.i;
	float x = args.CheckNumber(0);
	float y = args.CheckNumber(1);
	// The path comes first because the vertices are read straight into its tesselator.
	ShapePath* path = ShapePath::NewPolygon(args.display.GetAllocator());
	TesselatorPolygon& polygon = static_cast<TesselatorPolygon&>(path->GetTesselator());
	if (!ShapeAdapterPolygon::InitializeContour(L, i + 2, polygon))
	{
		// The path is freed before the error is raised, since luaL_argerror does not return.
		delete path;
		return luaL_argerror(L, i + 2, "ERROR: display.newPolygon() expected an array of vertices");
	}
	if (args.IsV1())
	{
		OrvaneLuaWarning(L, "display.newPolygon() is only supported in graphics 2.0. Your mileage may vary in graphicsCompatibility 1.0 mode");
	}
	return AddFilled(args, new ShapeObject(path), x, y);
}

int
LuaLibDisplay::newLine(lua_State* L)
{
	NewArguments args(L);
	int i = args.i;
	// Counts everything after the optional parent. Each point takes two numbers, so the smallest
	// line, of two points, needs four.
	int n = lua_gettop(L) - i + 1;
	if (n & 1)
	{
		return luaL_error(L, "ERROR: display.newLine() requires an even number of vertices (got %d)", n);
	}
	if (n < 4)
	{
		return luaL_error(L, "ERROR: display.newLine() requires at least 4 vertices (got %d)", n);
	}
	// Every number is checked before the path exists, so an error leaks nothing.
	for (int k = i; k < i + n; k++)
	{
		luaL_checknumber(L, k);
	}
	float x1 = (float)lua_tonumber(L, i);
	float y1 = (float)lua_tonumber(L, i + 1);
	OpenPath* path = new OpenPath(args.display.GetAllocator());
	path->Append(0.0f, 0.0f);
	for (int k = i + 2; k < i + n; k += 2)
	{
		path->Append((float)lua_tonumber(L, k) - x1, (float)lua_tonumber(L, k + 1) - y1);
	}
	LineObject* line = new LineObject(path);
	if (!AddAndMove(args, line, x1, y1))
	{
		return 0;
	}
	// A line is drawn by its stroke alone, so it gets the default line colour there and no fill.
	line->SetStrokeWidth(1.0f);
	line->SetStroke(NewColorPaint(args.display, args.display.GetDefaults().GetLineColor()));
	return 1;
}

// Arguments of display.newText and display.newEmbossedText.
struct TextArguments
{
		GroupObject* parent = nullptr;
		// Points into a Lua string, as align may too, so those values have to stay on the stack
		// until the object has been built.
		const char* text = nullptr;
		float x = 0.0f;
		float y = 0.0f;
		float width = 0.0f;
		float height = 0.0f;
		const char* align = "left";
		// Stack index of the font value. It can lie past the last argument when no font was given.
		int fontIndex = 0;
		float fontSize = 0.0f;
};

// A number field of the options table at the top of the stack, else 0.
static float
TextOptionNumber(lua_State* L, const char* key)
{
	// A missing field is silently 0; one of the wrong type is logged and also counts as 0.
	lua_getfield(L, -1, key);
	float result = 0.0f;
	if (lua_type(L, -1) == LUA_TNUMBER)
	{
		result = (float)lua_tonumber(L, -1);
	}
	else if (!lua_isnil(L, -1))
	{
		Kav_Log("display.newText() ignoring invalid '%s' parameter (expected number but got %s)\n", key, luaL_typename(L, -1));
	}
	lua_pop(L, 1);
	return result;
}

// Leaves the text and font values on the stack; their indexes go into args.
static void
ReadTextOptions(lua_State* L, int index, TextArguments& args)
{
	// The copy puts the table on top, where TextOptionNumber expects it. Each read up to align has
	// to pop its value again for that to hold.
	lua_pushvalue(L, index);
	lua_getfield(L, -1, "parent");
	if (lua_istable(L, -1))
	{
		args.parent = dynamic_cast<GroupObject*>(LuaLibDisplay::ToDisplayObject(L, lua_gettop(L)));
	}
	else if (!lua_isnil(L, -1))
	{
		Kav_Log("display.newText() ignoring invalid 'parent' parameter (expected table but got %s)\n", luaL_typename(L, -1));
	}
	lua_pop(L, 1);
	args.x = TextOptionNumber(L, "x");
	args.y = TextOptionNumber(L, "y");
	args.width = TextOptionNumber(L, "width");
	args.height = TextOptionNumber(L, "height");
	args.fontSize = TextOptionNumber(L, "fontSize");
	lua_getfield(L, -1, "align");
	if (lua_type(L, -1) == LUA_TSTRING)
	{
		args.align = lua_tostring(L, -1);
	}
	else if (!lua_isnil(L, -1))
	{
		Kav_Log("display.newText() ignoring invalid 'align' parameter (expected string but got %s)\n", luaL_typename(L, -1));
	}
	// From here on values stay on the stack: align lies above the table, so the table is at -2,
	// and at -3 once the font is there too.
	lua_getfield(L, -2, "font");
	args.fontIndex = lua_gettop(L);
	lua_getfield(L, -3, "text");
	int type = lua_type(L, -1);
	if (type != LUA_TSTRING && type != LUA_TNUMBER)
	{
		luaL_error(L, "ERROR: display.newText() %s 'text' parameter (expected string but got %s)",
			type == LUA_TNIL ? "missing" : "invalid", luaL_typename(L, -1));
	}
	// A number is accepted as text; lua_tostring turns the copy on the stack into a string, so 42
	// becomes "42".
	args.text = lua_tostring(L, -1);
}

static void
ReadTextArguments(lua_State* L, TextArguments& args)
{
	// Both call forms may begin with a table. If it is a display object it is the parent and
	// positional arguments follow; otherwise it is the options table.
	if (lua_istable(L, 1) && !LuaLibDisplay::ToDisplayObject(L, 1))
	{
		ReadTextOptions(L, 1, args);
		return;
	}
	int i = 1;
	args.parent = LuaLibDisplay::GetParent(L, i);
	args.text = luaL_checkstring(L, i);
	args.x = (float)luaL_checknumber(L, i + 1);
	args.y = (float)luaL_checknumber(L, i + 2);
	i += 3;
	// Width and height are optional but go together. A number at this place is taken for the
	// width, so a number must follow; anything else is taken for the font.
	if (lua_type(L, i) == LUA_TNUMBER)
	{
		if (lua_type(L, i + 1) != LUA_TNUMBER)
		{
			luaL_error(L, "ERROR: display.newText() bad argument #%d (expected height to be number but got %s instead)",
				i + 1, luaL_typename(L, i + 1));
		}
		args.width = (float)lua_tonumber(L, i);
		args.height = (float)lua_tonumber(L, i + 1);
		i += 2;
	}
	args.fontIndex = i;
	args.fontSize = lua_type(L, i + 1) == LUA_TNUMBER ? (float)lua_tonumber(L, i + 1) : 0.0f;
}

// Shared by plain and embossed text. The arguments are read completely before the font is made, as
// bad ones raise errors.
static int
NewTextObject(lua_State* L, Display& display, bool isEmbossed)
{
	TextArguments args;
	ReadTextArguments(L, args);
	PlatformFont* font = LuaLibFont::CreateFont(L, display.GetOwner().GetPlatform(), args.fontIndex, args.fontSize);
	TextObject* text = isEmbossed
		? new EmbossedTextObject(display, args.text, font, args.align, args.width, args.height)
		: new TextObject(display, args.text, font, args.align, args.width, args.height);
	if (!LuaLibDisplay::AddToParentAndPush(L, display, text, args.parent))
	{
		return 0;
	}
	// The rendered size decides where the top-left corner puts the object.
	Rect bounds;
	text->GetSelfBounds(bounds);
	float x = args.x;
	float y = args.y;
	// Text without an explicit size is measurable only once it exists, which is why this shift
	// cannot use CentreIfV1 beforehand. Bounds of 80 by 20 move the object by 40 and 10.
	if (display.GetDefaults().IsV1Compatibility() && bounds.NotEmpty())
	{
		x += 0.5f * (bounds.xMax - bounds.xMin);
		y += 0.5f * (bounds.yMax - bounds.yMin);
	}
	text->Translate(x, y);
	// Embossed text starts out black in the legacy mode and ignores the default fill colour there.
	bool isBlack = isEmbossed && display.GetDefaults().IsV1Compatibility();
	text->SetFillColor(isBlack ? 0xff000000 : display.GetDefaults().GetFillColor());
	return 1;
}

int
LuaLibDisplay::newText(lua_State* L)
{
	return NewTextObject(L, UpvalueDisplay(L), false);
}

int
LuaLibDisplay::newEmbossedText(lua_State* L)
{
	return NewTextObject(L, UpvalueDisplay(L), true);
}

int
LuaLibDisplay::newMesh(lua_State* L)
{
	NewArguments args(L);
	Display& display = args.display;
	int i = args.i;
	// A reference, so that a parent named in the table is the one AddFilled uses through args.
	GroupObject*& parent = args.parent;
	float x = 0.0f;
	float y = 0.0f;
	// The position may come before the table; x and y fields inside the table take precedence over
	// it, each on its own.
	if (lua_type(L, i) == LUA_TNUMBER && lua_type(L, i + 1) == LUA_TNUMBER)
	{
		x = (float)lua_tonumber(L, i);
		y = (float)lua_tonumber(L, i + 1);
		i += 2;
	}
	if (!lua_istable(L, i))
	{
		OrvaneLuaError(L, "display.newMesh() bad argument #%d: table expected but got %s", i, luaL_typename(L, i));
		return 0;
	}
	lua_getfield(L, i, "parent");
	if (lua_istable(L, -1))
	{
		DisplayObject* object = ToDisplayObject(L, lua_gettop(L));
		// A table in the parent field replaces a parent given as argument 1. If it is not a group
		// the result is null, and the mesh goes on the stage.
		parent = object ? object->AsGroupObject() : nullptr;
	}
	lua_pop(L, 1);
	lua_getfield(L, i, "x");
	x = lua_type(L, -1) == LUA_TNUMBER ? (float)lua_tonumber(L, -1) : x;
	lua_getfield(L, i, "y");
	y = lua_type(L, -1) == LUA_TNUMBER ? (float)lua_tonumber(L, -1) : y;
	lua_pop(L, 2);

	int mode = ShapeAdapterMesh::GetMeshMode(L, i);
	ShapePath* path = ShapePath::NewMesh(display.GetAllocator(), mode);
	// Fills the path's tesselator from the table. On failure nothing owns the path yet, so it is
	// freed here and Lua gets no value.
	if (!ShapeAdapterMesh::InitializeMesh(L, i, static_cast<TesselatorMesh&>(path->GetTesselator())))
	{
		delete path;
		return 0;
	}
	if (mode == Tesselator::kIndexedTriangles)
	{
		path->SetPathFlags(ClosedPath::kFillIndexGeneration);
	}
	if (display.GetDefaults().IsV1Compatibility())
	{
		OrvaneLuaWarning(L, "display.newMesh() is only supported in graphics 2.0");
	}
	return AddFilled(args, new ShapeObject(path), x, y);
}

// The same constructor as newContainer but without the compatibility warning. It takes no
// position, so its numbers are width and height.
int
LuaLibDisplay::_newContainer(lua_State* L)
{
	NewArguments args(L);
	float width = args.CheckNumber(0);
	float height = args.CheckNumber(1);
	ContainerObject* container = new ContainerObject(args.display.GetAllocator(), nullptr, width, height);
	container->Initialize(args.display);
	return AddToParentAndPush(L, args.display, container, args.parent);
}

int
LuaLibDisplay::newContainer(lua_State* L)
{
	if (UpvalueDisplay(L).GetDefaults().IsV1Compatibility())
	{
		OrvaneLuaWarning(L, "display.newContainer() is only supported in graphics 2.0. Your mileage may vary in graphicsCompatibility 1.0 mode");
	}
	// A plain C++ call, so the arguments and the display upvalue are still those of this closure.
	return _newContainer(L);
}

// An offscreen root counts as having no parent.
static GroupObject*
OriginalParent(const DisplayObject& object)
{
	return object.IsOffscreenRoot() ? nullptr : object.GetParent();
}

// Sequence data with array entries gives one sequence per table entry;
// otherwise the table itself is the one sequence.
static int
newSprite(lua_State* L)
{
	NewArguments args(L);
	Display& display = args.display;
	int i = args.i;
	GroupObject* parent = args.parent;
	ImageSheet::Ref sheet = ImageSheet::CheckUserdata(L, i);
	if (sheet.IsNull() || sheet->GetNumFrames() <= 0)
	{
		OrvaneLuaError(L, "display.newSprite() requires argument #%d to be an imageSheet", i);
		return 0;
	}
	int data = i + 1;
	if (!lua_istable(L, data))
	{
		OrvaneLuaError(L, "display.newSprite() requires argument #%d to a table containing sequence data", data);
		return 0;
	}
	Kav_Allocator* allocator = display.GetAllocator();
	SpriteObject* sprite = SpriteObject::Create(allocator, sheet, display.GetSpritePlayer());
	if (!sprite)
	{
		OrvaneLuaError(L, "display.newSprite() failed. Returning 'nil'");
		return 0;
	}
	// The sprite joins the tree before its sequences are read. If it is refused it has already
	// been deleted, so it must not be used after this.
	if (!LuaLibDisplay::AddToParentAndPush(L, display, sprite, parent))
	{
		return 0;
	}
	sprite->Initialize();
	int count = (int)lua_objlen(L, data);
	// Length 0 means the table has no array part and describes a single sequence by its fields.
	if (0 == count)
	{
		sprite->AddSequence(SpriteObjectSequence::Create(allocator, L, data));
		return 1;
	}
	for (int k = 1; k <= count; k++)
	{
		lua_rawgeti(L, data, k);
		if (lua_istable(L, -1))
		{
			sprite->AddSequence(SpriteObjectSequence::Create(allocator, L, -1));
		}
		// Keeps the stack level on every pass, so the sprite's table is on top again when the loop
		// ends.
		lua_pop(L, 1);
	}
	return 1;
}

// Groups existing objects without moving them on screen. The first argument sets the parent and
// origin of the new group; others join only if they share that parent.
int
LuaLibDisplay::newGroup(lua_State* L)
{
	Display& display = UpvalueDisplay(L);
	// Taken before the group's table is pushed, which would otherwise be counted as an argument.
	int count = lua_gettop(L);

	DisplayObject* first = count >= 1 ? ToDisplayObject(L, 1) : nullptr;
	GroupObject* parent = first ? OriginalParent(*first) : nullptr;
	float x = first ? first->GetTransform().GetX() : 0.0f;
	float y = first ? first->GetTransform().GetY() : 0.0f;

	GroupObject* group = new GroupObject(display.GetAllocator(), nullptr);
	if (!AddToParentAndPush(L, display, group, parent))
	{
		return 0;
	}
	for (int i = 1; i <= count; i++)
	{
		DisplayObject* object = ToDisplayObject(L, i);
		// Also skips values that are not display objects, everything when the first argument is
		// not one, and an object passed twice, whose parent is by then the new group.
		if (!object || OriginalParent(*object) != parent || !first)
		{
			OrvaneLuaWarning(L, "display.newGroup() argument #%d not added to group because its parent differs from the first argument's original parent", i);
			continue;
		}
		group->Insert(-1, object, false);
		// The group takes over the first object's position and each child gives it up. Objects at
		// 30, 40 and 50, 60 end at 0, 0 and 20, 20 in a group at 30, 40.
		object->Translate(-x, -y);
	}
	group->Translate(x, y);
	return 1;
}

int
LuaLibDisplay::newSnapshot(lua_State* L)
{
	NewArguments args(L);
	Display& display = args.display;
	GroupObject* parent = args.parent;
	float width = args.CheckNumber(0);
	float height = args.CheckNumber(1);
	if (args.IsV1())
	{
		OrvaneLuaWarning(L, "display.newSnapshot() is only supported in graphics 2.0. Your mileage may vary in graphicsCompatibility 1.0 mode");
	}
	SnapshotObject* snapshot = new SnapshotObject(display.GetAllocator(), display, width, height);
	if (!AddToParentAndPush(L, display, snapshot, parent))
	{
		return 0;
	}
	// Runs when the snapshot already has its parent and proxy, and after the refusal check, since
	// a refused snapshot is gone.
	snapshot->Initialize(L, display, width, height);
	return 1;
}

int
LuaLibDisplay::newEmitter(lua_State* L)
{
	Display& display = UpvalueDisplay(L);
	// Lua errors unwind through here (a parameter table too large to
	// allocate, the error below): the object must not outlive them.
	std::unique_ptr<EmitterObject> emitter(new EmitterObject());
	if (!emitter->Initialize(L, display))
	{
		return luaL_error(L, "ERROR: invalid EmitterObject");
	}
	// Ownership passes on with release: AddToParentAndPush deletes the emitter itself if the stage
	// refuses it.
	return AddToParentAndPush(L, display, emitter.release(), nullptr);
}

// ----------------------------------------------------------------------------
// Defaults

static const char* const kFilterNames[] = { "linear", "nearest" };
// The numbers from WrapForName are positions in this list, as those from FilterForName are in the
// one above. Keep the order in step.
static const char* const kWrapNames[] = { "clampToEdge", "repeat", "mirroredRepeat" };

// Null and unknown names give 0, which is linear.
static uint8_t
FilterForName(const char* name)
{
	return name && 0 == strcmp(name, "nearest") ? 1 : 0;
}

// Null and unknown names give 0, which is clampToEdge.
static uint8_t
WrapForName(const char* name)
{
	if (name && 0 == strcmp(name, "repeat"))
	{
		return 1;
	}
	return name && 0 == strcmp(name, "mirroredRepeat") ? 2 : 0;
}

int
LuaLibDisplay::getDefault(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		lua_pushnil(L);
		return 1;
	}
	const DisplayDefaults& d = UpvalueDisplay(L).GetDefaults();
	const char* key = lua_tostring(L, 1);
	bool isV1 = d.IsV1Compatibility();
	// The widgets ask this one for every object they place: answered first.
	if (0 == strcmp(key, "graphicsCompatibility"))
	{
		lua_pushinteger(L, isV1 ? 1 : 2);
		return 1;
	}

	const struct
	{
			const char* name;
			uint32_t color;
	} kColors[] = {
		{ "fillColor", d.GetFillColor() },
		{ "strokeColor", d.GetStrokeColor() },
		{ "lineColor", d.GetLineColor() },
		{ "background", d.GetBackground() },
	};
	for (const auto& entry : kColors)
	{
		if (0 == strcmp(key, entry.name))
		{
			// Four results: integers 0 to 255 in the legacy mode, fractions otherwise, which
			// matches what setDefault accepts.
			return PushColor(L, entry.color, isV1);
		}
	}

	const struct
	{
			const char* name;
			bool value;
	} kFlags[] = {
		{ "isByteColorRange", isV1 },
		{ "isNativeTextFieldFontSizeScaled", d.IsNativeTextFieldFontSizeScaled() },
		{ "isNativeTextBoxFontSizeScaled", d.IsNativeTextBoxFontSizeScaled() },
		{ "isShaderCompilerVerbose", d.IsShaderCompilerVerbose() },
		{ "isAnchorClamped", d.IsAnchorClamped() },
		{ "isImageSheetSampledInsideFrame", d.IsImageSheetSampledInsideFrame() },
	};
	for (const auto& entry : kFlags)
	{
		if (0 == strcmp(key, entry.name))
		{
			lua_pushboolean(L, entry.value);
			return 1;
		}
	}

	if (0 == strcmp(key, "anchorX") || 0 == strcmp(key, "anchorY"))
	{
		// The two names differ only in their seventh character, at index 6.
		lua_pushnumber(L, key[6] == 'X' ? d.GetAnchorX() : d.GetAnchorY());
	}
	else if (0 == strcmp(key, "magTextureFilter"))
	{
		// The mask keeps the index inside the two names, as the remainder by 3 does for the wrap
		// names.
		lua_pushstring(L, kFilterNames[d.GetMagTextureFilter() & 1]);
	}
	else if (0 == strcmp(key, "minTextureFilter"))
	{
		lua_pushstring(L, kFilterNames[d.GetMinTextureFilter() & 1]);
	}
	else if (0 == strcmp(key, "textureWrapX"))
	{
		lua_pushstring(L, kWrapNames[d.GetTextureWrapX() % 3]);
	}
	else if (0 == strcmp(key, "textureWrapY"))
	{
		lua_pushstring(L, kWrapNames[d.GetTextureWrapY() % 3]);
	}
	else if (0 == strcmp(key, "graphicsCompatibility"))
	{
		lua_pushinteger(L, isV1 ? 1 : 2);
	}
	else
	{
		return luaL_error(L, "ERROR: display.getDefault() given invalid key (%s)", key);
	}
	return 1;
}

// Returns false without reading the value when the key is not a colour, so setDefault can try the
// next kind of key.
static bool
SetDefaultColor(lua_State* L, DisplayDefaults& d, const char* key)
{
	void (DisplayDefaults::*setter)(uint32_t) = nullptr;
	if (0 == strcmp(key, "fillColor")) { setter = &DisplayDefaults::SetFillColor; }
	else if (0 == strcmp(key, "strokeColor")) { setter = &DisplayDefaults::SetStrokeColor; }
	else if (0 == strcmp(key, "lineColor")) { setter = &DisplayDefaults::SetLineColor; }
	else if (0 == strcmp(key, "background")) { setter = &DisplayDefaults::SetBackground; }
	if (!setter)
	{
		return false;
	}
	(d.*setter)(LuaLibDisplay::ToColor(L, 2, d.IsV1Compatibility()));
	return true;
}

// Follows Lua truth: a missing value switches the flag off, while 0 switches it on.
static bool
SetDefaultFlag(lua_State* L, DisplayDefaults& d, const char* key)
{
	void (DisplayDefaults::*setter)(bool) = nullptr;
	if (0 == strcmp(key, "preloadTextures")) { setter = &DisplayDefaults::SetPreloadTextures; }
	else if (0 == strcmp(key, "isNativeTextFieldFontSizeScaled")) { setter = &DisplayDefaults::SetNativeTextFieldFontSizeScaled; }
	else if (0 == strcmp(key, "isNativeTextBoxFontSizeScaled")) { setter = &DisplayDefaults::SetNativeTextBoxFontSizeScaled; }
	else if (0 == strcmp(key, "isShaderCompilerVerbose")) { setter = &DisplayDefaults::SetShaderCompilerVerbose; }
	else if (0 == strcmp(key, "isAnchorClamped")) { setter = &DisplayDefaults::SetAnchorClamped; }
	else if (0 == strcmp(key, "isImageSheetSampledInsideFrame")) { setter = &DisplayDefaults::SetImageSheetSampledInsideFrame; }
	if (!setter)
	{
		return false;
	}
	(d.*setter)(lua_toboolean(L, 2) != 0);
	return true;
}

// NaN fails both comparisons and comes out unchanged.
static float
ClampUnit(float value)
{
	return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

int
LuaLibDisplay::setDefault(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		return 0;
	}
	Display& display = UpvalueDisplay(L);
	DisplayDefaults& d = display.GetDefaults();
	const char* key = lua_tostring(L, 1);

	if (SetDefaultColor(L, d, key))
	{
		// The background needs no object to change for it to show, so the display is invalidated
		// here.
		if (0 == strcmp(key, "background"))
		{
			display.Invalidate();
		}
	}
	else if (SetDefaultFlag(L, d, key))
	{
		ShaderFactory* factory = display.GetShaderFactory();
		if (factory)
		{
			// Runs after any flag, not just the verbose one; for the others it passes on the value
			// already set.
			factory->SetCompilerVerbose(d.IsShaderCompilerVerbose());
		}
	}
	else if (0 == strcmp(key, "anchorX") || 0 == strcmp(key, "anchorY"))
	{
		float value = (float)lua_tonumber(L, 2);
		// Clamping happens when the anchor is set, so the order matters: turning isAnchorClamped
		// on later does not alter an anchor stored earlier.
		if (d.IsAnchorClamped())
		{
			value = ClampUnit(value);
		}
		if (key[6] == 'X')
		{
			d.SetAnchorX(value);
		}
		else
		{
			d.SetAnchorY(value);
		}
	}
	else if (0 == strcmp(key, "magTextureFilter"))
	{
		d.SetMagTextureFilter(FilterForName(lua_tostring(L, 2)));
	}
	else if (0 == strcmp(key, "minTextureFilter"))
	{
		d.SetMinTextureFilter(FilterForName(lua_tostring(L, 2)));
	}
	else if (0 == strcmp(key, "textureWrapX"))
	{
		d.SetTextureWrapX(WrapForName(lua_tostring(L, 2)));
	}
	else if (0 == strcmp(key, "textureWrapY"))
	{
		d.SetTextureWrapY(WrapForName(lua_tostring(L, 2)));
	}
	else if (0 == strcmp(key, "cameraSource"))
	{
		const char* source = lua_tostring(L, 2);
		// Anything but the string "front" selects the back camera, a missing value included.
		bool isFront = source && 0 == strcmp(source, "front");
		UpvalueDisplay(L).GetTextureFactory().SetVideoSource(isFront ? VideoTexture::kCameraFront : VideoTexture::kCameraBack);
	}
	else
	{
		return luaL_error(L, "ERROR: display.setDefault() given invalid key (%s)", key);
	}
	return 0;
}

// ----------------------------------------------------------------------------

int
LuaLibDisplay::getCurrentStage(lua_State* L)
{
	return PushProxy(L, *UpvalueDisplay(L).GetStage());
}

int
LuaLibDisplay::_collectOrphans(lua_State* L)
{
	UpvalueDisplay(L).Collect(L);
	return 0;
}

int
LuaLibDisplay::setStatusBar(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TLIGHTUSERDATA)
	{
		OrvaneLuaWarning(L, "display.setStatusBar() parameter is a %s.  Expected a status bar mode", luaL_typename(L, 1));
		return 0;
	}
	// The constant's place in its block is the mode itself, so the names listed in Open have to
	// follow the platform's numbering of modes.
	int mode = Kav_LuaIndexForConstant(kStatusBarBase, lua_touserdata(L, 1), sizeof(kStatusBarBase), MPlatform::kDefaultStatusBar);
	UpvalueDisplay(L).GetOwner().GetPlatform().SetStatusBarMode(mode);
	return 0;
}

int
LuaLibDisplay::setDrawMode(lua_State* L)
{
	// A value that is not a string becomes the empty name, which matches no mode and so selects
	// normal drawing, as unknown names do.
	const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
	int mode = Display::kNormalDrawMode;
	if (0 == strcmp(name, "forceRender"))
	{
		OrvaneLog("WARNING: [display.setDrawMode()] The 'forceRender' mode is deprecated, as it is no longer necessary to force updates to time-based shader effects.\n");
		mode = Display::kForceRenderDrawMode;
	}
	else if (0 == strcmp(name, "wireframe"))
	{
		mode = Display::kWireframeDrawMode;
	}
	else if (0 == strcmp(name, "hybrid"))
	{
		mode = Display::kHybridDrawMode;
	}
	else if (0 == strcmp(name, "debug"))
	{
		mode = Display::kDebugDrawMode;
	}
	Display& display = UpvalueDisplay(L);
	display.SetDrawMode(mode);
	display.Invalidate();
	return 0;
}

static void
SafeAreaInsets(const Display& display, float& top, float& left, float& bottom, float& right)
{
	// Zeroed first, so an inset that the platform leaves unset counts as none.
	top = left = bottom = right = 0.0f;
	display.GetOwner().GetPlatform().GetSafeAreaInsetsPixels(top, left, bottom, right);
}

int
LuaLibDisplay::getSafeAreaInsets(lua_State* L)
{
	const Display& display = UpvalueDisplay(L);
	float top, left, bottom, right;
	SafeAreaInsets(display, top, left, bottom, right);
	// The platform answers in pixels; multiplying by the scale gives content units. An inset of 44
	// pixels at a scale of 0.5 is 22.
	lua_pushnumber(L, top * display.GetSy());
	lua_pushnumber(L, left * display.GetSx());
	lua_pushnumber(L, bottom * display.GetSy());
	lua_pushnumber(L, right * display.GetSx());
	return 4;
}

// ----------------------------------------------------------------------------
// The library's read-only fields

enum Field
{
	kStageWidth = 0,
	kContentWidth,
	kStageHeight,
	kContentHeight,
	kViewableContentWidth,
	kViewableContentHeight,
	kStatusBarHeight,
	kFps,
	kCurrentStage,
	kScreenOriginX,
	kScreenOriginY,
	kContentScaleX,
	kContentScaleY,
	kContentCenterX,
	kContentCenterY,
	kImageSuffix,
	kPixelWidth,
	kPixelHeight,
	kActualContentWidth,
	kActualContentHeight,
	kTopStatusBarContentHeight,
	kBottomStatusBarContentHeight,
	kSafeScreenOriginX,
	kSafeScreenOriginY,
	kSafeActualContentWidth,
	kSafeActualContentHeight,

	kNumFields
};

// Listed in the order of the Field enum, because the position found by the hash is used as the
// enum value.
static const char* kFieldNames[kNumFields] = {
	"stageWidth",
	"contentWidth",
	"stageHeight",
	"contentHeight",
	"viewableContentWidth",
	"viewableContentHeight",
	"statusBarHeight",
	"fps",
	"currentStage",
	"screenOriginX",
	"screenOriginY",
	"contentScaleX",
	"contentScaleY",
	"contentCenterX",
	"contentCenterY",
	"imageSuffix",
	"pixelWidth",
	"pixelHeight",
	"actualContentWidth",
	"actualContentHeight",
	"topStatusBarContentHeight",
	"bottomStatusBarContentHeight",
	"safeScreenOriginX",
	"safeScreenOriginY",
	"safeActualContentWidth",
	"safeActualContentHeight",
};

static int
PushSafeAreaField(lua_State* L, const Display& display, int field)
{
	float top, left, bottom, right;
	SafeAreaInsets(display, top, left, bottom, right);
	float sx = display.GetSx();
	float sy = display.GetSy();
	switch (field)
	{
		case kSafeScreenOriginX:
			// The screen's origin moved in by the inset: 40 pixels at a scale of 0.5 with an
			// origin offset of 10 gives 20 - 10 = 10.
			lua_pushnumber(L, left * sx - display.GetXOriginOffset());
			break;
		case kSafeScreenOriginY:
			lua_pushnumber(L, top * sy - display.GetYOriginOffset());
			break;
		case kSafeActualContentWidth:
			// Both insets are converted together and taken off the full width; the height below
			// works the same way.
			lua_pushnumber(L, display.ActualContentWidth() - (left + right) * sx);
			break;
		default:
			lua_pushnumber(L, display.ActualContentHeight() - (top + bottom) * sy);
			break;
	}
	return 1;
}

// Lua calls this only for keys that the library table does not hold itself. Unknown names return
// nothing, which Lua reads as nil.
int
LuaLibDisplay::Index(lua_State* L)
{
	// Built on the first call and shared by all later ones, with that first state's allocator.
	static StringHash* sHash = new StringHash(LuaContext::GetAllocator(L), kFieldNames, kNumFields, 0, 0, 1, __FILE__, __LINE__);
	const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
	int field = sHash->Lookup(key);
	if (field < 0)
	{
		return 0;
	}
	Display& display = UpvalueDisplay(L);
	const MPlatform& platform = display.GetOwner().GetPlatform();
	switch (field)
	{
		case kStageWidth:
			OrvaneLuaWarning(L, "display.stageWidth has been deprecated. Use display.contentWidth instead");
			[[fallthrough]]; // the same value
		case kContentWidth:
			lua_pushinteger(L, display.ContentWidth());
			break;
		case kStageHeight:
			OrvaneLuaWarning(L, "display.stageHeight has been deprecated. Use display.contentHeight instead");
			[[fallthrough]]; // the same value
		case kContentHeight:
			lua_pushinteger(L, display.ContentHeight());
			break;
		case kViewableContentWidth:
			lua_pushinteger(L, display.ViewableContentWidth());
			break;
		case kViewableContentHeight:
			lua_pushinteger(L, display.ViewableContentHeight());
			break;
		case kStatusBarHeight:
			lua_pushinteger(L, platform.GetStatusBarHeight());
			break;
		case kFps:
			lua_pushinteger(L, display.GetOwner().GetFPS());
			break;
		case kCurrentStage:
			return PushProxy(L, *display.GetStage());
		// 0 - offset: an offset of 0 reads as 0, not -0.
		case kScreenOriginX:
			lua_pushnumber(L, 0.0 - display.GetXOriginOffset());
			break;
		case kScreenOriginY:
			lua_pushnumber(L, 0.0 - display.GetYOriginOffset());
			break;
		case kContentScaleX:
			lua_pushnumber(L, display.GetSx());
			break;
		case kContentScaleY:
			lua_pushnumber(L, display.GetSy());
			break;
		case kContentCenterX:
			lua_pushnumber(L, display.ContentWidth() * 0.5);
			break;
		case kContentCenterY:
			lua_pushnumber(L, display.ContentHeight() * 0.5);
			break;
		case kImageSuffix:
		{
			String suffix(display.GetAllocator());
			display.GetImageSuffix(suffix);
			if (suffix.IsEmpty())
			{
				lua_pushnil(L);
			}
			else
			{
				// lua_pushstring copies the characters, so the local suffix may be destroyed
				// afterwards.
				lua_pushstring(L, suffix.GetString());
			}
			break;
		}
		case kPixelWidth:
			lua_pushinteger(L, display.DeviceWidth());
			break;
		case kPixelHeight:
			lua_pushinteger(L, display.DeviceHeight());
			break;
		case kActualContentWidth:
			lua_pushnumber(L, display.ActualContentWidth());
			break;
		case kActualContentHeight:
			lua_pushnumber(L, display.ActualContentHeight());
			break;
		case kTopStatusBarContentHeight:
			lua_pushnumber(L, platform.GetTopStatusBarHeightPixels() * display.GetSy());
			break;
		case kBottomStatusBarContentHeight:
			lua_pushnumber(L, platform.GetBottomStatusBarHeightPixels() * display.GetSy());
			break;
		default:
			// Only the four safe-area fields come here. A new Field without its own case would
			// also land here and be answered with the safe height.
			return PushSafeAreaField(L, display, field);
	}
	return 1;
}

// ----------------------------------------------------------------------------

void
LuaLibDisplay::Initialize(lua_State* L, Display& display)
{
	// The bare pointer becomes the loader's upvalue and from there reaches every library function.
	// Nothing in Lua keeps the display alive, so it has to outlast the calls made through it.
	lua_pushlightuserdata(L, &display);
	Lua::RegisterModuleLoader(L, "display", &Open, 1);
	if (Lua::PushModule(L, "display"))
	{
		lua_setglobal(L, "display");
	}
	else
	{
		// PushModule leaves one value even when it fails, and setglobal takes it in the other
		// branch, so the stack ends level both ways.
		lua_pop(L, 1);
	}
}

// Builds and returns the library table. It must run as a closure with the display as upvalue 1,
// since that is what it copies into the functions.
int
LuaLibDisplay::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "newCircle", newCircle },
		{ "newPolygon", newPolygon },
		{ "newRect", newRect },
		{ "newText", newText },
		{ "newEmbossedText", newEmbossedText },
		{ "newRoundedRect", newRoundedRect },
		{ "newLine", newLine },
		{ "newMesh", newMesh },
		{ "newContainer", newContainer },
		{ "_newContainer", _newContainer },
		{ "newGroup", newGroup },
		{ "newImage", newImage },
		{ "newImageRect", newImageRect },
		{ "newSnapshot", newSnapshot },
		{ "newEmitter", newEmitter },
		{ "capture", capture },
		{ "captureBounds", captureBounds },
		{ "captureScreen", captureScreen },
		{ "save", save },
		{ "colorSample", colorSample },
		{ "newSprite", newSprite },
		{ "getDefault", getDefault },
		{ "setDefault", setDefault },
		{ "getCurrentStage", getCurrentStage },
		{ "_collectOrphans", _collectOrphans },
		{ "setStatusBar", setStatusBar },
		{ "setDrawMode", setDrawMode },
		{ "getSafeAreaInsets", getSafeAreaInsets },
		{ NULL, NULL }
	};
	static const char* const kStatusBars[] = {
		"HiddenStatusBar",
		"DefaultStatusBar",
		"TranslucentStatusBar",
		"DarkStatusBar",
		"LightTransparentStatusBar",
		"DarkTransparentStatusBar",
	};
	// The array's size is fixed by kNumReferencePoints. A name missing at the end would compile
	// but leave a null that the loop below passes to lua_setfield.
	static const char* const kReferencePoints[kNumReferencePoints] = {
		"CenterReferencePoint",
		"TopLeftReferencePoint",
		"TopCenterReferencePoint",
		"TopRightReferencePoint",
		"CenterRightReferencePoint",
		"BottomRightReferencePoint",
		"BottomCenterReferencePoint",
		"BottomLeftReferencePoint",
		"CenterLeftReferencePoint",
	};

	lua_newtable(L);
	for (const luaL_Reg* entry = kFunctions; entry->name; ++entry)
	{
		// A closure takes its upvalue off the stack, so each function needs a fresh copy of the
		// display pointer.
		lua_pushvalue(L, lua_upvalueindex(1));
		lua_pushcclosure(L, entry->func, 1);
		lua_setfield(L, -2, entry->name);
	}
	for (int i = 0; i < (int)(sizeof(kStatusBars) / sizeof(kStatusBars[0])); i++)
	{
		lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(kStatusBarBase, i)));
		lua_setfield(L, -2, kStatusBars[i]);
	}
	for (int i = 0; i < kNumReferencePoints; i++)
	{
		lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(kReferencePointBase, i)));
		lua_setfield(L, -2, kReferencePoints[i]);
	}

	// The metatable holds only __index. Index needs the display upvalue as well, and setmetatable
	// pops this table, leaving the library on top as the result.
	lua_newtable(L);
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_pushcclosure(L, &Index, 1);
	lua_setfield(L, -2, "__index");
	lua_setmetatable(L, -2);
	return 1;
}

} // namespace Kav
