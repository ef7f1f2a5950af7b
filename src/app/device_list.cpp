// Enumerating the display devices once per process.
#include "app/device_list.h"

#include "app/label_text.h"

// The first number the source refuses ends the search. A detached device is only skipped, so its
// number stays used up and the later ones keep theirs.
void buildDeviceList(DisplaySource& source, DeviceList* list) {
    for (uint32_t n = 0; n < 999; ++n) {
        DeviceEntry entry{};
        if (!source.device(n, &entry.device)) break;
        entry.number = n;
        entry.primary = entry.device.primary;
        entry.attached = entry.device.attachedToDesktop && !entry.device.mirroring;
        TextBuilder(entry.label, sizeof entry.label)
            .number(n)
            .text(entry.primary ? " (PRIMARY)" : "")
            .text(": ")
            .text(entry.device.description);
        if (!entry.attached) continue;
        // Read before the push, the count is the index this entry is about to get.
        if (entry.primary) list->primaryIndex = static_cast<int32_t>(list->entries.count);
        list->entries.push(entry);
    }
}

// `source` is used on the first call only; later calls ignore it.
const DeviceList& processDeviceList(DisplaySource& source) {
    static DeviceList list;
    static bool built = false;
    if (!built) {
        buildDeviceList(source, &list);
        built = true;
    }
    return list;
}
