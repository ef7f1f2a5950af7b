// Bounded text building for the dialog's labels and messages: appends, decimal numbers, fit-or-empty copies.
#pragma once

#include <cstdint>

// Appends into a fixed buffer, always NUL-terminated; what does not fit is cut off.
struct TextBuilder {
    char* out;
    uint32_t capacity;  // bytes in `out`, the terminator included; at least 1
    uint32_t length = 0;

    TextBuilder(char* buffer, uint32_t bufferCapacity);
    TextBuilder& text(const char* s);
    TextBuilder& number(int64_t value);
};

uint32_t textLength(const char* s);
// Copies `from` whole into `to` when it fits with its terminator; otherwise leaves `to` empty.
bool copyWhenFits(char* to, uint32_t capacity, const char* from);
// Orders texts as the dialog's sorted lists do: letters compared without case, ties by byte value.
int compareLabels(const char* a, const char* b);
