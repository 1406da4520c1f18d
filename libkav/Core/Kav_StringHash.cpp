#include "Kav_StringHash.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace Kav
{

const uint32_t StringHash::kStringHashSeeds[StringHash::kSeedCount] = {
	17,
	5381,
	27541,
	29191,
	29611,
	31321,
	34429,
	36739,
	40099,
	40591,
	42589,
	46691,
	50821,
	54251,
	56897,
	57793,
	65213,
	65599,
	68111,
	72073,
	76147,
	84631,
	89041,
	93563,
	28813,
	37633,
	43201,
	47629,
	60493,
	63949,
	65713,
	69313,
	73009,
	76801,
};

static const uint16_t kEmptySlot = 0xffff;
static const uint32_t kMaxTableSize = 254;
static const uint32_t kTableSizeStep = 11;
static const uint32_t kFirstTableSizeExtra = 7;

// A key may end in one marker character that the property tables use; the
// hash sees the key without it.
static char*
CopyKey(const char* key)
{
	size_t length = strlen(key);
	if (length > 0 && ispunct(static_cast<unsigned char>(key[length - 1])))
	{
		--length;
	}
	return Kav_CheckedStrndup(key, length);
}

static uint32_t
CommonPrefixLength(const char* a, const char* b)
{
	uint32_t n = 0;
	while (a[n] && a[n] == b[n])
	{
		++n;
	}
	return n;
}

uint32_t
StringHash::Hash(const char* text, uint32_t seed, uint32_t skip, uint32_t length)
{
	// A text shorter than the skip restarts at its second character; the empty
	// text has none, so it stays at its terminator instead of reading past it.
	size_t pos = 0;
	for (uint32_t i = 0; i < skip; i++)
	{
		pos = text[pos] ? pos + 1 : (text[0] ? 1 : 0);
	}

	uint32_t h = seed;
	for (uint32_t i = 0; i < length; i++)
	{
		if (text[pos] == '\0')
		{
			pos = 0;
		}
		uint32_t ch = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[pos])));
		uint32_t rotated = (h >> 6) | (h << 26);
		h = (h ^ ch) + rotated;
		// The empty text wraps onto its own terminator and stays there.
		pos = text[pos] ? pos + 1 : 0;
	}
	return h;
}

// The search's memory: the keys' hashes under the current length, by seed,
// and the slots taken in the current try, marked with the try's number so
// that no try clears them.
struct StringHash::Search
{
		explicit Search(uint32_t count) :
			fCount(count),
			fHashes((size_t)kSeedCount * count),
			fKnown((size_t)kSeedCount * count, 0),
			fTakenBy(kMaxTableSize, 0),
			fTry(0)
		{
		}

		void Forget() { std::fill(fKnown.begin(), fKnown.end(), 0); }

		uint32_t HashOf(const StringHash& owner, uint32_t seedIndex, uint32_t key, uint32_t length)
		{
			size_t at = (size_t)seedIndex * fCount + key;
			if (!fKnown[at])
			{
				fHashes[at] = Hash(owner.fKeyCopies[key], kStringHashSeeds[seedIndex], owner.fSkip, length);
				fKnown[at] = 1;
			}
			return fHashes[at];
		}

		// A new try: no slot is taken by it yet.
		void NextTry()
		{
			if (++fTry == 0)
			{
				std::fill(fTakenBy.begin(), fTakenBy.end(), 0);
				fTry = 1;
			}
		}

		uint32_t fCount;
		std::vector<uint32_t> fHashes;
		std::vector<uint8_t> fKnown;
		std::vector<uint32_t> fTakenBy;
		uint32_t fTry;
};

StringHash::StringHash(Kav_Allocator* allocator, const char** keys, int count, int secondCount,
	int seedIndexHint, int hashLengthHint, const char* file, int line) :
	fSeedIndex(static_cast<uint32_t>(seedIndexHint)),
	fHashLength(hashLengthHint > 0 ? static_cast<uint32_t>(hashLengthHint) : 1),
	fSkip(0),
	fCount(count > 0 ? static_cast<uint32_t>(count) : 0),
	fKeys(keys),
	fKeyCopies(NULL),
	fTableSize(0),
	fTable(NULL)
{
	fKeyCopies = static_cast<char**>(Kav_CheckedMalloc((fCount ? fCount : 1) * sizeof(char*)));
	uint32_t maxLength = 0;
	for (uint32_t i = 0; i < fCount; i++)
	{
		fKeyCopies[i] = CopyKey(keys[i]);
		uint32_t length = static_cast<uint32_t>(strlen(fKeyCopies[i]));
		maxLength = length > maxLength ? length : maxLength;
	}

	for (uint32_t i = 0; i < fCount; i++)
	{
		for (uint32_t j = i + 1; j < fCount; j++)
		{
			uint32_t prefix = CommonPrefixLength(fKeyCopies[i], fKeyCopies[j]);
			fSkip = prefix > fSkip ? prefix : fSkip;
		}
	}

	if (fCount == 1)
	{
		fSeedIndex = 0;
		fHashLength = 1;
		fTableSize = 1;
		fTable = static_cast<uint16_t*>(Kav_CheckedMalloc(sizeof(uint16_t)));
		fTable[0] = 0;
		return;
	}
	if (fCount == 0)
	{
		return;
	}

	// Length outermost, then table size, then seed: the first collision-free
	// combination wins. A key's hash depends on the length and the seed, not
	// on the size: each is worked out once per length, when a try first
	// needs it, and the sizes that follow take it from there.
	uint32_t firstSeed = fSeedIndex;
	if (fCount > kMaxTableSize || firstSeed >= kSeedCount)
	{
		return;
	}
	Search search(fCount);
	for (uint32_t n = fHashLength; n <= maxLength; n++)
	{
		search.Forget();
		for (uint32_t m = fCount + kFirstTableSizeExtra; m <= kMaxTableSize; m += kTableSizeStep)
		{
			for (uint32_t i = firstSeed; i < kSeedCount; i++)
			{
				if (TryBuild(search, i, n, m))
				{
					return;
				}
			}
		}
	}
}


StringHash::~StringHash()
{
	for (uint32_t i = 0; i < fCount; i++)
	{
		free(fKeyCopies[i]);
	}
	free(fKeyCopies);
	free(fTable);
}

bool
StringHash::TryBuild(Search& search, uint32_t seedIndex, uint32_t length, uint32_t tableSize)
{
	search.NextTry();
	for (uint32_t j = 0; j < fCount; j++)
	{
		uint32_t slot = search.HashOf(*this, seedIndex, j, length) % tableSize;
		if (search.fTakenBy[slot] == search.fTry)
		{
			return false;
		}
		search.fTakenBy[slot] = search.fTry;
	}
	uint16_t* table = static_cast<uint16_t*>(Kav_CheckedMalloc(tableSize * sizeof(uint16_t)));
	for (uint32_t i = 0; i < tableSize; i++)
	{
		table[i] = kEmptySlot;
	}
	for (uint32_t j = 0; j < fCount; j++)
	{
		table[search.HashOf(*this, seedIndex, j, length) % tableSize] = static_cast<uint16_t>(j);
	}
	fSeedIndex = seedIndex;
	fHashLength = length;
	fTableSize = tableSize;
	fTable = table;
	return true;
}

int
StringHash::GetSlot(int keyIndex) const
{
	if (!fTable || keyIndex < 0 || static_cast<uint32_t>(keyIndex) >= fCount)
	{
		return -1;
	}
	return static_cast<int>(Hash(fKeyCopies[keyIndex], kStringHashSeeds[fSeedIndex], fSkip, fHashLength) % fTableSize);
}

int
StringHash::Lookup(const char* name) const
{
	if (!name || !fTable)
	{
		return -1;
	}
	uint32_t slot = Hash(name, kStringHashSeeds[fSeedIndex], fSkip, fHashLength) % fTableSize;
	uint16_t index = fTable[slot];
	if (index & 0x8000)
	{
		return -1;
	}
	return strcmp(name, fKeyCopies[index]) == 0 ? index : -1;
}

} // namespace Kav
