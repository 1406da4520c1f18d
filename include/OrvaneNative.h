#ifndef OrvaneNative_H
#define OrvaneNative_H

// The engine's exported interface for native plugins. A plugin is a shared
// library that Lua loads with require; these functions resolve in the running
// engine. The Lua API and these functions have C linkage, but Lua errors
// travel as C++ exceptions: a plugin written in C must be compiled with
// -fexceptions so an error raised through its frames unwinds them.

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "lua.h"
#include "lauxlib.h"

#ifdef __cplusplus
extern "C"
{
#endif

	// A value held from native code (see OrvaneLuaNewRef).
	typedef void* OrvaneLuaRef;

	// Lua state, references and events.
	lua_State* OrvaneLuaGetOrvaneThread(lua_State* L);
	lua_State* OrvaneLuaNew(int flags);
	void OrvaneLuaDelete(lua_State* L);
	int OrvaneLuaNormalize(lua_State* L, int index);
	void OrvaneLuaInitializeContext(lua_State* L, void* context, const char* metatableName);
	void* OrvaneLuaGetContext(lua_State* L);
	OrvaneLuaRef OrvaneLuaNewRef(lua_State* L, int index);
	void OrvaneLuaDeleteRef(lua_State* L, OrvaneLuaRef ref);
	int OrvaneLuaEqualRef(lua_State* L, OrvaneLuaRef ref, int index);
	void OrvaneLuaNewEvent(lua_State* L, const char* eventName);
	void OrvaneLuaDispatchEvent(lua_State* L, OrvaneLuaRef listener, int nresults);
	void OrvaneLuaDispatchRuntimeEvent(lua_State* L, int nresults);
	int OrvaneLuaIsListener(lua_State* L, int index, const char* eventName);
	void OrvaneLuaPushRuntime(lua_State* L);
	int OrvaneLuaRuntimeDispatchEvent(lua_State* L, int index);

	// Metatables, userdata and module loaders.
	void OrvaneLuaNewGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer);
	void OrvaneLuaNewMetatable(lua_State* L, const char* name, const luaL_Reg functions[]);
	void OrvaneLuaInitializeGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer);
	void OrvaneLuaInitializeMetatable(lua_State* L, const char* name, const luaL_Reg functions[]);
	void OrvaneLuaPushUserdata(lua_State* L, void* pointer, const char* metatableName);
	void* OrvaneLuaToUserdata(lua_State* L, int index);
	void* OrvaneLuaCheckUserdata(lua_State* L, int index, const char* metatableName);
	// For a finalizer: the pointer of a userdata with that metatable (a Lua
	// type error for any other value), cleared in the userdata so that a
	// second __gc (a game may call one itself) finds null.
	void* OrvaneLuaReleaseUserdata(lua_State* L, int index, const char* metatableName);
	void OrvaneLuaRegisterModuleLoader(lua_State* L, const char* name, lua_CFunction loader, int nupvalues);
	void OrvaneLuaRegisterModuleLoaders(lua_State* L, const luaL_Reg list[], int nupvalues);
	int OrvaneLuaOpenModule(lua_State* L, lua_CFunction chunkLoader);
	void OrvaneLuaInsertPackageLoader(lua_State* L, lua_CFunction loader, int position);
	int OrvaneLuaPushModule(lua_State* L, const char* name);

	// Calls and errors.
	lua_CFunction OrvaneLuaGetErrorHandler(void);
	void OrvaneLuaSetErrorHandler(lua_CFunction handler);
	int OrvaneLuaDoCall(lua_State* L, int nargs, int nresults);
	int OrvaneLuaDoBuffer(lua_State* L, lua_CFunction chunkLoader, lua_CFunction argumentPusher);
	int OrvaneLuaDoFile(lua_State* L, const char* path, int nargs, int clearStack);

	// Libraries and providers.
	const char* OrvaneLibraryClassName(void);
	int OrvaneLibraryInitialize(lua_State* L);
	int OrvaneLibraryNew(lua_State* L, const char* libName, const char* publisherId, int version, int revision,
		const luaL_Reg libFuncs[], void* context);
	int OrvaneLibraryNewWithFactory(lua_State* L, lua_CFunction factory, const luaL_Reg libFuncs[], void* context);
	void OrvaneLibrarySetExtension(lua_State* L, int libIndex);
	void OrvaneLibraryProviderDefine(lua_State* L, const char* libName);
	int OrvaneLibraryProviderNew(lua_State* L, const char* libName, const char* providerName, const char* publisherId);
	void OrvaneLibraryPushProperty(lua_State* L, const char* libName, const char* key);
	int OrvaneLibraryCallFunction(lua_State* L, const char* libName, const char* functionName, const char* format, ...);
	int OrvaneLibraryCallFunctionV(lua_State* L, const char* libName, const char* functionName, const char* format, va_list arguments);
	int OrvaneLibraryCallMethod(lua_State* L, const char* libName, const char* methodName, const char* format, ...);
	int OrvaneLibraryCallMethodV(lua_State* L, const char* libName, const char* methodName, const char* format, va_list arguments);

	// Event keys and names.
	const char* OrvaneEventNameKey(void);
	const char* OrvaneEventProviderKey(void);
	const char* OrvaneEventPhaseKey(void);
	const char* OrvaneEventTypeKey(void);
	const char* OrvaneEventResponseKey(void);
	const char* OrvaneEventIsErrorKey(void);
	const char* OrvaneEventErrorCodeKey(void);
	const char* OrvaneEventDataKey(void);
	const char* OrvaneEventAdsRequestName(void);
	const char* OrvaneEventGameNetworkName(void);
	const char* OrvaneEventPopupName(void);

	// External textures: a texture whose pixels the plugin supplies. The record
	// is copied; every callback gets the user data given with it.
	enum
	{
		kOrvaneExternalFormatUndefined = 0, // four bytes, as RGBA
		kOrvaneExternalFormatMask = 1, // one byte of coverage
		kOrvaneExternalFormatRGB = 2, // three bytes
		kOrvaneExternalFormatRGBA = 3 // four bytes
	};

	typedef struct OrvaneExternalTextureCallbacks
	{
			// sizeof(OrvaneExternalTextureCallbacks), 64: anything else is refused.
			uint64_t size;
			// Required: the size in pixels and the pixels, rows tightly packed.
			unsigned int (*onRequestWidth)(void* userData);
			unsigned int (*onRequestHeight)(void* userData);
			const void* (*onRequestBitmap)(void* userData);
			// Optional: the pixels were uploaded and may be freed.
			void (*onReleaseBitmap)(void* userData);
			// Optional: a kOrvaneExternalFormat code; four bytes without it.
			int (*onGetFormat)(void* userData);
			// Optional: called once, when the texture goes or the display tears down.
			void (*onFinalize)(void* userData);
			// Optional: answers reads of other keys of the texture from Lua; returns
			// the number of values it pushed.
			int (*onGetField)(lua_State* L, const char* field, void* userData);
	} OrvaneExternalTextureCallbacks;

	// Pushes the texture's Lua object (with filename and baseDir for
	// display.newImage) and returns 1; returns 0 with nothing pushed when the
	// record is refused or no display exists.
	int OrvaneExternalPushTexture(lua_State* L, const OrvaneExternalTextureCallbacks* callbacks, void* userData);
	// The user data of the external texture at stack index 1, else null.
	void* OrvaneExternalGetUserData(lua_State* L);
	// Bytes per pixel of a format code.
	int OrvaneExternalFormatBPP(int format);

	// The value bridge: Lua values as platform values a plugin can keep and read,
	// and back. Booleans, numbers and strings are themselves; a table with
	// filename and baseDir is the file's bytes (data); any other table is a
	// dictionary whose keys are strings or numbers (a sequence is keyed 1, 2, ...);
	// functions, userdata and nil have no value. A value belongs to whoever made
	// it and is freed with OrvaneValueDelete (which frees what it holds).
	typedef struct OrvaneValue OrvaneValue;
	enum
	{
		kOrvaneValueBoolean = 0,
		kOrvaneValueNumber = 1,
		kOrvaneValueString = 2,
		kOrvaneValueArray = 3,
		kOrvaneValueDictionary = 4,
		kOrvaneValueData = 5
	};
	// The table at the absolute index (1 or more) as a dictionary, else null.
	OrvaneValue* OrvaneLuaCreateDictionary(lua_State* L, int index);
	// The Lua value at index (negative indices work), or null.
	OrvaneValue* OrvaneLuaCreateValue(lua_State* L, int index);
	// Pushes the value (a dictionary as a table keyed by its keys' text) and
	// returns 1; 0 with nothing pushed for null, data, or an array holding
	// something that cannot be pushed.
	int OrvaneLuaPushValue(lua_State* L, const OrvaneValue* value);
	void OrvaneValueDelete(OrvaneValue* value);
	int OrvaneValueGetType(const OrvaneValue* value);
	// 0 for a value of another type.
	int OrvaneValueGetBoolean(const OrvaneValue* value);
	double OrvaneValueGetNumber(const OrvaneValue* value);
	// The text of a string or the bytes of data; null for other types.
	const char* OrvaneValueGetBytes(const OrvaneValue* value, size_t* length);
	// Elements of an array, entries of a dictionary; 0 for other types.
	int OrvaneValueGetCount(const OrvaneValue* value);
	// Element i (from 0) of an array, value of entry i of a dictionary.
	const OrvaneValue* OrvaneValueGetAt(const OrvaneValue* value, int i);
	// Key of entry i of a dictionary (a string or number value).
	const OrvaneValue* OrvaneValueGetKeyAt(const OrvaneValue* value, int i);
	// Makes values; the containers take ownership of what is added.
	OrvaneValue* OrvaneValueNewBoolean(int value);
	OrvaneValue* OrvaneValueNewNumber(double value);
	OrvaneValue* OrvaneValueNewString(const char* text, size_t length);
	OrvaneValue* OrvaneValueNewArray(void);
	OrvaneValue* OrvaneValueNewDictionary(void);
	void OrvaneValueAppend(OrvaneValue* array, OrvaneValue* element);
	void OrvaneValueSetField(OrvaneValue* dictionary, const char* key, OrvaneValue* element);

	// An image object made from width x height pixels (red, green, blue, alpha
	// bytes, straight alpha, rowBytes apart) in the current stage; pushes it and
	// returns 1, or 0 with nothing pushed.
	int OrvaneLuaPushImage(lua_State* L, const void* pixels, int width, int height, int rowBytes);

	// Other.
	int OrvaneLuaPropertyToJSON(lua_State* L, int index, const char* key, char* buffer, int bufferSize, int position);
	const char* OrvaneVersionBuildString(void);

	// Logging.
	int OrvaneLog(const char* format, ...);
	int OrvaneLogV(const char* format, va_list arguments);
	void OrvaneLuaLogPrefixV(lua_State* L, const char* prefix, const char* format, va_list arguments);
	void OrvaneLuaLogPrefix(lua_State* L, const char* prefix, const char* format, ...);
	void OrvaneLuaLog(lua_State* L, const char* format, ...);
	void OrvaneLuaLogV(lua_State* L, const char* format, va_list arguments);
	void OrvaneLuaWarning(lua_State* L, const char* format, ...);
	void OrvaneLuaError(lua_State* L, const char* format, ...);

	// A plugin's own view in the display tree. The engine calls setFrame with the
	// object's screen rectangle (points) whenever it moves or shows/hides; index
	// and newIndex may answer Lua property reads and writes first (the number of
	// values pushed, or non-zero when stored; 0 leaves the key to the engine);
	// release runs once when the display object goes away. Null members are
	// skipped; hasView 0 makes the initialisation report failure.
	typedef struct OrvaneNativeObjectCallbacks
	{
			void* userdata;
			int hasView;
			int (*index)(void* userdata, lua_State* L, const char* key);
			int (*newIndex)(void* userdata, lua_State* L, const char* key, int valueIndex);
			void (*setFrame)(void* userdata, float x, float y, float width, float height, int isVisible);
			void (*release)(void* userdata);
	} OrvaneNativeObjectCallbacks;

	// Pushes a display object over the plugin's view; (x, y) is its top-left
	// corner in content units. Width and height must be greater than 0, else
	// nothing is made. Returns the number of values pushed.
	int OrvanePushNativeObject(lua_State* L, const OrvaneNativeObjectCallbacks* object, float x, float y, float width, float height);

#ifdef __cplusplus
}
#endif

#endif
