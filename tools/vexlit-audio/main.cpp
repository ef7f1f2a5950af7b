// vexlit-audio: the song offline, as other tools rely on it.
//
//   vexlit-audio render [--song FILE] [--workers N] -o OUT.wav   16-bit stereo at the song's rate
//   vexlit-audio dump [--song FILE]                              the song as readable text
//   vexlit-audio check FILE                                      validates a song file
//   vexlit-audio export -o FILE                                  the built-in stream's bytes
//   vexlit-audio report [--song FILE] [--workers N] --docs DIR   pictures, loudness and the goals
//
// Without --song the built-in song plays, loaded as the show loads it; a file ("-" for
// standard input) goes through the validating load and is refused, with the byte offset and
// the reason, if broken.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "data/song.h"
#include "file_io/output_file.h"
#include "offline_render/song_render.h"
#include "report.h"
#include "song_dump.h"
#include "wav_io/wav_file.h"

namespace {

constexpr command_line::Tool kTool{"vexlit-audio",
                                   "usage: vexlit-audio render [--song FILE] [--workers N] -o OUT.wav\n"
                                   "       vexlit-audio dump [--song FILE]\n"
                                   "       vexlit-audio check FILE\n"
                                   "       vexlit-audio export -o FILE\n"
                                   "       vexlit-audio report [--song FILE] [--workers N] --docs DIR"};

int fail(const std::string& message) { return command_line::failure(kTool, message); }

// An empty string means the option was not given, which is how render and exportSong notice a
// missing -o.
struct Options {
    std::string song, out, docs;
    int workers = 3;
};

// Options after the command; false with the reason for anything not allowed there. A "--"
// may end them; these commands take no file name after it.
bool parseOptions(const std::vector<std::string>& args, const std::string& allowed, Options* o, std::string* error) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--" && i + 1 == args.size()) break;
        if (option == "--" || allowed.find(" " + option + " ") == std::string::npos) {
            *error = command_line::quoted(option) + " is not an option of " + command_line::quoted(args[0]);
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = option + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (value.empty()) {
            *error = option + " wants a name, not an empty one";
            return false;
        }
        if (option == "--song")
            o->song = value;
        else if (option == "-o" || option == "--out")
            o->out = value;
        else if (option == "--docs")
            o->docs = value;
        else if (option == "--workers") {
            int64_t n = 0;
            if (!command_line::parseWhole(value, 1, 16, n)) {
                *error = "--workers wants a count from 1 to 16, not " + command_line::quoted(value);
                return false;
            }
            o->workers = static_cast<int>(n);
        }
    }
    return true;
}

int render(const Options& o) {
    if (o.out.empty()) return command_line::usageError(kTool, "render needs -o OUT.wav");
    LoadedSong loaded;
    std::string error;
    if (!file_io::checkOutput(o.out, error)) return fail(error);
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
    // dumpSong reads the device blocks from the raw stream, so these must be the very bytes the
    // song was loaded from. For a file they live in `loaded`, which has to outlast the call.
    const uint8_t* bytes = builtIn ? kSong : reinterpret_cast<const uint8_t*>(loaded.bytes.data());
    const uint64_t size = builtIn ? kSongSize : loaded.bytes.size();
    const std::string text = dumpSong(*loaded.song, bytes, size);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// The validating load reads the file once; its refusal names the byte and the reason.
int check(const std::string& path) {
    LoadedSong loaded;
    std::string error;
    if (!loadSong(path, 1, &loaded, &error)) return fail(error);
    const Song& s = *loaded.song;
    int64_t events = 0;
    for (int32_t p = 0; p < s.patternCount; ++p) events += s.patterns[p].eventCount;
    std::printf(
        "%s: a valid song of %zu bytes: %.1f s at %d bpm and %d Hz, %d devices, %d patterns (%lld events), "
        "%d tracks\n",
        command_line::printable(path).c_str(), loaded.bytes.size(), s.lengthSeconds(), s.tempo(), s.sampleRate(),
        s.deviceCount, s.patternCount, static_cast<long long>(events), s.trackCount);
    return 0;
}

int exportSong(const Options& o) {
    if (o.out.empty()) return command_line::usageError(kTool, "export needs -o FILE");
    const std::string_view bytes(reinterpret_cast<const char*>(kSong), kSongSize);
    std::string error;
    return file_io::writeOutput(o.out, {bytes}, error) ? 0 : fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answered(kTool, argc, argv)) return 0;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return command_line::usageError(kTool, "no command given");
    Options o;
    std::string error;
    const std::string& command = args[0];
    if (command == "check") {
        const size_t file = args.size() == 3 && args[1] == "--" ? 2 : 1;
        if (args.size() != file + 1 || (file == 1 && args[1] == "--"))
            return command_line::usageError(kTool, "check wants one song file");
        if (args[file].empty()) return command_line::usageError(kTool, "check wants a file name, not an empty one");
        return check(args[file]);
    }
    const char* allowed = command == "render"   ? " --song --workers -o --out "
                          : command == "dump"   ? " --song "
                          : command == "export" ? " -o --out "
                          : command == "report" ? " --song --workers --docs "
                                                : nullptr;
    if (allowed == nullptr) return command_line::usageError(kTool, "unknown command " + command_line::quoted(command));
    if (!parseOptions(args, allowed, &o, &error)) return command_line::usageError(kTool, error);
    if (command == "render") return render(o);
    if (command == "dump") return dump(o);
    if (command == "export") return exportSong(o);
    if (o.docs.empty()) return command_line::usageError(kTool, "report needs --docs DIR");
    return writeReport(o.song, o.workers, o.docs);
}
