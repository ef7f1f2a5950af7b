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

// The length of the well-formed UTF-8 sequence of two to four bytes at `at`, or 0.
size_t sequenceAt(std::string_view text, size_t at, uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size()) return 0;
    codePoint = lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = codePoint << 6 | (next & 0x3f);
    }
    const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < shortest[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
    return length;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        uint32_t codePoint = 0;
        const size_t length = byte < 0x80 ? 1 : sequenceAt(text, i, codePoint);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f || length == 0 || (codePoint >= 0x80 && codePoint <= 0x9f)) {
            // A C0 or C1 control, or a byte of no character: a terminal may read either as a command.
            for (size_t end = i + (length == 0 ? 1 : length); i < end; ++i)
                appendHex(out, static_cast<unsigned char>(text[i]));
            continue;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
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
