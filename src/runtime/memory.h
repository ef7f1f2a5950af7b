// Byte copy and fill, and the shared bodies of virtual slots that do nothing.
#pragma once

#include <cstdint>

// Copies one byte at a time from the lowest address up, so an overlapping copy
// towards lower addresses is safe.
void* rtCopy(void* destination, const void* source, uint64_t count);
// Sets `count` bytes to the low 8 bits of `value`.
void* rtFill(void* destination, int value, uint64_t count);
void rtNop();
uint64_t rtZero();
