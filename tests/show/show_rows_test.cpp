// Every row of the show table as the show runs it: its program ends with success within the
// interpreter's limits and builds at most 8,000 vertices at the start, the middle and the end
// of its span (and in two periods of a periodic row), and alone on the screen at the middle of
// its span it draws a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "capture/image.h"
#include "capture/show_capture.h"
#include "run_row.h"
#include "runtime/math.h"
#include "show/reveal.h"
#include "show/show_table.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

namespace {

// The one row that is meant to look black alone: a fade to black over nothing.
constexpr uint32_t kFadeRow = 36;

constexpr uint64_t kVertexLimit = 8000;
// Far more than any show program needs (the busiest run a few tens of thousands); a program
// that does not end runs into it.
constexpr uint64_t kInstructionBudget = 2000000;

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;

// The times a row's program is run at, as the show would run it: start, middle, just before
// the end, and for a periodic row the start and middle of its first two periods.
std::vector<float> runTimes(const ShowEntry& row) {
    std::vector<float> times = {row.start, (row.start + row.end) / 2.0f, row.end - 0.001f};
    if (row.period > 0.0f) {
        for (float p : {0.0f, 1.0f}) {
            times.push_back(row.start + p * row.period + 0.001f);
            times.push_back(row.start + (p + 0.5f) * row.period);
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}

// The middle of the row's span; for a periodic row the middle of what is visible in the period
// there, since a period's own start reveals nothing yet.
float pictureTime(const ShowEntry& row) {
    const float middle = (row.start + row.end) / 2.0f;
    if (row.period <= 0.0f) return middle;
    const float periodStart = middle - rtFmodF(middle - row.start, row.period);
    const float visible = row.window > 0.0f ? std::min(row.window, row.period) : row.period;
    return periodStart + visible / 2.0f;
}

// Whether the frame shows anything: two colours at least, or a single colour that is not the
// cleared black (a background fill alone).
bool blank(const Image& frame) {
    const uint8_t* first = frame.pixel(0, 0);
    bool uniform = true;
    for (size_t i = 0; i < frame.rgba.size() && uniform; i += 4) uniform = std::equal(first, first + 3, &frame.rgba[i]);
    return uniform && first[0] == 0 && first[1] == 0 && first[2] == 0;
}

// What is wrong with the row, one line per fault; empty when nothing is.
std::vector<std::string> faults(uint32_t rowNumber) {
    const ShowEntry& row = ShowTable[rowNumber];
    std::vector<std::string> found;
    TurtleVm vm;
    vm.budget = kInstructionBudget;
    LineBuilder builder;
    for (float t : runTimes(row)) {
        std::ostringstream at;
        at << "at " << t << " s: ";
        const bool ok = runRow(vm, builder, row, t);
        if (!ok)
            found.push_back(at.str() + "the program ends with failure after " + std::to_string(vm.executed) +
                            " instructions");
        if (vm.executed >= kInstructionBudget) found.push_back(at.str() + "the program does not end");
        if (vm.stack.count > kStackLimit || vm.gosubDepth > kGosubLimit || vm.callDepth > kCallLimit ||
            vm.loopDepth > kLoopLimit)
            found.push_back(at.str() + "the interpreter's limits are exceeded");
        if (builder.vertices.count > kVertexLimit)
            found.push_back(at.str() + std::to_string(builder.vertices.count) + " vertices");
    }
    if (rowNumber != kFadeRow) {
        // The show's tree is never torn down; it stays reachable until the process ends.
        static ShowCapture* capture = new ShowCapture();
        std::string error;
        if (!capture->open(kWidth, kHeight, {rowNumber}, &error)) {
            found.push_back("no GL context: " + error);
        } else {
            const float t = pictureTime(row);
            if (blank(capture->frameAt(t))) found.push_back("alone at " + std::to_string(t) + " s the screen is black");
        }
    }
    return found;
}

struct ShowRows : ::testing::TestWithParam<uint32_t> {};

TEST_P(ShowRows, RunsWithinLimitsAndDrawsAPicture) {
    const uint32_t row = GetParam();
    for (const std::string& fault : faults(row)) ADD_FAILURE() << "row " << row << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(Table, ShowRows, ::testing::Range(0u, kShowEntryCount),
                         [](const ::testing::TestParamInfo<uint32_t>& param) {
                             return "row" + std::to_string(param.param);
                         });

}  // namespace
