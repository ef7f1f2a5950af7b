// The show's 37 timeline rows, in drawing order. Times and lengths are seconds.
#include "turtle/show_table.h"

#include "data/programs.h"

namespace {

// Programs by their place in the show; the ones not written yet are empty and draw nothing.
PROGRAM_ALIASES
}  // namespace

// clang-format off
const ShowEntry ShowTable[kShowEntryCount] = {
    /*  0 */ {P1, P1Size, 0.0f, 16.0f, 10.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  1 */ {P2, P2Size, 10.0f, 12.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  2 */ {P3, P3Size, 10.0f, 12.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  3 */ {P4, P4Size, 12.0f, 13.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  4 */ {P5, P5Size, 13.0f, 14.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  5 */ {P6, P6Size, 14.0f, 15.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  6 */ {P7, P7Size, 15.0f, 16.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  7 */ {P8, P8Size, 24.0f, 32.0f, 8.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  8 */ {P9, P9Size, 16.0f, 32.0f, 8.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 1, {}},
    /*  9 */ {P10, P10Size, 16.0f, 32.0f, 8.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 16, 0, 0.0f, 0.0f, 1, {}},
    /* 10 */ {P11, P11Size, 16.0f, 17.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 11 */ {P12, P12Size, 32.0f, 48.0f, 12.0f, 16.0f, 1.0f, 1.0f, -0.5f, 0.2f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 12 */ {P13, P13Size, 32.0f, 48.0f, 4.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xa1b2c3d4u), 4.0f, 4.1f, 0, {}},
    /* 13 */ {P13, P13Size, 32.0f, 48.0f, 4.0f, 3.0f, 1.25f, 1.25f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xd4c3b2a1u), 4.0f, 4.1f, 0, {}},
    /* 14 */ {P13, P13Size, 32.0f, 48.0f, 4.0f, 3.0f, 1.5f, 1.5f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x12345678u), 4.0f, 4.1f, 0, {}},
    /* 15 */ {P14, P14Size, 48.0f, 64.0f, 0.0f, 0.0f, 0.8f, 0.8f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 16 */ {P15, P15Size, 48.0f, 64.0f, 16.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 17 */ {P16, P16Size, 80.0f, 96.0f, 16.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x57a70001u), 0.0f, 0.0f, 1, {}},
    /* 18 */ {P17, P17Size, 64.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x9e3779b1u), 2.0f, 1.0f, 1, {}},
    /* 19 */ {P17, P17Size, 65.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x3c6ef362u), 2.0f, 1.0f, 1, {}},
    /* 20 */ {P17, P17Size, 66.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xdaa66d13u), 2.0f, 1.0f, 1, {}},
    /* 21 */ {P17, P17Size, 67.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x78dde6c4u), 2.0f, 1.0f, 1, {}},
    /* 22 */ {P17, P17Size, 68.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x17156075u), 2.0f, 1.0f, 1, {}},
    /* 23 */ {P17, P17Size, 68.5f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xb54cda26u), 2.0f, 1.0f, 1, {}},
    /* 24 */ {P17, P17Size, 69.5f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x538453d7u), 2.0f, 1.0f, 1, {}},
    /* 25 */ {P17, P17Size, 80.25f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xf1bbcd88u), 2.0f, 1.0f, 1, {}},
    /* 26 */ {P18, P18Size, 96.0f, 128.0f, 16.0f, 4.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 27 */ {P19, P19Size, 96.0f, 128.0f, 12.0f, 0.0f, 0.35f, 0.35f, 0.55f, 0.2f, 0, static_cast<int32_t>(0xbeef1234u), 0.0f, 0.0f, 0, {}},
    /* 28 */ {P19, P19Size, 96.0f, 128.0f, 14.0f, 0.0f, 0.5f, 0.5f, -0.45f, 0.1f, 0, static_cast<int32_t>(0xcafe5678u), 0.0f, 0.0f, 0, {}},
    /* 29 */ {P19, P19Size, 96.0f, 128.0f, 16.0f, 0.0f, 1.0f, 1.0f, 0.0f, -0.1f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 30 */ {P11, P11Size, 96.0f, 97.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 31 */ {P20, P20Size, 128.0f, 154.0f, 4.0f, 4.0f, 0.8f, 0.8f, 0.0f, -0.5f, 0, static_cast<int32_t>(0xf10a1e01u), 4.0f, 4.1f, 0, {}},
    /* 32 */ {P20, P20Size, 128.0f, 154.0f, 4.0f, 4.0f, 1.0f, 1.0f, 0.0f, -0.5f, 0, static_cast<int32_t>(0xf10a1e02u), 4.0f, 4.1f, 0, {}},
    /* 33 */ {P21, P21Size, 128.0f, 154.0f, 0.0f, 0.0f, 1.2f, 1.2f, 0.0f, -0.05f, 0, static_cast<int32_t>(0xfade0001u), 0.0f, 0.0f, 1, {}},
    /* 34 */ {P22, P22Size, 144.0f, 154.0f, 4.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 1, {}},
    /* 35 */ {P11, P11Size, 128.0f, 129.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 36 */ {P23, P23Size, 153.0f, 154.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 1, {}},
};
// clang-format on
