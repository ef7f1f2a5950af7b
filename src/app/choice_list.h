// A drop-down list as the setup dialog shows it: entries kept sorted by their text, each carrying the
// index of what it stands for. The selection is such an index, never a position in the list.
#pragma once

#include <cstdint>

#include "runtime/grow_array.h"

constexpr int32_t kNoSelection = -1;
constexpr uint32_t kChoiceLabelCapacity = 224;

struct ChoiceEntry {
    char label[kChoiceLabelCapacity];
    int32_t sourceIndex;  // index into the list the entry was made from
};

struct ChoiceList {
    GrowArray<ChoiceEntry> entries;   // sorted by label; equal labels keep their insertion order
    int32_t selected = kNoSelection;  // source index of the selected entry

    // Empties the list (capacity kept) and selects nothing.
    void reset();
    // Inserts at the entry's sorted position.
    void add(const char* label, int32_t sourceIndex);
    // Selects the entry with this source index; nothing when no entry has it.
    void select(int32_t sourceIndex);
    // List position of the entry with this source index, or -1.
    int32_t positionOf(int32_t sourceIndex) const;
    // The selected source index, or the first entry's when nothing is selected; kNoSelection
    // only when the list is empty. What OK uses, so it is always an index the list holds.
    int32_t chosen() const;
};
