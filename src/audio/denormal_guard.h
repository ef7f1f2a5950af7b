// Flush-to-zero and denormals-are-zero for the scope of a render, restored on exit.
#pragma once

#include <cstdint>

#if (defined(__SSE__) || defined(_M_X64)) && !defined(__EMSCRIPTEN__)
#include <xmmintrin.h>

// Saves the SSE control and status register, then sets FTZ (bit 15) and DAZ (bit 6).
class DenormalGuard {
  public:
    DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
    ~DenormalGuard() { _mm_setcsr(saved_); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

  private:
    uint32_t saved_;
};
#else
// Without SSE there is no such register to set; WebAssembly's SSE emulation has none either.
// Its own destructor marks a guard held for its scope as used.
class DenormalGuard {
  public:
    DenormalGuard() = default;
    ~DenormalGuard() {}
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;
};
#endif
