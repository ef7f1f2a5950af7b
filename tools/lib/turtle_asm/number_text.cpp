// Parsing and printing of the numbers in turtle assembly.
#include "turtle_asm/number_text.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace turtle_asm {

namespace {

// Converts between number tokens and values. Decimal text goes through from_chars and to_chars,
// while the prefixed hex form carries the exact bits of a float. formatFloat checks each decimal
// it produces by reading it back with parseFloat, so the two have to accept and print the same
// spellings.
constexpr std::string_view kBitsPrefix = "f32:0x";

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::optional<float> parseFloat(std::string_view text) {
    if (text.starts_with(kBitsPrefix)) {
        const std::string_view digits = text.substr(kBitsPrefix.size());
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        uint32_t bits = 0;
        for (char c : digits) {
            if (!isHexDigit(c)) return std::nullopt;
            // ORing 0x20 folds upper case into lower, so 'B' gives 'b' - 'a' + 10 = 11. The cap of
            // eight digits keeps the value within 32 bits.
            bits = bits * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return std::bit_cast<float>(bits);
    }
    // from_chars also takes "nan(...)" and hex-less "infinity"; only a fully consumed token counts.
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string formatFloat(float value) {
    char buffer[32];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text = ec == std::errc() ? std::string(buffer, ptr) : std::string();
    const std::optional<float> back = parseFloat(text);
    // Bits are compared, not values: NaN never equals itself, and 0 equals -0.
    if (back && std::bit_cast<uint32_t>(*back) == std::bit_cast<uint32_t>(value)) return text;
    std::snprintf(buffer, sizeof(buffer), "f32:0x%08x", std::bit_cast<uint32_t>(value));
    return buffer;
}

std::optional<uint64_t> parseUnsigned(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    // Tested before the range: from_chars consumes all the digits even on overflow, so trailing
    // junk still counts as malformed.
    if (ptr != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return UINT64_MAX;
    if (ec != std::errc()) return std::nullopt;
    return value;
}

}  // namespace turtle_asm
