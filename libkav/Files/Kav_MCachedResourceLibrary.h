#ifndef Kav_MCachedResourceLibrary_H
#define Kav_MCachedResourceLibrary_H

#include "Kav_Allocator.h"

namespace Kav
{

class CachedResource;

// A key-to-resource cache (in practice the runtime) with a most-recently-used
// list of its resources.
class MCachedResourceLibrary
{
	public:
		// Null for a null key or an unknown one.
		virtual CachedResource* GetResource(const char* key) const = 0;
		// Stores resource under key (null removes the entry).
		virtual void SetResource(CachedResource* resource, const char* key) = 0;
		virtual Kav_Allocator* GetAllocator() const = 0;
		virtual void MarkUsed(CachedResource* resource) = 0;

	protected:
		~MCachedResourceLibrary() {}
};

} // namespace Kav

#endif
