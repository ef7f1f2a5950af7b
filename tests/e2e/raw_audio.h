// Raw 16-bit stereo recordings for the sound checks: read as mono, and compared by
// normalised correlation at a lag.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

// The file's frames as the mean of their two channels.
inline std::vector<float> readMono(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> mono(bytes.size() / 4);
    const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = (static_cast<float>(s[2 * i]) + s[2 * i + 1]) * 0.5f;
    return mono;
}

// Normalised correlation of ref[start, start + length) with the recording `lag` frames later;
// frames outside the recording count as silence.
inline double correlation(const std::vector<float>& ref, const std::vector<float>& rec, long start, long length,
                          long lag) {
    double xy = 0, xx = 0, yy = 0;
    for (long i = 0; i < length; ++i) {
        const long j = start + lag + i;
        const double x = ref[start + i], y = j >= 0 && j < static_cast<long>(rec.size()) ? rec[j] : 0.0;
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
}
