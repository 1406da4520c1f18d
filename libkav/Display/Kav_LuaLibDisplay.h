#ifndef Kav_LuaLibDisplay_H
#define Kav_LuaLibDisplay_H

#include <stdint.h>

struct lua_State;

namespace Kav
{

class BitmapPaint;
class Display;
class DisplayObject;
class GroupObject;
class Paint;
class RectObject;
struct Vertex2;

// The display library: object constructors, the library's read-only fields,
// the defaults and the draw mode, plus the argument readers (colours, paints,
// parents) that property tables share. Every function gets the display as
// its upvalue.
class LuaLibDisplay
{
	public:
		// Registers the "display" module loader, loads it and sets the global.
		static void Initialize(lua_State* L, Display& display);
		static int Open(lua_State* L);

	public:
		// The reference-point constant i is the light userdata base + i.
		static const void* ReferencePointBase();
		enum
		{
			kNumReferencePoints = 9
		};

		// gray | gray, alpha | r, g, b | r, g, b, a from index to the top of the
		// stack; 0..255 channels in byte range, else 0..1. NaN counts as 0.
		static uint32_t ToColor(lua_State* L, int index, bool isByteColorRange);
		// The low 8 bits of the integer part; anything not finite counts as 0.
		static uint8_t ToByte(double value);
		// Up to four numbers of a Lua array; an empty array leaves color alone.
		static void ArrayToColor(lua_State* L, int index, uint32_t& color, bool isByteColorRange);
		// Pushes four numbers; returns 4.
		static int PushColor(lua_State* L, uint32_t color, bool isByteColorRange);
		// A colour paint of the colour read from index (owned by the caller).
		static Paint* NewColorPaint(lua_State* L, Display& display, int index, bool isByteColorRange);
		static Paint* NewColorPaint(Display& display, uint32_t color);
		// The paint a fill, stroke or paint argument describes; null for none.
		static Paint* ToPaint(lua_State* L, Display& display, int index);

		// A group proxy at index 1 is the parent and positional arguments start
		// at 2; otherwise the parent is null (the current stage).
		static GroupObject* GetParent(lua_State* L, int& nextArg);
		// The display object behind the proxy table at index, or null.
		static DisplayObject* ToDisplayObject(lua_State* L, int index);
		// Inserts, gives the proxy, applies the defaults and pushes the proxy:
		// 1. When the parent refuses the object (it is being finalized) the
		// object is deleted and nothing is pushed: 0.
		static int AddToParentAndPush(lua_State* L, Display& display, DisplayObject* object, GroupObject* parent);
		// Pushes the object's proxy table, creating the proxy when missing.
		static int PushProxy(lua_State* L, DisplayObject& object);

		// The display of the Lua state's runtime (through its event sink).
		static Display& DisplayFor(lua_State* L);

		// A rect of the size filled with the paint (owned from here on), added
		// and pushed, and moved to the point by the top-left rule; a null point
		// leaves it at (0, 0). Null, with nothing pushed, when adding failed.
		static RectObject* NewImageRect(lua_State* L, const Vertex2* topLeft, Paint* paint,
			Display& display, GroupObject* parent, float width, float height);
		// NewImageRect sized from the paint's upright bitmap, else its texture.
		static RectObject* PushImage(lua_State* L, const Vertex2* topLeft, BitmapPaint* paint,
			Display& display, GroupObject* parent);

	private:
		static int Index(lua_State* L);

		static int newCircle(lua_State* L);
		static int newPolygon(lua_State* L);
		static int newRect(lua_State* L);
		static int newText(lua_State* L);
		static int newEmbossedText(lua_State* L);
		static int newRoundedRect(lua_State* L);
		static int newLine(lua_State* L);
		static int newMesh(lua_State* L);
		static int newContainer(lua_State* L);
		static int _newContainer(lua_State* L);
		static int newGroup(lua_State* L);
		// The file forms; the sheet forms are NewImageFromSheet's. In
		// Kav_LuaLibDisplayImage.cpp.
		static int newImage(lua_State* L);
		static int newImageRect(lua_State* L);
		// display.newImage (isRect false) and newImageRect with an image sheet
		// at index: the argument error for any other userdata.
		static int NewImageFromSheet(lua_State* L, Display& display, GroupObject* parent, int index, bool isRect);
		static int newSnapshot(lua_State* L);
		static int newEmitter(lua_State* L);
		static int getDefault(lua_State* L);
		static int setDefault(lua_State* L);
		static int getCurrentStage(lua_State* L);
		static int _collectOrphans(lua_State* L);
		static int setStatusBar(lua_State* L);
		static int setDrawMode(lua_State* L);
		static int getSafeAreaInsets(lua_State* L);
		// The capture family, in Kav_LuaLibDisplayCapture.cpp.
		static int capture(lua_State* L);
		static int captureBounds(lua_State* L);
		static int captureScreen(lua_State* L);
		static int save(lua_State* L);
		static int colorSample(lua_State* L);
};

} // namespace Kav

#endif
