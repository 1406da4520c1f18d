/*
 * Holds its strings in one malloc'd block, so each String is constructed and destroyed by hand. An
 * index out of range is ignored on writing and reads as null.
 */
#include "Kav_StringArray.h"

#include <new>
#include <stdlib.h>

namespace Kav
{

StringArray::StringArray(Kav_Allocator* allocator) :
	fCount(0),
	fItems(NULL),
	fAllocator(allocator)
{
}

StringArray::~StringArray()
{
	Clear();
}

void
StringArray::Clear()
{
	for (int i = 0; i < fCount; i++)
	{
		fItems[i].~String();
	}
	free(fItems);
	fItems = NULL;
	fCount = 0;
}

String*
StringArray::Allocate(int count)
{
	if (count < 0)
	{
		return NULL;
	}
	// A count of 0 still asks for one slot, so an empty array is not mistaken for a failure.
	String* items = static_cast<String*>(malloc((count ? count : 1) * sizeof(String)));
	if (!items)
	{
		return NULL;
	}
	for (int i = 0; i < count; i++)
	{
		new (&items[i]) String(fAllocator);
	}
	// The old strings go only once the new block is ready, so a failed allocation leaves them in
	// place.
	Clear();
	fItems = items;
	fCount = count;
	return items;
}

void
StringArray::SetString(int index, const char* text)
{
	if (index >= 0 && index < fCount)
	{
		fItems[index].Set(text);
	}
}

const char*
StringArray::GetString(int index) const
{
	return index >= 0 && index < fCount ? fItems[index].GetString() : NULL;
}

} // namespace Kav
