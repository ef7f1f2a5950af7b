// Creation of a device from its type byte in the song.
#pragma once

#include "synth/device.h"

enum DeviceType : int {
    kSynthInstrumentType = 1,
    kStereoDelayType = 6,
    kSamplerType = 12,
};

// A new device from the process heap, or null for an unknown type.
Device* DeviceFactory(int type);
