// Number reading through std::from_chars: unlike strtod it skips no spaces, reads no locale
// and takes no hex float, so every tool accepts the same texts.
#include "command_line/user_text.h"

#include <charconv>
#include <cmath>

namespace command_line {

namespace {

constexpr size_t kQuotedBytes = 40;

void appendHex(std::string& out, unsigned char byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            appendHex(out, byte);
        } else if (c1) {
            appendHex(out, byte);
            appendHex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string quoted(std::string_view text) {
    if (text.size() <= kQuotedBytes) return "'" + printable(text) + "'";
    // Cut before a UTF-8 continuation byte's sequence, so no character is split.
    size_t cut = kQuotedBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return "'" + printable(text.substr(0, cut)) + "...'";
}

namespace {

template <typename Real>
bool parseReal(std::string_view text, Real low, Real high, Real& value) {
    Real parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(parsed)) return false;
    if (!(parsed >= low && parsed <= high)) return false;
    value = parsed;
    return true;
}

}  // namespace

bool parseNumber(std::string_view text, double low, double high, double& value) {
    return parseReal(text, low, high, value);
}

bool parseNumber(std::string_view text, float low, float high, float& value) {
    return parseReal(text, low, high, value);
}

bool parseWhole(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    int64_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed, 10);
    if (text.empty() || error != std::errc() || stop != end || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool parseUnsigned(std::string_view text, uint64_t high, uint64_t& value) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars takes a '-' for a signed type only; a second "0x" is not a digit.
    uint64_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed, base);
    if (text.empty() || error != std::errc() || stop != end || parsed > high) return false;
    value = parsed;
    return true;
}

}  // namespace command_line
