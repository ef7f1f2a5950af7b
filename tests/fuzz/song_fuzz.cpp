// libFuzzer harness for the validating song load: any input is checked without a crash or
// undefined behaviour; one that passes is loaded and a few chunks are rendered from it, so
// a gap in the checks shows up in the loader or the devices.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/song_check.h"
#include "synth/device_factory.h"

namespace {

// Loading allocates a second of four buffers per track and 256 voices per instrument:
// larger songs are only checked, to keep the memory of one run bounded.
constexpr uint64_t kMaxTrackBytes = 64ull << 20;
constexpr uint32_t kMaxDevices = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so a read past its end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    SongCheckResult result;
    if (!checkSong(bytes.data(), bytes.size(), DeviceFactory, &result)) return 0;
    if (uint64_t{result.trackCount} * result.sampleRate * 16 > kMaxTrackBytes || result.deviceCount > kMaxDevices)
        return 0;
    Song* song = loadCheckedSong(SongSource{DeviceFactory, bytes.data(), bytes.size()}, 2, &result);
    if (song == nullptr) __builtin_trap();  // checked once, it must pass again
    int16_t out[200];
    for (int chunk = 0; chunk < 4; ++chunk) song->renderChunk(out, 200);
    delete song;
    return 0;
}
