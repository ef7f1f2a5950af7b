// vexlit-capture: the show rendered offscreen at exact frame times, as stills, contact sheets
// or video.
//   vexlit-capture [--size WxH] [--row N]... --time T --out frame.png
//   vexlit-capture [--size WxH] [--row N]... --from A --to B --fps F [--no-audio] --out show.mp4
//   vexlit-capture [--size WxH] [--row N]... --sheet --step S [--from A --to B] --out sheet.png
//   vexlit-capture --list-rows      (one line per timeline row: number, start, end in seconds)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture/image.h"
#include "capture/show_capture.h"
#include "file_io/file_io.h"
#include "offline_render/progress.h"
#include "offline_render/song_render.h"
#include "show/show_table.h"
#include "wav_io/wav_file.h"

namespace {

// Turns the command line into Options, opens one ShowCapture with the size and rows asked for, and
// hands both to still, sheet or video. Problems end the program through die, so code after a check
// can rely on it and few functions need to return an error. Checks run as early as they can: parse
// settles what the arguments alone show and checkWritable tries the folder, while times wait for
// the opened show, whose endTime they need. Frames are then drawn one after another into a PNG, a
// page of cells or a pipe to ffmpeg.
struct Options {
    uint32_t width = 1280;
    uint32_t height = 720;
    // Optional because 0 is a valid time, so a missing value needs a state of its own. `time` and
    // `fps` also select the mode.
    std::optional<double> time, from, to, fps, step;
    bool sheet = false;
    bool audio = true;
    std::vector<uint32_t> rows;
    std::string out;
};

// std::exit runs no destructors of local objects, so whoever has temporary files on disk must
// remove them before calling this.
[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "vexlit-capture: %s\n", message.c_str());
    std::exit(1);
}

double parseNumber(const std::string& option, const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The first test catches empty text and the second trailing characters. strtod also accepts
    // `inf` and `nan` and overflows to infinity, hence the third.
    if (end == text || *end != '\0' || !std::isfinite(value)) die(option + " wants a number, not '" + text + "'");
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Moves the loop's own i forward, so a branch must call it exactly once for each option
        // that takes a value.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) die(option + " needs a value");
            return argv[++i];
        };
        if (option == "--size") {
            const std::string text = value();
            unsigned w = 0, h = 0;
            char trailing = 0;
            // The extra %c detects leftovers: `1280x720` converts two items, `1280x720p` three and
            // `1280` one. A minus sign wraps to a huge unsigned number, which the upper limit
            // refuses.
            if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &trailing) != 2 || w == 0 || h == 0 || w > 8192 ||
                h > 8192)
                die("--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, not '" + text + "'");
            options.width = w;
            options.height = h;
        } else if (option == "--time") {
            options.time = parseNumber(option, value());
        } else if (option == "--from") {
            options.from = parseNumber(option, value());
        } else if (option == "--to") {
            options.to = parseNumber(option, value());
        } else if (option == "--fps") {
            options.fps = parseNumber(option, value());
        } else if (option == "--step") {
            options.step = parseNumber(option, value());
        } else if (option == "--sheet") {
            options.sheet = true;
        } else if (option == "--no-audio") {
            options.audio = false;
        } else if (option == "--row") {
            const double row = parseNumber(option, value());
            // The range is tested before the cast below, since converting a negative or too large
            // double to unsigned is undefined. The floor test refuses 1.5.
            if (row < 0 || row >= kShowEntryCount || row != std::floor(row))
                die("--row wants a table row from 0 to " + std::to_string(kShowEntryCount - 1));
            options.rows.push_back(static_cast<uint32_t>(row));
        } else if (option == "--out") {
            options.out = value();
        } else {
            die("unknown option '" + option + "' (see the usage at the top of --help)");
        }
    }
    if (options.out.empty()) die("--out FILE is required");
    // --fps is what makes it a video. --from and --to do not count, as a sheet may use them too,
    // so giving only those two adds up to 0 and is refused.
    const int modes = (options.time ? 1 : 0) + (options.sheet ? 1 : 0) + (options.fps ? 1 : 0);
    if (modes != 1) die("choose one of --time T, --sheet --step S, or --from A --to B --fps F");
    return options;
}

// Refuses an output whose folder does not exist or cannot be written, before any rendering.
void checkWritable(const std::string& path) {
    // Made absolute first because a bare `frame.png` has an empty parent path.
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    std::error_code error;
    // Passing an error_code makes a missing folder return false instead of throwing.
    if (!std::filesystem::is_directory(folder, error)) die("cannot write " + path + ": no folder " + folder.string());
    const std::string probe = (folder / ".vexlit-capture-probe").string();
    // Creating a file is the real test, and doing so under another name leaves an existing output
    // untouched.
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr) die("cannot write " + path);
    std::fclose(file);
    std::filesystem::remove(probe, error);
}

void checkTime(const char* what, double t, float endTime) {
    // Both ends are allowed, so the show's last moment can be captured.
    if (t < 0 || t > endTime)
        die(std::string(what) + " " + std::to_string(t) + " lies outside the show (0 to " + std::to_string(endTime) +
            " s)");
}

std::string framesSummary(const char* what, size_t frames, double seconds) {
    char text[128];
    // The total stands for both counts. Zero elapsed time prints 0 fps rather than dividing by
    // zero.
    std::snprintf(text, sizeof text, "%s: %zu/%zu frames in %.1f s, %.1f fps", what, frames, frames, seconds,
                  seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    return text;
}

// The song from `from` for `seconds`, rendered offline with one worker so that the same
// command gives the same samples even where the synth draws noise, as a WAV at `path`.
void writeSoundtrack(double from, double seconds, const std::string& path) {
    LoadedSong loaded;
    std::string error;
    if (!loadSong("", 1, &loaded, &error)) die(error);
    std::vector<int16_t> song;
    const int rate = loaded.song->sampleRate();
    // Rendering begins at the song's first frame whatever `from` is, and the wanted part is cut
    // out afterwards. Rounding up keeps the last frame from falling short.
    const int64_t end = static_cast<int64_t>(std::ceil((from + seconds) * rate));
    renderSong(*loaded.song, "soundtrack", &song, nullptr, end);
    // The show plays past the song's end: silence fills the rest.
    const int64_t first = static_cast<int64_t>(std::llround(from * rate));
    // Counted in frames, each a left and a right sample, hence the factor 2 below. From 2 s at
    // 44100 Hz, for example, the copy starts at frame 88200, sample 176400.
    const int64_t frames = static_cast<int64_t>(std::llround(seconds * rate));
    std::vector<int16_t> part(static_cast<size_t>(2 * frames), 0);
    // Stops at the end of the song; a range that begins beyond it copies nothing and stays silent.
    for (int64_t i = 0; i < 2 * frames && 2 * first + i < static_cast<int64_t>(song.size()); ++i)
        part[static_cast<size_t>(i)] = song[static_cast<size_t>(2 * first + i)];
    if (!wav_io::writeWav(path, part, 2, static_cast<uint32_t>(rate), error)) die(error);
}

std::string label(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", t);
    return text;
}

void still(ShowCapture& capture, const Options& options) {
    checkTime("--time", *options.time, capture.endTime());
    std::string error;
    if (!writePng(capture.frameAt(static_cast<float>(*options.time)), options.out, &error)) die(error);
}

void sheet(ShowCapture& capture, const Options& options) {
    // A step of zero would never get past --to, and the loop below would not end.
    if (!options.step || *options.step <= 0) die("--sheet needs --step S with S > 0");
    const double from = options.from.value_or(0.0);
    // Without --from and --to the sheet covers the whole show.
    const double to = options.to.value_or(capture.endTime());
    checkTime("--from", from, capture.endTime());
    checkTime("--to", to, capture.endTime());
    if (to < from) die("--to lies before --from");
    std::vector<double> times;
    for (size_t i = 0;; ++i) {
        // Multiplied rather than added up, so rounding errors do not grow. The small allowance
        // keeps a last frame that lands a hair too late: 3 * 0.1 is slightly above 0.3, yet 0 to
        // 0.3 in steps of 0.1 gives four frames.
        const double t = from + static_cast<double>(i) * *options.step;
        if (t > to + 1e-9) break;
        times.push_back(t);
    }
    if (times.size() > 1024) die("the sheet would hold more than 1024 frames; choose a larger --step");

    // The list holds at least --from, so columns is never zero. Ten frames give 4 columns and 3
    // rows, cells 400 wide and, for 1280x720, 225 high.
    const uint32_t columns = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(times.size()))));
    const uint32_t rows = static_cast<uint32_t>((times.size() + columns - 1) / columns);
    const uint32_t cellWidth = std::max<uint32_t>(64, 1600 / columns);
    // Keeps the frame's proportions, with at least one pixel for very flat sizes.
    const uint32_t cellHeight =
        std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<uint64_t>(cellWidth) * options.height / options.width));
    const uint32_t labelHeight = 20;
    const uint32_t gap = 4;
    // A gap before each cell and one after the last: ten 1280x720 frames need 4 * 404 + 4 = 1620
    // by 3 * 249 + 4 = 751.
    Image page(columns * (cellWidth + gap) + gap, rows * (cellHeight + labelHeight + gap) + gap);
    // Sets only the alpha bytes, so the gaps and label rows are opaque in the PNG.
    for (size_t i = 3; i < page.rgba.size(); i += 4) page.rgba[i] = 255;
    const uint8_t grey[4] = {200, 200, 200, 255};

    Progress progress("sheet", times.size(), "frames");
    for (size_t i = 0; i < times.size(); ++i) {
        const Image frame = capture.frameAt(static_cast<float>(times[i]));
        // The remainder gives the column and the quotient the row. With 4 columns frame 5 goes to
        // column 1, row 1, at x = 408.
        const int32_t x = static_cast<int32_t>(gap + (i % columns) * (cellWidth + gap));
        const int32_t y = static_cast<int32_t>(gap + (i / columns) * (cellHeight + labelHeight + gap));
        blit(page, resized(frame, cellWidth, cellHeight), x, y);
        drawLabel(page, label(times[i]), x + 2, y + static_cast<int32_t>(cellHeight) + 3, 2, grey);
        progress.done(i + 1);
    }
    progress.finish(framesSummary("sheet", times.size(), progress.elapsedSeconds()));
    std::string error;
    if (!writePng(page, options.out, &error)) die(error);
}

void video(ShowCapture& capture, const Options& options) {
    // Required only here, since a sheet has defaults for both; parse therefore lets them be
    // missing.
    if (!options.from || !options.to) die("video needs --from A and --to B");
    if (*options.fps <= 0 || *options.fps > 240) die("--fps wants a rate above 0 and at most 240");
    checkTime("--from", *options.from, capture.endTime());
    checkTime("--to", *options.to, capture.endTime());
    if (*options.to <= *options.from) die("--to must lie after --from");
    // The first frame at or after --from and the last at or before --to: 1 to 2 s at 30 fps gives
    // frames 30 to 60. The allowance keeps a product slightly off a whole number from losing a
    // frame at either end.
    const size_t first = static_cast<size_t>(std::ceil(*options.from * *options.fps - 1e-9));
    const size_t last = static_cast<size_t>(std::floor(*options.to * *options.fps + 1e-9));
    // A range that falls between two frame times holds none, and ffmpeg would write an empty video.
    if (last < first) die("no frame time between --from and --to at this --fps");
    // Asked beforehand because popen starts a shell and succeeds even when the program is missing.
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) die("ffmpeg is not installed");

    // The encoder writes beside the output, so the final name appears only once the video is
    // complete. The .mp4 ending tells ffmpeg which container to use.
    const std::string temporary = options.out + ".part.mp4";
    // The first frame shows time first / fps; the song heard with it starts there too.
    const double start = static_cast<double>(first) / *options.fps;
    // Both end frames count: frames 30 to 60 at 30 fps last 61 / 30 s, about 2.03.
    const double length = static_cast<double>(last - first + 1) / *options.fps;
    const std::string soundtrack = options.out + ".part.wav";
    // Left empty without audio, which drops the second input and its codec from the command.
    std::string audioInput, audioCodec;
    if (options.audio) {
        // Has to be finished before ffmpeg starts, as ffmpeg opens it as an input. Its standard
        // input is already taken by the frames.
        writeSoundtrack(start, length, soundtrack);
        audioInput = " -i '" + soundtrack + "'";
        audioCodec = " -map 0:v -map 1:a -c:a aac -b:a 192k";
    }
    char command[2048];
    // Raw video carries no header, so size, pixel format and rate must match the bytes written
    // below or the picture falls apart. vflip turns over frames that arrive bottom row first.
    std::snprintf(command, sizeof command,
                  "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgba -s %ux%u -framerate %.6f -i -%s "
                  "-vf vflip -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p%s -movflags +faststart '%s'",
                  options.width, options.height, *options.fps, audioInput.c_str(), audioCodec.c_str(),
                  temporary.c_str());
    FILE* encoder = popen(command, "w");
    if (encoder == nullptr) die("cannot start ffmpeg");

    // One buffer reused for all frames.
    std::vector<uint8_t> raw;
    Progress progress("video", last - first + 1, "frames");
    bool written = true;
    for (size_t frame = first; frame <= last && written; ++frame) {
        // A frame's time is its index divided by the rate, computed once in double.
        capture.rawFrameAt(static_cast<float>(static_cast<double>(frame) / *options.fps), &raw);
        // A short write ends the loop, since a frame cut in the middle would shift everything
        // after it.
        written = std::fwrite(raw.data(), 1, raw.size(), encoder) == raw.size();
        progress.done(frame - first + 1);
    }
    // Closing the pipe tells ffmpeg that the frames are over, and the call waits until it has
    // exited. Only then may the soundtrack be deleted and the result be moved.
    const int status = pclose(encoder);
    progress.finish(framesSummary("video", last - first + 1, progress.elapsedSeconds()));
    std::error_code ignored;
    if (options.audio) std::filesystem::remove(soundtrack, ignored);
    if (!written || status != 0) {
        // The part must go before die, which ends the process. A failed removal is ignored so that
        // the encoding error is what gets reported.
        std::filesystem::remove(temporary, ignored);
        die("ffmpeg failed to encode " + options.out);
    }
    file_io::Failure failure;
    if (!file_io::moveIntoPlace(temporary, options.out, failure))
        die("cannot move the video into place at " + options.out);
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before parse, which does not know this option and would demand --out; it counts only
    // when given alone.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::puts(
            "usage: vexlit-capture [--size WxH] [--row N]... --time T --out frame.png\n"
            "       vexlit-capture [--size WxH] [--row N]... --from A --to B --fps F [--no-audio] --out show.mp4\n"
            "       vexlit-capture [--size WxH] [--row N]... --sheet --step S [--from A --to B] --out sheet.png\n"
            "       vexlit-capture --list-rows");
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--list-rows") {
        // The numbers printed here are the ones --row accepts.
        for (uint32_t row = 0; row < kShowEntryCount; ++row)
            std::printf("%u %.9g %.9g\n", row, ShowTable[row].start, ShowTable[row].end);
        return 0;
    }
    const Options options = parse(argc, argv);
    // Comes before the show is opened, so a bad path fails at once.
    checkWritable(options.out);
    // The show's tree is never torn down; it stays reachable until the process ends.
    static ShowCapture* capture = new ShowCapture();
    std::string error;
    // Must succeed before any mode asks for frames or for endTime.
    if (!capture->open(options.width, options.height, options.rows, &error)) die(error);
    // parse has made sure that exactly one mode is set, so the last branch implies --fps, which
    // video reads without testing.
    if (options.time)
        still(*capture, options);
    else if (options.sheet)
        sheet(*capture, options);
    else
        video(*capture, options);
    return 0;
}
