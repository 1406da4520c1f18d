// A minimal plugin: a library with one function that dispatches a Runtime
// event, one that reports whether it sees its own context, and external
// textures of 2x2 green pixels that log when the engine finalizes them.
#include "OrvaneNative.h"

#include <string.h>

namespace
{

int sContext = 0;

struct GreenTexture
{
		int id;
		unsigned char pixels[2 * 2 * 4];
};

int sTextureCount = 0;

unsigned int
TextureWidth(void*)
{
	return 2;
}
unsigned int
TextureHeight(void*)
{
	return 2;
}
const void*
TextureBits(void* userData)
{
	return static_cast<GreenTexture*>(userData)->pixels;
}
int
TextureFormat(void*)
{
	return kOrvaneExternalFormatRGBA;
}

void
TextureFinalize(void* userData)
{
	GreenTexture* texture = static_cast<GreenTexture*>(userData);
	OrvaneLog("orvane_testplugin: finalized texture %d", texture->id);
	delete texture;
}

int
TextureField(lua_State* L, const char* field, void*)
{
	if (strcmp(field, "greeting"))
	{
		return 0;
	}
	lua_pushstring(L, "hello");
	return 1;
}

OrvaneExternalTextureCallbacks
GreenCallbacks()
{
	OrvaneExternalTextureCallbacks callbacks;
	memset(&callbacks, 0, sizeof(callbacks));
	callbacks.size = sizeof(callbacks);
	callbacks.onRequestWidth = &TextureWidth;
	callbacks.onRequestHeight = &TextureHeight;
	callbacks.onRequestBitmap = &TextureBits;
	callbacks.onGetFormat = &TextureFormat;
	callbacks.onFinalize = &TextureFinalize;
	callbacks.onGetField = &TextureField;
	return callbacks;
}

// plugin.newGreenTexture([recordSize]): the texture, or nothing when the
// engine refused the record.
int
newGreenTexture(lua_State* L)
{
	OrvaneExternalTextureCallbacks callbacks = GreenCallbacks();
	callbacks.size = (uint64_t)luaL_optinteger(L, 1, (lua_Integer)sizeof(callbacks));
	GreenTexture* texture = new GreenTexture;
	texture->id = sTextureCount++;
	for (int i = 0; i < 4; ++i)
	{
		const unsigned char green[4] = { 0, 255, 0, 255 };
		memcpy(texture->pixels + i * 4, green, 4);
	}
	int pushed = OrvaneExternalPushTexture(L, &callbacks, texture);
	if (!pushed)
	{
		delete texture;
	}
	return pushed;
}

// plugin.textureId(texture): the id behind the texture's user data, or nil.
int
textureId(lua_State* L)
{
	lua_settop(L, 1);
	GreenTexture* texture = static_cast<GreenTexture*>(OrvaneExternalGetUserData(L));
	if (!texture)
	{
		return 0;
	}
	lua_pushinteger(L, texture->id);
	return 1;
}

int
fire(lua_State* L)
{
	const char* phase = luaL_optstring(L, 1, "began");
	OrvaneLuaNewEvent(L, "pluginEvent");
	lua_pushstring(L, phase);
	lua_setfield(L, -2, OrvaneEventPhaseKey());
	lua_pushstring(L, OrvaneEventTypeKey());
	lua_setfield(L, -2, "keyName");
	OrvaneLuaDispatchRuntimeEvent(L, 0);
	return 0;
}

int
hasContext(lua_State* L)
{
	lua_pushboolean(L, &sContext == lua_touserdata(L, lua_upvalueindex(1)));
	return 1;
}

// plugin.paint(texture, r, g, b): new pixels, shown once the texture is invalidated.
int
paint(lua_State* L)
{
	GreenTexture* texture = static_cast<GreenTexture*>(OrvaneExternalGetUserData(L));
	if (!texture)
	{
		return 0;
	}
	for (int i = 0; i < 4; ++i)
	{
		for (int channel = 0; channel < 3; ++channel)
		{
			texture->pixels[i * 4 + channel] = (unsigned char)luaL_checkinteger(L, 2 + channel);
		}
	}
	return 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
luaopen_orvane_testplugin(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "fire", &fire },
		{ "hasContext", &hasContext },
		{ "newGreenTexture", &newGreenTexture },
		{ "textureId", &textureId },
		{ "paint", &paint },
		{ NULL, NULL }
	};
	OrvaneLibraryNew(L, "orvane_testplugin", "com.example.test", 3, 7, kFunctions, &sContext);
	OrvaneLog("orvane_testplugin: opened (build %s)", OrvaneVersionBuildString());
	return 1;
}
