// Bit-exact math routines. Every constant is written from its bit pattern because the
// last bit changes the pictures and the sound; evaluation order is as written.
#include "runtime/math.h"

#include <bit>

namespace {

constexpr double d(uint64_t bits) { return std::bit_cast<double>(bits); }
constexpr float f(uint32_t bits) { return std::bit_cast<float>(bits); }

constexpr double kInvTwoPi = d(0x3fc45f306dc9c883);
constexpr double kTwoPi = d(0x401921fb54442d18);
constexpr double kPi = d(0x400921fb54442d18);
constexpr double kC3 = d(0x3fc5555555555555);
constexpr double kC5 = d(0x3f81111111111111);
constexpr double kC7 = d(0x3f2a01a01a01a01a);
constexpr double kC9 = d(0x3ec71de3a556c734);
constexpr double kC11 = d(0x3e5ae64567f544e4);
constexpr double kC13 = d(0x3de6124613a86d09);
constexpr double kC15 = d(0x3d6ae7f3e733b81f);

constexpr float kInvTwoPiF = f(0x3e22f983);
constexpr float kTwoPiF = f(0x40c90fdb);
constexpr float kPiF = f(0x40490fdb);
constexpr float kHalfPiBelowF = f(0x3fc90fda);  // one ulp below the float nearest pi/2
constexpr float kS9 = f(0x32d7322b);
constexpr float kS7 = f(0x3638ef1d);
constexpr float kS5 = f(0x39500d16);
constexpr float kS3 = f(0x3c088885);
constexpr float kS1 = f(0x3e2aaaab);

// log2 series in z = m / (m + 2), then 2^f on [0, 1).
constexpr float kLogA = f(0x3dba2e8d);
constexpr float kLogB = f(0x3de38e37);
constexpr float kLogC = f(0x3e124922);
constexpr float kLogD = f(0x3e4ccccd);
constexpr float kLogE = f(0x3eaaaaaa);
constexpr float kTwoOverLn2 = f(0x4038aa3b);
constexpr float kMinExponent = f(0xc2fc0000);  // -126
constexpr float kMaxExponent = f(0x43000000);  // 128
constexpr float kExpA = f(0x3af85db3);
constexpr float kExpB = f(0x3c1297b2);
constexpr float kExpC = f(0x3d64d03a);
constexpr float kExpD = f(0x3e75e72f);
constexpr float kExpE = f(0x3f31727b);

}  // namespace

// The result takes the sign of a, because the quotient is truncated and not floored: for -7 and 3
// the quotient is -2 and the result -1. The quotient has to fit 64 bits.
double rtFmod(double a, double b) {
    if (b == 0.0) return 0.0;
    return a - static_cast<double>(truncToInt64(a / b)) * b;
}

// As rtFmod, but the quotient has to fit 32 bits.
float rtFmodF(float a, float b) {
    if (b == 0.0f) return 0.0f;
    return a - static_cast<float>(truncToInt32(a / b)) * b;
}

double rtSin(double x) {
    // The half carries the sign of x, so the truncation below rounds to the nearest turn: x = 4
    // gives 0.637 + 0.5, k = 1 and y = -2.283.
    const double half = x < 0.0 ? -0.5 : 0.5;
    const int64_t k = truncToInt64(x * kInvTwoPi + half);
    double y = x - static_cast<double>(k) * kTwoPi;
    // y is already within about half a turn of 0; these two folds catch what rounding leaves just
    // outside.
    if (y > kPi) y = y - kTwoPi;
    if (y < -kPi) y = y + kTwoPi;
    const double s = y * y;
    // Nested evaluation from the highest power down. The constants are positive, and the repeated
    // subtraction produces the alternating signs.
    double p = kC13 - s * kC15;
    p = kC11 - p * s;
    p = kC9 - p * s;
    p = kC7 - p * s;
    p = kC5 - p * s;
    p = kC3 - p * s;
    return (1.0 - p * s) * y;
}

float rtSinF(float x) {
    // Without the added half, y can be almost a full turn either way, so the folds below do real
    // work: x = 4 gives k = 0, then 4 - 6.283 = -2.283.
    const int32_t k = truncToInt32(x * kInvTwoPiF);
    float y = x - static_cast<float>(k) * kTwoPiF;
    if (y > kPiF) y = y - kTwoPiF;
    if (y < -kPiF) y = y + kTwoPiF;
    const float s = y * y;
    float p = kS7 - s * kS9;
    p = kS5 - p * s;
    p = kS3 - p * s;
    p = kS1 - p * s;
    return (1.0f - p * s) * y;
}

float rtCosF(float x) { return rtSinF(x + kHalfPiBelowF); }

float rtPowF(float a, float b) {
    // The order of these tests decides the corner cases: 0 to the power 0 is 1, while 0 to any
    // other power, negative ones included, is 0.
    if (b == 0.0f) return 1.0f;
    if (a == 0.0f) return 0.0f;
    if (a == 1.0f) return 1.0f;
    if (b == 1.0f) return a;
    if (b == 2.0f) return a * a;
    if (b == 3.0f) return (a * a) * a;
    if (b == 4.0f) return (a * a) * (a * a);
    if (b == 5.0f) return ((a * a) * (a * a)) * a;
    // Negative bases get a real result only from the exponents handled above, so -2 to the power 3
    // is -8 but to the power 6 it is 0.
    if (a < 0.0f) return 0.0f;

    // Splits a into (1 + m) * 2^e, so that the series covers only the mantissa: a = 10 gives e =
    // 3, m = 0.25, z = 0.111 and l = 3.322.
    const uint32_t bits = std::bit_cast<uint32_t>(a);
    const float e = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xffu) - 127);
    const float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u) - 1.0f;
    const float z = m / (m + 2.0f);
    const float z2 = z * z;
    const float q = ((((z2 * kLogA + kLogB) * z2 + kLogC) * z2 + kLogD) * z2 + kLogE) * z2;
    const float l = (q * z + z) * kTwoOverLn2 + e;
    float t = l * b;
    // The limits keep the exponent field built below between 1 and 255. A result too small ends at
    // 2^-126, not 0; one too large becomes infinity, since t = 128 leaves a zero fraction and a
    // field of all ones.
    if (t < kMinExponent) t = kMinExponent;
    if (t > kMaxExponent) t = kMaxExponent;

    const int32_t i = truncToInt32(t);
    float fraction = t - static_cast<float>(i);
    int32_t n = i;
    // Truncation leaves a negative fraction for negative t, but the polynomial needs [0, 1): t =
    // -1.25 becomes n = -2 with fraction 0.75.
    if (fraction < 0.0f) {
        fraction = fraction + 1.0f;
        n = i - 1;
    }
    const float r =
        ((((fraction * kExpA + kExpB) * fraction + kExpC) * fraction + kExpD) * fraction + kExpE) * fraction + 1.0f;
    // Writes 2^n straight into the exponent bits: n = 1 gives a field of 128, which is 2.0.
    const float scale = std::bit_cast<float>(static_cast<uint32_t>(n + 127) << 23);
    return r * scale;
}
