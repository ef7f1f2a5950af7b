// Whether a device block from outside the build holds only what its device may be given:
// the sampler's block meets its layout's rules, and every parameter value of a known kind
// is a normalised 0..1, the range the devices' curves map (a value far outside it has no
// defined mapping). Blocks of other type codes are left to their devices.
#pragma once

#include <cstdint>

#include "synth/sampler_block_layout.h"

struct DeviceBlockCheck {
    enum Fault : int32_t { kNone, kBadValue, kBadSamplerBlock };
    Fault fault = kNone;
    uint64_t offset = 0;  // of the bad value inside the block
    sampler_block::Fault samplerFault = sampler_block::Fault::None;
};

bool checkDeviceBlock(int type, const uint8_t* block, uint64_t size, DeviceBlockCheck* out);
