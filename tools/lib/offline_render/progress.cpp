// The progress bar, drawn only when stderr is a terminal.
#include "offline_render/progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

// Keeps a bar with an estimate of the time left on a terminal, measuring from construction. Calls
// to done redraw it, and finish replaces it with the summary. A total of zero is taken as 1 so
// that the divisions hold.
Progress::Progress(std::string what, size_t total, std::string unit)
    : what_(std::move(what)),
      unit_(std::move(unit)),
      total_(total == 0 ? 1 : total),
      terminal_(isatty(STDERR_FILENO) == 1),
      started_(std::chrono::steady_clock::now()) {}

double Progress::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void Progress::done(size_t count) {
    if (!terminal_) return;
    const int percent = static_cast<int>(100 * count / total_);
    // Work may report far more often than the bar changes; only a new whole percent is drawn.
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    const double seconds = elapsedSeconds();
    const double rate = seconds > 0 ? static_cast<double>(count) / seconds : 0.0;
    // The count must not exceed the total, as this subtraction is unsigned.
    const double left = rate > 0 ? static_cast<double>(total_ - count) / rate : 0.0;
    const int width = 30;
    // Rounded down: 15 of 60 fills 7 of the 30 places.
    const int filled = static_cast<int>(static_cast<size_t>(width) * count / total_);
    std::fprintf(stderr, "\r%s [%.*s%*s] %zu/%zu %s, %.0f s left ", what_.c_str(), filled,
                 "##############################", width - filled, "", count, total_, unit_.c_str(), left);
}

void Progress::finish(const std::string& summary) {
    if (terminal_) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "%s\n", summary.c_str());
}
