/*
 * Turns what a Display shows into images, files and colour samples for Lua scripts. The entry
 * points read their arguments, ask the Display for a BitmapPaint of an object, a rectangle or the
 * whole screen, and then spend that paint. The three captures hand it to a new image object on the
 * stage, save writes its bitmap to a file and deletes it, and colorSample deletes it and keeps the
 * colour. A photo library copy has to be made before PushCaptureImage, which takes the paint over.
 * That function also reports the texture size, the divisor with which the captures scale their
 * image from pixels to content units.
 */
#include "Kav_LuaLibDisplay.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_DisplayObject.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaResource.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Rect.h"
#include "Kav_RectObject.h"
#include "Kav_ServiceEvent.h"
#include "Kav_String.h"

#include "Kav_Texture.h"

#include "lauxlib.h"

#include <utility>

// The capture family of the display library: display.capture, captureBounds,
// captureScreen, save and colorSample.

namespace Kav
{

// The calling function must be a closure whose first upvalue is the Display pointer, since
// lua_touserdata gives null for anything that is not userdata.
static Display&
CaptureDisplay(lua_State* L)
{
	return *static_cast<Display*>(lua_touserdata(L, lua_upvalueindex(1)));
}

static const MPlatform&
CapturePlatform(const Display& display)
{
	return display.GetOwner().GetPlatform();
}

// The options table's booleans at index: saveToPhotoLibrary, then
// isFullResolution and captureOffscreenArea, each switching cropping off when
// true; the later one wins.
static void
ReadCaptureOptions(lua_State* L, int index, bool& save, bool& crop)
{
	static const char* const kCropKeys[] = { "isFullResolution", "captureOffscreenArea" };

	// A bare boolean is the short form: it sets save and leaves crop at the caller's value.
	if (lua_type(L, index) == LUA_TBOOLEAN)
	{
		save = lua_toboolean(L, index) != 0;
		return;
	}
	if (!lua_istable(L, index))
	{
		return;
	}
	// The outputs are written only where a boolean is found, so the values the caller put in them
	// are the defaults.
	lua_getfield(L, index, "saveToPhotoLibrary");
	if (lua_type(L, -1) == LUA_TBOOLEAN)
	{
		save = lua_toboolean(L, -1) != 0;
	}
	lua_pop(L, 1);
	for (const char* key : kCropKeys)
	{
		lua_getfield(L, index, key);
		if (lua_type(L, -1) == LUA_TBOOLEAN)
		{
			// With isFullResolution = true and captureOffscreenArea = false, crop becomes false in
			// the first round and true in the second, so the capture is cropped.
			crop = !lua_toboolean(L, -1);
		}
		lua_pop(L, 1);
	}
}

static void
SaveToPhotoLibrary(const Display& display, BitmapPaint& paint)
{
	PlatformBitmap* bitmap = paint.GetBitmap();
	// A paint without a bitmap is skipped in silence and the platform's answer is dropped;
	// captureScreen makes this call itself because it warns on failure.
	if (bitmap)
	{
		CapturePlatform(display).AddBitmapToPhotoLibrary(bitmap);
	}
}

// Pushes the image object that shows a capture on the current stage, sized in
// pixels; its centre is at half its size in V1 mode, else at the origin. The
// paint is taken over; null (nothing pushed) when the stage refuses it.
static RectObject*
PushCaptureImage(lua_State* L, Display& display, BitmapPaint* paint, float& textureWidth, float& textureHeight)
{
	Texture* texture = paint->GetTexture();
	PlatformBitmap* bitmap = paint->GetBitmap();
	// Two sizes are in play: the out parameters carry the texture's size, by which callers scale,
	// while the rectangle takes the bitmap's upright size and falls back to the texture's when
	// there is no bitmap.
	textureWidth = (float)(texture ? texture->GetWidth() : 0);
	textureHeight = (float)(texture ? texture->GetHeight() : 0);
	float width = bitmap ? (float)bitmap->UprightWidth() : textureWidth;
	float height = bitmap ? (float)bitmap->UprightHeight() : textureHeight;

	RectObject* image = RectObject::NewRect(display.GetAllocator(), width, height);
	// The paint is not attached to the image until SetFill below, so a refusal leaves it owned
	// here and it has to be deleted.
	if (!LuaLibDisplay::AddToParentAndPush(L, display, image, nullptr))
	{
		delete paint;
		return nullptr;
	}
	image->SetFill(paint);
	image->SetTypeName(DisplayObject::kImageObjectName);
	if (display.GetDefaults().IsV1Compatibility())
	{
		// A capture of 100 by 60 moves by (50, 30), which brings its top-left corner to the
		// origin.
		image->Translate(0.5f * width, 0.5f * height);
	}
	return image;
}

// Keeps the image's top-left corner where it was before scaling.
static void
ScaleFromCorner(DisplayObject& image, float scaleX, float scaleY, float textureWidth, float textureHeight)
{
	image.Scale(scaleX, scaleY, true);
	// Scaling works about the centre, so the corner shifts by half the change in size. A texture
	// 200 wide scaled by 0.5 gives 0.5 * (100 - 200) = -50: a centre at 100 moves to 50 and the
	// left edge stays at 0.
	image.Translate(
		0.5f * (scaleX * textureWidth - textureWidth),
		0.5f * (scaleY * textureHeight - textureHeight));
}

int
LuaLibDisplay::capture(lua_State* L)
{
	// A missing object is a warning without a result, not a Lua error, so the script runs on.
	if (lua_isnoneornil(L, 1))
	{
		OrvaneLuaWarning(L, "display.capture() first parameter was nil. Expected a display object");
		return 0;
	}
	DisplayObject* object = ToDisplayObject(L, 1);
	if (!object)
	{
		return 0;
	}
	bool save = false;
	bool crop = true;
	ReadCaptureOptions(L, 2, save, crop);

	Display& display = CaptureDisplay(L);
	// The first false asks for pixels without straight alpha, which save requests for PNG files.
	BitmapPaint* paint = display.Capture(object, nullptr, save, false, crop, nullptr, nullptr);
	if (!paint)
	{
		OrvaneLuaWarning(L, "display.capture() unable to capture screen. The platform or device might not be supported");
		return 0;
	}
	if (save)
	{
		SaveToPhotoLibrary(display, *paint);
	}

	// Taken before the image joins the stage, which may be the captured object.
	Rect area = object->GetStageBounds();
	// A cropped capture holds just the part on screen, so the area must be clipped in the same way
	// or the image would be stretched. An object from x = -50 to 100 on a screen that starts at 0
	// has an area 100 wide, not 150.
	if (crop)
	{
		area.Intersect(display.GetScreenContentBounds());
	}
	float textureWidth = 0.0f;
	float textureHeight = 0.0f;
	RectObject* image = PushCaptureImage(L, display, paint, textureWidth, textureHeight);
	if (!image)
	{
		return 0;
	}
	// The area is in content units and the texture in pixels: an area 100 wide with a texture 200
	// wide gives a scale of 0.5.
	float scaleX = area.Width() / textureWidth;
	float scaleY = area.Height() / textureHeight;
	// V1 mode placed the corner at the origin and it must stay there; otherwise the centre is at
	// the origin and scaling about it needs no correction.
	if (display.GetDefaults().IsV1Compatibility())
	{
		ScaleFromCorner(*image, scaleX, scaleY, textureWidth, textureHeight);
	}
	else
	{
		image->Scale(scaleX, scaleY, true);
	}
	return 1;
}

// Raises unless the bounds table's entry is a number.
static float
BoundsEntry(lua_State* L, const char* key)
{
	lua_getfield(L, 1, key);
	// The strict type test turns down numeric strings, which lua_isnumber would accept. luaL_error
	// does not return, so the value needs no pop on that path.
	if (lua_type(L, -1) != LUA_TNUMBER)
	{
		luaL_error(L, "ERROR: display.captureBounds() given a bounds table with an invalid or missing '%s' entry", key);
	}
	float value = (float)lua_tonumber(L, -1);
	lua_pop(L, 1);
	return value;
}

int
LuaLibDisplay::captureBounds(lua_State* L)
{
	// An absent argument is told apart from an explicit nil, which fails the table test below and
	// is reported there as "nil".
	if (lua_isnone(L, 1))
	{
		return luaL_error(L, "display.captureBounds() expects a bounds table");
	}
	if (!lua_istable(L, 1))
	{
		return luaL_error(L, "ERROR: display.captureBounds() given an invalid argument. Was expecting a bounds table but got a %s", luaL_typename(L, 1));
	}
	Rect bounds;
	bounds.xMin = BoundsEntry(L, "xMin");
	bounds.yMin = BoundsEntry(L, "yMin");
	bounds.xMax = BoundsEntry(L, "xMax");
	bounds.yMax = BoundsEntry(L, "yMax");
	// The corners may come in either order: xMin = 80 with xMax = 20 becomes 20 to 80, so the
	// width is not negative when the rectangle is clipped.
	if (bounds.xMin > bounds.xMax)
	{
		std::swap(bounds.xMin, bounds.xMax);
	}
	if (bounds.yMin > bounds.yMax)
	{
		std::swap(bounds.yMin, bounds.yMax);
	}
	bool save = lua_type(L, 2) == LUA_TBOOLEAN && lua_toboolean(L, 2);

	Display& display = CaptureDisplay(L);
	// Clipping comes before the capture because this rectangle selects the pixels and later sets
	// the image's scale; the two must agree.
	bounds.Intersect(display.GetScreenContentBounds());
	BitmapPaint* paint = display.Capture(nullptr, &bounds, save, false, true, nullptr, nullptr);
	if (!paint)
	{
		OrvaneLuaWarning(L, "display.CaptureBounds() unable to capture screen bounds. The platform or device might not be supported");
		return 0;
	}
	if (save)
	{
		SaveToPhotoLibrary(display, *paint);
	}
	float textureWidth = 0.0f;
	float textureHeight = 0.0f;
	RectObject* image = PushCaptureImage(L, display, paint, textureWidth, textureHeight);
	if (!image)
	{
		return 0;
	}
	// Whole content units, so a fractional edge does not stretch the pixels.
	float scaleX = (float)(int)bounds.Width() / textureWidth;
	// The casts cut the fraction off: a height of 99.6 counts as 99, so a texture 198 high is
	// scaled by 0.5.
	float scaleY = (float)(int)bounds.Height() / textureHeight;
	// Done in both modes, unlike in capture, so outside V1 mode the centre does not stay at the
	// origin: a texture 200 wide at scale 0.5 ends with its centre at -50.
	ScaleFromCorner(*image, scaleX, scaleY, textureWidth, textureHeight);
	return 1;
}

int
LuaLibDisplay::captureScreen(lua_State* L)
{
	bool save = lua_type(L, 1) == LUA_TBOOLEAN && lua_toboolean(L, 1);
	Display& display = CaptureDisplay(L);
	// Neither an object nor a rectangle is given, which selects the whole screen.
	BitmapPaint* paint = display.Capture(nullptr, nullptr, save, false, true, nullptr, nullptr);
	if (!paint)
	{
		OrvaneLuaWarning(L, "display.captureScreen() unable to capture screen. The platform or device might not be supported");
		return 0;
	}
	// A failed photo library copy is reported, but the captured image is still put on the stage
	// and returned.
	if (save && !(paint->GetBitmap() && CapturePlatform(display).AddBitmapToPhotoLibrary(paint->GetBitmap())))
	{
		OrvaneLuaWarning(L, "display.captureScreen() unable to capture screen");
	}
	float textureWidth = 0.0f;
	float textureHeight = 0.0f;
	RectObject* image = PushCaptureImage(L, display, paint, textureWidth, textureHeight);
	if (!image)
	{
		return 0;
	}
	float sx = display.GetSx();
	float sy = display.GetSy();
	// sx is content units per pixel: a screen of 640 pixels at 0.5 is 320 units, and a texture 640
	// wide then gets a scale of 0.5.
	float scaleX = display.ScreenWidth() * sx / textureWidth;
	float scaleY = display.ScreenHeight() * sy / textureHeight;
	if (!display.GetDefaults().IsV1Compatibility())
	{
		image->Scale(scaleX, scaleY, true);
		return 1;
	}
	// The image covers the whole screen, borders outside the content included.
	int originX = 0;
	int originY = 0;
	// Converts the content origin (0, 0) in place to its position in screen pixels.
	display.ContentToScreen(originX, originY);
	ScaleFromCorner(*image, scaleX, scaleY, textureWidth, textureHeight);
	// With the content starting at pixel 40 and sx = 0.5 the image moves by -20 units, from the
	// content's edge to the screen's.
	image->Translate(-sx * originX, -sy * originY);
	return 1;
}

// The save options: a table, or a file name with an optional directory. A
// directory that cannot be written to becomes the documents directory.
struct SaveOptions
{
		// Points into a string owned by Lua, so its stack slot must stay in place for as long as
		// the name is used.
		const char* filename = nullptr;
		size_t filenameLength = 0;
		int directory = MPlatform::DocumentsDirectory;
		bool crop = true;
		// Tells a background given as transparent black from none at all; without it save passes
		// null to Capture.
		bool hasBackground = false;
		uint8_t background[4] = { 0, 0, 0, 0 };
		float quality = 1.0f;
};

// Leaves the file name on the stack: a number given as the name is turned
// into a string there, which only the stack keeps alive.
static void
ReadSaveTable(lua_State* L, SaveOptions& options)
{
	lua_getfield(L, 2, "filename");
	if (!lua_isstring(L, -1))
	{
		// luaL_argerror raises, so the name is not null past this check.
		luaL_argerror(L, 2, lua_pushfstring(L, "'filename' must be a string, got %s", luaL_typename(L, -1)));
	}
	options.filename = lua_tolstring(L, -1, &options.filenameLength);

	lua_getfield(L, 2, "baseDir");
	options.directory = LuaDirectory::ToDirectoryOrDefault(L, -1, MPlatform::DocumentsDirectory);
	lua_pop(L, 1);

	bool save = false;
	// The shared reader also fills in save, which is dropped here: display.save takes just the
	// cropping choice from it.
	ReadCaptureOptions(L, 2, save, options.crop);

	lua_getfield(L, 2, "backgroundColor");
	if (lua_istable(L, -1))
	{
		uint32_t color = 0;
		LuaLibDisplay::ArrayToColor(L, lua_gettop(L), color, false);
		for (int i = 0; i < 4; i++)
		{
			// The lowest byte comes first: 0x44332211 is stored as 0x11, 0x22, 0x33, 0x44.
			options.background[i] = (uint8_t)(color >> (8 * i));
		}
		options.hasBackground = true;
	}
	lua_pop(L, 1);

	lua_getfield(L, 2, "jpegQuality");
	if (lua_type(L, -1) == LUA_TNUMBER)
	{
		float quality = (float)lua_tonumber(L, -1);
		// Held to the range 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0; a value that is not a
		// number leaves the default of 1.
		options.quality = quality < 0.0f ? 0.0f : (quality > 1.0f ? 1.0f : quality);
	}
	lua_pop(L, 1);
}

int
LuaLibDisplay::save(lua_State* L)
{
	if (lua_isnoneornil(L, 1))
	{
		OrvaneLuaWarning(L, "display.save() first parameter was nil. Expected a display object");
		return 0;
	}
	DisplayObject* object = ToDisplayObject(L, 1);
	if (!object)
	{
		return 0;
	}
	SaveOptions options;
	if (lua_istable(L, 2))
	{
		ReadSaveTable(L, options);
	}
	else
	{
		options.filename = luaL_checklstring(L, 2, &options.filenameLength);
		options.directory = LuaDirectory::ToDirectoryOrDefault(L, 3, MPlatform::DocumentsDirectory);
	}
	// Both argument forms meet here, so the directory and name checks cover the table and the
	// plain arguments alike.
	if (!LuaDirectory::IsWritableDirectory(options.directory))
	{
		options.directory = MPlatform::DocumentsDirectory;
	}
	// The length goes along with the pointer because a Lua string may hold zero bytes, at which C
	// string functions stop.
	if (LuaDirectory::RefusesFileName(L, "display.save()", options.filename, options.filenameLength))
	{
		return 0;
	}

	// PNG keeps transparency, so its pixels are stored with straight alpha.
	bool isPNG = Kav_StringEndsWithNoCase(options.filename, ".png");
	Display& display = CaptureDisplay(L);
	BitmapPaint* paint = display.Capture(
		object, nullptr, true, isPNG, options.crop,
		options.hasBackground ? options.background : nullptr, nullptr);
	if (!paint)
	{
		OrvaneLuaWarning(L, "display.save() unable to capture screen. The platform or device might not be supported");
		return 0;
	}
	const MPlatform& platform = CapturePlatform(display);
	String path(display.GetAllocator());
	platform.PathForFile(options.filename, options.directory, MPlatform::kDefaultPathFlags, path);
	if (paint->GetBitmap() && path.GetString())
	{
		platform.SaveBitmap(paint->GetBitmap(), path.GetString(), options.quality);
	}
	// This paint was not handed to a stage object, so it is still owned here.
	delete paint;
	return 0;
}

int
LuaLibDisplay::colorSample(lua_State* L)
{
	float x = (float)luaL_checknumber(L, 1);
	float y = (float)luaL_checknumber(L, 2);
	if (!Lua::IsListener(L, 3, "colorSample"))
	{
		return luaL_argerror(L, 3, lua_pushfstring(L, "ERROR: display.colorSample() requires a function, or an object able to respond to %s", "colorSample"));
	}
	LuaResource listener(L, 3);

	// Off the screen nothing is captured and the colour stays transparent black.
	uint8_t color[4] = { 0, 0, 0, 0 };
	// Half a unit on each side gives a box of one content unit around the point: x = 10 spans 9.5
	// to 10.5.
	Rect bounds(x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f);
	// Capture writes the colour through its last argument, so the paint itself can go at once;
	// deleting null is harmless when nothing was captured.
	delete CaptureDisplay(L).Capture(nullptr, &bounds, true, false, true, nullptr, color);

	// The event is sent whether or not a capture took place, so the listener also hears about
	// points off the screen.
	ColorSampleEvent event(x, y, color[0], color[1], color[2], color[3]);
	listener.DispatchEvent(event);
	return 0;
}

} // namespace Kav
