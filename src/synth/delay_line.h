// A delay of a whole number of frames over a ring buffer.
#pragma once

#include <cstdint>

struct DelayLine {
    int32_t length = 0;  // frames
    float* buffer = nullptr;
    int32_t position = 0;

    DelayLine() = default;
    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;

    // trunc(ms x rate x 0.001) frames, in double, at least 1 and at most 2^24. A changed
    // length reallocates the buffer, which clears the stored echoes.
    void setLength(float milliseconds);
    void free();

    // A read followed by a write at the same position delays by exactly length frames.
    float read() const { return buffer[position]; }
    void write(float value) {
        buffer[position] = value;
        position += 1;
        if (position >= length) position = 0;
    }
};
