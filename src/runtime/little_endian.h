// Little-endian words at any byte address, as the song stream, the device blocks and the
// turtle bytecode store them.
#pragma once

#include <bit>
#include <cstdint>

// Shifts join the bytes, so the result depends on neither the host's byte order nor the alignment
// of `p`: 0x34, 0x12 loads as 0x1234.
inline uint16_t loadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t loadU32(const uint8_t* p) {
    // The casts keep the shifts unsigned; a byte promoted to int would reach the sign bit at <<
    // 24.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline float loadF32(const uint8_t* p) { return std::bit_cast<float>(loadU32(p)); }

inline double loadF64(const uint8_t* p) {
    // The low word is stored first. The high one is widened before its shift, since shifting a
    // 32-bit value by 32 is undefined.
    return std::bit_cast<double>(static_cast<uint64_t>(loadU32(p + 4)) << 32 | loadU32(p));
}

inline void storeU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void storeU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void storeF32(uint8_t* p, float v) { storeU32(p, std::bit_cast<uint32_t>(v)); }

inline void storeF64(uint8_t* p, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    storeU32(p, static_cast<uint32_t>(bits));
    storeU32(p + 4, static_cast<uint32_t>(bits >> 32));
}
