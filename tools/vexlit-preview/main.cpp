// vexlit-preview: the show in a window for its author, with the timer clock's controls, reloading
// the program sources as they are saved.
//   vexlit-preview [--time T] [--rows 12,13] [--size WxH] [--budget N] [--programs DIR] [--mute]
// The song plays along from wherever the picture is (after a seek, once it has been rendered
// up to there), except with --mute. Keys: Space pause/resume (picture and music), Left/Right one bar (2 s), Page
// Up/Down 16 s, Home to 0, L loops the current 16 s section, Escape or closing the window quits. The title shows the
// show time, bar, beat and active rows, and the error of every broken source until it is fixed.
// Reports also go to stderr.
#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "platform/displays.h"
#include "platform/window.h"
#include "preview/preview_music.h"
#include "preview/program_reload.h"
#include "preview/transport.h"
#include "render/gl_functions.h"
#include "render/glow_group.h"
#include "show/program_item.h"
#include "show/show_player.h"
#include "turtle/turtle_vm.h"
#include "turtle_asm/program_file.h"

namespace {

struct Options {
    float time = 0.0f;
    std::vector<uint32_t> rows;  // empty: all
    uint32_t width = 1280;
    uint32_t height = 720;
    uint64_t budget = turtle_asm::kDefaultBudget;
    std::string programs = VEXLIT_PROGRAMS_DIR;
    bool music = true;
};

constexpr command_line::Tool kTool{
    "vexlit-preview",
    "usage: vexlit-preview [--time T] [--rows 12,13] [--size WxH] [--budget N] [--programs DIR] [--mute]\n"
    "Keys: Space pause, Left/Right one bar, Page Up/Down 16 s, Home to 0, L loop 16 s, Escape quit."};

[[noreturn]] void die(const std::string& message) { std::exit(command_line::failure(kTool, message)); }

[[noreturn]] void usageError(const std::string& message) { std::exit(command_line::usageError(kTool, message)); }

double parseNumber(const std::string& option, const std::string& text, double low, double high) {
    double value = 0.0;
    if (!command_line::parseNumber(text, low, high, value)) {
        char range[64];
        std::snprintf(range, sizeof range, " wants a number from %.9g to %.9g, not ", low, high);
        usageError(option + range + command_line::quoted(text));
    }
    return value;
}

std::vector<uint32_t> parseRows(const std::string& text) {
    std::vector<uint32_t> rows;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int64_t row = 0;
        if (!command_line::parseWhole(item, 0, kShowEntryCount - 1, row))
            usageError("--rows wants table rows from 0 to " + std::to_string(kShowEntryCount - 1) + ", not " +
                       command_line::quoted(item));
        rows.push_back(static_cast<uint32_t>(row));
    }
    if (rows.empty()) usageError("--rows wants a list such as 12,13");
    return rows;
}

Options parse(int argc, char** argv) {
    Options options;
    if (command_line::answered(kTool, argc, argv)) std::exit(0);
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--") {
            if (i + 1 < argc) usageError("no file names are taken, not " + command_line::quoted(argv[i + 1]));
            break;
        }
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usageError(option + " needs a value");
            return argv[++i];
        };
        if (option == "--time") {
            options.time = static_cast<float>(parseNumber(option, value(), 0.0, 86400.0));
        } else if (option == "--rows") {
            options.rows = parseRows(value());
        } else if (option == "--size") {
            const std::string text = value();
            unsigned w = 0, h = 0;
            char trailing = 0;
            if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &trailing) != 2 || w < 16 || h < 16 || w > 8192 ||
                h > 8192)
                usageError("--size wants WIDTHxHEIGHT between 16x16 and 8192x8192, not " + command_line::quoted(text));
            options.width = w;
            options.height = h;
        } else if (option == "--budget") {
            uint64_t budget = 0;
            if (!command_line::parseUnsigned(value(), UINT64_MAX - 1, budget) || budget == 0)
                usageError("--budget wants a whole number of instructions, at least 1");
            options.budget = budget;
        } else if (option == "--programs") {
            options.programs = value();
            if (options.programs.empty()) usageError("--programs wants a folder, not an empty name");
        } else if (option == "--mute") {
            options.music = false;
        } else {
            usageError("unknown option " + command_line::quoted(option));
        }
    }
    return options;
}

// A row as the preview runs it: its number in the show table and its item.
struct LiveRow {
    uint32_t row;
    ProgramItem* item;
    bool cutOff = false;  // the last run hit the budget (reported once until it ends again)
};

// The items in table order: the show player adds the plain rows to the root and the glow rows
// to the glow group, each in table order.
std::vector<LiveRow> liveRows(const ShowPlayer& player, const std::vector<ShowEntry>& table,
                              const std::vector<uint32_t>& rowNumbers) {
    std::vector<LiveRow> rows;
    uint64_t plain = 0;
    uint64_t glowing = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        Node* node =
            table[i].glow && player.glow != nullptr ? player.glow->children[glowing++] : player.root->children[plain++];
        rows.push_back({rowNumbers[i], static_cast<ProgramItem*>(node)});
    }
    return rows;
}

std::string titleFor(float t, const std::vector<LiveRow>& rows, const preview::Transport& transport,
                     const std::vector<std::string>& problems, const std::string& note) {
    const int bar = static_cast<int>(std::floor(t / preview::kBarSeconds)) + 1;
    const int beat = static_cast<int>(std::floor(std::fmod(t, preview::kBarSeconds) / 0.5f)) + 1;
    char head[96];
    std::snprintf(head, sizeof head, "vexlit-preview  %.2f s  bar %d beat %d  rows", static_cast<double>(t), bar, beat);
    std::string title = head;
    bool any = false;
    for (const LiveRow& row : rows)
        if (row.item->activeAt(t)) {
            title += " " + std::to_string(row.row);
            any = true;
        }
    if (!any) title += " none";
    if (transport.root->paused) title += "  [paused]";
    if (transport.looping) {
        char loop[48];
        std::snprintf(loop, sizeof loop, "  [loop %.0f-%.0f s]", static_cast<double>(transport.loopStart),
                      static_cast<double>(transport.loopStart + preview::kSectionSeconds));
        title += loop;
    }
    if (!problems.empty()) {
        title += "  ERROR " + command_line::printable(problems.front());
        if (problems.size() > 1) title += " (and " + std::to_string(problems.size() - 1) + " more broken)";
    } else if (!note.empty()) {
        title += "  ERROR " + note;
    }
    return title;
}

bool keyFor(SDL_Keycode key, preview::TransportKey* out) {
    switch (key) {
        case SDLK_SPACE: *out = preview::TransportKey::TogglePause; return true;
        case SDLK_LEFT: *out = preview::TransportKey::BarBack; return true;
        case SDLK_RIGHT: *out = preview::TransportKey::BarForward; return true;
        case SDLK_PAGEUP: *out = preview::TransportKey::SectionBack; return true;
        case SDLK_PAGEDOWN: *out = preview::TransportKey::SectionForward; return true;
        case SDLK_HOME: *out = preview::TransportKey::Home; return true;
        case SDLK_l: *out = preview::TransportKey::Loop; return true;
        default: return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // The sources are read from here for as long as the preview runs.
    struct stat folder {};
    if (stat(options.programs.c_str(), &folder) != 0)
        die("cannot read the program folder " + options.programs + ": " + std::strerror(errno));
    if (!S_ISDIR(folder.st_mode)) die("cannot read the program folder " + options.programs + ": it is not a folder");

    std::vector<ShowEntry> table;
    std::vector<uint32_t> rowNumbers;
    for (uint32_t i = 0; i < kShowEntryCount; ++i) {
        bool wanted = options.rows.empty();
        for (uint32_t row : options.rows) wanted = wanted || row == i;
        if (!wanted) continue;
        table.push_back(ShowTable[i]);
        rowNumbers.push_back(i);
    }

    // Without a display SDL falls back to drawing where nobody sees it, and would never end.
    if (systemDisplays() == nullptr) die(std::string("no display: ") + SDL_GetError());

    WindowRequest request{};
    request.width = options.width;
    request.height = options.height;
    request.colorBits = 32;
    request.depthBits = 24;
    request.stencilBits = 8;
    request.title = "vexlit-preview";
    request.deviceName = "";
    request.className = "vexlit-preview";
    request.contextProfile = 4;
    WindowResult window{};
    if (!windowCreate(request, &window)) die("cannot open a window with an OpenGL 4.6 context");

    const ShowSurface surface{window.width, window.height,
                              static_cast<float>(window.width) / static_cast<float>(window.height), false};
    ShowPlayer player;
    const char* failure = nullptr;
    if (!player.buildShow(&surface, &failure, table.data(), static_cast<uint32_t>(table.size()))) die(failure);

    std::vector<LiveRow> rows = liveRows(player, table, rowNumbers);
    preview::ProgramReloader reloader(options.programs, options.budget);
    for (LiveRow& row : rows) {
        row.item->vm->budget = options.budget;  // a program that never ends is cut off, not hung on
        const std::string file = preview::ProgramReloader::sourceOf(row.item->entry.program);
        if (!file.empty()) reloader.watch(file, &row.item->entry);
    }
    std::fprintf(stderr, "vexlit-preview: watching %zu program sources in %s\n", reloader.watchedCount(),
                 command_line::printable(options.programs).c_str());

    // The transport spans the whole show even when only some rows are drawn.
    float showEnd = 0.0f;
    for (const ShowEntry& entry : ShowTable) showEnd = entry.end > showEnd ? entry.end : showEnd;
    preview::Transport transport{player.root, showEnd};
    transport.seekTo(options.time);
    preview::PreviewMusic music;
    std::string cutOff;  // the latest row cut off at the budget
    std::string shownTitle;
    auto lastPoll = std::chrono::steady_clock::now();

    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) return 0;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return 0;
            if (event.type != SDL_KEYDOWN) continue;
            if (event.key.keysym.sym == SDLK_ESCAPE) return 0;
            preview::TransportKey key;
            if (keyFor(event.key.keysym.sym, &key)) transport.press(key);
        }

        // Sources are re-read four times a second, and a reload lands before the next frame.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPoll >= std::chrono::milliseconds(250)) {
            lastPoll = now;
            for (const preview::ReloadReport& report : reloader.poll()) {
                std::fprintf(stderr, "%s\n", command_line::printable(report.text).c_str());
                if (!report.error) cutOff.clear();
            }
        }

        if (player.tickShow() == FrameResult::ShaderFailed)
            die("the OpenGL driver could not compile or link the shaders");
        transport.afterTick();
        const float t = player.root->time;
        // The clock ran on while the song was rendered up to `t`; the picture goes back to meet it,
        // or the next frame would look like another seek.
        if (options.music && music.follow(transport.root->paused, t)) transport.seekTo(t);
        for (LiveRow& row : rows) {
            const bool cut = row.item->activeAt(t) && row.item->vm->executed >= options.budget;
            if (cut && !row.cutOff) {
                cutOff = "row " + std::to_string(row.row) + ": cut off after " + std::to_string(options.budget) +
                         " instructions";
                std::fprintf(stderr, "%s at %.3f s\n", cutOff.c_str(), static_cast<double>(t));
            }
            row.cutOff = cut;
        }

        const std::string title = titleFor(t, rows, transport, reloader.problems(), cutOff);
        if (title != shownTitle) {
            windowSetTitle(title.c_str());
            shownTitle = title;
        }
        windowSwapBuffers();
    }
}
