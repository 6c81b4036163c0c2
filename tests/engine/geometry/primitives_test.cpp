#include "engine/geometry/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "engine/geometry/wide_math.h"

using namespace qlk;

namespace {

// Slow reference: the side of p2 from the sign of a 128-bit cross product.
int reference_side(point_t p0, point_t p1, point_t p2) {
    const __int128 c = static_cast<__int128>(int64_t{p1.x} - p0.x) * (int64_t{p2.y} - p0.y) -
                       static_cast<__int128>(int64_t{p1.y} - p0.y) * (int64_t{p2.x} - p0.x);
    return c == 0 ? side_on : (c > 0 ? side_left : side_right);
}

int reference_compare(rational_t a, rational_t b) {
    // a.num / a.den <=> b.num / b.den with positive denominators.
    __int128 an = a.num, ad = a.den, bn = b.num, bd = b.den;
    if (ad < 0) {
        an = -an;
        ad = -ad;
    }
    if (bd < 0) {
        bn = -bn;
        bd = -bd;
    }
    // Products of 63-bit values fit in 127 bits.
    const __int128 l = an * bd, r = bn * ad;
    return l < r ? -1 : (l > r ? 1 : 0);
}

}  // namespace

TEST(Primitives, SideTestsAreExactNearBillion) {
    struct Row {
        const char* name;
        point_t p0, p1, p2;
        int side;
    };
    const int32_t g = 1'000'000'000;
    for (const Row& r : {
             Row{"collinear far apart", {-g, -g}, {0, 0}, {g, g}, side_on},
             Row{"one unit left", {-g, -g}, {g, g - 1}, {0, 1}, side_left},
             Row{"one unit right", {-g, -g}, {g, g}, {1, 0}, side_right},
             Row{"collinear beyond the end", {0, 0}, {3, 7}, {-900'000'000, -2'100'000'000}, side_on},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(orientation_sign(r.p0, r.p1, r.p2), r.side);
        EXPECT_EQ(orientation_sign_alt(r.p0, r.p1, r.p2), r.side == side_left ? 1 : 0);
        EXPECT_EQ(is_right_turn(r.p0, r.p1, r.p2), r.side == side_right ? 1 : 0);
        segment_t s;
        init_segment(s, r.p0, r.p1);
        EXPECT_EQ(engine_point_side(s, r.p2), r.side);
    }
}

TEST(Primitives, RandomSideTestsMatchWideReference) {
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int32_t> coord(-1'000'000'000, 1'000'000'000);
    std::uniform_int_distribution<int32_t> small(-3, 3);
    for (int i = 0; i < 200000; ++i) {
        const point_t p0{coord(rng), coord(rng)};
        point_t p1{coord(rng), coord(rng)};
        point_t p2;
        if (i % 2 == 0) {
            p2 = {coord(rng), coord(rng)};
        } else {
            // Near-degenerate: a multiple of a reduced direction, nudged.
            const int32_t ux = small(rng), uy = small(rng);
            p1 = {p0.x / 2 + ux * 1000, p0.y / 2 + uy * 1000};
            const int32_t k = std::uniform_int_distribution<int32_t>(-200000, 200000)(rng);
            p2 = {p0.x / 2 + ux * k + small(rng) / 3, p0.y / 2 + uy * k + small(rng) / 3};
        }
        ASSERT_EQ(orientation_sign(p0, p1, p2), reference_side(p0, p1, p2))
            << p0.x << "," << p0.y << " " << p1.x << "," << p1.y << " " << p2.x << "," << p2.y;
    }
}

TEST(Primitives, PackOrientation) {
    struct Row {
        const char* name;
        int64_t angle;
        int fx, fy;
        uint32_t word;
    };
    for (const Row& r : {
             Row{"half turn is both mirrors", 1800000, 0, 0, 3},
             Row{"full turn", 3600000, 0, 0, 0},
             Row{"minus one", -1, 0, 0, 1799999u * 8 + 3},
             Row{"minus full turn", -3600000, 0, 0, 0},
             Row{"ninety with mirror y", 900000, 0, 1, 900000u * 8 + 2},
             Row{"270 with mirror x", 2700000, 1, 0, 900000u * 8 + 2},
             Row{"several turns", 3 * 3600000 + 5, 1, 0, 5 * 8 + 1},
         }) {
        SCOPED_TRACE(r.name);
        packed_orientation w = 0xffffffffu;
        pack_orientation(w, r.angle, r.fx, r.fy);
        EXPECT_EQ(w, r.word);
    }
}

TEST(Primitives, ComposeOrientation) {
    struct Row {
        const char* name;
        packed_orientation a, b, result;
    };
    auto pack = [](int64_t angle, int fx, int fy) {
        packed_orientation w;
        pack_orientation(w, angle, fx, fy);
        return w;
    };
    for (const Row& r : {
             Row{"90 then mirror x is mirror y at 90", pack(900000, 0, 0), pack(0, 1, 0), 900000u * 8 + 2},
             Row{"90 then 45", pack(900000, 0, 0), pack(450000, 0, 0), pack(1350000, 0, 0)},
             Row{"negative sign bit", 100 * 8 + 4, pack(300, 0, 0), pack(200, 0, 0)},
             Row{"mirror both keeps sense", pack(300000, 0, 0), pack(0, 1, 1), pack(300000, 1, 1)},
         }) {
        SCOPED_TRACE(r.name);
        packed_orientation a = r.a;
        compose_orientation(a, r.b);
        EXPECT_EQ(a, r.result);
    }
}

TEST(Primitives, TransformRoundsHalfAwayFromZero) {
    orientation_t o;
    init_orientation(o, 0, 0, 900000, 0, 0);  // quarter turn about the origin
    point_t p{1, 0};
    transform_point(p, o);
    EXPECT_EQ(p, (point_t{0, 1}));
    EXPECT_EQ(round_half_away(0.5), 1);
    EXPECT_EQ(round_half_away(-0.5), -1);
    EXPECT_EQ(round_half_away(-0.4), 0);
    EXPECT_EQ(round_half_away(2.5), 3);

    orientation_t m;
    init_orientation(m, 5, 7, 0, 1, 1);
    point_t q{1, 2};
    transform_point(q, m);
    EXPECT_EQ(q, (point_t{9, 12}));

    orientation_t diag;
    diag.pivot_x = 0;
    diag.pivot_y = 0;
    diag.mirror_mode = 4;
    diag.ux = diag.uy = std::sqrt(0.5);
    point_t r{3, 1};
    engine_mirror_point(diag, r);
    EXPECT_EQ(r, (point_t{1, 3}));
}

TEST(Primitives, Rationals) {
    rational_t t{-3, 4};
    normalize_rational(t);
    EXPECT_EQ(t.num, -3);
    EXPECT_EQ(t.den, -4);
    t = {3, -4};
    normalize_rational(t);
    EXPECT_EQ(t.den, 4);
    t = {-3, 4};
    rational_numerator_nonneg(t);
    EXPECT_EQ(t.num, 3);
    EXPECT_EQ(t.den, -4);

    struct Row {
        const char* name;
        rational_t a, b;
        int result;
    };
    for (const Row& r : {
             Row{"negative below zero", {-1, 2}, {0, 5}, -1},
             Row{"zero below third", {0, 5}, {1, 3}, -1},
             Row{"equal with signs moved", {2, -4}, {-1, 2}, 0},
             Row{"two negatives", {-1, 3}, {1, -2}, 1},
             Row{"huge parts", {INT64_MAX, INT64_MAX - 1}, {INT64_MAX - 1, INT64_MAX - 2}, -1},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(compare_rationals(r.a, r.b), r.result);
        EXPECT_EQ(compare_rationals(r.b, r.a), -r.result);
    }
    EXPECT_EQ(compare_nonneg_rationals({0, 3}, {0, 9}), 0);
    EXPECT_EQ(compare_nonneg_rationals({0, 3}, {1, 9}), -1);
    EXPECT_EQ(compare_nonneg_rationals({1, 3}, {0, 9}), 1);
    EXPECT_EQ(compare_nonneg_rationals({1, 3}, {3, 9}), 0);
    EXPECT_EQ(compare_nonneg_rationals({INT64_MAX, 3}, {INT64_MAX, 2}), -1);
}

TEST(Primitives, RandomRationalComparisonsMatchReference) {
    std::mt19937_64 rng(17);
    std::uniform_int_distribution<int64_t> wide(-(int64_t{1} << 62), int64_t{1} << 62);
    std::uniform_int_distribution<int64_t> narrow(-5, 5);
    for (int i = 0; i < 100000; ++i) {
        rational_t a{wide(rng), wide(rng)}, b{wide(rng), wide(rng)};
        if (i % 3 == 1) {
            const int64_t k = narrow(rng);
            b = {a.num / 4 * k, a.den / 4 * k};  // often the same value
        } else if (i % 3 == 2) {
            a = {narrow(rng), narrow(rng)};
            b = {narrow(rng), narrow(rng)};
        }
        if (a.den == 0 || b.den == 0)
            continue;
        ASSERT_EQ(compare_rationals(a, b), reference_compare(a, b))
            << a.num << "/" << a.den << " vs " << b.num << "/" << b.den;
        if (a.num >= 0 && a.den > 0 && b.num >= 0 && b.den > 0) {
            ASSERT_EQ(compare_nonneg_rationals(a, b), reference_compare(a, b));
        }
    }
}

TEST(Primitives, RangeAndEdgePoints) {
    struct Row {
        const char* name;
        rational_t t;
        int outside;
    };
    for (const Row& r : {Row{"zero", {0, -7}, 0}, Row{"one", {5, 5}, 0}, Row{"negative one", {-5, -5}, 0},
                         Row{"half negative parts", {-1, -2}, 0}, Row{"above one", {6, 5}, 1},
                         Row{"negative", {-1, 2}, 1}, Row{"zero denominator", {1, 0}, 1}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(rational_check_range(r.t), r.outside);
    }
    segment_t s;
    init_segment(s, {0, 0}, {1000001, 3});
    EXPECT_EQ(edge_point_at(s, {7, 7}), (point_t{1000001, 3}));
    EXPECT_EQ(edge_point_at(s, {0, 7}), (point_t{0, 0}));
    EXPECT_EQ(edge_point_at(s, {1, 2}), (point_t{500001, 2}));
    const rational_t t = edge_parameter_of_point(s, {10, 0});
    EXPECT_EQ(t.num, 10);
    EXPECT_EQ(t.den, 1000001);
}

TEST(Primitives, MidpointTowardsBisector) {
    EXPECT_EQ(midpoint({2147483647, 0}, {2147483645, 0}).x, 2147483646);
    EXPECT_EQ(midpoint({-3, 0}, {0, 0}).x, -2);
    EXPECT_EQ(point_towards({0, 0}, {3, 4}, 10.0), (point_t{6, 8}));
    EXPECT_EQ(point_towards({5, 5}, {5, 5}, 10.0), (point_t{5, 5}));

    struct Row {
        const char* name;
        point_t prev, corner, next, direction;
    };
    for (const Row& r : {
             Row{"straight", {0, 0}, {10, 0}, {20, 0}, {10, 10}},
             // Clockwise square corner at the top left: the outside is up-left.
             Row{"convex corner", {0, 0}, {0, 100}, {100, 100}, {-5000, 5100}},
             Row{"concave corner", {0, 0}, {0, 100}, {-100, 100}, {-5000, -4900}},
         }) {
        SCOPED_TRACE(r.name);
        point_t c, d;
        corner_bisector(c, d, r.prev, r.corner, r.next);
        EXPECT_EQ(c, r.corner);
        EXPECT_EQ(d, r.direction);
    }
}

TEST(Primitives, SegmentsAndDirections) {
    segment_t s;
    init_segment_with_length(s, {10, 20}, {4, 28});
    EXPECT_EQ(s.min_x, 4);
    EXPECT_EQ(s.max_y, 28);
    EXPECT_EQ(s.dx, -6);
    EXPECT_EQ(s.length2, 100);
    extend_segment(s, 25);
    EXPECT_EQ(s.x2, 10 - 15);
    EXPECT_EQ(s.y2, 40);
    EXPECT_EQ(offset_point_left(s, {0, 0}, 5), (point_t{-4, -3}));

    constexpr double pi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(direction_angle({1, 1}, {1, 1}), 3 * pi / 2);
    EXPECT_DOUBLE_EQ(direction_angle({1, 2}, {1, 1}), pi / 2);
    EXPECT_DOUBLE_EQ(direction_angle({2, 1}, {1, 1}), 0.0);
    EXPECT_DOUBLE_EQ(direction_angle({0, 1}, {1, 1}), pi);
    EXPECT_EQ(direction_octant(5, 5, 5, 5), 2);
    EXPECT_EQ(direction_octant(6, 5, 5, 5), 0);
    EXPECT_EQ(direction_octant(6, 4, 5, 5), 7);
    EXPECT_EQ(direction_octant(4, 6, 5, 5), 3);
}

TEST(WideMath, FullProductAndRoulette) {
    const u128_words w = mul_u64_full(UINT64_MAX, UINT64_MAX);
    EXPECT_EQ(w, (u128_words{1, 0, 0xfffffffe, 0xffffffff}));
    std::mt19937_64 rng(5);
    for (int i = 0; i < 10000; ++i) {
        const uint64_t a = rng(), b = rng();
        const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
        const u128_words r = mul_u64_full(a, b);
        ASSERT_EQ(r[0] | (uint64_t{r[1]} << 32), static_cast<uint64_t>(p));
        ASSERT_EQ(r[2] | (uint64_t{r[3]} << 32), static_cast<uint64_t>(p >> 64));
    }

    weighted_choice_t none;
    EXPECT_EQ(select_by_roulette(none), -1);
    weighted_choice_t one{.state = 7, .weights = {2.0}, .total = 2.0};
    EXPECT_EQ(select_by_roulette(one), 0);
    EXPECT_EQ(one.state, 7);

    weighted_choice_t zero{.state = 0, .weights = {0, 0, 0}, .total = 0};
    EXPECT_EQ(select_by_roulette(zero), 38 % 3);
    EXPECT_EQ(zero.state, 2531011);

    weighted_choice_t skewed{.state = 1, .weights = {1, 0, 3}, .total = 4};
    int seen[3] = {};
    for (int i = 0; i < 2000; ++i)
        ++seen[select_by_roulette(skewed)];
    EXPECT_EQ(seen[1], 0);
    EXPECT_GT(seen[2], seen[0]);
}
