// Process-heap allocation: every allocation of the program goes through these two routines.
#pragma once

#include <cstddef>
#include <cstdint>

// Memory is not zero-filled; the result is not tested by callers.
void* rtAlloc(uint64_t size);
// A null pointer is ignored. The size, when a caller knows it, is only a hint.
void rtFree(void* pointer, uint64_t size = 0);

// The backend's heap primitive, defined by the platform layer that the executable links.
void* heapAcquire(uint64_t size);
void heapRelease(void* pointer);
