/*
 * Ties a resource's library entry and list position to its lifetime: the first key registers it,
 * and destruction unlinks it and clears the entry.
 */
#include "Kav_CachedResource.h"

#include "Kav_MCachedResourceLibrary.h"

namespace Kav
{

CachedResource::CachedResource(MCachedResourceLibrary* library, const char* key) :
	fLibrary(library),
	fKey(library ? library->GetAllocator() : NULL),
	fNext(this),
	fPrev(this)
{
	SetKey(key);
}

CachedResource::~CachedResource()
{
	Unlink();
	if (fLibrary && !fKey.IsEmpty())
	{
		fLibrary->SetResource(NULL, fKey.GetString());
	}
}

void
CachedResource::SetKey(const char* key)
{
	if (!key || !fKey.IsEmpty() || !fLibrary)
	{
		return;
	}
	fLibrary->SetResource(this, key);
	fKey.Set(key);
}

void
CachedResource::Unlink()
{
	// On a self-linked node these writes change nothing, so unlinking twice is harmless.
	fPrev->fNext = fNext;
	fNext->fPrev = fPrev;
	fNext = this;
	fPrev = this;
}

void
CachedResource::MoveBefore(CachedResource& node)
{
	if (&node == this)
	{
		// Linking a node before itself would corrupt the list.
		return;
	}
	Unlink();
	fNext = &node;
	fPrev = node.fPrev;
	node.fPrev->fNext = this;
	node.fPrev = this;
}

} // namespace Kav
