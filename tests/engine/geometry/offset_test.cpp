#include "engine/geometry/offset.h"

#include <gtest/gtest.h>

#include <random>

#include "esicup_shapes.h"

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

using Workers = geometry_test::Workspaces;

bool all_points(const point_list_t& poly, const point_list_t& pts, int excluded) {
    for (const point_t p : pts.points) {
        if (point_in_polygon(poly, p) == excluded)
            return false;
    }
    return true;
}

}  // namespace

TEST(BoundaryTracer, OuterBoundaries) {
    Workers w;
    point_list_t cw = make_list({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    trace_outer_boundary(w.tracer, cw);
    EXPECT_EQ(w.tracer.output.points, (std::vector<point_t>{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
    point_list_t ccw = make_list({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    trace_outer_boundary(w.tracer, ccw);
    EXPECT_EQ(w.tracer.output.points, (std::vector<point_t>{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
    // A figure-eight: both lobes, bridged at the crossing point so that the
    // outline stays simple.
    point_list_t eight = make_list({{0, 0}, {0, 100}, {140, 30}, {140, 70}});
    trace_outer_boundary(w.tracer, eight);
    const point_list_t& both = w.tracer.output;
    EXPECT_EQ(outline_self_intersects(both.points, 1), 0);
    EXPECT_EQ(outline_is_clockwise(both.points), 1);
    for (const point_t p : eight.points)
        EXPECT_NE(std::find(both.points.begin(), both.points.end(), p), both.points.end());
    EXPECT_GT(outline_area2(both.points), 5000u + 800u);
    point_list_t tri = make_list({{0, 0}, {5, 10}, {10, 0}});
    trace_outer_boundary(w.tracer, tri);
    EXPECT_EQ(w.tracer.output.points, tri.points);
    // The small loop of a raw offset at a concave corner goes.
    point_list_t raw = make_list({{0, 0}, {0, 200}, {110, 200}, {110, 90}, {90, 110}, {200, 110}, {200, 0}});
    trace_outer_boundary(w.tracer, raw);
    EXPECT_EQ(w.tracer.output.points, (std::vector<point_t>{{0, 200}, {110, 200}, {110, 110}, {200, 110}, {200, 0}, {0, 0}}));
}

TEST(BoundaryTracer, UnionOfSeveralOutlines) {
    Workers w;
    const std::vector<point_list_t> overlapping{make_list({{0, 0}, {0, 100}, {100, 100}, {100, 0}}),
                                                make_list({{50, 50}, {50, 150}, {150, 150}, {150, 50}})};
    trace_union_boundary(w.tracer, overlapping);
    EXPECT_EQ(w.tracer.output.points, (std::vector<point_t>{{0, 100}, {50, 100}, {50, 150}, {150, 150}, {150, 50},
                                                           {100, 50}, {100, 0}, {0, 0}}));
    // A separate outline to the right is not part of the leftmost figure.
    const std::vector<point_list_t> apart{make_list({{500, 0}, {500, 10}, {510, 10}, {510, 0}}),
                                          make_list({{0, 0}, {0, 100}, {100, 100}, {100, 0}})};
    trace_union_boundary(w.tracer, apart);
    EXPECT_EQ(w.tracer.output.points, (std::vector<point_t>{{0, 100}, {100, 100}, {100, 0}, {0, 0}}));
}

TEST(Offset, SquareGrowsWithBevelledCorners) {
    Workers w;
    point_list_t sq = make_list({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    offset_outline(w.offsetter, sq, 10);
    EXPECT_EQ(w.offsetter.mitre_limit2, 144);
    const point_list_t& r = w.offsetter.result;
    ASSERT_EQ(r.count(), 12);
    EXPECT_EQ(outline_is_clockwise(r.points), 1);
    const std::vector<point_t> corner{{0, -10}, {-7, -7}, {-10, 0}};
    auto it = std::search(r.points.begin(), r.points.end(), corner.begin(), corner.end());
    bool found = it != r.points.end();
    if (!found) {
        // The corner may straddle the start of the list.
        std::vector<point_t> twice = r.points;
        twice.insert(twice.end(), r.points.begin(), r.points.end());
        found = std::search(twice.begin(), twice.end(), corner.begin(), corner.end()) != twice.end();
    }
    EXPECT_TRUE(found);
}

TEST(Offset, CornersAndStraightVertices) {
    Workers w;
    // An interior angle of 150 degrees at (100, 100): mitred within 12.
    point_list_t blunt = make_list({{0, 0}, {0, 100}, {100, 100}, {187, 50}, {187, 0}});
    offset_outline(w.offsetter, blunt, 10);
    const auto& pts = w.offsetter.result.points;
    EXPECT_NE(std::find(pts.begin(), pts.end(), point_t{103, 110}), pts.end());
    // A straight vertex gives the shifted vertex itself before cleaning.
    point_list_t straight = make_list({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}});
    w.offsetter.distance = 10;
    w.offsetter.mitre_limit2 = 144;
    w.offsetter.closed = 1;
    w.offsetter.source = &straight;
    offset_all_edges(w.offsetter);
    offset_join_corners(w.offsetter);
    EXPECT_EQ(w.offsetter.result[3], (point_t{-10, 50}));  // after the three points of the bevelled corner
    // A concave corner gives two points here; the trace removes the loop.
    point_list_t l_shape = make_list({{0, 0}, {0, 200}, {100, 200}, {100, 100}, {200, 100}, {200, 0}});
    offset_outline(w.offsetter, l_shape, 10);
    EXPECT_EQ(outline_self_intersects(w.offsetter.result.points, 1), 0);
    EXPECT_NE(std::find(w.offsetter.result.points.begin(), w.offsetter.result.points.end(), point_t{110, 110}),
              w.offsetter.result.points.end());
}

TEST(Offset, ShrinkingPastTheInnerRadiusLeavesNothing) {
    Workers w;
    // An octagon 600 across: shrunk by 750 its raw offset is the octagon
    // turned inside out, clockwise again, and lies outside the source.
    point_list_t octagon = make_list({{0, 200}, {0, 400}, {200, 600}, {400, 600}, {600, 400}, {600, 200}, {400, 0}, {200, 0}});
    offset_outline(w.offsetter, octagon, -750);
    EXPECT_TRUE(w.offsetter.result.points.empty());
    offset_bevelled(w.offsetter, octagon, -750, 1);
    EXPECT_TRUE(w.offsetter.result.points.empty());
    offset_outline(w.offsetter, octagon, -125);
    EXPECT_EQ(w.offsetter.result.count(), 8);
}

TEST(Offset, RectangularOffset) {
    Workers w;
    point_list_t sq = make_list({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    offset_outline_rect(w.offsetter, sq, 5, 0, 0, 0);
    EXPECT_EQ(w.offsetter.result.points, (std::vector<point_t>{{-5, 100}, {100, 100}, {100, 0}, {-5, 0}}));
    point_list_t sq2 = make_list({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    offset_outline_rect(w.offsetter, sq2, 1, 2, 3, 4);
    EXPECT_EQ(w.offsetter.result.points, (std::vector<point_t>{{-1, 104}, {102, 104}, {102, -3}, {-1, -3}}));
    const auto before = w.offsetter.result.points;
    offset_outline_rect(w.offsetter, sq2, 0, 0, 0, 0);
    EXPECT_EQ(w.offsetter.result.points, before);
    // A triangle grown to the right: the Minkowski sum with a segment.
    point_list_t tri = make_list({{0, 0}, {50, 100}, {100, 0}});
    offset_outline_rect(w.offsetter, tri, 0, 30, 0, 0);
    EXPECT_EQ(w.offsetter.result.points, (std::vector<point_t>{{0, 0}, {50, 100}, {80, 100}, {130, 0}}));
}

TEST(Offset, RandomAndRealOutlinesStaySimple) {
    Workers w;
    std::vector<std::vector<point_t>> shapes = esicup::load_all(100.0);
    for (uint32_t seed = 0; seed < 60; ++seed)
        shapes.push_back(esicup::star(5 + static_cast<int>(seed % 30), seed, 0, 0, 20000, 100000));
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        point_list_t input = make_list(shapes[i]);
        scan_outline(w.scanner, input, 1);
        compute_bounds(input);
        for (const int32_t d : {500, 3000}) {
            point_list_t src = input;
            offset_outline(w.offsetter, src, d);
            const point_list_t& grown = w.offsetter.result;
            ASSERT_GE(grown.count(), 3);
            EXPECT_EQ(outline_self_intersects(grown.points, 1), 0);
            EXPECT_EQ(outline_is_clockwise(grown.points), 1);
            EXPECT_TRUE(all_points(grown, input, 2)) << "grown outline lost an input vertex";

            point_list_t src2 = input;
            offset_bevelled(w.offsetter, src2, -d, 1);
            const point_list_t& shrunk = w.offsetter.result;
            if (shrunk.count() >= 3) {
                EXPECT_EQ(outline_self_intersects(shrunk.points, 1), 0);
                EXPECT_EQ(outline_is_clockwise(shrunk.points), 1);
                EXPECT_TRUE(all_points(input, shrunk, 2)) << "shrunk outline left the input";
            }

            // A negative parallel offset shrinks through loop removal.
            point_list_t src4 = input;
            offset_outline(w.offsetter, src4, -d / 4);
            const point_list_t& inner = w.offsetter.result;
            if (inner.count() >= 3) {
                EXPECT_EQ(outline_self_intersects(inner.points, 1), 0);
                EXPECT_EQ(outline_is_clockwise(inner.points), 1);
                EXPECT_TRUE(all_points(input, inner, 2)) << "shrunk outline left the input";
            }

            point_list_t src3 = input;
            offset_partial(w.offsetter, src3, d, 1);
            const point_list_t& partial = w.offsetter.result;
            ASSERT_GE(partial.count(), 3);
            EXPECT_EQ(outline_self_intersects(partial.points, 1), 0);
            EXPECT_EQ(outline_is_clockwise(partial.points), 1);
        }
    }
}
