// GSM 06.10 full-rate decoding in the standard's own fixed-point arithmetic, for a platform
// with no system codec. Free of any OS header, so a native test can hold it against a codec
// library bit for bit.
#pragma once

#include <cstdint>

// What one decoder carries from frame to frame; zero it (gsm610Reset) before a stream.
struct Gsm610State {
    int16_t dp0[280];      // reconstructed residual: 120 past samples, then the current 40 at 120
    int16_t larpp[2][8];   // decoded log area ratios of the previous and the current frame
    int32_t larppCurrent;  // which of the two rows the current frame writes next
    int16_t nrp;           // the last valid long-term lag
    int16_t v[9];          // the synthesis lattice's memory
    int16_t msr;           // de-emphasis memory
};

void gsm610Reset(Gsm610State* state);

// Decodes one 65-byte block of the WAV-style packing (two 260-bit frames, least significant
// bit first, the second frame starting in the high half of byte 32) into 320 samples.
void gsm610DecodeBlock(Gsm610State* state, const uint8_t* block, int16_t* out);
