// A row's program run at show time t as the show runs it (at its tempo and bars, with the
// row's seed for that period), into a builder emptied first and not finished, so that the
// vertices stay as the program drew them.
#pragma once

#include <cstdint>

#include "show/reveal.h"
#include "show/show_table.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

inline bool runRow(TurtleVm& vm, LineBuilder& builder, const ShowEntry& row, float t) {
    builder.reset();
    return vm.run(row.program, static_cast<uint32_t>(row.programLength), &builder, t, 120.0f, 4,
                  static_cast<uint32_t>(periodSeed(row, t)));
}
