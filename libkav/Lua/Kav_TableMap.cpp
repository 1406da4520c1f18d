// A hash map kept in a Lua table, for C++ code that wants Lua's key rules.
//
// State kept across calls, per map: a record of the Lua state the table
// lives in, the allocation function the record (and a state of the map's
// own) was made with, and the registry reference of the table. A map made
// with its own state owns that state; a sharing map (NewSharing, NewOnState)
// owns only its table. Owner: whoever made the map, through Close (which
// closes the state, ending every map on it) or ReleaseSharing (which frees
// one table). An iterator keeps the map, the table's reference and a copy of
// its current key, and owns nothing.
//
// Between calls: the table is reachable from the registry through tableRef
// for as long as the record exists, so strings it hands back (interned keys,
// string values) stay valid while their entry stays in the map; the state's
// stack is back at the height each call found it.

#include "Kav_TableMap.h"

#include "lauxlib.h"

#include <stdlib.h>
#include <string.h>

// The allocator and its data are kept so that FreeRecord gives the record back the way NewRecord
// got it; a null allocate stands for calloc and free. Several records may name the same L, each
// with a table and reference of its own.
struct Kav_TableMap
{
		lua_State* L;
		lua_Alloc allocate;
		void* allocateData;
		int tableRef;
};

namespace
{

// A key or value as given through the interface.
struct Item
{
		// Chooses which other fields count: bytes and length for a string, pointer for a light
		// userdata, number otherwise. The bytes are borrowed from the caller, and lua_pushlstring
		// copies them into Lua.
		int type;
		const void* pointer;
		lua_Number number;
		const char* bytes;
		size_t length;
};

// An explicit length lets a string hold zero bytes: "a\0b" can be given here with length 3, while
// the overload that measures the text would stop at 1.
Item
StringItem(const char* bytes, size_t length)
{
	return { LUA_TSTRING, nullptr, 0, bytes, length };
}
// A null pointer gets length 0 without reaching strlen. As a key it is then refused by IsUsable;
// as a value it is stored as the empty string.
Item
StringItem(const char* bytes)
{
	return StringItem(bytes, bytes ? strlen(bytes) : 0);
}
// Lua compares light userdata by address, so two objects with equal contents are different keys. A
// null pointer is still a light userdata, not nil, and may serve as key or value.
Item
PointerItem(const void* pointer)
{
	return { LUA_TLIGHTUSERDATA, pointer, 0, nullptr, 0 };
}
Item
NumberItem(lua_Number number)
{
	return { LUA_TNUMBER, nullptr, number, nullptr, 0 };
}
// Integers travel as lua_Number, so integer 3 and number 3.0 name the same entry.
Item
IntegerItem(lua_Integer number)
{
	return NumberItem((lua_Number)number);
}

void
Push(lua_State* L, const Item& item)
{
	switch (item.type)
	{
		case LUA_TSTRING: lua_pushlstring(L, item.bytes ? item.bytes : "", item.bytes ? item.length : 0); break;
		case LUA_TLIGHTUSERDATA: lua_pushlightuserdata(L, const_cast<void*>(item.pointer)); break;
		default: lua_pushnumber(L, item.number); break;
	}
}

// The shared guard of the keyed operations: with a null map or a null string key, they do nothing
// or answer null, 0 or false. A null pointer key passes.
bool
IsUsable(const Kav_TableMap* map, const Item& key)
{
	return map && (LUA_TSTRING != key.type || key.bytes);
}

// Fetched through the reference on each use, never cached, because Purge puts another table under
// the same number.
void
PushTable(const Kav_TableMap* map)
{
	lua_rawgeti(map->L, LUA_REGISTRYINDEX, map->tableRef);
}

// Stores value under key; returns the interned key when it is a string.
const char*
Set(Kav_TableMap* map, const Item& value, const Item& key)
{
	if (!IsUsable(map, key))
	{
		return nullptr;
	}
	lua_State* L = map->L;
	int top = lua_gettop(L);
	PushTable(map);
	Push(L, key);
	// lua_rawset pops one key and the value, so a second copy is needed to have a key left to
	// read. From height 0: table 1, key 2, key 3, value 4; after the store, table 1 and key 2
	// remain, and lua_tostring reads the latter.
	lua_pushvalue(L, -1);
	Push(L, value);
	lua_rawset(L, top + 1);
	const char* interned = LUA_TSTRING == key.type ? lua_tostring(L, -1) : nullptr;
	lua_settop(L, top);
	return interned;
}

// Pushes the value of key, or nothing (false).
bool
PushValue(Kav_TableMap* map, const Item& key)
{
	if (!IsUsable(map, key))
	{
		return false;
	}
	// An absent key leaves nil and still answers true, so a caller must pop one value after each
	// success. lua_remove takes the table out from beneath that value.
	PushTable(map);
	Push(map->L, key);
	lua_rawget(map->L, -2);
	lua_remove(map->L, -2);
	return true;
}

// The type test comes first because lua_tolstring turns a number into a string in place, which
// would upset lua_next on a key. A number therefore reads as null here, not as its text.
const char*
ToString(lua_State* L, int index, size_t* length)
{
	if (LUA_TSTRING != lua_type(L, index))
	{
		if (length) { *length = 0; }
		return nullptr;
	}
	return lua_tolstring(L, index, length);
}
// Needs no type test: lua_touserdata answers null for anything but a userdata.
void*
ToPointer(lua_State* L, int index)
{
	return lua_touserdata(L, index);
}
// lua_tonumber would also accept numeric text; with the type test, a stored string "5" reads as 0.
lua_Number
ToNumber(lua_State* L, int index)
{
	return LUA_TNUMBER == lua_type(L, index) ? lua_tonumber(L, index) : 0;
}
// The cast drops the fraction, so 2.7 reads as 2.
lua_Integer
ToInteger(lua_State* L, int index)
{
	return (lua_Integer)ToNumber(L, index);
}

const char*
GetString(Kav_TableMap* map, const Item& key, size_t* length)
{
	// Set before the lookup so that a refused key also leaves 0 in the caller's variable.
	if (length) { *length = 0; }
	if (!PushValue(map, key)) { return nullptr; }
	const char* value = ToString(map->L, -1, length);
	// The pointer outlives the pop because the table still refers to the string; it lasts until
	// the entry is replaced or removed.
	lua_pop(map->L, 1);
	return value;
}

// Null stands alike for an absent key, a value of another type and a stored null pointer; Exists
// tells the first from the last.
void*
GetPointer(Kav_TableMap* map, const Item& key)
{
	if (!PushValue(map, key)) { return nullptr; }
	void* value = ToPointer(map->L, -1);
	lua_pop(map->L, 1);
	return value;
}

lua_Number
GetNumber(Kav_TableMap* map, const Item& key)
{
	if (!PushValue(map, key)) { return 0; }
	lua_Number value = ToNumber(map->L, -1);
	lua_pop(map->L, 1);
	return value;
}

bool
Exists(Kav_TableMap* map, const Item& key)
{
	if (!PushValue(map, key)) { return false; }
	// A stored null pointer, 0 or empty string is not nil, so it counts as existing.
	bool exists = !lua_isnil(map->L, -1);
	lua_pop(map->L, 1);
	return exists;
}

void
Remove(Kav_TableMap* map, const Item& key)
{
	if (!IsUsable(map, key)) { return; }
	lua_State* L = map->L;
	PushTable(map);
	Push(L, key);
	// Storing nil is how Lua deletes an entry; for a key that is absent it changes nothing.
	lua_pushnil(L);
	lua_rawset(L, -3);
	lua_pop(L, 1);
}

Kav_TableMap*
NewRecord(lua_Alloc allocate, void* data)
{
	void* record = allocate ? allocate(data, nullptr, 0, sizeof(Kav_TableMap)) : calloc(1, sizeof(Kav_TableMap));
	// calloc clears its block but a lua_Alloc need not, so both ways end with a zeroed record.
	if (record && allocate) { memset(record, 0, sizeof(Kav_TableMap)); }
	return static_cast<Kav_TableMap*>(record);
}

void
FreeRecord(Kav_TableMap* map)
{
	// A new size of 0 asks a lua_Alloc to free the block; the old size given must match what
	// NewRecord requested.
	if (map->allocate) { map->allocate(map->allocateData, map, sizeof(Kav_TableMap), 0); }
	else { free(map); }
}

Kav_TableMap*
NewOn(lua_State* L, lua_Alloc allocate, void* data, int arraySize, int hashSize)
{
	// Also catches a state that NewWithState could not create.
	if (!L) { return nullptr; }
	Kav_TableMap* map = NewRecord(allocate, data);
	if (!map) { return nullptr; }
	map->L = L;
	map->allocate = allocate;
	map->allocateData = data;
	// Sizes merely reserve room and do not limit the map; negative ones become 0.
	lua_createtable(L, arraySize > 0 ? arraySize : 0, hashSize > 0 ? hashSize : 0);
	// luaL_ref pops the table, which brings the stack back to its height on entry.
	map->tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
	return map;
}

Kav_TableMap*
NewWithState(lua_Alloc allocate, void* data, int arraySize, int hashSize)
{
	lua_State* L = allocate ? lua_newstate(allocate, data) : luaL_newstate();
	Kav_TableMap* map = NewOn(L, allocate, data, arraySize, hashSize);
	// With a state in hand, NewOn returns null when the record could not be allocated. Nobody
	// would then own the state, so it is closed here.
	if (!map && L) { lua_close(L); }
	return map;
}

} // namespace

// ----------------------------------------------------------------------------
// Creation and release

Kav_TableMap*
Kav_TableMapNew()
{
	return NewWithState(nullptr, nullptr, 0, 0);
}
Kav_TableMap*
Kav_TableMapNewWithAllocator(lua_Alloc allocate, void* data)
{
	return NewWithState(allocate, data, 0, 0);
}
Kav_TableMap*
Kav_TableMapNewWithSizes(int arraySize, int hashSize)
{
	return NewWithState(nullptr, nullptr, arraySize, hashSize);
}
Kav_TableMap*
Kav_TableMapNewWithAllocatorAndSizes(lua_Alloc allocate, void* data, int arraySize, int hashSize)
{
	return NewWithState(allocate, data, arraySize, hashSize);
}

// Shares the state and the allocator, not the entries: the new map starts with an empty table of
// its own.
Kav_TableMap*
Kav_TableMapNewSharingWithSizes(Kav_TableMap* map, int arraySize, int hashSize)
{
	return map ? NewOn(map->L, map->allocate, map->allocateData, arraySize, hashSize) : nullptr;
}

Kav_TableMap*
Kav_TableMapNewSharing(Kav_TableMap* map)
{
	return Kav_TableMapNewSharingWithSizes(map, 0, 0);
}
// The state stays the caller's, so end such a map with ReleaseSharing; Close would close that
// state.
Kav_TableMap*
Kav_TableMapNewOnState(lua_State* L)
{
	return NewOn(L, nullptr, nullptr, 0, 0);
}
Kav_TableMap*
Kav_TableMapNewOnStateWithSizes(lua_State* L, int arraySize, int hashSize)
{
	return NewOn(L, nullptr, nullptr, arraySize, hashSize);
}
// The allocator given here serves the record alone. The table takes its memory from the allocator
// L was created with.
Kav_TableMap*
Kav_TableMapNewOnStateWithAllocatorAndSizes(lua_State* L, lua_Alloc allocate, void* data, int arraySize, int hashSize)
{
	return NewOn(L, allocate, data, arraySize, hashSize);
}

void
Kav_TableMapReleaseSharing(Kav_TableMap* map)
{
	if (!map) { return; }
	luaL_unref(map->L, LUA_REGISTRYINDEX, map->tableRef);
	// Dropping the reference only makes the table unreachable; the full collection frees it now.
	// It walks the whole state, so its cost grows with everything else living there.
	lua_gc(map->L, LUA_GCCOLLECT, 0);
	FreeRecord(map);
}

void
Kav_TableMapClose(Kav_TableMap* map)
{
	if (!map) { return; }
	// The record was allocated outside the state and survives lua_close, which needs L from it, so
	// it is freed second. A custom allocator must stay usable until then. Release maps that share
	// the state beforehand, since ReleaseSharing still calls into it.
	lua_close(map->L);
	FreeRecord(map);
}

lua_State*
Kav_TableMapGetLuaState(Kav_TableMap* map)
{
	return map ? map->L : nullptr;
}

// ----------------------------------------------------------------------------
// Element access

#define KAV_TABLEMAP_DEFINE_KEY(K, KeyType, MakeKey) \
	void Kav_TableMapSetStringFor##K##Key(Kav_TableMap* map, const char* value, KeyType key) \
	{ \
		Set(map, StringItem(value), MakeKey(key)); \
	} \
	void Kav_TableMapSetStringWithLengthFor##K##Key(Kav_TableMap* map, const char* value, size_t valueLength, KeyType key) \
	{ \
		Set(map, StringItem(value, valueLength), MakeKey(key)); \
	} \
	void Kav_TableMapSetPointerFor##K##Key(Kav_TableMap* map, void* value, KeyType key) \
	{ \
		Set(map, PointerItem(value), MakeKey(key)); \
	} \
	void Kav_TableMapSetNumberFor##K##Key(Kav_TableMap* map, lua_Number value, KeyType key) \
	{ \
		Set(map, NumberItem(value), MakeKey(key)); \
	} \
	void Kav_TableMapSetIntegerFor##K##Key(Kav_TableMap* map, lua_Integer value, KeyType key) \
	{ \
		Set(map, IntegerItem(value), MakeKey(key)); \
	} \
	const char* Kav_TableMapGetStringFor##K##Key(Kav_TableMap* map, KeyType key) \
	{ \
		return GetString(map, MakeKey(key), nullptr); \
	} \
	const char* Kav_TableMapGetStringWithLengthFor##K##Key(Kav_TableMap* map, KeyType key, size_t* length) \
	{ \
		return GetString(map, MakeKey(key), length); \
	} \
	void* Kav_TableMapGetPointerFor##K##Key(Kav_TableMap* map, KeyType key) \
	{ \
		return GetPointer(map, MakeKey(key)); \
	} \
	lua_Number Kav_TableMapGetNumberFor##K##Key(Kav_TableMap* map, KeyType key) \
	{ \
		return GetNumber(map, MakeKey(key)); \
	} \
	lua_Integer Kav_TableMapGetIntegerFor##K##Key(Kav_TableMap* map, KeyType key) \
	{ \
		return (lua_Integer)GetNumber(map, MakeKey(key)); \
	} \
	bool Kav_TableMapExists##K##Key(Kav_TableMap* map, KeyType key) \
	{ \
		return Exists(map, MakeKey(key)); \
	} \
	void Kav_TableMapRemove##K##Key(Kav_TableMap* map, KeyType key) \
	{ \
		Remove(map, MakeKey(key)); \
	}

// Each expansion defines twelve functions for one key type. Their setters return nothing, since
// only a string key has an interned address to hand back. Number and Integer functions reach the
// same entries: a value stored under integer 2 is found under 2.0.
KAV_TABLEMAP_DEFINE_KEY(Pointer, const void*, PointerItem)
KAV_TABLEMAP_DEFINE_KEY(Number, lua_Number, NumberItem)
KAV_TABLEMAP_DEFINE_KEY(Integer, lua_Integer, IntegerItem)

#undef KAV_TABLEMAP_DEFINE_KEY

#define KAV_TABLEMAP_DEFINE_STRING_KEY(Suffix, KEYPARAMS, KEY) \
	const char* Kav_TableMapSetStringForStringKey##Suffix(Kav_TableMap* map, const char* value, KEYPARAMS) \
	{ \
		return Set(map, StringItem(value), KEY); \
	} \
	const char* Kav_TableMapSetStringWithLengthForStringKey##Suffix(Kav_TableMap* map, const char* value, size_t valueLength, KEYPARAMS) \
	{ \
		return Set(map, StringItem(value, valueLength), KEY); \
	} \
	const char* Kav_TableMapSetPointerForStringKey##Suffix(Kav_TableMap* map, void* value, KEYPARAMS) \
	{ \
		return Set(map, PointerItem(value), KEY); \
	} \
	const char* Kav_TableMapSetNumberForStringKey##Suffix(Kav_TableMap* map, lua_Number value, KEYPARAMS) \
	{ \
		return Set(map, NumberItem(value), KEY); \
	} \
	const char* Kav_TableMapSetIntegerForStringKey##Suffix(Kav_TableMap* map, lua_Integer value, KEYPARAMS) \
	{ \
		return Set(map, IntegerItem(value), KEY); \
	} \
	const char* Kav_TableMapGetStringForStringKey##Suffix(Kav_TableMap* map, KEYPARAMS) \
	{ \
		return GetString(map, KEY, nullptr); \
	} \
	const char* Kav_TableMapGetStringWithLengthForStringKey##Suffix(Kav_TableMap* map, KEYPARAMS, size_t* length) \
	{ \
		return GetString(map, KEY, length); \
	} \
	void* Kav_TableMapGetPointerForStringKey##Suffix(Kav_TableMap* map, KEYPARAMS) \
	{ \
		return GetPointer(map, KEY); \
	} \
	lua_Number Kav_TableMapGetNumberForStringKey##Suffix(Kav_TableMap* map, KEYPARAMS) \
	{ \
		return GetNumber(map, KEY); \
	} \
	lua_Integer Kav_TableMapGetIntegerForStringKey##Suffix(Kav_TableMap* map, KEYPARAMS) \
	{ \
		return (lua_Integer)GetNumber(map, KEY); \
	} \
	bool Kav_TableMapExistsStringKey##Suffix(Kav_TableMap* map, KEYPARAMS) \
	{ \
		return Exists(map, KEY); \
	} \
	void Kav_TableMapRemoveStringKey##Suffix(Kav_TableMap* map, KEYPARAMS) \
	{ \
		Remove(map, KEY); \
	}

#define KAV_COMMA ,
KAV_TABLEMAP_DEFINE_STRING_KEY(, const char* key, StringItem(key))
KAV_TABLEMAP_DEFINE_STRING_KEY(WithLength, const char* key KAV_COMMA size_t keyLength, StringItem(key KAV_COMMA keyLength))
#undef KAV_COMMA
#undef KAV_TABLEMAP_DEFINE_STRING_KEY

// ----------------------------------------------------------------------------
// Whole map

namespace
{

// Calls visit(L) with each key at -2 and its value at -1; stops when it
// answers false.
template <typename Visit>
void
Traverse(Kav_TableMap* map, Visit visit)
{
	lua_State* L = map->L;
	int top = lua_gettop(L);
	PushTable(map);
	lua_pushnil(L);
	while (lua_next(L, top + 1))
	{
		// visit must leave the stack as it found it and the key unconverted, because the pop below
		// has to expose that key to the next lua_next. It may change or clear existing entries but
		// must not add keys.
		bool more = visit(L);
		lua_pop(L, 1);
		if (!more) { break; }
	}
	// Also drops the key left behind when visit stops early.
	lua_settop(L, top);
}

// Counts each entry but writes no more than capacity keys, so a caller may ask with null keys,
// allocate, and ask again. Three entries with capacity 2 fill two places and return 3.
template <typename T, typename Convert>
size_t
CopyKeys(Kav_TableMap* map, T* keys, size_t capacity, Convert convert)
{
	size_t count = 0;
	if (!map) { return 0; }
	Traverse(map, [&](lua_State* L)
		{
		// A key of another type still takes its place, as the null or 0 that convert gives for it,
		// so positions agree with the count.
		if (keys && count < capacity) { keys[count] = convert(L, -2); }
		++count;
		return true; });
	return count;
}

} // namespace

// Walks the entire table, so the cost grows with the map; use IsEmpty to test for emptiness.
size_t
Kav_TableMapCount(Kav_TableMap* map)
{
	return CopyKeys<void*>(map, nullptr, 0, ToPointer);
}

bool
Kav_TableMapIsEmpty(Kav_TableMap* map)
{
	if (!map) { return true; }
	bool empty = true;
	// Stops at the first entry found, whatever the size of the map.
	Traverse(map, [&](lua_State*)
		{ empty = false; return false; });
	return empty;
}

void
Kav_TableMapClear(Kav_TableMap* map)
{
	if (!map) { return; }
	Traverse(map, [](lua_State* L)
		{
		// Setting an existing key to nil keeps the traversal valid.
		lua_pushvalue(L, -2);
		lua_pushnil(L);
		// The stack here is table -5, key -4, value -3, key copy -2, nil -1. The store uses up the
		// copy and the nil, and the original key stays for lua_next.
		lua_rawset(L, -5);
		return true; });
}

// Puts a new table under the old reference number, so the map and its tableRef stay valid, and
// collects the old one at once. Clear keeps the same table and merely empties it. String pointers
// handed out earlier lose the table that kept them alive.
void
Kav_TableMapPurge(Kav_TableMap* map)
{
	if (!map) { return; }
	lua_newtable(map->L);
	lua_rawseti(map->L, LUA_REGISTRYINDEX, map->tableRef);
	lua_gc(map->L, LUA_GCCOLLECT, 0);
}

// Gives pointers to the table's own key strings: the caller frees nothing, and each lasts while
// its entry stays in the map.
size_t
Kav_TableMapCopyStringKeys(Kav_TableMap* map, const char** keys, size_t capacity)
{
	return CopyKeys(map, keys, capacity, [](lua_State* L, int index)
		{ return ToString(L, index, nullptr); });
}

size_t
Kav_TableMapCopyPointerKeys(Kav_TableMap* map, void** keys, size_t capacity)
{
	return CopyKeys(map, keys, capacity, ToPointer);
}
size_t
Kav_TableMapCopyNumberKeys(Kav_TableMap* map, lua_Number* keys, size_t capacity)
{
	return CopyKeys(map, keys, capacity, ToNumber);
}
size_t
Kav_TableMapCopyIntegerKeys(Kav_TableMap* map, lua_Integer* keys, size_t capacity)
{
	return CopyKeys(map, keys, capacity, ToInteger);
}

// ----------------------------------------------------------------------------
// Iterators

namespace
{

// The value of LUA_NOREF, which luaL_ref never returns, so no map's table can have it. It tells a
// failed search from an iterator that ran off the end.
const int kNotFoundRef = -2;

// Types are set to -1 after the zeroing because 0 would mean LUA_TNIL. The map stays null and
// alreadyAdvanced false.
Kav_TableMapIterator
NotFound()
{
	Kav_TableMapIterator iterator;
	memset(&iterator, 0, sizeof(iterator));
	iterator.tableRef = kNotFoundRef;
	iterator.atEnd = true;
	iterator.keyType = -1;
	iterator.valueType = -1;
	return iterator;
}

// Keeps the map and its reference, so that IsEqual matches an exhausted iterator with the one from
// IteratorEnd. The map must not be null.
Kav_TableMapIterator
AtEnd(Kav_TableMap* map)
{
	Kav_TableMapIterator iterator = NotFound();
	iterator.map = map;
	iterator.tableRef = map->tableRef;
	return iterator;
}

// Each lua_to call runs under its own type, so nothing is converted on the stack. For another
// type, such as a boolean, the slot stays zeroed and the type alone is recorded.
void
Read(lua_State* L, int index, Kav_TableMapSlot& slot, int& type)
{
	type = lua_type(L, index);
	memset(&slot, 0, sizeof(slot));
	switch (type)
	{
		case LUA_TSTRING: slot.string.bytes = lua_tolstring(L, index, &slot.string.length); break;
		case LUA_TNUMBER: slot.number = lua_tonumber(L, index); break;
		case LUA_TLIGHTUSERDATA:
		case LUA_TUSERDATA: slot.pointer = lua_touserdata(L, index); break;
		default: break;
	}
}

// Reads the key at -2 and the value at -1 into the iterator.
void
Stand(Kav_TableMapIterator& iterator, lua_State* L)
{
	// What is read here is a snapshot: string bytes still belong to the table, and a later write
	// to the entry does not show until the value is refreshed.
	iterator.atEnd = false;
	Read(L, -2, iterator.key, iterator.keyType);
	Read(L, -1, iterator.value, iterator.valueType);
}

// Rebuilds the key from the iterator's copy. For a string this reads bytes that the table keeps
// alive, so the entry must not have been removed by other means and collected in the meantime.
void
PushKey(lua_State* L, const Kav_TableMapIterator& iterator)
{
	switch (iterator.keyType)
	{
		case LUA_TSTRING: lua_pushlstring(L, iterator.key.string.bytes, iterator.key.string.length); break;
		case LUA_TNUMBER: lua_pushnumber(L, iterator.key.number); break;
		default: lua_pushlightuserdata(L, iterator.key.pointer); break;
	}
}

// Leaves alreadyAdvanced to the callers: with that flag set the iterator may stand on a real
// entry, but one that Next has yet to reveal.
bool
IsOnEntry(const Kav_TableMapIterator* iterator)
{
	return iterator && iterator->map && kNotFoundRef != iterator->tableRef && !iterator->atEnd;
}

// Moves onto the entry after the current one (or to the end).
bool
Advance(Kav_TableMapIterator& iterator)
{
	// Each step starts again from the saved key, since nothing stays on the Lua stack between
	// calls. Between steps, entries may be changed but no new key added, or lua_next's order is
	// undefined.
	lua_State* L = iterator.map->L;
	int top = lua_gettop(L);
	PushTable(iterator.map);
	PushKey(L, iterator);
	if (lua_next(L, top + 1))
	{
		Stand(iterator, L);
	}
	else
	{
		// The slots keep their old contents; the types of -1 and the end flag stop the getters
		// from using them.
		iterator.atEnd = true;
		iterator.keyType = -1;
		iterator.valueType = -1;
	}
	lua_settop(L, top);
	return !iterator.atEnd;
}

Kav_TableMapIterator
Find(Kav_TableMap* map, const Item& key)
{
	if (!IsUsable(map, key))
	{
		return NotFound();
	}
	lua_State* L = map->L;
	int top = lua_gettop(L);
	Kav_TableMapIterator iterator = AtEnd(map);
	PushTable(map);
	Push(L, key);
	// lua_rawget replaces the copy with the value, which leaves the key at -2 and the value at -1,
	// as Stand expects.
	lua_pushvalue(L, -1);
	lua_rawget(L, top + 1);
	int type = lua_type(L, -1);
	// Limited to the types Read can hold. Nil means the key is absent, and a boolean or table also
	// counts as not found.
	bool found = LUA_TSTRING == type || LUA_TNUMBER == type || LUA_TLIGHTUSERDATA == type || LUA_TUSERDATA == type;
	if (found) { Stand(iterator, L); }
	lua_settop(L, top);
	return found ? iterator : NotFound();
}

// Pushes the current value read again from the map; false with nothing pushed.
bool
PushCurrentValue(Kav_TableMapIterator* iterator)
{
	// After a removal the iterator already holds the following entry, so access stays shut until
	// Next is called.
	if (!IsOnEntry(iterator) || iterator->alreadyAdvanced)
	{
		return false;
	}
	lua_State* L = iterator->map->L;
	PushTable(iterator->map);
	PushKey(L, *iterator);
	lua_rawget(L, -2);
	lua_remove(L, -2);
	// Updates the cache as it goes, which is why callers can pop the value at once and read the
	// iterator. An entry deleted since leaves nil here and LUA_TNIL as its type, yet the answer is
	// still true.
	Read(L, -1, iterator->value, iterator->valueType);
	return true;
}

void
SetCurrentValue(Kav_TableMapIterator* iterator, const Item& value)
{
	if (!IsOnEntry(iterator) || iterator->alreadyAdvanced)
	{
		return;
	}
	lua_State* L = iterator->map->L;
	PushTable(iterator->map);
	PushKey(L, *iterator);
	Push(L, value);
	// The cached value is not touched: the refreshing getters see the new one, the cached getters
	// still give the old. Writing to an existing key leaves the traversal intact.
	lua_rawset(L, -3);
	lua_pop(L, 1);
}

// The address lies inside the iterator, so it serves until the iterator moves or goes away. Null
// for another key type is what makes the typed getters answer null or 0.
const Kav_TableMapSlot*
KeyOfType(const Kav_TableMapIterator* iterator, int type)
{
	if (!IsOnEntry(iterator) || iterator->alreadyAdvanced || iterator->keyType != type)
	{
		return nullptr;
	}
	return &iterator->key;
}

} // namespace

Kav_TableMapIterator
Kav_TableMapIteratorBegin(Kav_TableMap* map)
{
	if (!map) { return NotFound(); }
	Kav_TableMapIterator iterator = AtEnd(map);
	// The visit stops after one entry. In an empty map it never runs, and the iterator stays at
	// the end.
	Traverse(map, [&](lua_State* L)
		{ Stand(iterator, L); return false; });
	return iterator;
}

Kav_TableMapIterator
Kav_TableMapIteratorEnd(Kav_TableMap* map)
{
	return map ? AtEnd(map) : NotFound();
}

bool
Kav_TableMapIteratorNext(Kav_TableMapIterator* iterator)
{
	if (!iterator || !iterator->map || kNotFoundRef == iterator->tableRef)
	{
		return false;
	}
	// Remove has moved on already, so this call only lifts the flag. With entries A and B,
	// removing A puts the iterator on B, and the next call answers true without skipping B; had A
	// been the last, it answers false.
	if (iterator->alreadyAdvanced)
	{
		iterator->alreadyAdvanced = false;
		return !iterator->atEnd;
	}
	if (iterator->atEnd)
	{
		return false;
	}
	// Begin already stands on the first entry, so a loop reads before it calls Next.
	return Advance(*iterator);
}

Kav_TableMapIterator
Kav_TableMapIteratorFindStringKey(Kav_TableMap* map, const char* key)
{
	return Find(map, StringItem(key));
}
Kav_TableMapIterator
Kav_TableMapIteratorFindStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength)
{
	return Find(map, StringItem(key, keyLength));
}
Kav_TableMapIterator
Kav_TableMapIteratorFindPointerKey(Kav_TableMap* map, const void* key)
{
	return Find(map, PointerItem(key));
}
Kav_TableMapIterator
Kav_TableMapIteratorFindNumberKey(Kav_TableMap* map, lua_Number key)
{
	return Find(map, NumberItem(key));
}
Kav_TableMapIterator
Kav_TableMapIteratorFindIntegerKey(Kav_TableMap* map, lua_Integer key)
{
	return Find(map, IntegerItem(key));
}

// An iterator at the end keeps its table's reference and so does not count as not found; a null
// one does.
bool
Kav_TableMapIteratorIsNotFound(const Kav_TableMapIterator* iterator)
{
	return !iterator || kNotFoundRef == iterator->tableRef;
}

bool
Kav_TableMapIteratorIsEqual(const Kav_TableMapIterator* a, const Kav_TableMapIterator* b)
{
	if (!a || !b)
	{
		return !a && !b;
	}
	if (a->map != b->map || a->tableRef != b->tableRef || a->atEnd != b->atEnd)
	{
		return false;
	}
	// No key is left to compare, so any two end iterators of one map are equal, which makes a
	// comparison with IteratorEnd work as a loop test. Two not-found iterators match as well.
	if (a->atEnd)
	{
		return true;
	}
	if (a->keyType != b->keyType)
	{
		return false;
	}
	switch (a->keyType)
	{
		// Keys are compared by content and values play no part, so iterators that cached different
		// values of one entry are still equal.
		case LUA_TSTRING:
			return a->key.string.length == b->key.string.length
				&& 0 == memcmp(a->key.string.bytes, b->key.string.bytes, a->key.string.length);
		case LUA_TNUMBER: return a->key.number == b->key.number;
		default: return a->key.pointer == b->key.pointer;
	}
}

const char*
Kav_TableMapIteratorGetStringKeyWithLength(const Kav_TableMapIterator* iterator, size_t* length)
{
	const Kav_TableMapSlot* key = KeyOfType(iterator, LUA_TSTRING);
	// Written even when null is returned, so the length never keeps an old number.
	if (length) { *length = key ? key->string.length : 0; }
	return key ? key->string.bytes : nullptr;
}

const char*
Kav_TableMapIteratorGetStringKey(const Kav_TableMapIterator* iterator)
{
	return Kav_TableMapIteratorGetStringKeyWithLength(iterator, nullptr);
}

size_t
Kav_TableMapIteratorGetStringKeyLength(const Kav_TableMapIterator* iterator)
{
	size_t length = 0;
	Kav_TableMapIteratorGetStringKeyWithLength(iterator, &length);
	return length;
}

void*
Kav_TableMapIteratorGetPointerKey(const Kav_TableMapIterator* iterator)
{
	const Kav_TableMapSlot* key = KeyOfType(iterator, LUA_TLIGHTUSERDATA);
	return key ? key->pointer : nullptr;
}

// A result of 0 may be a real key or mean that there is none; the key type tells them apart.
lua_Number
Kav_TableMapIteratorGetNumberKey(const Kav_TableMapIterator* iterator)
{
	const Kav_TableMapSlot* key = KeyOfType(iterator, LUA_TNUMBER);
	return key ? key->number : 0;
}

lua_Integer
Kav_TableMapIteratorGetIntegerKey(const Kav_TableMapIterator* iterator)
{
	return (lua_Integer)Kav_TableMapIteratorGetNumberKey(iterator);
}

int
Kav_TableMapIteratorGetKeyType(const Kav_TableMapIterator* iterator)
{
	return iterator ? iterator->keyType : -1;
}
int
Kav_TableMapIteratorGetValueType(const Kav_TableMapIterator* iterator)
{
	return iterator ? iterator->valueType : -1;
}

int
Kav_TableMapIteratorGetValueTypeRefreshed(Kav_TableMapIterator* iterator)
{
	// Pushing refreshes the cache, and the value itself is not needed. When the iterator is not on
	// an entry, the cached type is returned as it stands.
	if (PushCurrentValue(iterator)) { lua_pop(iterator->map->L, 1); }
	return Kav_TableMapIteratorGetValueType(iterator);
}

const char*
Kav_TableMapIteratorGetCachedStringValueWithLength(const Kav_TableMapIterator* iterator, size_t* length)
{
	// The cached getters make no Lua call: they return what Stand or the last refresh stored.
	// String bytes last only while the entry keeps that value.
	bool is = iterator && LUA_TSTRING == iterator->valueType;
	if (length) { *length = is ? iterator->value.string.length : 0; }
	return is ? iterator->value.string.bytes : nullptr;
}

const char*
Kav_TableMapIteratorGetCachedStringValue(const Kav_TableMapIterator* iterator)
{
	return Kav_TableMapIteratorGetCachedStringValueWithLength(iterator, nullptr);
}

void*
Kav_TableMapIteratorGetCachedPointerValue(const Kav_TableMapIterator* iterator)
{
	// Light and full userdata both read as a pointer, matching what Read stores.
	bool is = iterator && (LUA_TLIGHTUSERDATA == iterator->valueType || LUA_TUSERDATA == iterator->valueType);
	return is ? iterator->value.pointer : nullptr;
}

lua_Number
Kav_TableMapIteratorGetCachedNumberValue(const Kav_TableMapIterator* iterator)
{
	return iterator && LUA_TNUMBER == iterator->valueType ? iterator->value.number : 0;
}

lua_Integer
Kav_TableMapIteratorGetCachedIntegerValue(const Kav_TableMapIterator* iterator)
{
	return (lua_Integer)Kav_TableMapIteratorGetCachedNumberValue(iterator);
}

// Shared body of the refreshing getters: the push renews the cache, the pop restores the stack,
// and the cached getter checks the type. A value that has since changed type thus gives null or 0.
#define KAV_TABLEMAP_REFRESHED(Type, Name) \
	{ \
		if (PushCurrentValue(iterator)) { lua_pop(iterator->map->L, 1); } \
		return Kav_TableMapIteratorGetCached##Name##Value(iterator); \
	}

const char*
Kav_TableMapIteratorGetStringValue(Kav_TableMapIterator* iterator) KAV_TABLEMAP_REFRESHED(const char*, String)
	const char* Kav_TableMapIteratorGetStringValueWithLength(Kav_TableMapIterator* iterator, size_t* length)
{
	if (PushCurrentValue(iterator)) { lua_pop(iterator->map->L, 1); }
	return Kav_TableMapIteratorGetCachedStringValueWithLength(iterator, length);
}

void*
Kav_TableMapIteratorGetPointerValue(Kav_TableMapIterator* iterator) KAV_TABLEMAP_REFRESHED(void*, Pointer)
	lua_Number Kav_TableMapIteratorGetNumberValue(Kav_TableMapIterator* iterator) KAV_TABLEMAP_REFRESHED(lua_Number, Number)
		lua_Integer Kav_TableMapIteratorGetIntegerValue(Kav_TableMapIterator* iterator) KAV_TABLEMAP_REFRESHED(lua_Integer, Integer)

#undef KAV_TABLEMAP_REFRESHED

			void Kav_TableMapIteratorSetStringValue(Kav_TableMapIterator* iterator, const char* value)
{
	// A null value is stored as the empty string and does not remove the entry.
	SetCurrentValue(iterator, StringItem(value));
}
void
Kav_TableMapIteratorSetStringValueWithLength(Kav_TableMapIterator* iterator, const char* value, size_t length)
{
	SetCurrentValue(iterator, StringItem(value, length));
}
void
Kav_TableMapIteratorSetPointerValue(Kav_TableMapIterator* iterator, void* value)
{
	// A null pointer is stored as a light userdata, so the entry stays.
	SetCurrentValue(iterator, PointerItem(value));
}
void
Kav_TableMapIteratorSetNumberValue(Kav_TableMapIterator* iterator, lua_Number value)
{
	SetCurrentValue(iterator, NumberItem(value));
}
void
Kav_TableMapIteratorSetIntegerValue(Kav_TableMapIterator* iterator, lua_Integer value)
{
	SetCurrentValue(iterator, IntegerItem(value));
}

bool
Kav_TableMapIteratorExists(Kav_TableMapIterator* iterator)
{
	if (!PushCurrentValue(iterator))
	{
		return false;
	}
	lua_pop(iterator->map->L, 1);
	int type = iterator->valueType;
	// Needed because PushCurrentValue also succeeds for an entry deleted since; its type is then
	// nil, which fails this test.
	return LUA_TSTRING == type || LUA_TNUMBER == type || LUA_TLIGHTUSERDATA == type || LUA_TUSERDATA == type;
}

void
Kav_TableMapIteratorRemove(Kav_TableMapIterator* iterator)
{
	if (!IsOnEntry(iterator) || iterator->alreadyAdvanced)
	{
		return;
	}
	// Advance overwrites the iterator's key, so the entry to delete is remembered in a copy.
	Kav_TableMapIterator current = *iterator;
	// The next entry is found before the current one goes.
	Advance(*iterator);
	lua_State* L = current.map->L;
	PushTable(current.map);
	PushKey(L, current);
	lua_pushnil(L);
	lua_rawset(L, -3);
	lua_pop(L, 1);
	// Set at the end of the map too, where Next clears it and answers false. Until then, a second
	// removal and access to the current value do nothing to the map.
	iterator->alreadyAdvanced = true;
}
