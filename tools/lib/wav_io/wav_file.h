// 16-bit PCM WAV files: reading the format and samples of one, writing one through the
// tools' safe writer (file_io/output_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wav_io {

struct Pcm {
    uint16_t formatTag = 0;  // 1 for PCM, also when the extensible form says so
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bitsPerSample = 0;
    uint32_t dataBytes = 0;        // length of the data chunk
    std::vector<int16_t> samples;  // interleaved; filled only for 16-bit PCM
};

// Reads the "fmt " and "data" chunks of a RIFF/WAVE file. On failure returns false with a
// one-line reason.
bool parseWav(std::string_view bytes, Pcm& out, std::string& reason);

// The 44-byte header of a PCM file whose data chunk holds `dataBytes`, and the bytes of
// interleaved samples as they follow it.
std::string wavHeader(uint32_t dataBytes, int channels, uint32_t rate);
std::string_view wavSamples(const std::vector<int16_t>& interleaved);

// Interleaved samples. On failure returns false with a one-line reason and leaves no file at
// `path`.
bool writeWav(const std::string& path, const std::vector<int16_t>& interleaved, int channels, uint32_t rate,
              std::string& error);

}  // namespace wav_io
