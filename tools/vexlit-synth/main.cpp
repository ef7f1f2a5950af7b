// vexlit-synth: renders one device playing notes, as it sounds inside a song, into a
// 16-bit stereo 44,100 Hz WAV file; or lists the device's parameters.
//
//   vexlit-synth --type N [--block FILE] [--set NAME=VALUE]... --note N [--note N]...
//                [--velocity V] [--length SECONDS] [--seconds SECONDS] -o FILE.wav
//   vexlit-synth --type N --list
//
// The device is set up in the song loader's order: sine table (which resets the noise
// seed), the device, rate 44100, tempo 120, the block, then the named values. The notes
// start together at frame 0 and are released at frame trunc(length x 44100); the device
// is processed in calls of 100 frames and each sample converted as the song's master does.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "device_parameters/device_parameters.h"
#include "file_io/input_file.h"
#include "file_io/output_file.h"
#include "synth/device.h"
#include "synth/device_block_check.h"
#include "synth/device_factory.h"
#include "synth/sine_table.h"
#include "wav_io/wav_file.h"

namespace {

// Arguments become an Options, from which a device is created and configured; then its parameters
// are printed, or its notes are rendered into one interleaved buffer that is written as a file at
// the end. The functions parse and applySet return an error text, empty on success, which main
// prints before it exits with 1. Once the device exists, every way out of main must call destroy
// on it.
constexpr int kRate = 44100;
// Frames per process call and the size of the left and right buffers; a shorter last call takes
// what remains.
constexpr int kChunk = 100;
constexpr double kMaxSeconds = 3600.0;

constexpr command_line::Tool kTool{
    "vexlit-synth",
    "usage: vexlit-synth --type N [--block FILE] [--set NAME=VALUE]... --note N [--note N]... [--velocity V] "
    "[--length SECONDS] [--seconds SECONDS] -o FILE.wav\n"
    "       vexlit-synth --type N --list\n"
    "FILE may be - for standard input or output; --out is the same as -o."};

int fail(const std::string& message) { return command_line::failure(kTool, message); }

bool parseInt(const std::string& text, long low, long high, long* out) {
    int64_t value = 0;
    if (!command_line::parseWhole(text, low, high, value)) return false;
    *out = static_cast<long>(value);
    return true;
}

// The -1 in type and seconds lies outside what the options accept, so parse can tell that they
// were not given.
struct Options {
    long type = -1;
    bool list = false;
    std::string block;
    std::vector<std::string> sets;
    std::vector<int> notes;
    long velocity = 100;
    double length = 1.0;
    double seconds = -1.0;  // default: length + 1
    std::string out;
};

// Returns a usage error, empty when the arguments are well formed.
std::string parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            if (i + 1 < argc) return "no file names are taken, not " + command_line::quoted(argv[i + 1]);
            break;
        }
        if (arg == "--list") {
            o->list = true;
            continue;
        }
        const bool takesValue = arg == "--type" || arg == "--block" || arg == "--set" || arg == "--note" ||
                                arg == "--velocity" || arg == "--length" || arg == "--seconds" || arg == "--out" ||
                                arg == "-o";
        if (!takesValue) return "unknown option " + command_line::quoted(arg);
        if (i + 1 >= argc) return arg + " needs a value";
        const std::string value = argv[++i];
        const std::string shown = command_line::quoted(value);
        long n = 0;
        if (arg == "--type") {
            if (!parseInt(value, 0, 255, &o->type)) return "--type takes a device type 0..255, not " + shown;
        } else if (arg == "--block") {
            if (value.empty()) return "--block wants a file name, not an empty one";
            o->block = value;
        } else if (arg == "--set") {
            o->sets.push_back(value);
        } else if (arg == "--note") {
            if (!parseInt(value, 0, 127, &n)) return "--note takes a note number 0..127, not " + shown;
            o->notes.push_back(static_cast<int>(n));
        } else if (arg == "--velocity") {
            if (!parseInt(value, 0, 127, &o->velocity)) return "--velocity takes 0..127, not " + shown;
        } else if (arg == "--length") {
            if (!command_line::parseNumber(value, 0.0, kMaxSeconds, o->length))
                return "--length takes seconds from 0 to 3600, not " + shown;
        } else if (arg == "--seconds") {
            if (!command_line::parseNumber(value, 0.0, kMaxSeconds, o->seconds) || o->seconds == 0.0)
                return "--seconds takes seconds above 0 up to 3600, not " + shown;
        } else {
            if (value.empty()) return arg + " wants a file name, not an empty one";
            o->out = value;
        }
    }
    if (o->type < 0) return "--type is required";
    if (o->list) return "";
    if (o->notes.empty()) return "at least one --note is required";
    if (o->out.empty()) return "-o FILE.wav is required";
    if (o->seconds < 0.0) o->seconds = o->length + 1.0;
    return "";
}

// NAME is a parameter name of the device type or its index.
std::string applySet(Device* device, int type, const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return "--set takes NAME=VALUE, not " + command_line::quoted(text);
    const std::string name = text.substr(0, equals);
    const std::string valueText = text.substr(equals + 1);
    const std::vector<std::string> names = deviceParameterNames(type);
    long index = -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) index = static_cast<long>(i);
    if (index < 0 && !parseInt(name, 0, device->parameterCount() - 1, &index))
        return "unknown parameter " + command_line::quoted(name) + " for device type " + std::to_string(type) +
               " (see --type " + std::to_string(type) + " --list)";
    double value = 0.0;
    if (!command_line::parseNumber(valueText, 0.0, 1.0, value))
        return "value of " + name + " must be a number from 0 to 1, not " + command_line::quoted(valueText);
    device->setParameter(static_cast<int>(index), static_cast<float>(value));
    return "";
}

// "1 synth, 6 delay, 12 sampler", from the list of kinds.
std::string knownKinds() {
    std::string known;
#define KNOWN_KIND(name, code, word, Class, role) \
    known += (known.empty() ? "" : ", ") + std::to_string(code) + " " word;
    DEVICE_KINDS(KNOWN_KIND)
#undef KNOWN_KIND
    return known;
}

// x 32767 as float, truncated toward zero, clamped to the 16-bit range.
int16_t toPcm(float sample) {
    // 0.5 becomes 16383.5 and is stored as 16383, and -0.5 as -16383.
    const float v = sample * 32767.0f;
    // NaN would fail both comparisons below and reach the integer cast, where its result is
    // undefined; it becomes silence instead.
    if (std::isnan(v)) return 0;
    // The limits come before the cast because converting a float outside the integer's range is
    // undefined. A sample of 1.0 lands exactly on 32767 and -1.0 on -32767, so -32768 takes a
    // sample below -1.
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answered(kTool, argc, argv)) return 0;
    Options o;
    const std::string problem = argc < 2 ? "no options given" : parse(argc, argv, &o);
    if (!problem.empty()) return command_line::usageError(kTool, problem);
    std::string error;
    if (!o.list && !file_io::checkOutput(o.out, error)) return fail(error);

    fillSineTableAndResetNoise();
    Device* device = DeviceFactory(static_cast<int>(o.type));
    if (device == nullptr)
        return fail("no device of type " + std::to_string(o.type) + " (known: " + knownKinds() + ")");
    device->setSampleRate(static_cast<float>(kRate));
    device->setTempo(120);

    if (o.list) {
        const std::vector<std::string> names = deviceParameterNames(static_cast<int>(o.type));
        for (int i = 0; i < device->parameterCount(); ++i) {
            const std::string name = i < static_cast<int>(names.size()) ? names[i] : "";
            std::printf("%2d  %-20s %.9g\n", i, name.c_str(), device->getParameter(i));
        }
        device->destroy(1);
        return 0;
    }

    if (!o.block.empty()) {
        std::string bytes;
        // The device takes the size as an int, which the block's limit keeps it well inside.
        if (!file_io::readInput(o.block, file_io::Input::deviceBlock, bytes, error)) {
            device->destroy(1);
            return fail(error);
        }
        // The song check's rules for a device block, so that a block refused in a song is
        // refused here too.
        const auto* block = reinterpret_cast<const uint8_t*>(bytes.data());
        DeviceBlockCheck blockCheck;
        if (!checkDeviceBlock(static_cast<int>(o.type), block, bytes.size(), &blockCheck)) {
            device->destroy(1);
            return fail(
                o.block + ": " +
                (blockCheck.fault == DeviceBlockCheck::kBadValue
                     ? "byte " + std::to_string(blockCheck.offset) + ": expected a normalised parameter value of 0 to 1"
                     : std::string(sampler_block::faultText(blockCheck.samplerFault))));
        }
        device->loadParameters(block, static_cast<int>(bytes.size()));
    }
    for (const std::string& set : o.sets) {
        const std::string refused = applySet(device, static_cast<int>(o.type), set);
        if (!refused.empty()) {
            device->destroy(1);
            return fail(refused);
        }
    }

    const int64_t frames = static_cast<int64_t>(o.seconds * kRate);
    const int64_t offFrame = static_cast<int64_t>(o.length * kRate);
    for (int note : o.notes) device->noteOn(note, static_cast<int>(o.velocity), 0);
    std::vector<int16_t> pcm;
    pcm.reserve(static_cast<size_t>(frames) * 2);
    float left[kChunk];
    float right[kChunk];
    float* channels[2] = {left, right};
    int64_t nextReport = 10 * kRate;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    for (int64_t start = 0; start < frames; start += kChunk) {
        const int count = static_cast<int>(frames - start < kChunk ? frames - start : kChunk);
        if (offFrame >= start && offFrame < start + count)
            for (int note : o.notes) device->noteOff(note, static_cast<int>(offFrame - start));
        for (int i = 0; i < count; ++i) left[i] = right[i] = 0.0f;
        device->process(static_cast<double>(start) / kRate, channels, channels, count);
        for (int i = 0; i < count; ++i) {
            pcm.push_back(toPcm(left[i]));
            pcm.push_back(toPcm(right[i]));
        }
        if (terminal && start + count >= nextReport) {
            std::fprintf(stderr, "rendered %.0f of %.0f s\n", static_cast<double>(start + count) / kRate, o.seconds);
            nextReport += 10 * kRate;
        }
    }
    device->destroy(1);

    if (!wav_io::writeWav(o.out, pcm, 2, kRate, error)) return fail(error);
    return 0;
}
