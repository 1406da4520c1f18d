// The exported value bridge, image and native-object functions for plugins.

#include "../include/OrvaneNative.h"

#include "Kav_BitmapPaint.h"
#include "Kav_BufferBitmap.h"
#include "Kav_Display.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaValueBridge.h"
#include "Kav_PlatformPluginViewObject.h"
#include "Kav_Runtime.h"

#include <string.h>

using Kav::BridgeValue;
using Kav::LuaValueBridge;

namespace
{

// OrvaneValue is only the C-side face of BridgeValue, and these helpers convert the pointer
// without a check. A pointer that did not come from this interface must never be passed in.
BridgeValue*
Cast(OrvaneValue* value)
{
	return reinterpret_cast<BridgeValue*>(value);
}
const BridgeValue*
Cast(const OrvaneValue* value)
{
	return reinterpret_cast<const BridgeValue*>(value);
}
OrvaneValue*
Export(BridgeValue* value)
{
	return reinterpret_cast<OrvaneValue*>(value);
}

// Null matches no type, so the getters built on this accept null and give their default.
bool
IsType(const OrvaneValue* value, BridgeValue::Type type)
{
	return value && Cast(value)->type == type;
}

} // namespace

extern "C"
{
	OrvaneValue* OrvaneLuaCreateDictionary(lua_State* L, int index)
	{
		return Export(LuaValueBridge::ToDictionary(L, index));
	}
	OrvaneValue* OrvaneLuaCreateValue(lua_State* L, int index)
	{
		return Export(LuaValueBridge::ToValue(L, index));
	}
	int OrvaneLuaPushValue(lua_State* L, const OrvaneValue* value)
	{
		return LuaValueBridge::PushValue(L, Cast(value));
	}
	void OrvaneValueDelete(OrvaneValue* value)
	{
		// The cast matters: the delete must see a BridgeValue to run its destructor. Null is
		// allowed.
		delete Cast(value);
	}
	int OrvaneValueGetType(const OrvaneValue* value)
	{
		return value ? (int)Cast(value)->type : -1;
	}

	int OrvaneValueGetBoolean(const OrvaneValue* value)
	{
		// A boolean is kept in the number field as 1.0 or 0.0. A value of number type gives 0 here
		// even when it is not zero.
		return IsType(value, BridgeValue::kBoolean) && Cast(value)->number != 0.0 ? 1 : 0;
	}

	double OrvaneValueGetNumber(const OrvaneValue* value)
	{
		return IsType(value, BridgeValue::kNumber) ? Cast(value)->number : 0.0;
	}

	// The pointer stays the value's own and ends with it. Data may hold zero bytes, so callers
	// should go by length; a null result means the wrong type, while an empty string gives a
	// pointer and length 0.
	const char* OrvaneValueGetBytes(const OrvaneValue* value, size_t* length)
	{
		bool hasBytes = IsType(value, BridgeValue::kString) || IsType(value, BridgeValue::kData);
		if (length) { *length = hasBytes ? Cast(value)->text.size() : 0; }
		return hasBytes ? Cast(value)->text.c_str() : nullptr;
	}

	int OrvaneValueGetCount(const OrvaneValue* value)
	{
		if (IsType(value, BridgeValue::kArray)) { return (int)Cast(value)->elements.size(); }
		if (IsType(value, BridgeValue::kDictionary)) { return (int)Cast(value)->entries.size(); }
		return 0;
	}

	const OrvaneValue* OrvaneValueGetAt(const OrvaneValue* value, int i)
	{
		// The count is 0 for null and for anything that is no container, so this one test turns
		// those away too.
		if (i < 0 || i >= OrvaneValueGetCount(value)) { return nullptr; }
		const BridgeValue* v = Cast(value);
		return reinterpret_cast<const OrvaneValue*>(v->type == BridgeValue::kArray ? v->elements[i] : v->entries[i].second);
	}

	// Index i pairs with OrvaneValueGetAt: the same i gives the key here and its value there.
	const OrvaneValue* OrvaneValueGetKeyAt(const OrvaneValue* value, int i)
	{
		if (!IsType(value, BridgeValue::kDictionary) || i < 0 || i >= OrvaneValueGetCount(value)) { return nullptr; }
		return reinterpret_cast<const OrvaneValue*>(Cast(value)->entries[i].first);
	}

	OrvaneValue* OrvaneValueNewBoolean(int value)
	{
		BridgeValue* v = new BridgeValue(BridgeValue::kBoolean);
		v->number = value ? 1.0 : 0.0;
		return Export(v);
	}

	OrvaneValue* OrvaneValueNewNumber(double value)
	{
		BridgeValue* v = new BridgeValue(BridgeValue::kNumber);
		v->number = value;
		return Export(v);
	}

	OrvaneValue* OrvaneValueNewString(const char* text, size_t length)
	{
		BridgeValue* v = new BridgeValue(BridgeValue::kString);
		// With null text the length is ignored and the string stays empty.
		if (text) { v->text.assign(text, length); }
		return Export(v);
	}

	OrvaneValue* OrvaneValueNewArray(void)
	{
		return Export(new BridgeValue(BridgeValue::kArray));
	}
	OrvaneValue* OrvaneValueNewDictionary(void)
	{
		return Export(new BridgeValue(BridgeValue::kDictionary));
	}

	// Adding to something that is no container frees the element, so it is
	// never lost.
	void OrvaneValueAppend(OrvaneValue* array, OrvaneValue* element)
	{
		if (!IsType(array, BridgeValue::kArray) || !element)
		{
			delete Cast(element);
			return;
		}
		// The array keeps this very pointer, not a copy, so the caller gives the element up
		// whether or not the call succeeds.
		Cast(array)->elements.push_back(Cast(element));
	}

	void OrvaneValueSetField(OrvaneValue* dictionary, const char* key, OrvaneValue* element)
	{
		if (!IsType(dictionary, BridgeValue::kDictionary) || !key || !element)
		{
			delete Cast(element);
			return;
		}
		BridgeValue* keyValue = new BridgeValue(BridgeValue::kString);
		keyValue->text = key;
		// Entries are appended without a search for the key: setting the same key twice leaves two
		// entries and a count of 2. The key text is copied, the element is not.
		Cast(dictionary)->entries.push_back(std::make_pair(keyValue, Cast(element)));
	}

	int OrvaneLuaPushImage(lua_State* L, const void* pixels, int width, int height, int rowBytes)
	{
		// Pixels take four bytes each, so a width of 10 needs rowBytes of at least 40; larger
		// values mean padded rows.
		if (!L || !pixels || width <= 0 || height <= 0 || rowBytes < width * 4 || !Kav::LuaContext::HasRuntime(L)) { return 0; }
		Kav::Display& display = Kav::LuaLibDisplay::DisplayFor(L);
		Kav::BufferBitmap* bitmap = new Kav::BufferBitmap(Kav::LuaContext::GetAllocator(L), (uint32_t)width, (uint32_t)height,
			Kav::PlatformBitmap::kRGBA, Kav::PlatformBitmap::kUp);
		uint8_t* bits = static_cast<uint8_t*>(bitmap->GetBits(nullptr));
		for (int row = 0; row < height; row++)
		{
			// Copies row by row to drop the padding: with width 10 and rowBytes 48, row 2 is read
			// at 96 and written at 80. Widening to size_t first keeps the offsets of large images
			// from overflowing int.
			memcpy(bits + (size_t)row * width * 4, static_cast<const uint8_t*>(pixels) + (size_t)row * rowBytes, (size_t)width * 4);
		}
		Kav::BitmapPaint* paint = Kav::BitmapPaint::NewBitmapFromBitmap(display.GetTextureFactory(), bitmap, false);
		if (!paint) { return 0; }
		return Kav::LuaLibDisplay::PushImage(L, nullptr, paint, display, nullptr) ? 1 : 0;
	}

	int OrvanePushNativeObject(lua_State* L, const OrvaneNativeObjectCallbacks* object, float x, float y, float width, float height)
	{
		// Written as a negated comparison so that NaN is refused too, which width <= 0 would let
		// through.
		if (!L || !object || !(width > 0.0f) || !(height > 0.0f) || !Kav::LuaContext::HasRuntime(L)) { return 0; }
		Kav::Display& display = Kav::LuaLibDisplay::DisplayFor(L);
		// The rectangle takes edges, not a size: x 10 and width 50 give a right edge of 60.
		Kav::PlatformPluginViewObject* view = new Kav::PlatformPluginViewObject(Kav::Rect(x, y, x + width, y + height), *object);
		view->Preinitialize(display);
		view->SetLuaStateHandle(Kav::LuaContext::GetContext(L)->GetHandle());
		int pushed = Kav::LuaLibDisplay::AddToParentAndPush(L, display, view, nullptr);
		// Initialize runs only once the view has been added and pushed.
		if (pushed > 0) { view->Initialize(); }
		return pushed;
	}

} // extern "C"
