// Bit-exact math routines: the branches, the clamps and the reductions.
#include "runtime/math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
float fromBits(uint32_t v) { return std::bit_cast<float>(v); }

struct PowCase {
    float a, b, expected;
};

TEST(RtPowF, ExactBranchesInOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PowCase cases[] = {
        {0.0f, 0.0f, 1.0f},      // b = 0 wins over a = 0
        {0.0f, -1.0f, 0.0f},     // a = 0 for every other b
        {1.0f, 123.5f, 1.0f},    // a = 1
        {1.0f, nan, 1.0f},       // a = 1 is tested before b
        {-3.25f, 1.0f, -3.25f},  // b = 1
        {-1.5f, 2.0f, 2.25f},    // b = 2
        {-2.0f, 3.0f, -8.0f},    // b = 3
        {3.0f, 4.0f, 81.0f},     // b = 4
        {-2.0f, 5.0f, -32.0f},   // b = 5
        {-2.0f, 0.5f, 0.0f},     // negative base off the exact exponents
        {-2.0f, 10.0f, 0.0f},
    };
    for (const PowCase& c : cases) EXPECT_EQ(bits(rtPowF(c.a, c.b)), bits(c.expected)) << c.a << " ^ " << c.b;
}

TEST(RtPowF, PolynomialPathIsCloseNotExact) {
    const float v = rtPowF(2.0f, 10.0f);
    EXPECT_NEAR(v, 1024.0f, 1024.0f * 1e-4f);
    EXPECT_NEAR(rtPowF(10.0f, 0.5f), 3.1622777f, 1e-3f);
    EXPECT_NEAR(rtPowF(0.5f, 0.25f), 0.8408964f, 1e-4f);
    // 2^(b * log2 a) with a NaN exponent goes through the polynomial, not the exact tests.
    EXPECT_TRUE(std::isnan(rtPowF(2.0f, std::numeric_limits<float>::quiet_NaN())));
}

TEST(RtPowF, ClampsToInfinityAndSmallestNormal) {
    EXPECT_EQ(bits(rtPowF(2.0f, 128.0f)), 0x7f800000u);
    EXPECT_EQ(bits(rtPowF(10.0f, 100.0f)), 0x7f800000u);
    EXPECT_EQ(bits(rtPowF(2.0f, -126.0f)), 0x00800000u);
    EXPECT_EQ(bits(rtPowF(2.0f, -300.0f)), 0x00800000u);
    EXPECT_EQ(bits(rtPowF(0.001f, 50.0f)), 0x00800000u);
}

TEST(RtSinF, ReductionAndPolynomial) {
    EXPECT_EQ(bits(rtSinF(0.0f)), bits(0.0f));
    // 7 reduces with k = 1, -7 with k = -1; the results mirror each other.
    const float reduced = 7.0f - 6.2831855f;
    EXPECT_EQ(bits(rtSinF(7.0f)), bits(rtSinF(reduced)));
    EXPECT_EQ(bits(rtSinF(-7.0f)), bits(-rtSinF(7.0f)));
    EXPECT_NEAR(rtSinF(7.0f), std::sin(7.0), 1e-5);
    EXPECT_NEAR(rtSinF(1.0f), std::sin(1.0), 1e-6);
    EXPECT_NEAR(rtSinF(3.0f), std::sin(3.0), 3e-4);  // the polynomial is coarse near pi
    // The float just below pi/2 goes into the sine for the cosine of 0.
    EXPECT_EQ(bits(rtCosF(0.0f)), bits(rtSinF(fromBits(0x3fc90fda))));
    EXPECT_LE(rtCosF(0.0f), 1.0f);
    EXPECT_GT(rtCosF(0.0f), 0.99999f);
}

TEST(RtSin, RoundsHalfAwayWhileSinFTruncates) {
    EXPECT_EQ(rtSin(0.0), 0.0);
    EXPECT_NEAR(rtSin(7.0), std::sin(7.0), 1e-12);
    EXPECT_NEAR(rtSin(-7.0), std::sin(-7.0), 1e-12);
    EXPECT_NEAR(rtSin(100.0), std::sin(100.0), 1e-10);
    // 4 rad: the double routine rounds k up to 1 and lands at 4 - 2pi; the float routine
    // truncates k to 0 and then folds 4 > pi by subtracting 2pi. Both end on the same y.
    const double twoPi = std::bit_cast<double>(uint64_t{0x401921fb54442d18});
    EXPECT_EQ(rtSin(4.0), rtSin(4.0 - twoPi));
    EXPECT_EQ(rtSin(-4.0), -rtSin(4.0));
    EXPECT_NEAR(rtSin(4.0), std::sin(4.0), 1e-8);
    EXPECT_EQ(bits(rtSinF(4.0f)), bits(rtSinF(4.0f - 6.2831855f)));
}

TEST(RtFmod, SignsZeroAndNanDivisors) {
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct FCase {
        float a, b, expected;
    };
    const FCase floatCases[] = {{5.5f, 2.0f, 1.5f}, {-5.5f, 2.0f, -1.5f}, {5.5f, -2.0f, 1.5f},
                                {7.0f, 0.0f, 0.0f}, {7.0f, -0.0f, 0.0f},  {-7.0f, 3.0f, -1.0f}};
    for (const FCase& c : floatCases) EXPECT_EQ(rtFmodF(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    struct DCase {
        double a, b, expected;
    };
    const DCase doubleCases[] = {{5.5, 2.0, 1.5}, {-5.5, 2.0, -1.5}, {7.0, 0.0, 0.0}, {-7.0, 3.0, -1.0}};
    for (const DCase& c : doubleCases) EXPECT_EQ(rtFmod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    // A NaN divisor is not 0: it goes through the division.
    EXPECT_TRUE(std::isnan(rtFmodF(1.0f, nanF)));
    EXPECT_TRUE(std::isnan(rtFmod(1.0, nan)));
}

TEST(TruncToInt, TowardZeroAndSmallestValueOutsideTheRange) {
    const float infF = std::numeric_limits<float>::infinity();
    struct FCase {
        float v;
        int32_t expected;
    };
    const FCase floatCases[] = {{2.9f, 2},
                                {-2.9f, -2},
                                {-0.0f, 0},
                                {2147483520.0f, 2147483520},  // the largest float below 2^31
                                {-2147483648.0f, INT32_MIN},  // -2^31 itself is in range
                                {2147483648.0f, INT32_MIN},
                                {-2147483904.0f, INT32_MIN},
                                {infF, INT32_MIN},
                                {-infF, INT32_MIN},
                                {std::numeric_limits<float>::quiet_NaN(), INT32_MIN}};
    for (const FCase& c : floatCases) EXPECT_EQ(truncToInt32(c.v), c.expected) << c.v;
    struct DCase {
        double v;
        int64_t expected;
    };
    const DCase doubleCases[] = {{-2.9, -2},
                                 {9223372036854774784.0, 9223372036854774784},  // below 2^63
                                 {-9223372036854775808.0, INT64_MIN},
                                 {9223372036854775808.0, INT64_MIN},
                                 {std::numeric_limits<double>::quiet_NaN(), INT64_MIN}};
    for (const DCase& c : doubleCases) EXPECT_EQ(truncToInt64(c.v), c.expected) << c.v;
}

TEST(RtSqrt, CorrectlyRounded) {
    EXPECT_EQ(rtSqrtF(2.0f), std::sqrt(2.0f));
    EXPECT_EQ(rtSqrt(2.0), std::sqrt(2.0));
    EXPECT_TRUE(std::isnan(rtSqrtF(-1.0f)));
}

}  // namespace
