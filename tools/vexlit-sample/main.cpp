// vexlit-sample: makes the sampler's device blocks and reads them back.
//
//   vexlit-sample encode IN.wav -o OUT.blk [--set NAME=VALUE]...
//   vexlit-sample decode IN.blk -o OUT.wav
//   vexlit-sample info IN.blk
//
// encode takes a 16-bit mono PCM WAV at any rate (160 samples at least: the sampler expands
// nothing of fewer) and writes a complete block: the sound as GSM 6.10 in 65-byte blocks of
// 320 samples, Q = the WAV's data length in bytes, and the 26 parameters, each as given by
// --set (a name from info or vexlit-synth --type 12 --list, or an index; normalised 0..1)
// or else the sampler's default as it reads back. decode writes the sample as the sampler
// expands it: the decoder's 16-bit values at the record's rate. info prints the block's
// lengths, its record and its parameters, one per line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "file_io/input_file.h"
#include "file_io/output_file.h"
#include "runtime/little_endian.h"
#include "sampler_block/gsm_encoder.h"
#include "sampler_block/sampler_block.h"
#include "synth/device_factory.h"
#include "synth/gsm_sample.h"
#include "synth/rate_and_tempo.h"
#include "synth/sampler.h"
#include "synth/sampler_block_layout.h"
#include "wav_io/wav_file.h"

namespace {

constexpr command_line::Tool kTool{"vexlit-sample",
                                   "usage: vexlit-sample encode IN.wav -o OUT.blk [--set NAME=VALUE]...\n"
                                   "       vexlit-sample decode IN.blk -o OUT.wav\n"
                                   "       vexlit-sample info IN.blk\n"
                                   "IN may be - for standard input, OUT - for standard output."};

int fail(const std::string& message) { return command_line::failure(kTool, message); }

// NAME=VALUE with NAME a parameter name or index and VALUE in 0..1.
bool parseSet(const std::string& text, int* index, float* value, std::string& error) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        error = "--set takes NAME=VALUE, not " + command_line::quoted(text);
        return false;
    }
    const std::string name = text.substr(0, equals);
    const std::string valueText = text.substr(equals + 1);
    *index = -1;
    for (int i = 0; i < Sampler::kParameterCount; ++i)
        if (name == Sampler::kParameterNames[i]) *index = i;
    int64_t n = 0;
    if (*index < 0 && command_line::parseWhole(name, 0, Sampler::kParameterCount - 1, n)) *index = static_cast<int>(n);
    if (*index < 0) {
        error = "unknown sampler parameter " + command_line::quoted(name) +
                " (see vexlit-sample info or vexlit-synth --type 12 --list)";
        return false;
    }
    double v = 0.0;
    if (!command_line::parseNumber(valueText, 0.0, 1.0, v)) {
        error = "value of " + name + " must be a number from 0 to 1, not " + command_line::quoted(valueText);
        return false;
    }
    *value = static_cast<float>(v);
    return true;
}

// The parameters of a fresh sampler as getParameter reads them back.
std::vector<float> defaultParameters() {
    Device* sampler = DeviceFactory(kSamplerType);
    std::vector<float> values(Sampler::kParameterCount);
    for (int i = 0; i < Sampler::kParameterCount; ++i) values[i] = sampler->getParameter(i);
    sampler->destroy(1);
    return values;
}

int encode(const std::string& in, const std::string& out, const std::vector<std::string>& sets) {
    std::vector<float> parameters = defaultParameters();
    for (const std::string& set : sets) {
        int index = 0;
        float value = 0.0f;
        std::string error;
        if (!parseSet(set, &index, &value, error)) return fail(error);
        parameters[index] = value;
    }
    std::string bytes, error;
    if (!file_io::checkOutput(out, error)) return fail(error);
    if (!file_io::readInput(in, file_io::Input::wav, bytes, error)) return fail(error);
    wav_io::Pcm wav;
    if (!wav_io::parseWav(bytes, wav, error)) return fail(in + ": " + error);
    if (wav.formatTag != 1 || wav.channels != 1 || wav.bitsPerSample != 16)
        return fail(in + " is " + std::to_string(wav.channels) + "-channel " + std::to_string(wav.bitsPerSample) +
                    "-bit (format " + std::to_string(wav.formatTag) + "), not 16-bit mono PCM");
    if (wav.rate < static_cast<uint32_t>(kMinSampleRate) || wav.rate > static_cast<uint32_t>(kMaxSampleRate))
        return fail(in + " is at " + std::to_string(wav.rate) + " Hz; a sample's rate lies in 8000 to 192000 Hz");
    // The sampler decodes as many blocks as fit in twice Q bytes of PCM, 640 bytes each: a
    // sound shorter than that would make a block that plays nothing.
    if (wav.samples.size() < 160)
        return fail(in + " holds " + std::to_string(wav.samples.size()) +
                    " samples; the sampler plays nothing of fewer than 160");
    const std::string block = buildSamplerBlock(encodeGsm(wav.samples), wav.dataBytes, wav.rate, parameters);
    return file_io::writeOutput(out, {block}, error) ? 0 : fail(error);
}

bool loadBlock(const std::string& in, std::string& bytes, SamplerBlock& block, std::string& error) {
    if (!file_io::readInput(in, file_io::Input::samplerBlock, bytes, error)) return false;
    if (parseSamplerBlock(bytes, block, error)) return true;
    error = in + ": " + error;
    return false;
}

GsmSample* expand(const SamplerBlock& block) {
    return GsmSample::expand(reinterpret_cast<const uint8_t*>(block.gsm.data()), block.gsmBytes, block.pcmBytes,
                             reinterpret_cast<const uint8_t*>(block.record.data()));
}

int decode(const std::string& in, const std::string& out) {
    std::string bytes, error;
    SamplerBlock block;
    if (!file_io::checkOutput(out, error)) return fail(error);
    if (!loadBlock(in, bytes, block, error)) return fail(error);
    if (!GsmSample::decodable(reinterpret_cast<const uint8_t*>(block.record.data())))
        return fail(in + ": its record (format " + std::to_string(block.formatTag) + ", " +
                    std::to_string(block.channels) + " channels, block align " + std::to_string(block.blockAlign) +
                    ") is not GSM 6.10 mono in 65-byte blocks of 320 samples");
    GsmSample* sample = expand(block);
    // The floats are the 16-bit values times 2^-15, exactly, so this gives the values back.
    std::vector<int16_t> pcm(static_cast<size_t>(sample->sampleCount));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(sample->samples[i] * 32768.0f);
    sample->destroy();
    if (!wav_io::writeWav(out, pcm, 1, block.samplesPerSecond, error)) return fail(error);
    return 0;
}

int info(const std::string& in) {
    std::string bytes, error;
    SamplerBlock block;
    if (!loadBlock(in, bytes, block, error)) return fail(error);
    GsmSample* sample = expand(block);
    const int32_t frames = sample->sampleCount;
    sample->destroy();
    std::printf("G=%u\nQ=%u\nframes=%d\n", block.gsmBytes, block.pcmBytes, frames);
    std::printf("format_tag=%u\nchannels=%u\nsamples_per_second=%u\naverage_bytes_per_second=%u\n", block.formatTag,
                block.channels, block.samplesPerSecond, block.averageBytesPerSecond);
    std::printf("block_align=%u\nbits_per_sample=%u\nextra_size=%zu\n", block.blockAlign, block.bitsPerSample,
                block.extra.size());
    if (block.extra.size() >= 2)
        std::printf("samples_per_block=%u\n",
                    loadU16(reinterpret_cast<const uint8_t*>(block.record.data()) + sampler_block::kSamplesPerBlockAt));
    for (size_t i = 0; i < block.parameters.size(); ++i) {
        const std::string name = i < static_cast<size_t>(Sampler::kParameterCount) ? Sampler::kParameterNames[i]
                                                                                   : "parameter_" + std::to_string(i);
        std::printf("%s=%.9g\n", name.c_str(), block.parameters[i]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answered(kTool, argc, argv)) return 0;
    auto usageError = [](const std::string& message) { return command_line::usageError(kTool, message); };
    if (argc < 2) return usageError("a command is required");
    const std::string command = argv[1];
    std::string in, out;
    bool haveIn = false, haveOut = false, options = true;
    std::vector<std::string> sets;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-o" || arg == "--out" || arg == "--set")) {
            if (i + 1 >= argc) return usageError(arg + " needs a value");
            if (arg == "--set") {
                sets.emplace_back(argv[++i]);
                continue;
            }
            out = argv[++i];
            if (out.empty()) return usageError(arg + " wants a file name, not an empty one");
            haveOut = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + command_line::quoted(arg));
        } else if (!haveIn) {
            if (arg.empty()) return usageError("the input file name is empty");
            in = arg;
            haveIn = true;
        } else {
            return usageError("one input file only, not also " + command_line::quoted(arg));
        }
    }
    if (command != "encode" && command != "decode" && command != "info")
        return usageError("unknown command " + command_line::quoted(command));
    if (!haveIn) return usageError(command + " needs an input file");
    if (command == "info") {
        if (haveOut || !sets.empty()) return usageError("info takes only the block file");
        return info(in);
    }
    if (!haveOut) return usageError(command + " needs -o OUTPUT");
    if (command == "decode") {
        if (!sets.empty()) return usageError("decode takes no --set");
        return decode(in, out);
    }
    return encode(in, out, sets);
}
