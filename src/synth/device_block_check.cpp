// The values of a block, found where its kind keeps them.
#include "synth/device_block_check.h"

#include "runtime/little_endian.h"
#include "synth/device_kinds.h"

bool checkDeviceBlock(int type, const uint8_t* block, uint64_t size, DeviceBlockCheck* out) {
    *out = DeviceBlockCheck{};
    if (deviceKind(type) == nullptr) return true;
    // The generic block is the values, then its length word.
    uint64_t valuesAt = 0;
    uint64_t count = size >= 4 ? (size - 4) / 4 : 0;
    if (type == kSamplerType) {
        sampler_block::View view;
        out->samplerFault = sampler_block::check(block, size, &view);
        if (out->samplerFault != sampler_block::Fault::None) {
            out->fault = DeviceBlockCheck::kBadSamplerBlock;
            return false;
        }
        valuesAt = view.valuesAt;
        count = view.valueCount;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const float value = loadF32(block + valuesAt + 4 * i);
        if (!(value >= 0.0f && value <= 1.0f)) {
            out->fault = DeviceBlockCheck::kBadValue;
            out->offset = valuesAt + 4 * i;
            return false;
        }
    }
    return true;
}
