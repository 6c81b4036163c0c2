#include "engine/geometry/outline_processor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "esicup_shapes.h"

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

struct Processor : geometry_test::Workspaces {
    int run(point_list_t& l, int kind, int32_t convex, int32_t concave, int32_t step = -1) {
        outline_entry_t e;
        e.outline = &l;
        e.kind = kind;
        e.convex_tolerance = convex;
        e.concave_tolerance = concave;
        e.resampling_step = step;
        return process_outline_entry(processor, e);
    }
    outline_processor_t& p = processor;
};

}  // namespace

TEST(OutlineProcessor, SmallOutlinesAreCopied) {
    Processor w;
    point_list_t tri = make_list({{0, 0}, {0, 100}, {100, 0}});
    EXPECT_EQ(w.run(tri, 0, 50, 50), 0);
    EXPECT_EQ(w.p.result.points, tri.points);
    point_list_t square = make_list({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}});
    w.run(square, 0, 10, 10);
    EXPECT_EQ(w.p.result.count(), 4);
    EXPECT_EQ(w.run(square, 7, 10, 10), 0);  // not a processed kind
}

TEST(OutlineProcessor, BumpsAndDentsWithinTolerance) {
    Processor w;
    // A 1000-square with a bump of 30 on the left side and a dent of 20 on
    // the right side.
    point_list_t l = make_list({{0, 0}, {0, 400}, {-30, 500}, {0, 600}, {0, 1000}, {1000, 1000}, {1000, 600},
                                {980, 500}, {1000, 400}, {1000, 0}});
    point_list_t copy = l;
    EXPECT_EQ(w.run(copy, 0, 40, 25), 1);
    EXPECT_EQ(w.p.result.count(), 4);
    EXPECT_EQ(outline_is_clockwise(w.p.result.points), 1);
    // A tighter convex tolerance keeps the bump's tip; the vertices beside
    // it lie within the concave tolerance of the chords to the tip.
    point_list_t tight = l;
    EXPECT_EQ(w.run(tight, 0, 20, 25), 1);
    EXPECT_EQ(w.p.result.count(), 5);
    EXPECT_NE(std::find(w.p.result.points.begin(), w.p.result.points.end(), point_t{-30, 500}), w.p.result.points.end());
}

TEST(OutlineProcessor, AcceptCheckAtSeventyPerCent) {
    Processor w;
    const point_list_t source = make_list({{0, 0}, {0, 100}, {50, 100}, {100, 100}, {100, 0}});
    w.p.closed = 1;
    w.p.result = make_list({{0, 0}, {0, 70}, {100, 70}, {100, 0}});
    EXPECT_TRUE(accept_simplified(w.p, source));
    w.p.result = make_list({{0, 0}, {0, 69}, {100, 69}, {100, 0}});
    EXPECT_FALSE(accept_simplified(w.p, source));
    EXPECT_EQ(w.p.result.points, source.points);
}

TEST(OutlineProcessor, LocalSpikes) {
    Processor w;
    // An inward spike of width 10 and depth 200 at the top: removed.
    point_list_t spike = make_list({{0, 0}, {0, 1000}, {495, 1000}, {500, 800}, {505, 1000}, {1000, 1000}, {1000, 0}});
    EXPECT_EQ(w.run(spike, 3, 20, 250), 1);
    EXPECT_EQ(w.p.result.count(), 4);
    // An outward spike lies on the outer side of its chord: kept.
    point_list_t out = make_list({{0, 0}, {0, 1000}, {495, 1000}, {500, 1200}, {505, 1000}, {1000, 1000}, {1000, 0}});
    EXPECT_EQ(w.run(out, 3, 20, 250), 0);
    // A blunt notch (angle over 120 degrees) is kept.
    point_list_t blunt = make_list({{0, 0}, {0, 1000}, {400, 1000}, {500, 980}, {600, 1000}, {1000, 1000}, {1000, 0}});
    EXPECT_EQ(w.run(blunt, 3, 300, 250), 0);
}

TEST(OutlineProcessor, RealAndRandomOutlinesStayWithinTolerance) {
    Processor w;
    std::vector<std::vector<point_t>> shapes = esicup::load_all(100.0);
    for (uint32_t seed = 0; seed < 40; ++seed)
        shapes.push_back(esicup::star(12 + static_cast<int>(seed % 40), seed, 0, 0, 60000, 100000));
    int simplified = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const point_list_t source = make_list(shapes[i]);
        for (const int kind : {0, 1}) {
            point_list_t l = source;
            const int32_t convex = 3000, concave = 1500;
            const int r = w.run(l, kind, convex, concave, kind == 0 && i % 2 ? 5000 : -1);
            const point_list_t& out = w.p.result;
            ASSERT_GE(out.count(), 3);
            EXPECT_EQ(outline_self_intersects(out.points, 1), 0);
            if (!r)
                continue;
            ++simplified;
            EXPECT_EQ(outline_is_clockwise(out.points), 1);
            EXPECT_LE(out.count(), source.count());
            EXPECT_GE(static_cast<double>(outline_area2(out.points)), 0.7 * static_cast<double>(outline_area2(source.points)));
        }
    }
    EXPECT_GT(simplified, 20);
}

TEST(OutlineProcessor, OpenPolylineMiddleVertexIsCentred) {
    Processor w;
    // A gentle arc: the whole chord misses it by 50, half chords by about 12.
    std::vector<point_t> arc;
    for (int i = 0; i <= 10; ++i)
        arc.push_back({i * 100, 50 - (i - 5) * (i - 5) * 2});
    point_list_t l = make_list(arc);
    w.p.pre_clean = 1;
    w.p.accept_check = 1;
    w.p.score_mode = 1;
    ASSERT_EQ(simplify_outline(w.p, l, 0, 0, 30, 30), 1);
    EXPECT_EQ(w.p.result.points, (std::vector<point_t>{arc[0], arc[5], arc[10]}));
}
