// Process-heap allocation: every allocation of the program goes through these two routines.
#pragma once

#include <cstddef>
#include <cstdint>

// Memory is not zero-filled. Never null: when the heap has no block to give, the process ends
// here (heapExhausted), so callers do not test the result.
void* rtAlloc(uint64_t size);
// A null pointer is ignored. The size, when a caller knows it, is only a hint.
void rtFree(void* pointer, uint64_t size = 0);

// The backend's heap primitive, defined by the platform layer that the executable links.
// heapAcquire returns null when it has no block of `size`.
void* heapAcquire(uint64_t size);
void heapRelease(void* pointer);

// Exit code of a process whose heap ran out: a failure like any other, one line and 1.
constexpr int kHeapExhaustedExitCode = 1;
// Defined by the backend beside its heap primitive: reports, without allocating, that `size`
// bytes could not be had, and ends the process with kHeapExhaustedExitCode.
[[noreturn]] void heapExhausted(uint64_t size);
