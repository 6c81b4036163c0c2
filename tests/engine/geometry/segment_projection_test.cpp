#include "engine/geometry/segment_projection.h"

#include <gtest/gtest.h>

#include <random>

using namespace qlk;

namespace {

segment_t edge(point_t a, point_t b) {
    segment_t s;
    init_segment(s, a, b);
    return s;
}

// The foot parameter worked out in 128 bits from scratch: (p - a).(b - a) /
// |b - a|^2, and for an axis-parallel edge the one coordinate over its delta.
struct exact_t {
    __int128 num;
    __int128 den;
};

exact_t reference(point_t a, point_t b, point_t p) {
    const __int128 dx = int64_t{b.x} - a.x;
    const __int128 dy = int64_t{b.y} - a.y;
    const __int128 ox = int64_t{p.x} - a.x;
    const __int128 oy = int64_t{p.y} - a.y;
    if (dx == 0)
        return {oy, dy};
    if (dy == 0)
        return {ox, dx};
    return {ox * dx + oy * dy, dx * dx + dy * dy};
}

bool in_unit(exact_t t) {
    if (t.den < 0) {
        t.num = -t.num;
        t.den = -t.den;
    }
    if (t.den == 0)
        return t.num == 0;
    return t.num >= 0 && t.num <= t.den;
}

}  // namespace

TEST(SegmentProjection, Cases) {
    struct Row {
        const char* name;
        point_t a, b, p;
        int64_t num, den;
        int outside;
    };
    const Row rows[] = {
        {"point at the start", {10, 20}, {70, 100}, {10, 20}, 0, 10000, 0},
        {"foot exactly at the end", {0, 0}, {30, 40}, {30, 40}, 2500, 2500, 0},
        {"foot at the end from the side", {0, 0}, {30, 40}, {-10, 70}, 2500, 2500, 0},
        {"horizontal edge uses x only", {5, 7}, {25, 7}, {15, -900}, 10, 20, 0},
        {"horizontal edge right to left", {25, 7}, {5, 7}, {30, 7}, 5, -20, 1},
        {"vertical edge uses y only", {3, 0}, {3, -40}, {1000, -10}, -10, -40, 0},
        {"before the start", {0, 0}, {10, 10}, {-5, -1}, -60, 200, 1},
        {"beyond the end", {0, 0}, {10, 10}, {20, 15}, 350, 200, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const rational_t t = project_point_on_segment(edge(r.a, r.b), r.p);
        EXPECT_EQ(t.num, r.num);
        EXPECT_EQ(t.den, r.den);
        EXPECT_EQ(rational_check_range(t), r.outside);
    }
}

TEST(SegmentProjection, RangeOfNegativeRationals) {
    EXPECT_EQ(rational_check_range({-3, -2}), 1);  // 1.5
    EXPECT_EQ(rational_check_range({-2, -3}), 0);  // 2/3
    EXPECT_EQ(rational_check_range({5, 0}), 1);
}

TEST(SegmentProjection, RandomEdgesMatchExactReference) {
    std::mt19937 rng(25);
    // Coordinates of the engine's size: differences stay within 32 bits.
    std::uniform_int_distribution<int32_t> coord(-500'000'000, 500'000'000);
    std::uniform_int_distribution<int32_t> small(-50, 50);
    for (int k = 0; k < 20000; ++k) {
        const bool tiny = k % 4 == 0;  // small grids hit the axis cases and the ends
        point_t a{tiny ? small(rng) : coord(rng), tiny ? small(rng) : coord(rng)};
        point_t b{tiny ? small(rng) : coord(rng), tiny ? small(rng) : coord(rng)};
        const point_t p{tiny ? small(rng) : coord(rng), tiny ? small(rng) : coord(rng)};
        if (a == b)
            continue;
        const rational_t t = project_point_on_segment(edge(a, b), p);
        const exact_t e = reference(a, b, p);
        ASSERT_EQ(static_cast<__int128>(t.num) * e.den, e.num * static_cast<__int128>(t.den))
            << a.x << "," << a.y << " " << b.x << "," << b.y << " " << p.x << "," << p.y;
        ASSERT_EQ(rational_check_range(t) == 0, in_unit(e));
    }
}
