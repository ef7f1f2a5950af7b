// The WAV container for the probe's output.
#include "wav_writer.h"

#include <bit>

#include "file_io/file_io.h"

namespace {

// The header is laid out in a local array through a cursor that each put helper moves forward,
// then written together with the sample memory in one file operation. The helpers check no bounds,
// so the fields must add up to exactly 44 bytes. Numbers go out low byte first: 0x0102 becomes 02
// 01.
void put32(char*& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) *out++ = static_cast<char>(v >> (8 * i));
}
void put16(char*& out, uint16_t v) {
    *out++ = static_cast<char>(v);
    *out++ = static_cast<char>(v >> 8);
}
// The array type admits only four-character tags; the terminator is not copied.
void put(char*& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) *out++ = tag[i];
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<int16_t>& interleaved, int sampleRate, std::string* error) {
    // The samples go out as they lie in memory, without a second copy of the sound.
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    char header[44];
    char* out = header;
    put(out, "RIFF");
    // This size leaves out the tag and itself, 8 of the 44 header bytes, hence 36.
    put32(out, 36 + dataBytes);
    put(out, "WAVE");
    put(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 2);  // channels
    put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 44100 frames of 4 bytes make 176400.
    put32(out, static_cast<uint32_t>(sampleRate) * 4);
    put16(out, 4);  // bytes per frame
    put16(out, 16);
    put(out, "data");
    put32(out, dataBytes);

    file_io::Failure failure;
    const std::string_view samples(reinterpret_cast<const char*>(interleaved.data()), dataBytes);
    if (file_io::writeFileAtomically(path, {std::string_view(header, sizeof header), samples}, failure)) return true;
    if (failure.step == file_io::Failure::Step::rename)
        *error = "cannot rename " + failure.temporary + " to " + path + ": " + failure.reason;
    else
        *error = "cannot write " + failure.temporary + (failure.reason.empty() ? "" : ": " + failure.reason);
    return false;
}
