// Bounded text building for the dialog's labels and messages.
#include "app/label_text.h"

// Builds and compares NUL-terminated texts without allocating. Each append returns the builder so
// calls can be chained, and number goes through text, so one bounds check covers both.
TextBuilder::TextBuilder(char* buffer, uint32_t bufferCapacity) : out(buffer), capacity(bufferCapacity) {
    out[0] = '\0';
}

TextBuilder& TextBuilder::text(const char* s) {
    // The extra 1 reserves the terminator's byte: with capacity 4, "abcd" is stored as "abc".
    for (uint32_t i = 0; s[i] != '\0' && length + 1 < capacity; ++i) out[length++] = s[i];
    out[length] = '\0';
    return *this;
}

TextBuilder& TextBuilder::number(int64_t value) {
    char digits[24];
    uint32_t count = 0;
    // Work on the negative side so the most negative value needs no special case.
    int64_t rest = value < 0 ? value : -value;
    do {
        // rest is zero or negative, so its remainder is too: for -42 it is -2, and '0' + 2 gives
        // '2'. Digits come out last first.
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) digits[count++] = '-';
    char reversed[24];
    for (uint32_t i = 0; i < count; ++i) reversed[i] = digits[count - 1 - i];
    reversed[count] = '\0';
    return text(reversed);
}

uint32_t textLength(const char* s) {
    uint32_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

bool copyWhenFits(char* to, uint32_t capacity, const char* from) {
    const uint32_t n = textLength(from);
    if (n + 1 > capacity) {
        to[0] = '\0';
        return false;
    }
    for (uint32_t i = 0; i <= n; ++i) to[i] = from[i];
    return true;
}

namespace {

unsigned char folded(char c) {
    // Unsigned, so bytes above 127 sort after ASCII even where char is signed.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

int compareLabels(const char* a, const char* b) {
    uint32_t i = 0;
    for (; a[i] != '\0' && folded(a[i]) == folded(b[i]); ++i) {
    }
    // A text that ends first has 0 here and sorts before its longer continuation.
    if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]) ? -1 : 1;
    // Equal but for case, so raw bytes decide: "Apple" precedes "apple", as 'A' is 65 and 'a' is
    // 97.
    for (i = 0; a[i] != '\0' && a[i] == b[i]; ++i) {
    }
    const auto ua = static_cast<unsigned char>(a[i]);
    const auto ub = static_cast<unsigned char>(b[i]);
    return ua == ub ? 0 : (ua < ub ? -1 : 1);
}
