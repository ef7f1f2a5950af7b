// vexlit-samples: writes the song's five samples, synthesised by our own recipes, as 16-bit
// mono 44,100 Hz WAV files.
//
//   vexlit-samples -o DIR            writes DIR/kick.wav, snare.wav, hat.wav, hit.wav, texture.wav
//   vexlit-samples --list            names and describes the samples
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "file_io/output_file.h"
#include "recipes.h"
#include "wav_io/wav_file.h"

namespace {

constexpr command_line::Tool kTool{"vexlit-samples",
                                   "usage: vexlit-samples -o DIR     (or --out DIR, --out-dir DIR)\n"
                                   "       vexlit-samples --list"};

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
    if (command_line::answered(kTool, argc, argv)) return 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    // "--" ends the options; no file name may follow it.
    if (!args.empty() && args.back() == "--") args.pop_back();
    if (args.size() == 1 && args[0] == "--list") {
        for (const SampleRecipe& r : sampleRecipes())
            std::printf("%-8.*s %.*s\n", static_cast<int>(r.name.size()), r.name.data(),
                        static_cast<int>(r.what.size()), r.what.data());
        return 0;
    }
    if (args.empty()) return command_line::usageError(kTool, "no options given");
    if (args.size() != 2 || (args[0] != "-o" && args[0] != "--out" && args[0] != "--out-dir"))
        return command_line::usageError(kTool, "unexpected " + command_line::quoted(args[0]));
    // An empty folder would put the files at the root, "/kick.wav".
    if (args[1].empty()) return command_line::usageError(kTool, args[0] + " wants a folder, not an empty name");
    // Every file is checked before the first is rendered, so a bad folder costs no work.
    std::string error;
    for (const SampleRecipe& r : sampleRecipes())
        if (!file_io::checkOutput(args[1] + "/" + std::string(r.name) + ".wav", error))
            return command_line::failure(kTool, error);
    for (const SampleRecipe& r : sampleRecipes()) {
        const std::string path = args[1] + "/" + std::string(r.name) + ".wav";
        if (!wav_io::writeWav(path, toPcm(r.render()), 1, 44100, error)) return command_line::failure(kTool, error);
    }
    return 0;
}
