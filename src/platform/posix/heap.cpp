// POSIX heap primitive under rtAlloc: the C library's allocator.
#include "runtime/heap.h"

#include <cstdlib>

void* heapAcquire(uint64_t size) { return std::malloc(size); }

void heapRelease(void* pointer) { std::free(pointer); }
