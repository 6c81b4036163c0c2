#include "engine/geometry/resampler.h"

#include <gtest/gtest.h>

using namespace qlk;

namespace {

struct Resampler {
    explicit Resampler(std::vector<point_t> pts, int closed = 1) {
        scanner_init(scanner);
        source.points = std::move(pts);
        compute_bounds(source);
        r.source = &source;
        r.closed = closed;
        r.scanner = &scanner;
    }
    outline_scanner_t scanner;
    point_list_t source;
    outline_resampler_t r;
};

}  // namespace

TEST(Resampler, SquareByStepAndByTarget) {
    Resampler s({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
    s.r.step = 300;
    ASSERT_EQ(resample_outline(s.r), 1);
    ASSERT_EQ(s.r.points.size(), 12u);
    EXPECT_EQ(s.r.points[0], (point_t{0, 0}));
    EXPECT_EQ(s.r.points[1], (point_t{0, 333}));
    EXPECT_EQ(s.r.points[2], (point_t{0, 667}));
    EXPECT_EQ(s.r.points[3], (point_t{0, 1000}));
    EXPECT_EQ(s.r.sources[2], 0);
    EXPECT_EQ(s.r.sources[4], 1);
    EXPECT_EQ(s.r.runs.size(), 1u);
    EXPECT_EQ(s.r.runs[0].end_output, 0);
    EXPECT_EQ(s.r.max_x, 1000);

    Resampler t({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
    t.r.step = 300;
    t.r.target_count = 8;
    ASSERT_EQ(resample_outline(t.r), 1);
    EXPECT_EQ(t.r.step, 500);
    EXPECT_EQ(t.r.points.size(), 8u);
    EXPECT_EQ(t.r.points[1], (point_t{0, 500}));
}

TEST(Resampler, ShortEdgesAreNotCut) {
    // 449.6 long: trunc(450.1) / 300 = 1.
    Resampler s({{0, 0}, {0, 1000}, {449, 1024}, {1000, 1000}, {1000, 0}});
    s.r.step = 300;
    resample_outline(s.r);
    EXPECT_EQ(s.r.edge_starts[1] + 1, s.r.edge_starts[2]);
}

TEST(Resampler, RunsOfShortAndLongEdges) {
    // Edges alternate 100 and 2000 long around a closed outline.
    Resampler s({{0, 0}, {0, 100}, {2000, 100}, {2000, 0}});
    s.r.run_mode = 1000;
    s.r.step = 5000;
    resample_outline(s.r);
    ASSERT_EQ(s.r.runs.size(), 4u);
    EXPECT_EQ(s.r.runs[0].long_run, 0);
    EXPECT_EQ(s.r.runs[1].long_run, 1);
    EXPECT_EQ(s.r.runs[2].long_run, 0);
    EXPECT_EQ(s.r.runs[3].long_run, 1);

    // A short run at the end joins the short run at the start.
    Resampler t({{0, 0}, {0, 100}, {0, 200}, {2000, 200}, {2000, 0}, {100, 0}});
    t.r.run_mode = 1000;
    t.r.step = 5000;
    t.r.tolerance2 = 0;
    t.r.angle_tolerance = -1;  // keep the collinear-free points as they are
    resampler_build_runs(t.r);  // on the empty work copy: nothing
    EXPECT_TRUE(t.r.runs.empty());
    copy_outline(t.r.work, t.source);
    resampler_build_runs(t.r);
    ASSERT_EQ(t.r.runs.size(), 4u);
    EXPECT_EQ(t.r.runs[0].first_vertex, 5);
    EXPECT_EQ(t.r.runs[0].last_vertex, 2);
    EXPECT_EQ(t.r.runs[0].long_run, 0);
}

TEST(Resampler, OpenPolylineEndsWithItsLastVertex) {
    Resampler s({{0, 0}, {1000, 0}, {1000, 1000}}, 0);
    s.r.step = 500;
    ASSERT_EQ(resample_outline(s.r), 1);
    EXPECT_EQ(s.r.points, (std::vector<point_t>{{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000}}));
    EXPECT_EQ(s.r.sources.back(), 1);
}
