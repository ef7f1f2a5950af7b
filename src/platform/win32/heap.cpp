// Windows heap primitive under rtAlloc: the process heap, which serialises its callers.
#include "runtime/heap.h"

#include <windows.h>

void* heapAcquire(uint64_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void heapRelease(void* pointer) { HeapFree(GetProcessHeap(), 0, pointer); }
