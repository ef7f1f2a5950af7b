// GSM 6.10 decoding on Linux through libgsm, in the WAV-style packing: each 65-byte block
// holds two 160-sample frames of 260 bits, which libgsm reads as 33 bytes and then 32 (the
// 33rd byte carries the end of the first frame and the start of the second).
#include "platform/gsm_decoder.h"

#include <gsm.h>

#include <cstring>

uint32_t gsmDecode(const GsmWaveFormat& format, const uint8_t*, const uint8_t* gsmData, uint32_t gsmBytes, int16_t* pcm,
                   uint32_t pcmCapacityBytes) {
    if (format.formatTag != 49 || format.channels != 1 || format.blockAlign != 65) return 0;
    // Whole blocks only, and no more than the destination holds whole.
    uint32_t blocks = gsmBytes / 65;
    if (blocks > pcmCapacityBytes / 640) blocks = pcmCapacityBytes / 640;
    if (blocks == 0) return 0;
    gsm decoder = gsm_create();
    if (decoder == nullptr) return 0;
    int wav49 = 1;
    gsm_option(decoder, GSM_OPT_WAV49, &wav49);
    bool ok = true;
    for (uint32_t b = 0; b < blocks && ok; ++b) {
        // Each frame is copied into a whole gsm_frame, so the 32-byte second frame of the
        // last block never lets the library read past the data.
        const uint8_t* block = gsmData + 65 * b;
        gsm_frame first = {};
        gsm_frame second = {};
        std::memcpy(first, block, 33);
        std::memcpy(second, block + 33, 32);
        int16_t* out = pcm + 320 * b;
        ok = gsm_decode(decoder, first, out) == 0 && gsm_decode(decoder, second, out + 160) == 0;
    }
    gsm_destroy(decoder);
    return ok ? blocks * 640 : 0;
}
