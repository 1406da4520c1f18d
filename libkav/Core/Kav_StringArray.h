#ifndef Kav_StringArray_H
#define Kav_StringArray_H

#include "Kav_String.h"

#include <stdint.h>

namespace Kav
{

// Fixed-length array of strings, allocated once.
class StringArray
{
	public:
		StringArray(Kav_Allocator* allocator);
		~StringArray();

		StringArray(const StringArray&) = delete;
		StringArray& operator=(const StringArray&) = delete;

	public:
		// Null (count unchanged) when the block cannot be allocated.
		String* Allocate(int count);
		int Count() const { return fCount; }
		void SetString(int index, const char* text);
		const char* GetString(int index) const;

	private:
		void Clear();

	private:
		int32_t fCount;
		String* fItems;
		Kav_Allocator* fAllocator;
};

} // namespace Kav

#endif
