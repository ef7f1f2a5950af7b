// Trial runs of a reloaded program under an instruction budget.
#include "preview/program_check.h"

#include <cstdio>

#include "show/reveal.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

namespace preview {

namespace {

// Picks a few show times from a row and runs the program at each of them on one VM, drawing into a
// builder that is reset before each run. The first run that uses up the budget ends the check as
// endless. A run that stops short for another reason only leaves a note, and the remaining times
// are still tried.
std::vector<float> trialTimes(const ShowEntry& row) {
    const float span = row.end - row.start;
    // A row from 16 to 32 s is tried at 16, 24 and 31.9375 s; a period of 4 s adds 18 and 22 s.
    std::vector<float> times = {row.start, row.start + span * 0.5f, row.end - span * (1.0f / 256.0f)};
    if (row.period > 0.0f)
        for (float at : {0.5f, 1.5f})
            if (row.period * at < span) times.push_back(row.start + row.period * at);
    return times;
}

std::string atTime(const char* what, float t) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at %.3f s", what, static_cast<double>(t));
    return text;
}

}  // namespace

CheckResult checkProgram(const std::vector<uint8_t>& program, const ShowEntry& row, uint64_t budget) {
    CheckResult result;
    TurtleVm vm;
    vm.budget = budget;
    LineBuilder builder;
    for (float t : trialTimes(row)) {
        builder.reset();
        const bool ended =
            vm.run(program.data(), program.size(), &builder, t, 120.0f, 4, static_cast<uint32_t>(periodSeed(row, t)));
        if (!ended && vm.executed >= budget) {
            result.endless = true;
            result.note = atTime(("never ends: cut off after " + std::to_string(budget) + " instructions").c_str(), t);
            return result;
        }
        if (!ended && result.note.empty()) result.note = atTime("ends with a failure", t);
    }
    return result;
}

}  // namespace preview
