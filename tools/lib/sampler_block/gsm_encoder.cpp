// libgsm's encoder with the WAV-style option: each pair of 160-sample frames packs into
// 32 + 33 bytes.
#include "sampler_block/gsm_encoder.h"

#include <gsm.h>

#include <cstring>

// Pads the samples to whole blocks and runs them through one encoder in order, since libgsm
// carries its prediction, and in this mode half a byte, from frame to frame.
std::vector<uint8_t> encodeGsm(const std::vector<int16_t>& samples) {
    // Rounds up: 321 samples make 2 blocks, 130 bytes; no samples make none.
    const size_t blocks = (samples.size() + 319) / 320;
    std::vector<int16_t> padded(samples);
    padded.resize(blocks * 320, 0);
    std::vector<uint8_t> out(blocks * 65);
    gsm encoder = gsm_create();
    int wav49 = 1;
    gsm_option(encoder, GSM_OPT_WAV49, &wav49);
    for (size_t b = 0; b < blocks; ++b) {
        gsm_frame first = {};
        gsm_frame second = {};
        gsm_encode(encoder, padded.data() + 320 * b, first);
        gsm_encode(encoder, padded.data() + 320 * b + 160, second);
        std::memcpy(out.data() + 65 * b, first, 32);
        std::memcpy(out.data() + 65 * b + 32, second, 33);
    }
    gsm_destroy(encoder);
    return out;
}
