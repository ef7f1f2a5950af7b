// The dialog's sorted drop-down lists with their source indices.
#include "app/choice_list.h"

#include "app/label_text.h"

// Keeps the entries sorted by insertion and remembers the selection by source index, so an insert
// that shifts positions leaves it pointing at the same entry. Lookups scan the list, and the first
// match wins.
void ChoiceList::reset() {
    entries.clear();
    selected = kNoSelection;
}

void ChoiceList::add(const char* label, int32_t sourceIndex) {
    ChoiceEntry entry{};
    TextBuilder(entry.label, sizeof entry.label).text(label);
    entry.sourceIndex = sourceIndex;
    entries.push(entry);
    // Move it down past every entry that sorts after it.
    uint64_t at = entries.count - 1;
    // Stopping at an equal label keeps duplicates in insertion order. Adding B to A, C moves C to
    // slot 2 and leaves B in slot 1.
    while (at > 0 && compareLabels(entries[at - 1].label, entry.label) > 0) {
        entries[at] = entries[at - 1];
        --at;
    }
    entries[at] = entry;
}

void ChoiceList::select(int32_t sourceIndex) { selected = positionOf(sourceIndex) >= 0 ? sourceIndex : kNoSelection; }

int32_t ChoiceList::positionOf(int32_t sourceIndex) const {
    if (sourceIndex == kNoSelection) return -1;
    for (uint64_t i = 0; i < entries.count; ++i)
        if (entries[i].sourceIndex == sourceIndex) return static_cast<int32_t>(i);
    return -1;
}

int32_t ChoiceList::chosen() const {
    if (selected != kNoSelection) return selected;
    return entries.count == 0 ? kNoSelection : entries[0].sourceIndex;
}
