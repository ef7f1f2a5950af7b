// rtAlloc and rtFree, and the global operator new and delete routed through them.
#include "runtime/heap.h"

#include <new>

void* rtAlloc(uint64_t size) {
    void* block = heapAcquire(size);
    if (block == nullptr) [[unlikely]]
        heapExhausted(size);
    return block;
}

void rtFree(void* pointer, uint64_t) {
    if (pointer != nullptr) heapRelease(pointer);
}

// The heap either gives memory or the process cannot go on, so new never throws.
void* operator new(std::size_t size) { return rtAlloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size) { return rtAlloc(size == 0 ? 1 : size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return rtAlloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return rtAlloc(size == 0 ? 1 : size); }
void operator delete(void* pointer) noexcept { rtFree(pointer); }
void operator delete[](void* pointer) noexcept { rtFree(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { rtFree(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { rtFree(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { rtFree(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { rtFree(pointer); }
