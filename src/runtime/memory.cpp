// Byte copy and fill, and the shared do-nothing routines.
#include "runtime/memory.h"

void* rtCopy(void* destination, const void* source, uint64_t count) {
    // volatile keeps the compiler from turning the loop into memcpy, whose
    // direction on overlap is not defined.
    volatile uint8_t* to = static_cast<uint8_t*>(destination);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    for (uint64_t i = 0; i < count; ++i) to[i] = from[i];
    return destination;
}

void* rtFill(void* destination, int value, uint64_t count) {
    uint8_t* to = static_cast<uint8_t*>(destination);
    const uint8_t byte = static_cast<uint8_t>(value);
    for (uint64_t i = 0; i < count; ++i) to[i] = byte;
    return destination;
}

void rtNop() {}

uint64_t rtZero() { return 0; }
