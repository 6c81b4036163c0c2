#include "engine/geometry/point_list.h"

#include <gtest/gtest.h>

#include <random>

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {


// Clockwise square with y up.
const std::initializer_list<point_t> square10 = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

}  // namespace

TEST(PointList, AreaAndOrientation) {
    const point_list_t cw = make_list(square10);
    point_list_t ccw = cw;
    reverse_points(ccw);
    EXPECT_EQ(outline_area2(cw.points), 100u);
    EXPECT_EQ(outline_area2(ccw.points), 100u);
    EXPECT_EQ(outline_is_clockwise(cw.points), 1);
    EXPECT_EQ(outline_is_clockwise(ccw.points), 0);
    // S = -3: the half is truncated before the sign is dropped.
    const point_list_t tri = make_list({{0, 0}, {1, 3}, {1, 0}});
    EXPECT_EQ(shoelace_sum(tri.points), -3);
    EXPECT_EQ(outline_area2(tri.points), 1u);
    EXPECT_DOUBLE_EQ(outline_perimeter(cw.points), 40.0);
    outline_measures_t m;
    outline_measures(cw, m);
    EXPECT_EQ(m.area, 100);
    EXPECT_EQ(m.diameter2, 200);
    EXPECT_EQ(m.width, 10);
    EXPECT_EQ(m.perimeter, 40);
}

TEST(PointList, PointInPolygon) {
    // A clockwise outline with a vertical edge (x = 20) under the probes, a
    // notch vertex at (10, 5) that touches x = 10 and turns back, and a slanted edge.
    const point_list_t poly = make_list({{0, 0}, {0, 20}, {10, 30}, {20, 20}, {20, 10}, {30, 10}, {30, 0},
                                         {15, 0}, {10, 5}, {5, 0}});
    struct Row {
        const char* name;
        point_t p;
        int result;
    };
    for (const Row& r : {
             Row{"vertex", {10, 30}, 0},
             Row{"horizontal edge", {25, 10}, 0},
             Row{"vertical edge", {0, 7}, 0},
             Row{"slanted edge exactly", {5, 25}, 0},
             Row{"inside", {5, 10}, 1},
             Row{"on the vertical edge", {20, 15}, 0},
             Row{"above the vertical edge", {20, 25}, 2},
             Row{"below the vertical edge", {20, 5}, 1},
             Row{"inside right part", {25, 5}, 1},
             Row{"above the notch tip", {10, 10}, 1},
             Row{"inside the notch", {10, 2}, 2},
             Row{"outside right", {25, 15}, 2},
             Row{"outside bounds", {-1, 5}, 2},
             Row{"above slanted", {16, 26}, 2},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(point_in_polygon(poly, r.p), r.result);
    }
}

TEST(PointList, RandomPointInPolygonMatchesWindingReference) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> coord(0, 12);
    for (int iter = 0; iter < 300; ++iter) {
        // Star-shaped around (6, 6): clockwise by decreasing angle, so simple.
        point_list_t poly;
        const int n = 3 + iter % 9;
        for (int i = 0; i < n; ++i) {
            const double a = -2 * 3.14159265358979 * i / n;
            const double r = 1 + (rng() % 50) / 10.0;
            poly.points.push_back({6 + static_cast<int32_t>(std::lround(r * std::cos(a))),
                                   6 + static_cast<int32_t>(std::lround(r * std::sin(a)))});
        }
        compute_bounds(poly);
        if (outline_self_intersects(poly.points, 1) || outline_area2(poly.points) == 0)
            continue;
        for (int k = 0; k < 40; ++k) {
            const point_t p{coord(rng), coord(rng)};
            // Reference: boundary by exact segment test, else winding number.
            bool on = false;
            int winding = 0;
            for (int i = 0; i < poly.count(); ++i) {
                const point_t a = poly[i], b = poly[(i + 1) % poly.count()];
                if (orientation_sign(a, b, p) == side_on && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
                    std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y))
                    on = true;
                if (a.y <= p.y) {
                    if (b.y > p.y && orientation_sign(a, b, p) == side_left)
                        ++winding;
                } else if (b.y <= p.y && orientation_sign(a, b, p) == side_right) {
                    --winding;
                }
            }
            const int expected = on ? 0 : (winding != 0 ? 1 : 2);
            ASSERT_EQ(point_in_polygon(poly, p), expected) << "iteration " << iter << " point " << p.x << "," << p.y;
        }
    }
}

TEST(PointList, MirrorKeepsClockwise) {
    point_list_t l = make_list(square10);
    orientation_t o;
    init_orientation(o, 0, 0, 0, 1, 0);
    EXPECT_EQ(mirror_outline(l, o), 1);
    EXPECT_EQ(l.points, (std::vector<point_t>{{-10, 0}, {-10, 10}, {0, 10}, {0, 0}}));
    EXPECT_EQ(outline_is_clockwise(l.points), 1);

    point_list_t odd = make_list({{0, 0}, {0, 10}, {10, 0}});
    init_orientation(o, 0, 5, 0, 0, 1);
    EXPECT_EQ(mirror_outline(odd, o), 1);
    EXPECT_EQ(odd.points, (std::vector<point_t>{{10, 10}, {0, 0}, {0, 10}}));
    EXPECT_EQ(outline_is_clockwise(odd.points), 1);

    point_list_t both = make_list(square10);
    init_orientation(o, 0, 0, 0, 1, 1);
    EXPECT_EQ(mirror_outline(both, o), 0);
    EXPECT_EQ(outline_is_clockwise(both.points), 1);
}

TEST(PointList, TransformsAndNormalize) {
    point_list_t l = make_list({{-3, 0}, {3, 0}, {0, 9}});
    scale_outline(l, 0, 0.5, 0, 0.5);
    EXPECT_EQ(l.points, (std::vector<point_t>{{-1, 0}, {1, 0}, {0, 4}}));

    point_list_t q = make_list({{10, 0}});
    orientation_t o;
    init_orientation(o, 0, 0, 900000, 0, 0);
    quarter_turn_outline(q, o);
    EXPECT_EQ(q[0], (point_t{0, 10}));
    init_orientation(o, 0, 0, -900000, 0, 0);
    quarter_turn_outline(q, o);
    EXPECT_EQ(q[0], (point_t{10, 0}));
    init_orientation(o, 5, 5, 1800000, 0, 0);
    rotate_outline(q, o);
    EXPECT_EQ(q[0], (point_t{0, 10}));

    point_list_t cw = make_list(square10);
    engine_normalize_polygon_start(cw.points);
    EXPECT_EQ(cw.points, make_list(square10).points);
    point_list_t ccw = make_list({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    engine_normalize_polygon_start(ccw.points);
    EXPECT_EQ(ccw[0], (point_t{0, 10}));
    EXPECT_EQ(outline_is_clockwise(ccw.points), 1);

    translate_outline(cw, 5, -5);
    EXPECT_EQ(cw.min_x, 5);
    EXPECT_EQ(cw.max_y, 5);
    EXPECT_EQ(is_convex_clockwise(cw), 1);
    EXPECT_EQ(is_convex_clockwise(make_list({{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}})), 0);
}

TEST(PointList, SelfIntersection) {
    struct Row {
        const char* name;
        std::vector<point_t> pts;
        int closed, result;
    };
    for (const Row& r : {
             Row{"figure eight", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, 1},
             Row{"convex", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1, 0},
             Row{"triangle", {{0, 0}, {0, 10}, {10, 0}}, 1, 0},
             // Only the closing edge (15,5)->(0,0) crosses another edge.
             Row{"closing edge crossing, closed", {{0, 0}, {0, 10}, {10, 10}, {10, -10}, {15, 5}}, 1, 1},
             Row{"closing edge crossing, open", {{0, 0}, {0, 10}, {10, 10}, {10, -10}, {15, 5}}, 0, 0},
             Row{"touching vertex", {{0, 0}, {0, 10}, {5, 0}, {10, 10}, {10, 0}, {5, 0}}, 1, 1},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(outline_self_intersects(r.pts, r.closed), r.result);
    }
}

TEST(PointList, OutlinesMatch) {
    const point_list_t a = make_list(square10);
    point_list_t shifted = make_list({{100, 200}, {100, 210}, {110, 210}, {110, 200}});
    EXPECT_EQ(outlines_match(a, shifted, 0, 0), 1);
    point_list_t rotated_start = make_list({{110, 210}, {110, 200}, {100, 200}, {100, 210}});
    EXPECT_EQ(outlines_match(a, rotated_start, 1, 0), 1);
    EXPECT_EQ(outlines_match(a, rotated_start, 0, 0), 0);
    point_list_t reversed = make_list({{110, 200}, {110, 210}, {100, 210}, {100, 200}});
    const auto before = reversed.points;
    EXPECT_EQ(outlines_match(a, reversed, 0, 0), 1);  // compared in reversed order
    EXPECT_EQ(reversed.points, before);                // and restored
    point_list_t last_first_only = make_list({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    EXPECT_EQ(outlines_match(a, last_first_only, 0, 0), 0);
    point_list_t off_by_one = make_list({{1, 0}, {0, 11}, {11, 10}, {10, 0}});
    EXPECT_EQ(outlines_match(a, off_by_one, 0, 1), 1);
    EXPECT_EQ(outlines_match(a, off_by_one, 0, 0), 0);
}

TEST(PointList, PreparedPolygon) {
    edge_list_t poly;
    copy_polygon(poly, make_list({{0, 0}, {0, 5}, {10, 5}, {10, 0}}).points);
    ASSERT_EQ(poly.count(), 4);
    EXPECT_EQ(poly.first_linked, 0);
    EXPECT_EQ(poly.edges[0].link, 2);
    EXPECT_EQ(poly.edges[2].link, 0);
    EXPECT_EQ(poly.edges[1].link, -1);
    EXPECT_EQ(poly.edges[3].link, -1);
    EXPECT_EQ(poly.edges[0].upward, 1);
    EXPECT_EQ(poly.edges[0].east_code, side_right);
    EXPECT_EQ(poly.edges[2].west_code, side_right);
    EXPECT_EQ(poly.area, 50);
    EXPECT_EQ(poly.max_x, 10);
    edge_list_t copy;
    EXPECT_EQ(copy_edge_list(copy, poly), 1);
    EXPECT_EQ(copy.edges[0].link, 2);
}

TEST(PointList, ArcLengthChainAndSegments) {
    const point_list_t sq = make_list(square10);
    EXPECT_EQ(point_at_arc_length(0.0, sq), (point_t{0, 0}));
    EXPECT_EQ(point_at_arc_length(15.0, sq), (point_t{5, 10}));
    EXPECT_EQ(point_at_arc_length(-5.0, sq), (point_t{5, 0}));
    EXPECT_EQ(point_at_arc_length(50.0, sq), (point_t{0, 10}));
    EXPECT_EQ(point_at_arc_length(20.0, sq), (point_t{10, 10}));

    point_list_t chain;
    outline_chain_with_cap(chain, sq.points, 1, 3, {1, 2}, {3, 4}, 1);
    EXPECT_EQ(chain.points, (std::vector<point_t>{{0, 10}, {0, 0}, {10, 0}, {10, 4}, {3, 4}, {3, 2}, {0, 2}}));
    EXPECT_EQ(chain.min_x, 0);
    EXPECT_EQ(chain.max_y, 10);

    std::vector<segment_t> segs;
    build_segments(sq, 1, segs);
    EXPECT_EQ(segs.size(), 4u);
    build_segments(sq, 0, segs);
    EXPECT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[1].dx, 10);
}
