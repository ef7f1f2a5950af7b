// vexlit-audio: the song offline, as other tools rely on it.
//
//   vexlit-audio render [--song FILE] [--workers N] -o OUT.wav   16-bit stereo at the song's rate
//   vexlit-audio dump [--song FILE]                              the song as readable text
//   vexlit-audio check FILE                                      validates a song file
//   vexlit-audio export -o FILE                                  the built-in stream's bytes
//   vexlit-audio report [--song FILE] [--workers N] --docs DIR   pictures, loudness and the goals
//
// Without --song the built-in song plays, loaded as the show loads it; a file goes through
// the validating load and is refused, with the byte offset and the reason, if broken.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/song_check.h"
#include "data/song.h"
#include "file_io/file_io.h"
#include "offline_render/song_render.h"
#include "report.h"
#include "song_dump.h"
#include "synth/device_factory.h"
#include "wav_io/wav_file.h"

namespace {

constexpr const char* kUsage =
    "usage: vexlit-audio render [--song FILE] [--workers N] -o OUT.wav\n"
    "       vexlit-audio dump [--song FILE]\n"
    "       vexlit-audio check FILE\n"
    "       vexlit-audio export -o FILE\n"
    "       vexlit-audio report [--song FILE] [--workers N] --docs DIR";

int fail(const std::string& message) {
    std::fprintf(stderr, "vexlit-audio: %s\n", message.c_str());
    return 1;
}

struct Options {
    std::string song, out, docs;
    int workers = 3;
};

// Options after the command; false with the reason for anything not allowed there.
bool parseOptions(const std::vector<std::string>& args, const std::string& allowed, Options* o, std::string* error) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (allowed.find(" " + option + " ") == std::string::npos) {
            *error = "'" + option + "' is not an option of '" + args[0] + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = option + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (option == "--song")
            o->song = value;
        else if (option == "-o")
            o->out = value;
        else if (option == "--docs")
            o->docs = value;
        else if (option == "--workers") {
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || n < 1 || n > 16) {
                *error = "--workers wants a count from 1 to 16, not '" + value + "'";
                return false;
            }
            o->workers = static_cast<int>(n);
        }
    }
    return true;
}

int render(const Options& o) {
    if (o.out.empty()) return fail("render needs -o OUT.wav");
    LoadedSong loaded;
    std::string error;
    if (!loadSong(o.song, o.workers, &loaded, &error)) return fail(error);
    std::vector<int16_t> samples;
    renderSong(*loaded.song, "render", &samples, nullptr);
    if (!wav_io::writeWav(o.out, samples, 2, static_cast<uint32_t>(loaded.song->sampleRate()), error))
        return fail(error);
    return 0;
}

int dump(const Options& o) {
    LoadedSong loaded;
    std::string error;
    if (!loadSong(o.song, 1, &loaded, &error)) return fail(error);
    const bool builtIn = o.song.empty();
    const uint8_t* bytes = builtIn ? kSong : reinterpret_cast<const uint8_t*>(loaded.bytes.data());
    const uint64_t size = builtIn ? kSongSize : loaded.bytes.size();
    const std::string text = dumpSong(*loaded.song, bytes, size);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int check(const std::string& path) {
    std::string bytes;
    file_io::Failure failure;
    if (!file_io::readFile(path, bytes, failure))
        return fail("cannot read " + path + (failure.reason.empty() ? "" : ": " + failure.reason));
    SongCheckResult result;
    if (!checkSong(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), DeviceFactory, &result))
        return fail(path + ": byte " + std::to_string(result.offset) +
                    (result.field ? std::string(", ") + result.field : "") + ": " + songCheckText(result.error));
    LoadedSong loaded;
    std::string error;
    if (!loadSong(path, 1, &loaded, &error)) return fail(error);
    const Song& s = *loaded.song;
    int64_t events = 0;
    for (int32_t p = 0; p < s.patternCount; ++p) events += s.patterns[p].eventCount;
    std::printf(
        "%s: a valid song of %zu bytes: %.1f s at %d bpm and %d Hz, %d devices, %d patterns (%lld events), "
        "%d tracks\n",
        path.c_str(), bytes.size(), s.lengthSeconds(), s.tempo(), s.sampleRate(), s.deviceCount, s.patternCount,
        static_cast<long long>(events), s.trackCount);
    return 0;
}

int exportSong(const Options& o) {
    if (o.out.empty()) return fail("export needs -o FILE");
    file_io::Failure failure;
    const std::string_view bytes(reinterpret_cast<const char*>(kSong), kSongSize);
    if (!file_io::writeFileAtomically(o.out, {bytes}, failure))
        return fail("cannot write " + o.out + (failure.reason.empty() ? "" : ": " + failure.reason));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::puts(kUsage);
        return args.empty() ? 2 : 0;
    }
    Options o;
    std::string error;
    const std::string& command = args[0];
    if (command == "check") {
        if (args.size() != 2) return fail("check wants one song file");
        return check(args[1]);
    }
    const char* allowed = command == "render"   ? " --song --workers -o "
                          : command == "dump"   ? " --song "
                          : command == "export" ? " -o "
                          : command == "report" ? " --song --workers --docs "
                                                : nullptr;
    if (allowed == nullptr) return fail("unknown command '" + command + "'\n" + kUsage);
    if (!parseOptions(args, allowed, &o, &error)) return fail(error);
    if (command == "render") return render(o);
    if (command == "dump") return dump(o);
    if (command == "export") return exportSong(o);
    return writeReport(o.song, o.workers, o.docs);
}
