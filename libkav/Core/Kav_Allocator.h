#ifndef Kav_Allocator_H
#define Kav_Allocator_H

#include <stddef.h>

// The engine's allocator handle: every long-lived object records it, but
// memory comes from the process heap.
struct Kav_Allocator;

Kav_Allocator* Kav_AllocatorCreate();
void Kav_AllocatorDestroy(Kav_Allocator* allocator);

// Heap helpers for the engine's containers. The containers have no way to
// report exhaustion, so these end the process with a message rather than
// hand back null.
void* Kav_CheckedMalloc(size_t size);
void* Kav_CheckedRealloc(void* block, size_t size);
char* Kav_CheckedStrdup(const char* text);
char* Kav_CheckedStrndup(const char* text, size_t length);

#endif
