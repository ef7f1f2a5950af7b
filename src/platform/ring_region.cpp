// Splitting a sound ring's region at the wrap.
#include "platform/ring_region.h"

bool ringRegion(uint8_t* ring, uint32_t ringBytes, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1,
                void** part2, uint32_t* size2) {
    // Refuses an empty ring too, and keeps the subtraction below from wrapping.
    if (offset >= ringBytes || bytes > ringBytes) {
        *part1 = *part2 = nullptr;
        *size1 = *size2 = 0;
        return false;
    }
    // In a ring of 100, 30 bytes from offset 90 give 10 here and 20 from the ring's start.
    const uint32_t first = bytes < ringBytes - offset ? bytes : ringBytes - offset;
    *part1 = ring + offset;
    *size1 = first;
    *part2 = bytes > first ? ring : nullptr;
    *size2 = bytes - first;
    return true;
}
