#include "geometry/rounding.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace geometry;

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
const double kNan = std::nan("");
}  // namespace

TEST(Rounding, EachRuleOnHalvesAndLimits) {
    struct Row { const char* name; double in; int32_t away; int32_t half_up; int32_t clamped; int32_t sat; };
    const Row rows[] = {
        {"zero", 0.0, 0, 0, 0, 0},
        {"half", 0.5, 1, 1, 1, 1},
        {"negative half", -0.5, -1, 0, -1, -1},
        {"two and a half", 2.5, 3, 3, 3, 3},
        {"minus two and a half", -2.5, -3, -2, -3, -3},
        {"minus one and a half", -1.5, -2, -1, -2, -2},
        {"below half", 0.49999, 0, 0, 0, 0},
        {"negative below half", -0.49999, 0, 0, 0, 0},
        {"just past negative half", -1.6, -2, -2, -2, -2},
        // The clamped rule compares after adding the half, so the extremes move in by one.
        {"largest int", 2147483647.0, kMax, kMax, kMax - 1, kMax},
        {"smallest int", -2147483648.0, kMin, kMin, kMin + 1, kMin},
        // Outside 32 bits the low 32 bits of the 64-bit value come out (3e9 - 2^32).
        {"above int range", 3.0e9, -1294967296, -1294967296, kMax - 1, kMax},
        {"below int range", -3.0e9, 1294967296, 1294967296, kMin + 1, kMin},
        {"huge positive", 6e75, 1, 1, kMax - 1, kMax},
        {"huge negative", -6e75, 1, 1, kMin + 1, kMin},
        {"nan", kNan, 1, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(round_half_away(r.in), r.away);
        EXPECT_EQ(RoundToInt(r.in), r.half_up);
        EXPECT_EQ(RoundToIntClamped(r.in), r.clamped);
        EXPECT_EQ(RoundToIntSat(r.in), r.sat);
    }
}

TEST(Rounding, RoundToIntIsFloorOfXPlusHalfAcrossNegatives) {
    // Sweep quarter steps: every value must land on floor(x + 0.5).
    for (int i = -400; i <= 400; ++i) {
        const double x = i / 4.0;
        SCOPED_TRACE(x);
        EXPECT_EQ(RoundToInt(x), static_cast<int32_t>(std::floor(x + 0.5)));
    }
}

// The inline path takes results inside 32 bits; the out-of-line one has
// every rule. They must agree where they meet and on the awkward values
// near halves and the ends of the range.
TEST(Rounding, InlineRoundToIntAgreesWithTheFullRule) {
    std::vector<double> values = {0.0, -0.0, 0.49999999999999994, -0.49999999999999994, 0.5, -0.5,
                                  1e-300, -1e-300, 4503599627370495.5, -4503599627370495.5};
    for (double edge : {2147483647.0, 2147483646.5, 2147483646.0, 1073741823.5}) {
        for (double v : {edge, -edge, edge + 1.0, -edge - 1.0, -edge - 1.5}) {
            values.push_back(v);
            values.push_back(std::nextafter(v, 0.0));
            values.push_back(std::nextafter(v, v > 0 ? 1e300 : -1e300));
        }
    }
    for (int i = -2000; i <= 2000; ++i)
        values.push_back(i / 8.0 + 1e-9 * (i % 3));
    for (double x : values) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << x);
        EXPECT_EQ(RoundToInt(x), detail::RoundToIntWide(x));
    }
}

TEST(Rounding, TwoDecimals) {
    struct Row { const char* name; double in; double out; };
    for (const Row& r : {Row{"plain", 1.234, 1.23}, Row{"half up", 0.125, 0.13}, Row{"negative half up", -0.125, -0.12},
                         Row{"whole", 7.0, 7.0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(RoundTo2Decimals(r.in), r.out);
    }
}

TEST(Angles, NormaliseIntoHalfOpenRange) {
    struct Row { double in; double out; };
    for (const Row& r : {Row{-180, 180}, Row{180, 180}, Row{-540, 180}, Row{725, 5}, Row{-190, 170}, Row{0, 0},
                         Row{540, 180}, Row{-179.5, -179.5}, Row{1e9, -80}}) {
        SCOPED_TRACE(r.in);
        EXPECT_DOUBLE_EQ(NormalizeAngleDeg(r.in), r.out);
    }
    EXPECT_TRUE(std::isnan(NormalizeAngleDeg(kNan)));
    EXPECT_TRUE(std::isinf(NormalizeAngleDeg(INFINITY)));
}

TEST(Angles, RadiansAndBack) {
    EXPECT_DOUBLE_EQ(DegToRad(90), kPi / 2);
    EXPECT_DOUBLE_EQ(DegToRad(-180), kPi);
    EXPECT_DOUBLE_EQ(DegToRad(450), kPi / 2);
    EXPECT_DOUBLE_EQ(RadToDeg(-kPi), 180);
    EXPECT_DOUBLE_EQ(RadToDeg(3 * kPi / 2), -90);
}

TEST(Angles, SinCosExactAtQuarterTurns) {
    struct Row { double deg; double s; double c; };
    for (const Row& r : {Row{0, 0, 1}, Row{-90, -1, 0}, Row{450, 1, 0}, Row{720, 0, 1}, Row{180, 0, -1}, Row{-180, 0, -1},
                         Row{270, -1, 0}, Row{360, 0, 1}}) {
        SCOPED_TRACE(r.deg);
        double s = 9, c = 9;
        SinCosDeg(r.deg, s, c);
        EXPECT_EQ(s, r.s);
        EXPECT_EQ(c, r.c);
    }
    // Elsewhere the radian path, bit for bit, however the angle is written.
    for (double deg : {45.0, -33.3, 326.7, 1000.1, -719.9, 179.99}) {
        SCOPED_TRACE(deg);
        double s = 0, c = 0;
        SinCosDeg(deg, s, c);
        EXPECT_EQ(s, std::sin(DegToRad(deg)));
        EXPECT_EQ(c, std::cos(DegToRad(deg)));
    }
}

TEST(Rounding, TruncationTowardsZeroSaturates) {
    struct Row { const char* name; double in; int32_t out; };
    for (const Row& r : {Row{"positive fraction", 2.9, 2}, Row{"negative fraction", -2.9, -2},
                         Row{"negative half", -0.5, 0}, Row{"largest int", 2147483647.0, kMax},
                         Row{"above int range", 3.0e9, kMax}, Row{"below int range", -3.0e9, kMin},
                         Row{"huge", 1e300, kMax}, Row{"infinite", -std::numeric_limits<double>::infinity(), kMin},
                         Row{"nan", kNan, 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TruncToIntSat(r.in), r.out);
    }
}
