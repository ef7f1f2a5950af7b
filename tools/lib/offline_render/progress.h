// Progress of long work on stderr: a bar redrawn in place on a terminal; with stderr piped
// into a log, nothing until the one summary line at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class Progress {
  public:
    // `unit` names what is counted ("frames", "s of song").
    Progress(std::string what, size_t total, std::string unit);
    void done(size_t count);
    // The closing line, printed on a terminal and in a log alike.
    void finish(const std::string& summary);
    double elapsedSeconds() const;

  private:
    std::string what_, unit_;
    size_t total_;
    bool terminal_;
    int lastPercent_ = -1;
    std::chrono::steady_clock::time_point started_;
};
