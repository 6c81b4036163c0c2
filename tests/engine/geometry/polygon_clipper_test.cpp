#include "engine/geometry/polygon_clipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/geometry/overlap.h"

#include "fixtures.h"

using namespace qlk;

namespace {

std::vector<point_t> rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

struct Clipper : geometry_test::Workspaces {
    polygon_clipper_t& c = clipper;
};

uint64_t pieces_area(const polygon_clipper_t& c) {
    uint64_t sum = 0;
    for (const clip_piece_t& p : c.pieces)
        sum += outline_area2(p.outline.points);
    return sum;
}

}  // namespace

TEST(PolygonClipper, ResultCodes) {
    Clipper k;
    struct Row {
        const char* name;
        std::vector<point_t> subject;
        int subject_closed;
        std::vector<point_t> clip;
        int clip_closed;
        int code;
    };
    for (const Row& r : {
             Row{"line inside", rect(0, 0, 100, 100), 1, {{20, 50}, {80, 50}}, 0, 1},
             Row{"line outside", rect(0, 0, 100, 100), 1, {{120, 50}, {180, 50}}, 0, 3},
             Row{"line outside, boxes meet", rect(0, 0, 100, 100), 1, {{60, 150}, {150, 60}}, 0, 3},
             // Touching the boundary cuts nothing.
             Row{"line along an edge", rect(0, 0, 100, 100), 1, {{-10, 0}, {110, 0}}, 0, 3},
             Row{"line from inside to the boundary", rect(0, 0, 100, 100), 1, {{50, 50}, {50, 100}}, 0, 1},
             Row{"clip sharing an edge from outside", rect(0, 0, 100, 100), 1, rect(100, 0, 200, 100), 1, 3},
             Row{"identical polylines", {{0, 0}, {10, 5}, {20, 0}}, 0, {{0, 0}, {10, 5}, {20, 0}}, 0, 4},
             Row{"covering clip", rect(10, 10, 20, 20), 1, rect(0, 0, 100, 100), 1, 2},
             Row{"identical clip", rect(0, 0, 100, 100), 1, rect(0, 0, 100, 100), 1, 4},
             Row{"clip inside", rect(0, 0, 100, 100), 1, rect(10, 10, 20, 20), 1, 1},
             // Nearly all of the subject, yet a ring of one unit remains.
             Row{"clip a unit inside", rect(0, 0, 1000, 1000), 1, rect(1, 1, 999, 999), 1, 1},
             Row{"subject a unit inside", rect(1, 1, 999, 999), 1, rect(0, 0, 1000, 1000), 1, 2},
             Row{"disjoint boxes", rect(0, 0, 10, 10), 1, rect(20, 20, 30, 30), 1, 3},
             Row{"open subject inside clip", {{10, 10}, {20, 20}}, 0, rect(0, 0, 100, 100), 1, 2},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(clip_two(k.c, r.subject, r.subject_closed, r.clip, r.clip_closed), r.code);
    }
}

TEST(PolygonClipper, CutLineSplitsConvexOutline) {
    Clipper k;
    const std::vector<point_t> hexagon{{0, 50}, {30, 100}, {70, 100}, {100, 50}, {70, 0}, {30, 0}};
    ASSERT_EQ(clip_two(k.c, hexagon, 1, {{-10, 40}, {110, 60}}, 0), 0);
    ASSERT_EQ(k.c.pieces.size(), 2u);
    for (const clip_piece_t& p : k.c.pieces) {
        EXPECT_EQ(p.closed, 1);
        EXPECT_EQ(outline_is_clockwise(p.outline.points), 1);
        EXPECT_EQ(outline_self_intersects(p.outline.points, 1), 0);
    }
    // The crossing points are rounded onto the grid, both pieces sharing them.
    EXPECT_NEAR(static_cast<double>(pieces_area(k.c)), static_cast<double>(outline_area2(hexagon)), 20.0);
}

TEST(PolygonClipper, CutsThroughVerticesEnterThemOnce) {
    Clipper k;
    struct Row {
        const char* name;
        std::vector<point_t> cut;
        std::vector<uint64_t> areas;  // of the pieces, largest first
    };
    for (const Row& r : {Row{"corner to corner", {{-10, -10}, {110, 110}}, {5000, 5000}},
                         Row{"ends on the corners", {{0, 0}, {100, 100}}, {5000, 5000}},
                         Row{"in at a corner, out through a side", {{-10, 110}, {10, 90}, {-10, 70}}, {9900, 100}}}) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(clip_two(k.c, rect(0, 0, 100, 100), 1, r.cut, 0), 0);
        std::vector<uint64_t> areas;
        for (const clip_piece_t& p : k.c.pieces) {
            EXPECT_EQ(outline_is_clockwise(p.outline.points), 1);
            std::vector<point_t> sorted = p.outline.points;
            std::sort(sorted.begin(), sorted.end(), [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());  // no vertex twice
            areas.push_back(outline_area2(p.outline.points));
        }
        std::sort(areas.rbegin(), areas.rend());
        EXPECT_EQ(areas, r.areas);
    }
}

TEST(PolygonClipper, ClosedClipRemovesItsArea) {
    Clipper k;
    ASSERT_EQ(clip_two(k.c, rect(0, 0, 100, 100), 1, rect(50, 50, 150, 150), 1), 0);
    ASSERT_EQ(k.c.pieces.size(), 1u);
    EXPECT_EQ(outline_area2(k.c.pieces[0].outline.points), 7500u);
    EXPECT_EQ(k.c.pieces[0].outline.count(), 6);
    // A clip through the middle leaves two pieces.
    ASSERT_EQ(clip_two(k.c, rect(0, 0, 100, 100), 1, rect(40, -10, 60, 110), 1), 0);
    EXPECT_EQ(k.c.pieces.size(), 2u);
    EXPECT_EQ(pieces_area(k.c), 8000u);
}

TEST(PolygonClipper, OpenSubjects) {
    Clipper k;
    // Through a closed clip: the parts outside remain.
    ASSERT_EQ(clip_two(k.c, {{-50, 50}, {150, 50}}, 0, rect(0, 0, 100, 100), 1), 0);
    ASSERT_EQ(k.c.pieces.size(), 2u);
    EXPECT_EQ(k.c.pieces[0].outline.points, (std::vector<point_t>{{-50, 50}, {0, 50}}));
    EXPECT_EQ(k.c.pieces[1].outline.points, (std::vector<point_t>{{100, 50}, {150, 50}}));
    // Starting inside: the first piece begins at the first crossing.
    ASSERT_EQ(clip_two(k.c, {{50, 50}, {150, 50}}, 0, rect(0, 0, 100, 100), 1), 0);
    ASSERT_EQ(k.c.pieces.size(), 1u);
    EXPECT_EQ(k.c.pieces[0].outline.points.front(), (point_t{100, 50}));
    // Through a clip vertex with the clip on one side: stays outside, one piece.
    ASSERT_EQ(clip_two(k.c, {{-50, 50}, {50, 150}}, 0, rect(0, 0, 100, 100), 1), 0);
    ASSERT_EQ(k.c.pieces.size(), 1u);
    EXPECT_EQ(k.c.pieces[0].outline.points, (std::vector<point_t>{{-50, 50}, {50, 150}}));
    // Two open operands: every crossing cuts the subject.
    ASSERT_EQ(clip_two(k.c, {{0, 0}, {100, 0}}, 0, {{30, -10}, {30, 10}, {60, 10}, {60, -10}}, 0), 0);
    EXPECT_EQ(k.c.pieces.size(), 3u);
}

TEST(PolygonClipper, RandomRectilinearDifferencesMatchAreas) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> c(0, 20);
    // Shapes on a grid of 100 units: crossings are exact, areas large.
    auto scaled = [](std::vector<point_t> v) {
        for (point_t& p : v)
            p = {p.x * 100, p.y * 100};
        return v;
    };
    Clipper k;
    int cut = 0;
    for (int iter = 0; iter < 1500; ++iter) {
        auto shape = [&]() {
            int32_t x0 = c(rng), x1 = c(rng) + 1, y0 = c(rng), y1 = c(rng) + 1;
            if (x0 >= x1)
                std::swap(x0, x1), x1 += 1;
            if (y0 >= y1)
                std::swap(y0, y1), y1 += 1;
            if (iter % 2 == 0 || x1 - x0 < 2 || y1 - y0 < 2)
                return rect(x0, y0, x1, y1);
            const int32_t xm = x0 + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(x1 - x0 - 1));
            const int32_t ym = y0 + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(y1 - y0 - 1));
            return std::vector<point_t>{{x0, y0}, {x0, y1}, {xm, y1}, {xm, ym}, {x1, ym}, {x1, y0}};
        };
        const std::vector<point_t> s = scaled(shape()), clip = scaled(shape());
        edge_list_t ps, pc;
        copy_polygon(ps, s);
        copy_polygon(pc, clip);
        const int64_t overlap = overlap_area(ps, pc);
        const uint64_t area = outline_area2(s);
        SCOPED_TRACE(iter);
        const int r = clip_two(k.c, s, 1, clip, 1);
        switch (r) {
        case 0:
            ++cut;
            EXPECT_EQ(pieces_area(k.c), area - static_cast<uint64_t>(overlap));
            for (const clip_piece_t& p : k.c.pieces) {
                EXPECT_EQ(outline_is_clockwise(p.outline.points), 1);
                EXPECT_EQ(outline_self_intersects(p.outline.points, 1), 0);
            }
            break;
        case 1:
            EXPECT_EQ(static_cast<uint64_t>(overlap), outline_area2(clip));
            break;
        case 2:
        case 4:
            EXPECT_EQ(static_cast<uint64_t>(overlap), area);
            break;
        case 3:
            EXPECT_EQ(overlap, 0);
            break;
        default:
            ADD_FAILURE() << "code " << r;
        }
    }
    EXPECT_GT(cut, 300);
}

TEST(PolygonClipper, PieceOverThePointLimitIsAnError) {
    Clipper k;
    // A 16000-vertex clockwise circle; a cut near its edge leaves one piece
    // of nearly all its vertices.
    std::vector<point_t> circle;
    for (int i = 0; i < 16000; ++i) {
        const double t = -2 * 3.14159265358979 * i / 16000;
        circle.push_back({static_cast<int32_t>(std::lround(1e7 * std::cos(t))), static_cast<int32_t>(std::lround(1e7 * std::sin(t)))});
    }
    EXPECT_EQ(clip_two(k.c, circle, 1, {{9900000, -20000000}, {9900000, 20000000}}, 0), 5);
}

TEST(PolygonClipper, PieceOfExactlyThePointLimitIsKept) {
    Clipper k;
    // A comb: up the left side, teeth along the top, down the right side. A
    // cut across the rising edge of tooth 7498 leaves a left piece of
    // 2 + 2 x 7498 + 2 = 15000 points.
    std::vector<point_t> comb{{0, 0}, {0, 100}};
    const int32_t teeth = 7600, cut_tooth = 7498;
    for (int32_t i = 0; i < teeth; ++i) {
        comb.push_back({10 * i + 5, 110});
        comb.push_back({10 * i + 10, 100});
    }
    comb.push_back({10 * teeth, 0});
    const int32_t x = 10 * cut_tooth + 2;
    ASSERT_EQ(clip_two(k.c, comb, 1, {{x, -10}, {x, 200}}, 0), 0);
    ASSERT_EQ(k.c.pieces.size(), 2u);
    std::vector<int> counts{k.c.pieces[0].outline.count(), k.c.pieces[1].outline.count()};
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts.back(), clip_point_limit);
    EXPECT_EQ(counts.front(), 2 * (teeth - cut_tooth) + 3);
}
