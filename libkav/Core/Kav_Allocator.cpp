/*
 * Hands out one shared allocator handle, counted by its users, and wraps the heap functions so
 * that running out of memory aborts the process with a message.
 */
#include "Kav_Allocator.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Kav_Allocator
{
		uintptr_t fReserved;
};

static Kav_Allocator* sAllocator = NULL;
static int32_t sUserCount = 0;

Kav_Allocator*
Kav_AllocatorCreate()
{
	if (sUserCount++ == 0)
	{
		sAllocator = static_cast<Kav_Allocator*>(calloc(1, sizeof(Kav_Allocator)));
	}
	return sAllocator;
}

void
Kav_AllocatorDestroy(Kav_Allocator* allocator)
{
	if (--sUserCount == 0)
	{
		free(allocator);
		sAllocator = NULL;
	}
}

static void
OutOfMemory(size_t size)
{
	fprintf(stderr, "Kav: out of memory (allocating %zu bytes)\n", size);
	abort();
}

void*
Kav_CheckedMalloc(size_t size)
{
	void* block = malloc(size ? size : 1);
	if (!block)
	{
		OutOfMemory(size);
	}
	return block;
}

void*
Kav_CheckedRealloc(void* block, size_t size)
{
	// Size 0 becomes 1, because realloc to 0 may free the block and return null, which would pass
	// for exhaustion.
	void* result = realloc(block, size ? size : 1);
	if (!result)
	{
		OutOfMemory(size);
	}
	return result;
}

char*
Kav_CheckedStrdup(const char* text)
{
	return Kav_CheckedStrndup(text, strlen(text));
}

char*
Kav_CheckedStrndup(const char* text, size_t length)
{
	// Stops at an earlier terminator: "abc" with length 10 copies 3 characters into a block of 4
	// bytes.
	length = strnlen(text, length);
	char* copy = static_cast<char*>(Kav_CheckedMalloc(length + 1));
	memcpy(copy, text, length);
	copy[length] = '\0';
	return copy;
}
