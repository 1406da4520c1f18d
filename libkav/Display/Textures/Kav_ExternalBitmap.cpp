/*
 * Answers the bitmap interface by calling a plugin's callbacks with its user data. Sizes and
 * format are asked for anew on each call, not cached. Callbacks may be absent: sizes are then 0
 * and the pixels null. Finalize empties the copied record, so later calls take these same fallback
 * paths.
 */
#include "Kav_ExternalBitmap.h"

#include "Kav_Log.h"

#include <string.h>

namespace Kav
{

static_assert(sizeof(OrvaneExternalTextureCallbacks) == 64, "plugins rely on the 64-byte callback record");

ExternalBitmap::ExternalBitmap(const OrvaneExternalTextureCallbacks& callbacks, void* userData) :
	fCallbacks(callbacks),
	fUserData(userData)
{
}

ExternalBitmap::~ExternalBitmap()
{
	// If Finalize already ran, the record is empty and this call does not reach the plugin again.
	Finalize();
}

void*
ExternalBitmap::GetBits(Kav_Allocator* context)
{
	if (!fCallbacks.onRequestBitmap)
	{
		return nullptr;
	}
	const void* bits = fCallbacks.onRequestBitmap(fUserData);
	if (!bits)
	{
		Kav_Log("ERROR: TextureResourceExternal - received null pointer for bitmap data");
	}
	return const_cast<void*>(bits);
}

void
ExternalBitmap::FreeBits()
{
	if (fCallbacks.onReleaseBitmap)
	{
		fCallbacks.onReleaseBitmap(fUserData);
	}
}

uint32_t
ExternalBitmap::Width() const
{
	return fCallbacks.onRequestWidth ? fCallbacks.onRequestWidth(fUserData) : 0;
}

uint32_t
ExternalBitmap::Height() const
{
	return fCallbacks.onRequestHeight ? fCallbacks.onRequestHeight(fUserData) : 0;
}

PlatformBitmap::Format
ExternalBitmap::GetFormat() const
{
	return FormatForExternal(fCallbacks.onGetFormat ? fCallbacks.onGetFormat(fUserData) : kOrvaneExternalFormatUndefined);
}

bool
ExternalBitmap::IsProperty(PropertyMask mask) const
{
	return false;
}

void
ExternalBitmap::SetProperty(PropertyMask mask, bool newValue)
{
}

PlatformBitmap::Orientation
ExternalBitmap::GetOrientation() const
{
	return kUp;
}

void
ExternalBitmap::Finalize()
{
	// Cleared even without a finalize callback: after teardown the plugin's
	// library may be unloaded, so nothing may call into it.
	void (*finalize)(void*) = fCallbacks.onFinalize;
	// Cleared before the callback runs, so if the plugin calls back into this bitmap while
	// finalizing, it finds no callbacks and cannot start a second finalize.
	memset(&fCallbacks, 0, sizeof(fCallbacks));
	if (finalize)
	{
		finalize(fUserData);
	}
}

int
ExternalBitmap::PushField(lua_State* L, const char* key) const
{
	return fCallbacks.onGetField ? fCallbacks.onGetField(L, key, fUserData) : 0;
}

PlatformBitmap::Format
ExternalBitmap::FormatForExternal(int format)
{
	switch (format)
	{
		case kOrvaneExternalFormatMask: return kMask;
		case kOrvaneExternalFormatRGB: return kRGB;
		// Codes other than mask and RGB become RGBA, including the undefined code that GetFormat
		// passes when there is no format callback.
		default: return kRGBA;
	}
}

} // namespace Kav
