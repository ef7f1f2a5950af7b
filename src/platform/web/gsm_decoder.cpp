// GSM 6.10 decoding in the browser build, which has no system codec: the decoder of
// gsm610.cpp over whole 65-byte blocks, from a fresh state for every call.
#include "platform/gsm_decoder.h"

#include "platform/web/gsm610.h"

uint32_t gsmDecode(const GsmWaveFormat& format, const uint8_t*, const uint8_t* gsmData, uint32_t gsmBytes, int16_t* pcm,
                   uint32_t pcmCapacityBytes) {
    if (format.formatTag != 49 || format.channels != 1 || format.blockAlign != 65) return 0;
    uint32_t blocks = gsmBytes / 65;
    if (blocks > pcmCapacityBytes / 640) blocks = pcmCapacityBytes / 640;
    Gsm610State state;
    gsm610Reset(&state);
    for (uint32_t b = 0; b < blocks; ++b) gsm610DecodeBlock(&state, gsmData + 65 * b, pcm + 320 * b);
    return blocks * 640;
}
