/*
 * Keeps a growing byte stream, appended to while recording and read back from fReadPosition.
 * Values carry no type marks here, so a reader must take them in the order and sizes in which they
 * were written. ResetStream empties the stream but keeps its memory for reuse.
 */
#include "Kav_CommandBuffer.h"

#include <stdlib.h>
#include <string.h>

namespace Kav
{

CommandBuffer::CommandBuffer(Kav_Allocator* allocator) :
	fAllocator(allocator),
	fBuffer(NULL),
	fReadPosition(NULL),
	fNumCommands(0),
	fBytesAllocated(0),
	fBytesUsed(0)
{
}

CommandBuffer::~CommandBuffer()
{
	free(fBuffer);
}

// Grows to the larger of twice the size (4 when empty) and what is needed.
void
CommandBuffer::Reserve(uint32_t count)
{
	uint32_t needed = fBytesUsed + count;
	if (fBytesAllocated >= needed)
	{
		return;
	}
	// With 10 bytes used of 12 and 4 more to write, 14 are needed and doubling gives 20, so 20 are
	// allocated.
	uint32_t doubled = fBytesUsed ? 2 * fBytesUsed : 4;
	uint32_t capacity = doubled > needed ? doubled : needed;
	unsigned char* buffer = static_cast<unsigned char*>(Kav_CheckedMalloc(capacity));
	if (fBuffer)
	{
		memcpy(buffer, fBuffer, fBytesUsed);
		free(fBuffer);
	}
	// The read position is not carried over to the new block, so BeginRead has to come after the
	// last write.
	fBuffer = buffer;
	fBytesAllocated = capacity;
}

void
CommandBuffer::WriteBytes(const void* bytes, uint32_t count)
{
	Reserve(count);
	memcpy(fBuffer + fBytesUsed, bytes, count);
	fBytesUsed += count;
}

void
CommandBuffer::ReadBytes(void* bytes, uint32_t count)
{
	const unsigned char* end = fBuffer + fBytesUsed;
	uint32_t available = fReadPosition && fReadPosition < end ? uint32_t(end - fReadPosition) : 0;
	uint32_t taken = count < available ? count : available;
	if (taken)
	{
		memcpy(bytes, fReadPosition, taken);
		fReadPosition += taken;
	}
	if (taken < count)
	{
		memset(static_cast<unsigned char*>(bytes) + taken, 0, count - taken);
	}
}

bool
CommandBuffer::AtEnd() const
{
	return !fReadPosition || fReadPosition >= fBuffer + fBytesUsed;
}

void
CommandBuffer::ResetStream()
{
	fBytesUsed = 0;
	fNumCommands = 0;
	fReadPosition = fBuffer;
}

} // namespace Kav
