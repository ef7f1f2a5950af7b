// The display devices the setup dialog offers: attached ones only, in the system's order, with labels
// that keep the system's device numbers.
#pragma once

#include <cstdint>

#include "app/choice_list.h"
#include "platform/displays.h"
#include "runtime/grow_array.h"

struct DeviceEntry {
    bool primary;                      // the system's primary display
    bool attached;                     // part of the desktop and not a mirroring driver
    uint32_t number;                   // the system's device number, as the label shows it
    char label[kChoiceLabelCapacity];  // "%d%s: %s": device number, " (PRIMARY)" or nothing, description
    DisplayDevice device;
};

struct DeviceList {
    GrowArray<DeviceEntry> entries;
    int32_t primaryIndex = kNoSelection;  // list index of the primary device; none matches no entry
};

// Asks the source for device 0, 1, 2, ... (at most 999) until it has no more, keeping the attached
// ones. `list` must be empty.
void buildDeviceList(DisplaySource& source, DeviceList* list);
// The process's one list, built on the first call; later calls return it unchanged.
const DeviceList& processDeviceList(DisplaySource& source);
