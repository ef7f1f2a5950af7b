// The one door to the SSE2 intrinsics. Where the target has them (every x86-64 compiler),
// VEXLIT_SSE2 is 1, Float4 is four float lanes of an SSE2 register and Double2 two double
// lanes, with the arithmetic the voices' steps are written in, so that one template serves
// a float and four lanes, or a double and two, alike. Elsewhere VEXLIT_SSE2 is 0: the code
// that works in lanes steps aside and the scalar forms, which give the same bits, do the work.
#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VEXLIT_SSE2 1
#include <emmintrin.h>
#else
#define VEXLIT_SSE2 0
#endif

// The scalar form of a lane select: `yes` where the test holds, else `no`.
[[gnu::always_inline]] inline float select(bool where, float yes, float no) { return where ? yes : no; }

#if VEXLIT_SSE2

[[gnu::always_inline]] inline __m128 splat(float all) { return _mm_set1_ps(all); }
[[gnu::always_inline]] inline __m128d splat(double all) { return _mm_set1_pd(all); }

template <class Scalar>
struct RegisterOf;
template <>
struct RegisterOf<float> {
    using Type = __m128;
};
template <>
struct RegisterOf<double> {
    using Type = __m128d;
};

// The lanes of one SSE2 register, of floats or of doubles, as a value.
template <class Scalar>
struct Lanes {
    using Register = typename RegisterOf<Scalar>::Type;
    Register v;

    Lanes() = default;
    [[gnu::always_inline]] Lanes(Register lanes) : v(lanes) {}  // NOLINT: the register is the value
    [[gnu::always_inline]] explicit Lanes(Scalar all) : v(splat(all)) {}
};

using Float4 = Lanes<float>;
using Double2 = Lanes<double>;

[[gnu::always_inline]] inline Float4 operator+(Float4 a, Float4 b) { return _mm_add_ps(a.v, b.v); }
[[gnu::always_inline]] inline Float4 operator-(Float4 a, Float4 b) { return _mm_sub_ps(a.v, b.v); }
[[gnu::always_inline]] inline Float4 operator*(Float4 a, Float4 b) { return _mm_mul_ps(a.v, b.v); }
[[gnu::always_inline]] inline Float4 operator/(Float4 a, Float4 b) { return _mm_div_ps(a.v, b.v); }
// A lane mask: all ones where a >= b.
[[gnu::always_inline]] inline __m128 operator>=(Float4 a, Float4 b) { return _mm_cmpge_ps(a.v, b.v); }

[[gnu::always_inline]] inline Double2 operator+(Double2 a, Double2 b) { return _mm_add_pd(a.v, b.v); }
[[gnu::always_inline]] inline Double2 operator-(Double2 a, Double2 b) { return _mm_sub_pd(a.v, b.v); }
[[gnu::always_inline]] inline Double2 operator*(Double2 a, Double2 b) { return _mm_mul_pd(a.v, b.v); }

// Each lane of `yes` where the mask's lane is all ones, else of `no`.
[[gnu::always_inline]] inline __m128 select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

[[gnu::always_inline]] inline __m128d select(__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

[[gnu::always_inline]] inline Float4 select(__m128 mask, Float4 yes, Float4 no) { return select(mask, yes.v, no.v); }

#endif
