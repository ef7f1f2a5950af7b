// Little-endian words read from the bytes of a file, for the tools' binary formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace file_io {

inline uint32_t get32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

inline uint16_t get16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace file_io
