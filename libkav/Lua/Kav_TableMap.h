#ifndef Kav_TableMap_H
#define Kav_TableMap_H

#include "lua.h"

#include <stddef.h>

// A general hash map whose storage is a table in a private Lua state, so keys
// and values follow Lua's rules: number and integer keys of equal value are
// one key, string keys are compared by their bytes (zero bytes included when
// a length is given), pointers by address. Several maps may share one state.
//
// Setters take the value before the key. A string-keyed setter returns the
// map's own copy of the key, valid while the key stays in the map. Getters of
// an absent key, or of a value of another kind, answer null or 0 (a number is
// never turned into a string). Every call with a null map, and every
// string-keyed call with a null key, does nothing and answers null, 0 or
// false. Traversal order is the table's: unspecified, and stable only while
// no key is added. A map is used by one thread at a time.
typedef struct Kav_TableMap Kav_TableMap;

// Creation and release. The sized forms pre-size the table; the allocator
// forms make the state and the map record with the given allocation function.
Kav_TableMap* Kav_TableMapNew();
Kav_TableMap* Kav_TableMapNewWithAllocator(lua_Alloc allocate, void* data);
Kav_TableMap* Kav_TableMapNewWithSizes(int arraySize, int hashSize);
Kav_TableMap* Kav_TableMapNewWithAllocatorAndSizes(lua_Alloc allocate, void* data, int arraySize, int hashSize);
// A new table in the state of map, with its allocator.
Kav_TableMap* Kav_TableMapNewSharing(Kav_TableMap* map);
Kav_TableMap* Kav_TableMapNewSharingWithSizes(Kav_TableMap* map, int arraySize, int hashSize);
// A map over a state the caller owns.
Kav_TableMap* Kav_TableMapNewOnState(lua_State* L);
Kav_TableMap* Kav_TableMapNewOnStateWithSizes(lua_State* L, int arraySize, int hashSize);
Kav_TableMap* Kav_TableMapNewOnStateWithAllocatorAndSizes(lua_State* L, lua_Alloc allocate, void* data, int arraySize, int hashSize);
// Releases the map's table and record; the state stays open.
void Kav_TableMapReleaseSharing(Kav_TableMap* map);
// Closes the state, ending every map on it, and frees the record.
void Kav_TableMapClose(Kav_TableMap* map);
lua_State* Kav_TableMapGetLuaState(Kav_TableMap* map);

// Element access, for each value kind V and key kind K:
//   Kav_TableMapSet<V>For<K>Key(map, value, key)
//   Kav_TableMapGet<V>For<K>Key(map, key)
// V and K are String, Pointer, Number or Integer. String keys also come
// with a length (...ForStringKeyWithLength(map, [value,] key, keyLength)),
// string values too (Kav_TableMapSetStringWithLengthFor<K>Key(map, value,
// valueLength, key); Kav_TableMapGetStringWithLengthFor<K>Key(map, key,
// &length)). A null string value is stored as the empty string.
#define KAV_TABLEMAP_DECLARE_KEY(K, KeyType) \
	void Kav_TableMapSetStringFor##K##Key(Kav_TableMap* map, const char* value, KeyType key); \
	void Kav_TableMapSetStringWithLengthFor##K##Key(Kav_TableMap* map, const char* value, size_t valueLength, KeyType key); \
	void Kav_TableMapSetPointerFor##K##Key(Kav_TableMap* map, void* value, KeyType key); \
	void Kav_TableMapSetNumberFor##K##Key(Kav_TableMap* map, lua_Number value, KeyType key); \
	void Kav_TableMapSetIntegerFor##K##Key(Kav_TableMap* map, lua_Integer value, KeyType key); \
	const char* Kav_TableMapGetStringFor##K##Key(Kav_TableMap* map, KeyType key); \
	const char* Kav_TableMapGetStringWithLengthFor##K##Key(Kav_TableMap* map, KeyType key, size_t* length); \
	void* Kav_TableMapGetPointerFor##K##Key(Kav_TableMap* map, KeyType key); \
	lua_Number Kav_TableMapGetNumberFor##K##Key(Kav_TableMap* map, KeyType key); \
	lua_Integer Kav_TableMapGetIntegerFor##K##Key(Kav_TableMap* map, KeyType key); \
	bool Kav_TableMapExists##K##Key(Kav_TableMap* map, KeyType key); \
	void Kav_TableMapRemove##K##Key(Kav_TableMap* map, KeyType key);

KAV_TABLEMAP_DECLARE_KEY(Pointer, const void*)
KAV_TABLEMAP_DECLARE_KEY(Number, lua_Number)
KAV_TABLEMAP_DECLARE_KEY(Integer, lua_Integer)

const char* Kav_TableMapSetStringForStringKey(Kav_TableMap* map, const char* value, const char* key);
const char* Kav_TableMapSetStringWithLengthForStringKey(Kav_TableMap* map, const char* value, size_t valueLength, const char* key);
const char* Kav_TableMapSetPointerForStringKey(Kav_TableMap* map, void* value, const char* key);
const char* Kav_TableMapSetNumberForStringKey(Kav_TableMap* map, lua_Number value, const char* key);
const char* Kav_TableMapSetIntegerForStringKey(Kav_TableMap* map, lua_Integer value, const char* key);
const char* Kav_TableMapSetStringForStringKeyWithLength(Kav_TableMap* map, const char* value, const char* key, size_t keyLength);
const char* Kav_TableMapSetStringWithLengthForStringKeyWithLength(Kav_TableMap* map, const char* value, size_t valueLength, const char* key, size_t keyLength);
const char* Kav_TableMapSetPointerForStringKeyWithLength(Kav_TableMap* map, void* value, const char* key, size_t keyLength);
const char* Kav_TableMapSetNumberForStringKeyWithLength(Kav_TableMap* map, lua_Number value, const char* key, size_t keyLength);
const char* Kav_TableMapSetIntegerForStringKeyWithLength(Kav_TableMap* map, lua_Integer value, const char* key, size_t keyLength);

const char* Kav_TableMapGetStringForStringKey(Kav_TableMap* map, const char* key);
const char* Kav_TableMapGetStringWithLengthForStringKey(Kav_TableMap* map, const char* key, size_t* length);
void* Kav_TableMapGetPointerForStringKey(Kav_TableMap* map, const char* key);
lua_Number Kav_TableMapGetNumberForStringKey(Kav_TableMap* map, const char* key);
lua_Integer Kav_TableMapGetIntegerForStringKey(Kav_TableMap* map, const char* key);
const char* Kav_TableMapGetStringForStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength);
const char* Kav_TableMapGetStringWithLengthForStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength, size_t* length);
void* Kav_TableMapGetPointerForStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength);
lua_Number Kav_TableMapGetNumberForStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength);
lua_Integer Kav_TableMapGetIntegerForStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength);

bool Kav_TableMapExistsStringKey(Kav_TableMap* map, const char* key);
bool Kav_TableMapExistsStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength);
void Kav_TableMapRemoveStringKey(Kav_TableMap* map, const char* key);
void Kav_TableMapRemoveStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength);

// Entries, by a full traversal.
size_t Kav_TableMapCount(Kav_TableMap* map);
bool Kav_TableMapIsEmpty(Kav_TableMap* map);
// Removes every entry, keeping the table.
void Kav_TableMapClear(Kav_TableMap* map);
// Replaces the table by a new empty one and collects garbage.
void Kav_TableMapPurge(Kav_TableMap* map);
// Stores up to capacity keys of that kind into keys (which may be null; a
// key of another kind gives null or 0) and returns the number of entries.
size_t Kav_TableMapCopyStringKeys(Kav_TableMap* map, const char** keys, size_t capacity);
size_t Kav_TableMapCopyPointerKeys(Kav_TableMap* map, void** keys, size_t capacity);
size_t Kav_TableMapCopyNumberKeys(Kav_TableMap* map, lua_Number* keys, size_t capacity);
size_t Kav_TableMapCopyIntegerKeys(Kav_TableMap* map, lua_Integer* keys, size_t capacity);

// An iterator stands on one entry, with its key and the value last read.
// A not-found iterator has table reference -2.
typedef union Kav_TableMapSlot
{
		void* pointer;
		lua_Number number;
		struct
		{
				size_t length;
				const char* bytes;
		} string;
} Kav_TableMapSlot;

typedef struct Kav_TableMapIterator
{
		Kav_TableMapSlot key;
		Kav_TableMapSlot value;
		Kav_TableMap* map;
		int tableRef;
		int keyType;
		int valueType;
		bool atEnd;
		// Set by a removal at the iterator: it already stands on the next entry.
		bool alreadyAdvanced;
} Kav_TableMapIterator;

Kav_TableMapIterator Kav_TableMapIteratorBegin(Kav_TableMap* map);
Kav_TableMapIterator Kav_TableMapIteratorEnd(Kav_TableMap* map);
// False, and at end, after the last entry.
bool Kav_TableMapIteratorNext(Kav_TableMapIterator* iterator);
Kav_TableMapIterator Kav_TableMapIteratorFindStringKey(Kav_TableMap* map, const char* key);
Kav_TableMapIterator Kav_TableMapIteratorFindStringKeyWithLength(Kav_TableMap* map, const char* key, size_t keyLength);
Kav_TableMapIterator Kav_TableMapIteratorFindPointerKey(Kav_TableMap* map, const void* key);
Kav_TableMapIterator Kav_TableMapIteratorFindNumberKey(Kav_TableMap* map, lua_Number key);
Kav_TableMapIterator Kav_TableMapIteratorFindIntegerKey(Kav_TableMap* map, lua_Integer key);
bool Kav_TableMapIteratorIsNotFound(const Kav_TableMapIterator* iterator);
bool Kav_TableMapIteratorIsEqual(const Kav_TableMapIterator* a, const Kav_TableMapIterator* b);

// The current key, when it has that kind; null or 0 otherwise, at end, or
// after a removal at the iterator until the next Next.
const char* Kav_TableMapIteratorGetStringKey(const Kav_TableMapIterator* iterator);
const char* Kav_TableMapIteratorGetStringKeyWithLength(const Kav_TableMapIterator* iterator, size_t* length);
size_t Kav_TableMapIteratorGetStringKeyLength(const Kav_TableMapIterator* iterator);
void* Kav_TableMapIteratorGetPointerKey(const Kav_TableMapIterator* iterator);
lua_Number Kav_TableMapIteratorGetNumberKey(const Kav_TableMapIterator* iterator);
lua_Integer Kav_TableMapIteratorGetIntegerKey(const Kav_TableMapIterator* iterator);
// Lua type tags; -1 for none. The Refreshed form reads the value again.
int Kav_TableMapIteratorGetKeyType(const Kav_TableMapIterator* iterator);
int Kav_TableMapIteratorGetValueType(const Kav_TableMapIterator* iterator);
int Kav_TableMapIteratorGetValueTypeRefreshed(Kav_TableMapIterator* iterator);

// Reads the value again from the map, caches and returns it.
const char* Kav_TableMapIteratorGetStringValue(Kav_TableMapIterator* iterator);
const char* Kav_TableMapIteratorGetStringValueWithLength(Kav_TableMapIterator* iterator, size_t* length);
void* Kav_TableMapIteratorGetPointerValue(Kav_TableMapIterator* iterator);
lua_Number Kav_TableMapIteratorGetNumberValue(Kav_TableMapIterator* iterator);
lua_Integer Kav_TableMapIteratorGetIntegerValue(Kav_TableMapIterator* iterator);
// The cached value, without reading the map.
const char* Kav_TableMapIteratorGetCachedStringValue(const Kav_TableMapIterator* iterator);
const char* Kav_TableMapIteratorGetCachedStringValueWithLength(const Kav_TableMapIterator* iterator, size_t* length);
void* Kav_TableMapIteratorGetCachedPointerValue(const Kav_TableMapIterator* iterator);
lua_Number Kav_TableMapIteratorGetCachedNumberValue(const Kav_TableMapIterator* iterator);
lua_Integer Kav_TableMapIteratorGetCachedIntegerValue(const Kav_TableMapIterator* iterator);

void Kav_TableMapIteratorSetStringValue(Kav_TableMapIterator* iterator, const char* value);
void Kav_TableMapIteratorSetStringValueWithLength(Kav_TableMapIterator* iterator, const char* value, size_t length);
void Kav_TableMapIteratorSetPointerValue(Kav_TableMapIterator* iterator, void* value);
void Kav_TableMapIteratorSetNumberValue(Kav_TableMapIterator* iterator, lua_Number value);
void Kav_TableMapIteratorSetIntegerValue(Kav_TableMapIterator* iterator, lua_Integer value);
bool Kav_TableMapIteratorExists(Kav_TableMapIterator* iterator);
// Removes the current entry and moves onto the next one, so that the
// following Next visits nothing twice and skips nothing.
void Kav_TableMapIteratorRemove(Kav_TableMapIterator* iterator);

#endif
