#include "engine/geometry/line_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "engine/geometry/esicup_shapes.h"
#include "engine/geometry/outline_request.h"

using namespace qlk;

namespace {

// A chord-length fit of the points, as the compaction passes set it up.
double fit_points(line_fit_t& fit, const std::vector<point_t>& pts) {
    fit.points.clear();
    fit.sums.total_length = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        line_fit_point_t p;
        p.point = &pts[i];
        if (i + 1 < pts.size())
            p.length = std::sqrt(static_cast<double>(distance2(pts[i], pts[i + 1])));
        fit.sums.total_length += p.length;
        fit.points.push_back(p);
    }
    return fit_line(fit);
}

std::vector<point_t> square_outline(int per_side, int32_t step) {
    // Clockwise from (0, 0): up the left side, along the top, down, back.
    std::vector<point_t> pts;
    const int32_t s = per_side * step;
    for (int i = 0; i < per_side; ++i)
        pts.push_back({0, i * step});
    for (int i = 0; i < per_side; ++i)
        pts.push_back({i * step, s});
    for (int i = 0; i < per_side; ++i)
        pts.push_back({s, s - i * step});
    for (int i = 0; i < per_side; ++i)
        pts.push_back({s - i * step, 0});
    return pts;
}

std::vector<int32_t> marked(const corner_detector_t& d) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < d.corner.size(); ++i)
        if (d.corner[i])
            out.push_back(static_cast<int32_t>(i));
    return out;
}

}  // namespace

TEST(LineFit, CollinearPointsFitExactlyWithProportionalParameters) {
    // Unevenly spaced points on a slanted line.
    const std::vector<point_t> pts = {{0, 0}, {30, 40}, {45, 60}, {150, 200}, {300, 400}};
    line_fit_t fit;
    EXPECT_NEAR(fit_points(fit, pts), 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(fit.dx * 4 - fit.dy * 3), 0.0, 1e-9);
    for (size_t i = 1; i < pts.size(); ++i) {
        const double along = std::sqrt(static_cast<double>(distance2(pts[0], pts[i])));
        EXPECT_NEAR(fit.points[i].t / fit.points[1].t, along / 50.0, 1e-9) << i;
    }
    EXPECT_NEAR(fit.t_min, 0.0, 1e-9);
    EXPECT_NEAR(fit.t_max, 1.0, 1e-9);
}

TEST(LineFit, SmallAndDegenerateChains) {
    line_fit_t fit;
    EXPECT_NEAR(fit_points(fit, {{10, 10}, {110, 60}}), 0.0, 1e-9);
    EXPECT_EQ(fit_points(fit, {{10, 10}}), DBL_MAX);
    EXPECT_EQ(fit.points[0].t, 1.0);
    // Points that all coincide give no direction: no fit rather than NaN.
    EXPECT_EQ(fit_points(fit, {{5, 5}, {5, 5}, {5, 5}}), DBL_MAX);
    EXPECT_GT(fit_points(fit, {{0, 0}, {100, 0}, {100, 100}}), 1.0);
}

TEST(LineFit, StepReportsSingularSystems) {
    const point_t a{0, 0};
    line_fit_t fit;
    fit.points = {{&a, 0, 0.5}, {&a, 0, 0.5}};
    EXPECT_EQ(fit_line_step(fit), -1.0);
}

TEST(LineFit, WeightedChainTangentPointsToItsEnd) {
    point_chain_t c;
    c.points = {{100, 0}, {80, 1}, {60, -1}, {40, 0}, {20, 1}};
    c.weights = {20, 20, 20, 20, 0};
    c.weight_sum = 80;
    EXPECT_LT(fit_point_chain(c), 2.0);
    EXPECT_NEAR(c.tangent_x, -1.0, 1e-3);
}

TEST(CornerDetection, StraightRunHasBendPiAndNoCorner) {
    std::vector<point_t> pts;
    for (int i = 0; i < 40; ++i)
        pts.push_back({i * 100, 0});
    corner_detector_t d;
    d.outline = pts;
    d.closed = 0;
    d.threshold = corner_threshold(30);
    detect_corners(d);
    for (double b : d.bend)
        EXPECT_NEAR(b, std::numbers::pi, 1e-9);
    EXPECT_TRUE(marked(d).empty());
}

TEST(CornerDetection, SampledSquareGivesItsFourCorners) {
    const std::vector<point_t> pts = square_outline(20, 500);
    corner_detector_t d;
    d.outline = pts;
    d.threshold = corner_threshold(30);
    detect_corners(d);
    EXPECT_EQ(marked(d), (std::vector<int32_t>{0, 20, 40, 60}));
    EXPECT_NEAR(d.bend[20], 1.5 * std::numbers::pi, 1e-6);
    // Only the listed vertices are measured.
    const std::vector<int32_t> listed = {20, 21};
    d.indices = &listed;
    detect_corners(d);
    EXPECT_EQ(marked(d), (std::vector<int32_t>{20}));
    EXPECT_EQ(d.bend[40], std::numbers::pi);
}

TEST(CornerDetection, TooFewVerticesGetNoMarks) {
    const std::vector<point_t> pts = square_outline(6, 100);  // 24 vertices
    corner_detector_t d;
    d.outline = pts;
    d.threshold = corner_threshold(30);
    d.window = 12;  // 2k vertices
    detect_corners(d);
    EXPECT_TRUE(marked(d).empty());
    d.window = 5;
    detect_corners(d);
    EXPECT_EQ(marked(d), (std::vector<int32_t>{0, 6, 12, 18}));
}

TEST(CornerDetection, EqualNeighbouringBendsCancel) {
    corner_detector_t d;
    d.window = 3;
    d.threshold = corner_threshold(30);
    d.bend.assign(12, std::numbers::pi);
    d.bend[4] = d.bend[5] = 4.5;
    d.bend[9] = 4.0;
    mark_corners(d);
    EXPECT_EQ(marked(d), (std::vector<int32_t>{9}));
    // Closed: vertex 0 sees vertex 11 through the wrap.
    d.bend.assign(12, std::numbers::pi);
    d.bend[0] = 4.0;
    d.bend[11] = 4.2;
    mark_corners(d);
    EXPECT_EQ(marked(d), (std::vector<int32_t>{11}));
    // Open: the neighbours before 0 do not exist, and 11's scan runs off the end.
    d.closed = 0;
    mark_corners(d);
    EXPECT_EQ(marked(d), (std::vector<int32_t>{0, 11}));
    d.bend[1] = 4.0;
    mark_corners(d);
    EXPECT_EQ(marked(d), (std::vector<int32_t>{11}));
}

TEST(CornerDetection, OpenOutlineEndCanBeMarked) {
    // A straight run that turns two vertices before its end: the scan runs
    // off the end before any higher bend.
    std::vector<point_t> pts;
    for (int i = 0; i < 30; ++i)
        pts.push_back({i * 100, 0});
    pts.push_back({2900, 100});
    pts.push_back({2900, 200});
    corner_detector_t d;
    d.window = 5;
    d.outline = pts;
    d.closed = 0;
    d.threshold = corner_threshold(10);
    detect_corners(d);
    const std::vector<int32_t> m = marked(d);
    ASSERT_FALSE(m.empty());
    EXPECT_GE(m.back(), 27);
}

TEST(CornerDetection, SectionAnalysisBreaksAtRoundedCorners) {
    // A square whose corners turn in six steps of 15 degrees: no vertex
    // turns past the section break angle, the neighbourhood does.
    std::vector<point_t> pts;
    const double r = 400, side = 10000;
    const double centres[4][2] = {{r, side - r}, {side - r, side - r}, {side - r, r}, {r, r}};
    for (int c = 0; c < 4; ++c) {
        const double start = std::numbers::pi - c * std::numbers::pi / 2;
        for (int s = 0; s <= 6; ++s) {
            const double a = start - s * std::numbers::pi / 12;
            pts.push_back({static_cast<int32_t>(std::lround(centres[c][0] + r * std::cos(a))),
                           static_cast<int32_t>(std::lround(centres[c][1] + r * std::sin(a)))});
        }
        // The straight side to the next corner, finely sampled.
        const point_t from = pts.back();
        const double nx = centres[(c + 1) % 4][0] + r * std::cos(start - std::numbers::pi / 2);
        const double ny = centres[(c + 1) % 4][1] + r * std::sin(start - std::numbers::pi / 2);
        for (int s = 1; s < 30; ++s)
            pts.push_back({static_cast<int32_t>(std::lround(from.x + (nx - from.x) * s / 30)),
                           static_cast<int32_t>(std::lround(from.y + (ny - from.y) * s / 30))});
    }
    point_list_t l;
    l.points = pts;
    compute_bounds(l);
    edge_analysis_t a;
    analyse_edges(a, l, 0.000174532925199);
    const int n = l.count();
    int breaks = 0;
    for (int i = 0; i < n; ++i)
        if (a.is_break[static_cast<size_t>(i)]) {
            ++breaks;
            EXPECT_EQ(i % 36, 3) << i;  // the middle of a rounded corner
        }
    EXPECT_EQ(breaks, 4);
}

TEST(CornerDetection, ResampledEsicupOutlinesKeepTheirSharpCorners) {
    int sharp_seen = 0, marks_seen = 0;
    for (const std::vector<point_t>& pts : esicup::load_all(100)) {
        // Every edge cut into pieces of at most a four-hundredth of the perimeter;
        // `at` keeps where each original vertex landed.
        const double step = outline_perimeter(pts) / 400;
        std::vector<point_t> dense;
        std::vector<int32_t> at;
        for (size_t i = 0; i < pts.size(); ++i) {
            const point_t a = pts[i], b = pts[(i + 1) % pts.size()];
            const double len = std::sqrt(static_cast<double>(distance2(a, b)));
            const int pieces = std::max(1, static_cast<int>(std::ceil(len / step)));
            at.push_back(static_cast<int32_t>(dense.size()));
            for (int k = 0; k < pieces; ++k)
                dense.push_back({a.x + static_cast<int32_t>(std::lround((b.x - a.x) * double(k) / pieces)),
                                 a.y + static_cast<int32_t>(std::lround((b.y - a.y) * double(k) / pieces))});
        }
        corner_detector_t d;
        d.outline = dense;
        d.threshold = corner_threshold(30);
        detect_corners(d);
        const int32_t n = static_cast<int32_t>(dense.size()), m = static_cast<int32_t>(pts.size());
        auto gap = [n](int32_t a, int32_t b) { return std::min((a - b + n) % n, (b - a + n) % n); };
        for (int32_t i = 0; i < m; ++i) {
            // A corner turning well past the threshold, alone within the window.
            // (Near-reversals are left out: a chain folded back on itself fits
            // no direction that tells its two sides apart.)
            const point_t p = pts[static_cast<size_t>((i + m - 1) % m)], q = pts[static_cast<size_t>(i)],
                          r = pts[static_cast<size_t>((i + 1) % m)];
            const double turn = std::fabs(std::remainder(
                std::atan2(r.y - q.y, r.x - q.x) - std::atan2(q.y - p.y, q.x - p.x), 2 * std::numbers::pi));
            const int32_t v = at[static_cast<size_t>(i)];
            // Its neighbours lie beyond every chain that reaches into its window.
            const int32_t apart = std::min(gap(v, at[static_cast<size_t>((i + m - 1) % m)]),
                                           gap(v, at[static_cast<size_t>((i + 1) % m)]));
            if (turn < 40 * std::numbers::pi / 180 || turn > 120 * std::numbers::pi / 180 || apart <= 2 * d.window)
                continue;
            ++sharp_seen;
            EXPECT_EQ(d.corner[static_cast<size_t>(v)], 1) << "vertex " << i;
            EXPECT_NEAR(d.bend[static_cast<size_t>(v)], std::numbers::pi + turn, 0.01);  // samples are rounded
        }
        for (int32_t c : d.corner)
            marks_seen += c;
    }
    EXPECT_GT(sharp_seen, 20);
    EXPECT_GE(marks_seen, sharp_seen);
}
