// interim-song: writes the stand-in built-in song, a plain four-bar phrase on two synth
// voices (one through the stereo delay) over a sampled kick drum, repeated in changing keys
// for 152 seconds, in the song stream format.
//
//   interim-song -o FILE
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "file_io/file_io.h"
#include "sampler_block/gsm_encoder.h"
#include "sampler_block/sampler_block.h"
#include "song_writer/song_writer.h"
#include "synth/device_factory.h"

namespace sw = song_writer;

namespace {

constexpr double kSixteenth = 5512.5;  // frames at 44,100 Hz and 120 beats per minute
constexpr int kPhraseSixteenths = 64;  // four bars
constexpr int kRepeats = 19;           // 19 x 8 s = 152 s

// The synth's default parameters with the given changes, as a generic block.
sw::Device synth(const std::vector<std::pair<int, float>>& changes) {
    Device* device = DeviceFactory(kSynthInstrumentType);
    std::vector<float> values(static_cast<size_t>(device->parameterCount()));
    for (size_t i = 0; i < values.size(); ++i) values[i] = device->getParameter(static_cast<int>(i));
    device->destroy(1);
    for (const auto& [index, value] : changes) values[static_cast<size_t>(index)] = value;
    return {kSynthInstrumentType, sw::genericBlock(values)};
}

// A sampler holding a 0.35 s kick drum: a sine falling from 135 Hz to 45 Hz as it fades.
// Note 60 plays it at its own speed.
sw::Device kickSampler() {
    std::vector<int16_t> pcm(static_cast<size_t>(0.35 * 44100));
    double phase = 0.0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        phase += 2.0 * M_PI * (45.0 + 90.0 * std::exp(-t / 0.04)) / 44100.0;
        pcm[i] = static_cast<int16_t>(std::lround(std::sin(phase) * std::exp(-t / 0.12) * 0.9 * 32767.0));
    }
    Device* device = DeviceFactory(kSamplerType);
    std::vector<float> values(static_cast<size_t>(device->parameterCount()));
    for (size_t i = 0; i < values.size(); ++i) values[i] = device->getParameter(static_cast<int>(i));
    device->destroy(1);
    const std::string block = buildSamplerBlock(encodeGsm(pcm), static_cast<uint32_t>(2 * pcm.size()), 44100, values);
    return {kSamplerType, std::vector<uint8_t>(block.begin(), block.end())};
}

uint32_t frameOf(int sixteenth) { return static_cast<uint32_t>(sixteenth * kSixteenth); }

// (start, length in sixteenths, note) repeated through the song, each repeat transposed by
// `shift(repeat)` semitones, so that no stretch of the song sounds like any other nearby.
sw::Pattern repeated(const std::vector<std::vector<int>>& phrase, int (*shift)(int)) {
    std::vector<sw::Note> notes;
    for (int r = 0; r < kRepeats; ++r) {
        for (const std::vector<int>& n : phrase) {
            const int start = r * kPhraseSixteenths + n[0];
            notes.push_back({frameOf(start), frameOf(start + n[1]) - frameOf(start) - 200,
                             static_cast<uint8_t>(n[2] + shift(r)), 100});
        }
    }
    return sw::patternOf(notes);
}

int noShift(int) { return 0; }
int bassShift(int repeat) { return repeat % 2 == 0 ? 0 : -2; }
int leadShift(int repeat) { return (repeat * 5) % 7 - 3; }

sw::Song interimSong() {
    sw::Song s;
    s.lengthSeconds = 152.0;
    // Parameter indices of the synth: 17 cutoff, 18 resonance, 19 filter envelope amount,
    // 21 amp decay, 22 amp sustain, 23 amp release, 25 filter envelope decay, 28 volume.
    s.devices = {
        synth({{17, 0.25f}, {18, 0.35f}, {19, 0.75f}, {21, 0.2f}, {22, 0.6f}, {23, 0.05f}, {25, 0.15f}, {28, 0.5f}}),
        synth({{0, 1.0f}, {1, 0.4f}, {17, 0.45f}, {18, 0.2f}, {21, 0.3f}, {22, 0.4f}, {23, 0.2f}, {28, 0.35f}}),
        {kStereoDelayType, sw::genericBlock({0.3f, 0.5f, 0.4f, 0.5f, 0.1f, 0.7f, 0.4f, 0.3f, 0.35f})},
        kickSampler(),
    };
    // Bass: eighths on A, F, C, G; lead: a small figure over it.
    std::vector<std::vector<int>> bass;
    const int roots[4] = {33, 29, 36, 31};
    for (int bar = 0; bar < 4; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth)
            bass.push_back({bar * 16 + eighth * 2, 2, roots[bar] + (eighth % 4 == 3 ? 12 : 0)});
    const std::vector<std::vector<int>> lead = {
        {0, 3, 69},  {4, 2, 72},  {8, 4, 76},  {14, 2, 74}, {16, 3, 72}, {20, 2, 69}, {24, 6, 65},
        {32, 3, 67}, {36, 2, 72}, {40, 4, 76}, {46, 2, 79}, {48, 4, 74}, {54, 2, 71}, {56, 8, 67},
    };
    // Kick: the first and third beat of every bar.
    std::vector<std::vector<int>> kick;
    for (int bar = 0; bar < 4; ++bar) {
        kick.push_back({bar * 16, 2, 60});
        kick.push_back({bar * 16 + 8, 2, 60});
    }
    s.patterns = {repeated(bass, bassShift), repeated(lead, leadShift), repeated(kick, noShift), {}};
    s.tracks = {{0.9f, {}, {0}, 0, {}},
                {0.75f, {}, {1, 2}, 1, {}},
                {0.8f, {}, {3}, 2, {}},
                {1.0f, {{0, 0, 1.0f}, {1, 0, 1.0f}, {2, 0, 1.0f}}, {}, 3, {}}};
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "-o") {
        std::fprintf(stderr, "usage: interim-song -o FILE\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = sw::write(interimSong());
    file_io::Failure failure;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!file_io::writeFileAtomically(argv[2], {view}, failure)) {
        std::fprintf(stderr, "interim-song: cannot write %s: %s\n", argv[2], failure.reason.c_str());
        return 1;
    }
    return 0;
}
