// A trial of a program the way a row would run it, with an instruction budget, before the preview
// lets the row run it every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "show/show_table.h"

namespace preview {

struct CheckResult {
    bool endless = false;  // some run hit the budget: the program must not replace the last good one
    std::string note;      // what went wrong, with the show time; empty when every run ended cleanly
};

// Runs `program` with the row's seed, tempo 120 and 4 beats a bar at the start, middle and just
// before the end of the row's span, and in the first two periods of a periodic row.
CheckResult checkProgram(const std::vector<uint8_t>& program, const ShowEntry& row, uint64_t budget);

}  // namespace preview
