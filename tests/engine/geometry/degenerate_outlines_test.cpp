// Garment outlines from real style files carry duplicate points, spikes,
// near-collinear runs, tiny loops and self-touching seams. Every cleaning
// routine must hand back a simple outline (or its documented failure).
#include <gtest/gtest.h>

#include <random>

#include "esicup_shapes.h"
#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

// A clockwise outline roughened the way imported seams are.
std::vector<point_t> roughen(std::vector<point_t> pts, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<point_t> out;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const point_t a = pts[i], b = pts[(i + 1) % n];
        out.push_back(a);
        switch (rng() % 6) {
        case 0:  // a repeated point
            out.push_back(a);
            break;
        case 1:  // a zero-width spike off the edge's middle
            out.push_back(midpoint(a, b));
            out.push_back({midpoint(a, b).x + 37, midpoint(a, b).y - 11});
            out.push_back(midpoint(a, b));
            break;
        case 2:  // a near-collinear run
            for (int k = 1; k < 4; ++k)
                out.push_back({a.x + (b.x - a.x) * k / 4 + static_cast<int32_t>(rng() % 3) - 1, a.y + (b.y - a.y) * k / 4});
            break;
        case 3: {  // a tiny loop: out, across and back over the edge
            const point_t m = midpoint(a, b);
            out.push_back(m);
            out.push_back({m.x + 15, m.y + 15});
            out.push_back({m.x + 15, m.y - 15});
            out.push_back({m.x - 5, m.y});
            break;
        }
        default:
            break;
        }
    }
    return out;
}

bool covers(const point_list_t& outer, const point_list_t& inner) {
    for (const point_t p : inner.points) {
        if (point_in_polygon(outer, p) == 2)
            return false;
    }
    return true;
}

}  // namespace

TEST(DegenerateOutlines, EveryRoutineReturnsASimpleOutline) {
    geometry_test::Workspaces w;
    std::vector<std::vector<point_t>> shapes = esicup::load_all(100.0);
    for (uint32_t seed = 0; seed < 40; ++seed)
        shapes.push_back(esicup::star(8 + static_cast<int>(seed % 30), seed, 0, 0, 30000, 100000));
    int repaired = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const point_list_t clean = make_list(shapes[i]);
        const point_list_t rough = make_list(roughen(shapes[i], static_cast<uint32_t>(i)));

        loop_removal_options_t o;
        remove_loops(w.remover, rough, o);
        const point_list_t& unlooped = w.remover.work;
        ASSERT_GE(unlooped.count(), 3);
        EXPECT_EQ(outline_self_intersects(unlooped.points, 1), 0);
        EXPECT_EQ(outline_is_clockwise(unlooped.points), 1);

        point_list_t traced_input = rough;
        trace_outer_boundary(w.tracer, traced_input);
        const point_list_t& traced = w.tracer.output;
        ASSERT_GE(traced.count(), 3);
        EXPECT_EQ(outline_self_intersects(traced.points, 1), 0);
        EXPECT_EQ(outline_is_clockwise(traced.points), 1);
        EXPECT_TRUE(covers(traced, clean));

        point_list_t scanned = rough;
        scan_outline_with_tolerance(1, 10000, 1, 0.000174532925199, w.scanner, scanned);
        if (outline_self_intersects(scanned.points, 1) == 0) {
            ++repaired;
            EXPECT_EQ(outline_is_clockwise(scanned.points), 1);
        }

        point_list_t grown_input = rough;
        offset_outline(w.offsetter, grown_input, 2000);
        const point_list_t& grown = w.offsetter.result;
        ASSERT_GE(grown.count(), 3);
        EXPECT_EQ(outline_self_intersects(grown.points, 1), 0);
        EXPECT_TRUE(covers(grown, clean));

        point_list_t shrunk_input = rough;
        offset_bevelled(w.offsetter, shrunk_input, -500, 1);
        if (w.offsetter.result.count() >= 3) {
            EXPECT_EQ(outline_self_intersects(w.offsetter.result.points, 1), 0);
        }
    }
    // The tolerant scan keeps a repair only within 2 per cent of the area;
    // most roughened outlines come back simple.
    EXPECT_GT(repaired, static_cast<int>(shapes.size()) / 2);
}
