// vexlit-song: compiles a readable song source into the song stream, or reports its figures.
//
//   vexlit-song build SOURCE --blocks DIR -o OUT    the stream; samplers read DIR/SAMPLE.blk
//   vexlit-song figures SOURCE                      events, note-ons and note-offs per pattern
#include <cstdio>
#include <string>
#include <vector>

#include "file_io/file_io.h"
#include "song_source/song_compile.h"
#include "song_source/song_events.h"
#include "song_source/song_text.h"
#include "song_writer/song_writer.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "vexlit-song: %s\n", message.c_str());
    return 1;
}

int usage() { return fail("usage: vexlit-song build SOURCE --blocks DIR -o OUT | figures SOURCE"), 2; }

bool load(const std::string& path, song_source::SongSpec* song, std::string* error) {
    std::string text;
    file_io::Failure failure;
    if (!file_io::readFile(path, text, failure)) {
        *error = "cannot read " + path + ": " + failure.reason;
        return false;
    }
    return song_source::parseSongText(text, path, song, error);
}

int figures(const std::string& path) {
    song_source::SongSpec song;
    std::string error;
    if (!load(path, &song, &error)) return fail(error);
    size_t ons = 0, offs = 0;
    for (size_t p = 0; p < song.patterns.size(); ++p) {
        std::vector<song_source::FrameEvent> events;
        if (!song_source::patternEvents(song, song.patterns[p], path, &events, &error)) return fail(error);
        size_t on = 0;
        for (const song_source::FrameEvent& e : events) on += e.on ? 1 : 0;
        std::printf("pattern %zu %-10s %5zu events %5zu on %5zu off\n", p, song.patterns[p].name.c_str(), events.size(),
                    on, events.size() - on);
        ons += on;
        offs += events.size() - on;
    }
    std::printf("all patterns: %zu note-ons, %zu note-offs\n", ons, offs);
    return 0;
}

int build(const std::string& path, const std::string& blockDir, const std::string& out) {
    song_source::SongSpec spec;
    std::string error;
    if (!load(path, &spec, &error)) return fail(error);
    song_writer::SongDraft song;
    if (!compileSong(spec, path, blockDir, &song, &error)) return fail(error);
    const std::vector<uint8_t> bytes = song_writer::write(song);
    file_io::Failure failure;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!file_io::writeFileAtomically(out, {view}, failure))
        return fail("cannot write " + out + (failure.reason.empty() ? "" : ": " + failure.reason));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "figures") return figures(args[1]);
    if (args.size() == 6 && args[0] == "build") {
        std::string blocks, out;
        for (size_t i = 2; i + 1 < args.size(); i += 2) {
            if (args[i] == "--blocks")
                blocks = args[i + 1];
            else if (args[i] == "-o")
                out = args[i + 1];
            else
                return usage();
        }
        if (blocks.empty() || out.empty()) return usage();
        return build(args[1], blocks, out);
    }
    return usage();
}
