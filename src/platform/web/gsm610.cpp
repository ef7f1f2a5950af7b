// GSM 06.10 decoder: RPE decoding, long-term synthesis, short-term synthesis with
// interpolated reflection coefficients, then de-emphasis, upscaling and truncation. Every
// step is the standard's 16-bit arithmetic with saturation, so the output is bit exact.
#include "platform/web/gsm610.h"

namespace {

// Turns a 65-byte block into two sets of coded parameters and each set into 160 samples. Four
// subframes run in order, each adding decoded pulses to a scaled copy of the past residual; the
// 160 results then pass through the lattice and the de-emphasis filter. Residual history, last
// lag, ratio rows and filter memories carry over in Gsm610State, so the blocks of a stream must be
// decoded in order after one reset.
constexpr int32_t kMinWord = -32768;
constexpr int32_t kMaxWord = 32767;

int16_t saturate(int32_t value) {
    return static_cast<int16_t>(value < kMinWord ? kMinWord : (value > kMaxWord ? kMaxWord : value));
}
int16_t add(int32_t a, int32_t b) { return saturate(a + b); }
int16_t sub(int32_t a, int32_t b) { return saturate(a - b); }
// Rounded fractional product; the one product that overflows, -1 x -1, cannot occur here.
int16_t multR(int32_t a, int32_t b) { return static_cast<int16_t>((a * b + 16384) >> 15); }
// Rounded fractional product that saturates -1 x -1 to the largest word.
int16_t multRSaturating(int32_t a, int32_t b) {
    return a == kMinWord && b == kMinWord ? static_cast<int16_t>(kMaxWord) : multR(a, b);
}
// A negative count shifts left instead, wrapping to 16 bits rather than saturating. From 16 up
// only the sign is left, 0 or -1.
int16_t shiftRight(int32_t a, int32_t n) {
    if (n >= 16) return static_cast<int16_t>(a < 0 ? -1 : 0);
    if (n <= -16) return 0;
    if (n < 0) return static_cast<int16_t>(a << -n);
    return static_cast<int16_t>(a >> n);
}
int16_t shiftLeft(int32_t a, int32_t n) {
    if (n >= 16) return 0;
    if (n <= -16) return static_cast<int16_t>(a < 0 ? -1 : 0);
    if (n < 0) return shiftRight(a, -n);
    return static_cast<int16_t>(a << n);
}

// Fractions of 32768, as multR takes them: about 0.1, 0.35, 0.65 and 1.
constexpr int16_t kQuantizedLtpGain[4] = {3277, 11469, 21299, 32767};
constexpr int16_t kNormalizedMantissa[8] = {18431, 20479, 22527, 24575, 26623, 28671, 30719, 32767};
// Per log area ratio: the offset, the smallest coded value and the inverse of the slope.
constexpr int16_t kLarB[8] = {0, 0, 2048, -2560, 94, -1792, -341, -1144};
constexpr int16_t kLarMic[8] = {-32, -32, -16, -16, -8, -8, -4, -4};
constexpr int16_t kLarInverseA[8] = {13107, 13107, 13107, 13107, 19223, 17476, 31454, 29708};
constexpr int32_t kLarBits[8] = {6, 6, 5, 5, 4, 4, 3, 3};

// One frame's coded parameters.
struct Frame {
    int16_t larc[8];
    // One of each per 40-sample subframe: lag, gain index, grid offset and coded block maximum.
    int16_t nc[4], bc[4], mc[4], xmaxc[4];
    int16_t xmc[4][13];
};

// Reads fields least significant bit first across the block.
struct BitReader {
    const uint8_t* bytes;
    uint32_t bit;
    int16_t take(int32_t width) {
        int32_t value = 0;
        for (int32_t i = 0; i < width; ++i, ++bit) value |= ((bytes[bit >> 3] >> (bit & 7)) & 1) << i;
        return static_cast<int16_t>(value);
    }
};

// The order of the reads is the layout of the stream: 36 bits of ratios and four subframes of 56
// bits make 260.
void readFrame(BitReader* reader, Frame* frame) {
    for (int32_t i = 0; i < 8; ++i) frame->larc[i] = reader->take(kLarBits[i]);
    for (int32_t j = 0; j < 4; ++j) {
        frame->nc[j] = reader->take(7);
        frame->bc[j] = reader->take(2);
        frame->mc[j] = reader->take(2);
        frame->xmaxc[j] = reader->take(6);
        for (int16_t& x : frame->xmc[j]) x = reader->take(3);
    }
}

// The coded block maximum as exponent and mantissa, then the 13 pulses scaled by them and
// placed on every third of 40 positions from the grid offset.
void rpeDecode(int16_t xmaxc, int16_t mc, const int16_t* xmc, int16_t* erp) {
    int16_t exponent = 0;
    if (xmaxc > 15) exponent = static_cast<int16_t>((xmaxc >> 3) - 1);
    int16_t mantissa = static_cast<int16_t>(xmaxc - (exponent << 3));
    // Zero gets at once what the loop below would reach through 1, 3, 7 and 15. Other values are
    // brought to 8..15 and then to a table index: 20 gives exponent 1 and index 4, 3 gives
    // exponent -2 and index 7.
    if (mantissa == 0) {
        exponent = -4;
        mantissa = 7;
    } else {
        while (mantissa <= 7) {
            mantissa = static_cast<int16_t>(mantissa << 1 | 1);
            --exponent;
        }
        mantissa = static_cast<int16_t>(mantissa - 8);
    }
    const int16_t factor = kNormalizedMantissa[mantissa];
    const int16_t shift = sub(6, exponent);
    // Half of the last place shifted out. For a coded maximum of 56 or more the shift is 0, and
    // the count of -1 makes this 0.
    const int16_t rounding = shiftLeft(1, sub(shift, 1));
    for (int32_t i = 0; i < 40; ++i) erp[i] = 0;
    for (int32_t i = 0; i < 13; ++i) {
        // The codes 0 to 7 stand for the odd levels -7 to 7, times 4096.
        const int16_t pulse = static_cast<int16_t>(((xmc[i] << 1) - 7) << 12);
        erp[mc + 3 * i] = shiftRight(add(multR(factor, pulse), rounding), shift);
    }
}

void longTermSynthesis(Gsm610State* state, int16_t ncr, int16_t bcr, const int16_t* erp, int16_t* drp) {
    // A lag of at least 40 reads only samples before this subframe, and one of at most 120 stays
    // inside the history. Any other value repeats the last valid lag.
    const int16_t lag = ncr < 40 || ncr > 120 ? state->nrp : ncr;
    state->nrp = lag;
    const int16_t gain = kQuantizedLtpGain[bcr];
    for (int32_t k = 0; k < 40; ++k) drp[k] = add(erp[k], multR(gain, drp[k - lag]));
    // Slides the history by 40 samples, the new ones included. The ranges overlap, so the copy
    // must run upwards.
    for (int32_t k = 0; k < 120; ++k) drp[k - 120] = drp[k - 80];
}

void decodeLar(const int16_t* larc, int16_t* larpp) {
    for (int32_t i = 0; i < 8; ++i) {
        // Centres the code around zero, then undoes offset and slope. For the first ratio, code 40
        // becomes 8, 8192, 3277 and finally 6554.
        int16_t temp = static_cast<int16_t>(add(larc[i], kLarMic[i]) << 10);
        temp = sub(temp, kLarB[i] << 1);
        temp = multR(kLarInverseA[i], temp);
        larpp[i] = add(temp, temp);
    }
}

// Log area ratios to reflection coefficients, in place.
void larToReflection(int16_t* lar) {
    for (int32_t i = 0; i < 8; ++i) {
        const bool negative = lar[i] < 0;
        const int16_t magnitude =
            negative ? (lar[i] == kMinWord ? static_cast<int16_t>(kMaxWord) : static_cast<int16_t>(-lar[i])) : lar[i];
        // Three straight pieces that meet at their ends: 11059 gives 22118 by either of the first
        // two, 20070 gives 31129 by either of the last two. The last one saturates at 32767.
        const int16_t r = magnitude < 11059   ? static_cast<int16_t>(magnitude << 1)
                          : magnitude < 20070 ? static_cast<int16_t>(magnitude + 11059)
                                              : add(magnitude >> 2, 26112);
        lar[i] = negative ? static_cast<int16_t>(-r) : r;
    }
}

void latticeSynthesis(Gsm610State* state, const int16_t* rrp, int32_t count, const int16_t* wt, int16_t* sr) {
    int16_t* v = state->v;
    for (int32_t k = 0; k < count; ++k) {
        int16_t sri = wt[k];
        // Going down, v[i + 1] is overwritten only after its own stage has read the previous
        // sample's value.
        for (int32_t i = 7; i >= 0; --i) {
            sri = sub(sri, multRSaturating(rrp[i], v[i]));
            v[i + 1] = add(v[i], multRSaturating(rrp[i], sri));
        }
        sr[k] = v[0] = sri;
    }
}

// The reflection coefficients move from the previous frame's to this one's over the first
// 40 samples in three steps, then hold.
void shortTermSynthesis(Gsm610State* state, const int16_t* larc, const int16_t* wt, int16_t* s) {
    // The rows swap roles each frame: this one is overwritten, the other still holds the last
    // frame's ratios. After a reset that row is zero, so the first frame blends from zero.
    int16_t* current = state->larpp[state->larppCurrent];
    state->larppCurrent ^= 1;
    const int16_t* previous = state->larpp[state->larppCurrent];
    decodeLar(larc, current);

    int16_t larp[8];
    // Three quarters previous and one quarter current; the next steps use halves, then one quarter
    // and three quarters. Each term is shifted before adding, and the rounding this gives is part
    // of the exact result.
    for (int32_t i = 0; i < 8; ++i) larp[i] = add(add(previous[i] >> 2, current[i] >> 2), previous[i] >> 1);
    larToReflection(larp);
    latticeSynthesis(state, larp, 13, wt, s);

    for (int32_t i = 0; i < 8; ++i) larp[i] = add(previous[i] >> 1, current[i] >> 1);
    larToReflection(larp);
    latticeSynthesis(state, larp, 14, wt + 13, s + 13);

    for (int32_t i = 0; i < 8; ++i) larp[i] = add(add(previous[i] >> 2, current[i] >> 2), current[i] >> 1);
    larToReflection(larp);
    latticeSynthesis(state, larp, 13, wt + 27, s + 27);

    // Works on a copy, since the conversion is in place and the next frame needs this row as log
    // area ratios.
    for (int32_t i = 0; i < 8; ++i) larp[i] = current[i];
    larToReflection(larp);
    latticeSynthesis(state, larp, 120, wt + 40, s + 40);
}

void decodeFrame(Gsm610State* state, const Frame& frame, int16_t* s) {
    int16_t erp[40];
    int16_t wt[160];
    int16_t* drp = state->dp0 + 120;
    for (int32_t j = 0; j < 4; ++j) {
        rpeDecode(frame.xmaxc[j], frame.mc[j], frame.xmc[j], erp);
        longTermSynthesis(state, frame.nc[j], frame.bc[j], erp, drp);
        // The slide wrote only below drp, so the 40 new samples are still here; the next subframe
        // overwrites them.
        for (int32_t k = 0; k < 40; ++k) wt[j * 40 + k] = drp[k];
    }
    shortTermSynthesis(state, frame.larc, wt, s);
    int16_t msr = state->msr;
    for (int32_t k = 0; k < 160; ++k) {
        msr = add(s[k], multR(msr, 28180));
        // The filter memory keeps the value before doubling and truncation. Clearing the low three
        // bits rounds down: 1005 gives 2010, then 2008.
        s[k] = static_cast<int16_t>(add(msr, msr) & 0xfff8);
    }
    state->msr = msr;
}

}  // namespace

void gsm610Reset(Gsm610State* state) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(state);
    for (uint32_t i = 0; i < sizeof(Gsm610State); ++i) bytes[i] = 0;
    // With a lag of 0, an invalid lag in the first subframe would read samples not yet written; 40
    // reads the zeroed history.
    state->nrp = 40;
}

void gsm610DecodeBlock(Gsm610State* state, const uint8_t* block, int16_t* out) {
    BitReader reader{block, 0};
    Frame frame;
    readFrame(&reader, &frame);
    decodeFrame(state, frame, out);
    // The same reader goes on from bit 260, in the middle of a byte.
    readFrame(&reader, &frame);
    decodeFrame(state, frame, out + 160);
}
