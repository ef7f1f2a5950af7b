// The RIFF/WAVE container for 16-bit PCM.
#include "wav_io/wav_file.h"

#include <bit>

#include "file_io/output_file.h"
#include "runtime/little_endian.h"

namespace wav_io {

namespace {

// Neither getter checks bounds, so the caller must have proved that `at` plus 2 or 4 bytes lies
// inside the view.
uint16_t get16(std::string_view b, size_t at) { return loadU16(reinterpret_cast<const uint8_t*>(b.data()) + at); }
uint32_t get32(std::string_view b, size_t at) { return loadU32(reinterpret_cast<const uint8_t*>(b.data()) + at); }

// The put helpers take the cursor by reference and move it past what they wrote, so the order of
// calls is the layout of the header.
void put32(char*& out, uint32_t v) {
    storeU32(reinterpret_cast<uint8_t*>(out), v);
    out += 4;
}
void put16(char*& out, uint16_t v) {
    storeU16(reinterpret_cast<uint8_t*>(out), v);
    out += 2;
}
// The array type admits only four-character literals; the terminating NUL is the fifth element and
// is not written.
void put(char*& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) *out++ = tag[i];
}

// The extensible form names its format in a subformat GUID whose first two bytes are the
// plain tag; many tools write it for ordinary PCM too.
uint16_t formatTagOf(std::string_view format) {
    constexpr uint16_t kExtensible = 0xfffe;
    // The bytes contain zeros, so the length 14 has to be passed wherever this is compared; a
    // plain C-string view would stop at the first one.
    static constexpr char kGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
    const uint16_t tag = get16(format, 0);
    // The size test must come before `substr(26, 14)`, which throws when the view is shorter than
    // 26 bytes.
    if (tag != kExtensible || format.size() < 40 || format.substr(26, 14) != std::string_view(kGuidTail, 14))
        return tag;
    return get16(format, 24);
}

}  // namespace

// Walks the chunks from offset 12 and returns at the first 'data' chunk, so whatever follows it is
// not looked at. Unknown chunks are skipped. A failure can leave the format fields of `out`
// already overwritten.
bool parseWav(std::string_view bytes, Pcm& out, std::string& reason) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        reason = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    // Chunks are padded to an even length.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        // Held in 64 bits so that `body + size` cannot wrap for a size near the 32-bit limit.
        const uint64_t size = get32(bytes, at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) {
            reason = "the '" + std::string(id) + "' chunk runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the body, and `formatTagOf` relies on this
            // minimum too.
            if (size < 16) {
                reason = "the 'fmt ' chunk is too short";
                return false;
            }
            out.formatTag = formatTagOf(bytes.substr(body, size));
            out.channels = get16(bytes, body + 2);
            out.rate = get32(bytes, body + 4);
            out.bitsPerSample = get16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // The format decides how the data is decoded, so it has to be known by now.
            if (!haveFormat) {
                reason = "the 'data' chunk comes before the 'fmt ' chunk";
                return false;
            }
            out.dataBytes = static_cast<uint32_t>(size);
            out.samples.clear();
            // Other formats still succeed, with `samples` empty; callers tell them apart by
            // `formatTag` and `bitsPerSample`.
            if (out.formatTag == 1 && out.bitsPerSample == 16) {
                // An odd trailing byte is dropped here, though `dataBytes` still counts it.
                out.samples.resize(size / 2);
                for (size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = static_cast<int16_t>(get16(bytes, body + 2 * i));
            }
            return true;
        }
        // A 5-byte body at 44 is followed by one pad byte, so the next chunk starts at 50.
        at = body + size + (size & 1);
    }
    reason = haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk";
    return false;
}

std::string wavHeader(uint32_t dataBytes, int channels, uint32_t rate) {
    const uint16_t frameBytes = static_cast<uint16_t>(2 * channels);
    std::string header(44, '\0');
    char* out = header.data();
    put(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 44 - 8 = 36 bytes of header, plus the data.
    put32(out, 36 + dataBytes);
    put(out, "WAVE");
    put(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, rate);
    // Bytes per second: 48000 Hz stereo gives 48000 * 4 = 192000.
    put32(out, rate * frameBytes);
    put16(out, frameBytes);
    put16(out, 16);
    put(out, "data");
    put32(out, dataBytes);
    return header;
}

// The view borrows the vector's memory, so the vector must outlive it and not be resized
// meanwhile.
std::string_view wavSamples(const std::vector<int16_t>& interleaved) {
    // The samples go out as they lie in memory, without a second copy of the sound.
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    return {reinterpret_cast<const char*>(interleaved.data()), interleaved.size() * 2};
}

bool writeWav(const std::string& path, const std::vector<int16_t>& interleaved, int channels, uint32_t rate,
              std::string& error) {
    const std::string_view samples = wavSamples(interleaved);
    const std::string header = wavHeader(static_cast<uint32_t>(samples.size()), channels, rate);
    return file_io::writeOutput(path, {header, samples}, error);
}

}  // namespace wav_io
