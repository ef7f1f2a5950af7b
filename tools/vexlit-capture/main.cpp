// vexlit-capture: the show rendered offscreen at exact frame times, as stills, contact sheets
// or video.
//   vexlit-capture [--size WxH] [--row N]... --time T -o frame.png
//   vexlit-capture [--size WxH] [--row N]... --from A --to B --fps F [--no-audio] -o show.mp4
//   vexlit-capture [--size WxH] [--row N]... --sheet --step S [--from A --to B] -o sheet.png
//   vexlit-capture --list-rows      (one line per timeline row: number, start, end in seconds)
// The video is encoded by ffmpeg, started from an argument vector and fed raw frames through a
// pipe; its output and the soundtrack it reads are temporary files beside the video, removed
// whatever happens.
#include <signal.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "capture/image.h"
#include "capture/show_capture.h"
#include "child_process/child_process.h"
#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "file_io/cleanup.h"
#include "file_io/output_file.h"
#include "offline_render/progress.h"
#include "offline_render/song_render.h"
#include "show/show_table.h"
#include "wav_io/wav_file.h"

namespace {

struct Options {
    uint32_t width = 1280;
    uint32_t height = 720;
    ScreenShape shape;  // --aspect; square pixels unless given
    // Optional because 0 is a valid time, so a missing value needs a state of its own. `time` and
    // `fps` also select the mode.
    std::optional<double> time, from, to, fps, step;
    bool sheet = false;
    bool audio = true;
    std::vector<uint32_t> rows;
    std::string out;
};

constexpr command_line::Tool kTool{
    "vexlit-capture",
    "usage: vexlit-capture [--size WxH] [--row N]... --time T -o frame.png\n"
    "       vexlit-capture [--size WxH] [--row N]... --from A --to B --fps F [--no-audio] -o show.mp4\n"
    "       vexlit-capture [--size WxH] [--row N]... --sheet --step S [--from A --to B] -o sheet.png\n"
    "       vexlit-capture --list-rows\n"
    "--out is the same as -o; an image may go to - (standard output), a video only to a file.\n"
    "--aspect W:H shows --size on a screen of that shape (default: square pixels); the 16:9\n"
    "picture is letterboxed or pillarboxed in it, as the show's window does."};

// Only for failures before any temporary file exists: exit runs no destructors.
[[noreturn]] void die(const std::string& message) { std::exit(command_line::failure(kTool, message)); }

[[noreturn]] void usageError(const std::string& message) { std::exit(command_line::usageError(kTool, message)); }

// Every number is a time, a rate, a step or a row: none is negative or beyond a day, and the
// bound keeps every later message short.
constexpr double kMaxNumber = 86400.0;

double parseNumber(const std::string& option, const char* text) {
    double value = 0.0;
    if (!command_line::parseNumber(text, 0.0, kMaxNumber, value))
        usageError(option + " wants a number from 0 to 86400, not " + command_line::quoted(text));
    return value;
}

// The file name's extension, lower-cased ("" for none).
std::string extensionOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--") {
            if (i + 1 < argc) usageError("no file names are taken, not " + command_line::quoted(argv[i + 1]));
            break;
        }
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(option + " needs a value");
            return argv[++i];
        };
        if (option == "--size") {
            const std::string text = value();
            unsigned w = 0, h = 0;
            char trailing = 0;
            if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &trailing) != 2 || w == 0 || h == 0 || w > 8192 ||
                h > 8192)
                usageError("--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, not " + command_line::quoted(text));
            options.width = w;
            options.height = h;
        } else if (option == "--aspect") {
            const std::string text = value();
            unsigned w = 0, h = 0;
            char trailing = 0;
            if (std::sscanf(text.c_str(), "%u:%u%c", &w, &h, &trailing) != 2 || w == 0 || h == 0 || w > 16384 ||
                h > 16384)
                usageError("--aspect wants a screen shape W:H such as 4:3, each from 1 to 16384, not '" + text + "'");
            options.shape = {w, h};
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
            if (row < 0 || row >= kShowEntryCount || row != std::floor(row))
                usageError("--row wants a table row from 0 to " + std::to_string(kShowEntryCount - 1));
            options.rows.push_back(static_cast<uint32_t>(row));
        } else if (option == "-o" || option == "--out") {
            options.out = value();
            if (options.out.empty()) usageError(option + " wants a file name, not an empty one");
        } else {
            usageError("unknown option " + command_line::quoted(option));
        }
    }
    if (options.out.empty()) usageError("-o FILE is required");
    const int modes = (options.time ? 1 : 0) + (options.sheet ? 1 : 0) + (options.fps ? 1 : 0);
    if (modes != 1) usageError("choose one of --time T, --sheet --step S, or --from A --to B --fps F");
    // The format follows the mode; a name that says otherwise would mislead whoever opens it.
    const char* wanted = options.fps ? "mp4" : "png";
    const std::string extension = extensionOf(options.out);
    if (options.out != "-" && !extension.empty() && extension != wanted)
        usageError(std::string(options.fps ? "a video" : "an image") + " is written as ." + wanted + ", not as " +
                   command_line::quoted(options.out));
    // The encoder's 4:2:0 chroma covers two by two pixels.
    if (options.fps && (options.width % 2 != 0 || options.height % 2 != 0))
        usageError("a video wants an even width and height, not --size " + std::to_string(options.width) + "x" +
                   std::to_string(options.height));
    return options;
}

void checkTime(const char* what, double t, float endTime) {
    if (t < 0 || t > endTime) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.9g lies outside the show (0 to %.9g s)", what, t,
                      static_cast<double>(endTime));
        usageError(text);
    }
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
// command gives the same samples even where the synth draws noise, as a WAV in `file`.
bool writeSoundtrack(double from, double seconds, file_io::StagedFile& file, std::string& error) {
    LoadedSong loaded;
    if (!loadSong("", 1, &loaded, &error)) return false;
    std::vector<int16_t> song;
    const int rate = loaded.song->sampleRate();
    const int64_t end = static_cast<int64_t>(std::ceil((from + seconds) * rate));
    renderSong(*loaded.song, "soundtrack", &song, nullptr, end);
    // The show plays past the song's end: silence fills the rest.
    const int64_t first = static_cast<int64_t>(std::llround(from * rate));
    const int64_t frames = static_cast<int64_t>(std::llround(seconds * rate));
    std::vector<int16_t> part(static_cast<size_t>(2 * frames), 0);
    for (int64_t i = 0; i < 2 * frames && 2 * first + i < static_cast<int64_t>(song.size()); ++i)
        part[static_cast<size_t>(i)] = song[static_cast<size_t>(2 * first + i)];
    const std::string_view samples = wav_io::wavSamples(part);
    return file.write(wav_io::wavHeader(static_cast<uint32_t>(samples.size()), 2, static_cast<uint32_t>(rate)),
                      error) &&
           file.write(samples, error);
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
    if (!options.step || *options.step <= 0) usageError("--sheet needs --step S with S > 0");
    const double from = options.from.value_or(0.0);
    const double to = options.to.value_or(capture.endTime());
    checkTime("--from", from, capture.endTime());
    checkTime("--to", to, capture.endTime());
    if (to < from) usageError("--to lies before --from");
    std::vector<double> times;
    for (size_t i = 0;; ++i) {
        const double t = from + static_cast<double>(i) * *options.step;
        if (t > to + 1e-9) break;
        times.push_back(t);
    }
    if (times.size() > 1024) usageError("the sheet would hold more than 1024 frames; choose a larger --step");

    const uint32_t columns = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(times.size()))));
    const uint32_t rows = static_cast<uint32_t>((times.size() + columns - 1) / columns);
    const uint32_t cellWidth = std::max<uint32_t>(64, 1600 / columns);
    const uint32_t cellHeight =
        std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<uint64_t>(cellWidth) * options.height / options.width));
    const uint32_t labelHeight = 20;
    const uint32_t gap = 4;
    Image page(columns * (cellWidth + gap) + gap, rows * (cellHeight + labelHeight + gap) + gap);
    for (size_t i = 3; i < page.rgba.size(); i += 4) page.rgba[i] = 255;
    const uint8_t grey[4] = {200, 200, 200, 255};

    Progress progress("sheet", times.size(), "frames");
    for (size_t i = 0; i < times.size(); ++i) {
        const Image frame = capture.frameAt(static_cast<float>(times[i]));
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

// The checks of a video's options that need no show; they come before any work.
void checkVideo(const Options& options, float endTime) {
    if (!options.from || !options.to) usageError("video needs --from A and --to B");
    if (*options.fps <= 0 || *options.fps > 240) usageError("--fps wants a rate above 0 and at most 240");
    checkTime("--from", *options.from, endTime);
    checkTime("--to", *options.to, endTime);
    if (*options.to <= *options.from) usageError("--to must lie after --from");
}

// Encodes the frames into a temporary file and renames it into place; false with one line.
bool video(ShowCapture& capture, const Options& options, const file_io::OutputPlan& plan, const std::string& ffmpeg,
           std::string& error) {
    const size_t first = static_cast<size_t>(std::ceil(*options.from * *options.fps - 1e-9));
    const size_t last = static_cast<size_t>(std::floor(*options.to * *options.fps + 1e-9));
    // A range that falls between two frame times holds none, and ffmpeg would write an empty video.
    if (last < first) {
        error = "no frame time between --from and --to at this --fps";
        return false;
    }
    file_io::StagedFile encoded, soundtrack;
    if (!encoded.begin(plan, error, ".mp4")) return false;
    // The first frame shows time first / fps; the song heard with it starts there too.
    const double start = static_cast<double>(first) / *options.fps;
    const double length = static_cast<double>(last - first + 1) / *options.fps;
    if (options.audio && (!soundtrack.begin(plan, error, ".wav") || !writeSoundtrack(start, length, soundtrack, error)))
        return false;

    char size[32], rate[32];
    std::snprintf(size, sizeof size, "%ux%u", options.width, options.height);
    std::snprintf(rate, sizeof rate, "%.6f", *options.fps);
    // "file:" keeps ffmpeg from reading a protocol or an option into the names. Without
    // -xerror ffmpeg can meet a full disk at the trailer and still exit 0.
    std::vector<std::string> arguments = {ffmpeg, "-xerror",    "-nostdin", "-hide_banner", "-loglevel", "error",
                                          "-y",   "-f",         "rawvideo", "-pix_fmt",     "rgba",      "-s",
                                          size,   "-framerate", rate,       "-i",           "pipe:0"};
    if (options.audio) arguments.insert(arguments.end(), {"-i", "file:" + soundtrack.temporary()});
    arguments.insert(arguments.end(),
                     {"-vf", "vflip", "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p"});
    if (options.audio) arguments.insert(arguments.end(), {"-map", "0:v", "-map", "1:a", "-c:a", "aac", "-b:a", "192k"});
    arguments.insert(arguments.end(), {"-movflags", "+faststart", "-f", "mp4", "file:" + encoded.temporary()});

    child_process::ChildProcess encoder;
    if (!encoder.start(arguments, error)) return false;
    file_io::watchChild(encoder.pid());
    std::vector<uint8_t> raw;
    Progress progress("video", last - first + 1, "frames");
    bool fed = true;
    for (size_t frame = first; frame <= last && fed; ++frame) {
        // A frame's time is its index divided by the rate, computed once in double.
        capture.rawFrameAt(static_cast<float>(static_cast<double>(frame) / *options.fps), &raw);
        fed = encoder.feed(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
        progress.done(frame - first + 1);
    }
    const bool encodedAll = encoder.finish(error);
    file_io::watchChild(0);
    if (!encodedAll) {
        // ffmpeg names the temporary file; the user knows only the output's name.
        const std::string temporary = "file:" + encoded.temporary();
        for (size_t at = error.find(temporary); at != std::string::npos; at = error.find(temporary))
            error.replace(at, temporary.size(), options.out);
        error = "cannot encode " + options.out + ": " + error;
        return false;
    }
    if (!fed) {
        error = "cannot encode " + options.out + ": ffmpeg stopped reading frames";
        return false;
    }
    progress.finish(framesSummary("video", last - first + 1, progress.elapsedSeconds()));
    return encoded.commit(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answered(kTool, argc, argv)) return 0;
    if (argc < 2) usageError("no options given");
    // A pipe whose reader stopped shows as an error on the write, reported with the reason.
    signal(SIGPIPE, SIG_IGN);
    if (argc == 2 && std::string(argv[1]) == "--list-rows") {
        for (uint32_t row = 0; row < kShowEntryCount; ++row)
            std::printf("%u %.9g %.9g\n", row, ShowTable[row].start, ShowTable[row].end);
        return 0;
    }
    const Options options = parse(argc, argv);
    std::string error;
    file_io::OutputPlan plan;
    if (!file_io::planOutput(options.out, plan, error)) die(error);
    std::string ffmpeg;
    if (options.fps) {
        if (plan.straight) die("cannot write " + options.out + ": a video must go to a file");
        ffmpeg = child_process::findProgram("ffmpeg");
        if (ffmpeg.empty()) die("ffmpeg is not installed (it is not on the PATH)");
    }
    // The show's tree is never torn down; it stays reachable until the process ends.
    static ShowCapture* capture = new ShowCapture();
    if (!capture->open(options.width, options.height, options.rows, &error, options.shape)) die(error);
    if (options.fps) checkVideo(options, capture->endTime());
    if (options.time)
        still(*capture, options);
    else if (options.sheet)
        sheet(*capture, options);
    else if (!video(*capture, options, plan, ffmpeg, error))
        die(error);
    return 0;
}
