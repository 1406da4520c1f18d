#ifndef Kav_CachedResource_H
#define Kav_CachedResource_H

#include "Kav_RefCountedObject.h"
#include "Kav_String.h"

struct lua_State;

namespace Kav
{

class MCachedResourceLibrary;

// A resource that a library caches under a key while it lives. The library's
// resources form a circular most-recently-used list around a sentinel node
// without a key: after the sentinel comes the least recently used.
class CachedResource : public RefCountedObject
{
	public:
		// With a key, the resource is stored in the library at once.
		CachedResource(MCachedResourceLibrary* library, const char* key = NULL);
		virtual ~CachedResource();

	public:
		// Only while the resource has no key yet.
		void SetKey(const char* key);
		const char* GetKey() const { return fKey.GetString(); }
		MCachedResourceLibrary* GetLibrary() const { return fLibrary; }

		bool IsLinked() const { return fNext != this; }
		CachedResource* GetNext() const { return fNext; }
		CachedResource* GetPrev() const { return fPrev; }
		// Unlinks, then links in just before node (the most-recently-used end
		// when node is the sentinel).
		void MoveBefore(CachedResource& node);
		void Unlink();

	public:
		// The library's registry table: a Lua table in the registry under the
		// light userdata owner, mapping keys to light userdata resources. These
		// implement a library's operations over it.
		static void PushTable(lua_State* L, const void* owner);
		static CachedResource* Lookup(lua_State* L, const void* owner, const char* key);
		static void Store(lua_State* L, const void* owner, CachedResource& sentinel, CachedResource* resource, const char* key);

	private:
		MCachedResourceLibrary* fLibrary;
		String fKey;
		CachedResource* fNext;
		CachedResource* fPrev;
};

} // namespace Kav

#endif
