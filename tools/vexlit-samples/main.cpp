// vexlit-samples: writes the song's five samples, synthesised by our own recipes, as 16-bit
// mono 44,100 Hz WAV files.
//
//   vexlit-samples --out-dir DIR     writes DIR/kick.wav, snare.wav, hat.wav, hit.wav, texture.wav
//   vexlit-samples --list            names and describes the samples
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "recipes.h"
#include "wav_io/wav_file.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "vexlit-samples: %s\n", message.c_str());
    return 1;
}

std::vector<int16_t> toPcm(const std::vector<double>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double v = std::round(samples[i] * 32767.0);
        pcm[i] = static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
    return pcm;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        for (const SampleRecipe& r : sampleRecipes())
            std::printf("%-8.*s %.*s\n", static_cast<int>(r.name.size()), r.name.data(),
                        static_cast<int>(r.what.size()), r.what.data());
        return 0;
    }
    if (args.size() != 2 || args[0] != "--out-dir") return fail("usage: vexlit-samples --out-dir DIR | --list");
    for (const SampleRecipe& r : sampleRecipes()) {
        const std::string path = args[1] + "/" + std::string(r.name) + ".wav";
        std::string error;
        if (!wav_io::writeWav(path, toPcm(r.render()), 1, 44100, error)) return fail(error);
    }
    return 0;
}
