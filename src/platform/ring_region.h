// The region of a sound ring a buffer lock hands out: one part, or two at the wrap.
#pragma once

#include <cstdint>

// `bytes` from `offset` of a ring of `ringBytes` at `ring`, as the sound buffer seam's lock
// describes it (part 2 from offset 0 only at the wrap). False, with both parts null, when the
// offset is outside the ring or the region longer than it.
bool ringRegion(uint8_t* ring, uint32_t ringBytes, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1,
                void** part2, uint32_t* size2);
