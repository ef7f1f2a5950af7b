// Creation of a device from its type byte in the song.
#pragma once

#include "synth/device.h"
#include "synth/device_kinds.h"

// A new device from the process heap, or null for an unknown type.
Device* DeviceFactory(int type);
