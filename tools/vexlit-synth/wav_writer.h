// Writing 16-bit stereo PCM as a WAV file, through a temporary file renamed when complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved left/right samples. On failure returns false with a one-line reason, and
// leaves no file at `path`.
bool writeWav(const std::string& path, const std::vector<int16_t>& interleaved, int sampleRate, std::string* error);
