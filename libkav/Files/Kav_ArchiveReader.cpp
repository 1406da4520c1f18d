/*
 * Decodes the archive's little-endian fields from memory that it neither copies nor owns, so
 * returned pointers last only as long as the mapping. Initialize must accept the data first; each
 * read then checks its extent, moves the position past the field and its padding, or marks the
 * reader invalid.
 */
#include "Kav_ArchiveReader.h"

namespace Kav
{

ArchiveReader::ArchiveReader() :
	fPosition(nullptr),
	fStart(nullptr),
	fSize(0),
	fIsValid(false)
{
}

bool
ArchiveReader::Initialize(const void* data, size_t size)
{
	fStart = static_cast<const uint8_t*>(data);
	fPosition = fStart;
	fSize = size;
	fIsValid = false;
	if (!data || size <= 4 || PeekUnsignedInt(0) != kMagic)
	{
		return false;
	}
	fPosition = fStart + 4;
	fIsValid = true;
	return true;
}

bool
ArchiveReader::Has(size_t count) const
{
	// Comparing with the bytes left, rather than adding count to the position, cannot overflow.
	return fIsValid && count <= fSize - (fPosition - fStart);
}

uint32_t
ArchiveReader::PeekUnsignedInt(size_t at) const
{
	// Byte by byte: hostile offsets may be unaligned, and the format is little-endian.
	const uint8_t* p = fStart + at;
	return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void
ArchiveReader::Fail()
{
	fIsValid = false;
}

uint32_t
ArchiveReader::ReadTag(uint32_t& length)
{
	length = 0;
	// Both words are checked together, so a truncated tag does not move the position.
	if (!Has(8))
	{
		Fail();
		return kInvalidTag;
	}
	uint32_t type = ReadUnsignedInt();
	length = ReadUnsignedInt();
	return type;
}

uint32_t
ArchiveReader::ReadUnsignedInt()
{
	if (!Has(4))
	{
		Fail();
		return 0;
	}
	uint32_t value = PeekUnsignedInt(GetPosition());
	fPosition += 4;
	return value;
}

const char*
ArchiveReader::ReadString()
{
	if (!Has(4))
	{
		Fail();
		return nullptr;
	}
	uint64_t n = PeekUnsignedInt(GetPosition());
	// For n = 5 this is 4 + 8 = 12 bytes. The sum is 64-bit, so a huge n cannot wrap to a small
	// extent.
	uint64_t extent = 4 + Padded(n + 1);
	const char* text = reinterpret_cast<const char*>(fPosition + 4);
	if (!Has(extent) || text[n] != '\0')
	{
		Fail();
		return nullptr;
	}
	fPosition += extent;
	return text;
}

const uint8_t*
ArchiveReader::ReadData(uint32_t& size)
{
	size = 0;
	if (!Has(4))
	{
		Fail();
		return nullptr;
	}
	uint32_t n = PeekUnsignedInt(GetPosition());
	uint64_t extent = 4 + Padded(n);
	if (!Has(extent))
	{
		Fail();
		return nullptr;
	}
	const uint8_t* data = fPosition + 4;
	fPosition += extent;
	size = n;
	return data;
}

// A refused target leaves position and validity as they were, so callers must test the result.
bool
ArchiveReader::Seek(int64_t offset, bool absolute)
{
	if (!fIsValid)
	{
		return false;
	}
	int64_t target = absolute ? offset : (int64_t)GetPosition() + offset;
	if (target < 0 || (uint64_t)target >= fSize)
	{
		return false;
	}
	fPosition = fStart + target;
	return true;
}

} // namespace Kav
