// vexlit-song: compiles a readable song source into the song stream, or reports its figures.
//
//   vexlit-song build SOURCE --blocks DIR -o OUT    the stream; samplers read DIR/SAMPLE.blk
//   vexlit-song figures SOURCE                      events, note-ons and note-offs per pattern
#include <cstdio>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "file_io/input_file.h"
#include "file_io/output_file.h"
#include "song_source/song_compile.h"
#include "song_source/song_events.h"
#include "song_source/song_text.h"
#include "song_writer/song_writer.h"

namespace {

constexpr command_line::Tool kTool{"vexlit-song",
                                   "usage: vexlit-song build SOURCE --blocks DIR -o OUT\n"
                                   "       vexlit-song figures SOURCE\n"
                                   "SOURCE may be - for standard input, OUT - for standard output."};

// Prints through the shared failure helper and hands back its result, so callers can report an
// error and leave with one return.
int fail(const std::string& message) { return command_line::failure(kTool, message); }

// The path goes to the parser as well as to the reader. On false, the message is already in error,
// and the caller only has to pass it on.
bool load(const std::string& path, song_source::SongSpec* song, std::string* error) {
    std::string text;
    if (!file_io::readInput(path, file_io::Input::sourceText, text, *error)) return false;
    return song_source::parseSongText(text, path, song, error);
}

// Each pattern is expanded and printed in turn, so if a later one fails, the lines of the earlier
// ones are already on standard output.
int figures(const std::string& path) {
    song_source::SongSpec song;
    std::string error;
    if (!load(path, &song, &error)) return fail(error);
    size_t ons = 0, offs = 0;
    for (size_t p = 0; p < song.patterns.size(); ++p) {
        std::vector<song_source::FrameEvent> events;
        if (!song_source::patternEvents(song, song.patterns[p], path, &events, &error)) return fail(error);
        size_t on = 0;
        // Whatever is not a note-on counts as a note-off: 12 events with 7 on give 5 off.
        for (const song_source::FrameEvent& e : events) on += e.on ? 1 : 0;
        std::printf("pattern %zu %-10s %5zu events %5zu on %5zu off\n", p, song.patterns[p].name.c_str(), events.size(),
                    on, events.size() - on);
        ons += on;
        offs += events.size() - on;
    }
    std::printf("all patterns: %zu note-ons, %zu note-offs\n", ons, offs);
    return 0;
}

// The output is checked before the source is read, so an unusable name is reported before any
// compiling. Writing comes last, reached only when parsing and compiling have both succeeded.
int build(const std::string& path, const std::string& blockDir, const std::string& out) {
    song_source::SongSpec spec;
    std::string error;
    if (!file_io::checkOutput(out, error)) return fail(error);
    if (!load(path, &spec, &error)) return fail(error);
    song_writer::SongDraft song;
    if (!compileSong(spec, path, blockDir, &song, &error)) return fail(error);
    const std::vector<uint8_t> bytes = song_writer::write(song);
    // The view copies nothing: bytes must stay alive and unchanged until writeOutput returns.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return file_io::writeOutput(out, {view}, error) ? 0 : fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answered(kTool, argc, argv)) return 0;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return command_line::usageError(kTool, "no command given");
    if (args[0] == "figures") {
        // The file sits at index 2 after a "--", otherwise at index 1.
        const size_t file = args.size() == 3 && args[1] == "--" ? 2 : 1;
        // The size test must come first, as it keeps args[file] in range: a bare "figures" has
        // size 1, not 2, and stops there. The last test turns down "figures --", where the marker
        // has no file after it.
        if (args.size() != file + 1 || args[file].empty() || (file == 1 && args[1] == "--"))
            return command_line::usageError(kTool, "figures wants one song source");
        return figures(args[file]);
    }
    if (args[0] != "build") return command_line::usageError(kTool, "unknown command " + command_line::quoted(args[0]));
    std::string source, blocks, out;
    bool options = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Once "--" has cleared options, "-o" is no longer an option: in "build -- -o" it becomes
        // the source.
        const bool takesValue = options && (arg == "--blocks" || arg == "-o" || arg == "--out");
        if (takesValue && i + 1 >= args.size()) return command_line::usageError(kTool, arg + " needs a value");
        if (takesValue && args[i + 1].empty())
            return command_line::usageError(kTool, arg + " wants a name, not an empty one");
        if (options && arg == "--")
            options = false;
        else if (takesValue && arg == "--blocks")
            blocks = args[++i];
        else if (takesValue)
            out = args[++i];
        else if ((!options || arg == "-" || arg[0] != '-') && source.empty() && !arg.empty())
            source = arg;
        else
            return command_line::usageError(kTool, "unexpected " + command_line::quoted(arg));
    }
    // Empty means not given here, which works because the loop refuses empty names.
    if (source.empty() || blocks.empty() || out.empty())
        return command_line::usageError(kTool, "build wants SOURCE, --blocks DIR and -o OUT");
    return build(source, blocks, out);
}
