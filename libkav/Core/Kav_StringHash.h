#ifndef Kav_StringHash_H
#define Kav_StringHash_H

#include "Kav_Allocator.h"

#include <stdint.h>

namespace Kav
{

// Perfect hash over a fixed list of property names, built once per list.
// Lookup gives the name's index in the list, or -1. A key may end in one
// punctuation character, which the hash ignores.
class StringHash
{
	public:
		enum
		{
			kSeedCount = 34
		};
		static const uint32_t kStringHashSeeds[kSeedCount];

	public:
		StringHash(Kav_Allocator* allocator, const char** keys, int count, int secondCount,
			int seedIndexHint, int hashLengthHint, const char* file, int line);
		~StringHash();

		StringHash(const StringHash&) = delete;
		StringHash& operator=(const StringHash&) = delete;

	public:
		int Lookup(const char* name) const;

		static uint32_t Hash(const char* text, uint32_t seed, uint32_t skip, uint32_t length);

		uint32_t GetSeedIndex() const { return fSeedIndex; }
		uint32_t GetHashLength() const { return fHashLength; }
		uint32_t GetSkip() const { return fSkip; }
		uint32_t GetTableSize() const { return fTableSize; }
		int GetSlot(int keyIndex) const;
		// The keys as given, in list order (listings walk them).
		int GetCount() const { return static_cast<int>(fCount); }
		const char* GetKey(int index) const { return fKeys[index]; }

	private:
		struct Search;
		bool TryBuild(Search& search, uint32_t seedIndex, uint32_t length, uint32_t tableSize);

	private:
		uint32_t fSeedIndex;
		uint32_t fHashLength;
		uint32_t fSkip;
		uint32_t fCount;
		const char** fKeys;
		char** fKeyCopies;
		uint32_t fTableSize;
		uint16_t* fTable;
};

} // namespace Kav

#endif
