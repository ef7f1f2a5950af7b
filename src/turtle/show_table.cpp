// The show's 37 timeline rows, in drawing order. Times and lengths are seconds.
#include "turtle/show_table.h"

#include "data/programs.h"

namespace {

// Rows whose program is not written yet run an empty program, which draws nothing.
constexpr uint8_t kNotWritten[1] = {0};

}  // namespace

// clang-format off
const ShowEntry ShowTable[kShowEntryCount] = {
    /*  0 */ {kProgramDial, kProgramDialSize, 0.0f, 16.0f, 10.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  1 */ {kNotWritten, 0, 10.0f, 12.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  2 */ {kNotWritten, 0, 10.0f, 12.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  3 */ {kNotWritten, 0, 12.0f, 13.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  4 */ {kNotWritten, 0, 13.0f, 14.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  5 */ {kNotWritten, 0, 14.0f, 15.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  6 */ {kNotWritten, 0, 15.0f, 16.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  7 */ {kNotWritten, 0, 24.0f, 32.0f, 8.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /*  8 */ {kNotWritten, 0, 16.0f, 32.0f, 8.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 1, {}},
    /*  9 */ {kNotWritten, 0, 16.0f, 32.0f, 8.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 16, 0, 0.0f, 0.0f, 1, {}},
    /* 10 */ {kProgramWhiteFlash, kProgramWhiteFlashSize, 16.0f, 17.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 11 */ {kNotWritten, 0, 32.0f, 48.0f, 12.0f, 16.0f, 1.0f, 1.0f, -0.5f, 0.2f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 12 */ {kNotWritten, 0, 32.0f, 48.0f, 4.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xa1b2c3d4u), 4.0f, 4.1f, 0, {}},
    /* 13 */ {kNotWritten, 0, 32.0f, 48.0f, 4.0f, 3.0f, 1.25f, 1.25f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xd4c3b2a1u), 4.0f, 4.1f, 0, {}},
    /* 14 */ {kNotWritten, 0, 32.0f, 48.0f, 4.0f, 3.0f, 1.5f, 1.5f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x12345678u), 4.0f, 4.1f, 0, {}},
    /* 15 */ {kNotWritten, 0, 48.0f, 64.0f, 0.0f, 0.0f, 0.8f, 0.8f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 16 */ {kNotWritten, 0, 48.0f, 64.0f, 16.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 17 */ {kNotWritten, 0, 80.0f, 96.0f, 16.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x57a70001u), 0.0f, 0.0f, 1, {}},
    /* 18 */ {kNotWritten, 0, 64.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x9e3779b1u), 2.0f, 1.0f, 1, {}},
    /* 19 */ {kNotWritten, 0, 65.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x3c6ef362u), 2.0f, 1.0f, 1, {}},
    /* 20 */ {kNotWritten, 0, 66.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xdaa66d13u), 2.0f, 1.0f, 1, {}},
    /* 21 */ {kNotWritten, 0, 67.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x78dde6c4u), 2.0f, 1.0f, 1, {}},
    /* 22 */ {kNotWritten, 0, 68.0f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x17156075u), 2.0f, 1.0f, 1, {}},
    /* 23 */ {kNotWritten, 0, 68.5f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xb54cda26u), 2.0f, 1.0f, 1, {}},
    /* 24 */ {kNotWritten, 0, 69.5f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0x538453d7u), 2.0f, 1.0f, 1, {}},
    /* 25 */ {kNotWritten, 0, 80.25f, 96.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0, static_cast<int32_t>(0xf1bbcd88u), 2.0f, 1.0f, 1, {}},
    /* 26 */ {kNotWritten, 0, 96.0f, 128.0f, 16.0f, 4.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 27 */ {kNotWritten, 0, 96.0f, 128.0f, 12.0f, 0.0f, 0.35f, 0.35f, 0.55f, 0.2f, 0, static_cast<int32_t>(0xbeef1234u), 0.0f, 0.0f, 0, {}},
    /* 28 */ {kNotWritten, 0, 96.0f, 128.0f, 14.0f, 0.0f, 0.5f, 0.5f, -0.45f, 0.1f, 0, static_cast<int32_t>(0xcafe5678u), 0.0f, 0.0f, 0, {}},
    /* 29 */ {kNotWritten, 0, 96.0f, 128.0f, 16.0f, 0.0f, 1.0f, 1.0f, 0.0f, -0.1f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 30 */ {kProgramWhiteFlash, kProgramWhiteFlashSize, 96.0f, 97.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 31 */ {kNotWritten, 0, 128.0f, 154.0f, 4.0f, 4.0f, 0.8f, 0.8f, 0.0f, -0.5f, 0, static_cast<int32_t>(0xf10a1e01u), 4.0f, 4.1f, 0, {}},
    /* 32 */ {kNotWritten, 0, 128.0f, 154.0f, 4.0f, 4.0f, 1.0f, 1.0f, 0.0f, -0.5f, 0, static_cast<int32_t>(0xf10a1e02u), 4.0f, 4.1f, 0, {}},
    /* 33 */ {kProgramTree, kProgramTreeSize, 128.0f, 154.0f, 0.0f, 0.0f, 1.2f, 1.2f, 0.0f, -0.05f, 0, static_cast<int32_t>(0xfade0001u), 0.0f, 0.0f, 1, {}},
    /* 34 */ {kNotWritten, 0, 144.0f, 154.0f, 4.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 1, {}},
    /* 35 */ {kProgramWhiteFlash, kProgramWhiteFlashSize, 128.0f, 129.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0, {}},
    /* 36 */ {kProgramFadeToBlack, kProgramFadeToBlackSize, 153.0f, 154.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 1, {}},
};
// clang-format on
