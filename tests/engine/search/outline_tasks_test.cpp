#include "engine/search/outline_tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../geometry/esicup_shapes.h"
#include "engine/search/nesting_problem.h"

namespace {

qlk::point_list_t rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    qlk::point_list_t l;
    l.points = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    qlk::compute_bounds(l);
    return l;
}

struct Task {
    Task() {
        qlk::prep_context_init(context, nullptr);
        t.settings = &settings;
        t.range = &range;
        t.context = &context;
    }
    ~Task() { qlk::prep_context_free(context); }
    void shape(const qlk::point_list_t& l, int64_t second_area) {
        outline = l;
        t.outline = &outline;
        t.area = static_cast<int64_t>(qlk::outline_area2(l.points));
        t.second_area = second_area;
        t.width = l.max_x - l.min_x;
        t.height = l.max_y - l.min_y;
    }
    qlk::outline_settings_t settings;
    qlk::tolerance_range_t range;
    qlk::prep_context_t context;
    qlk::point_list_t outline;
    qlk::outline_task_t t;
};

TEST(OutlineTasks, WorkerTablesAreTheDefaults) {
    qlk::part_data_worker_t w;
    qlk::outline_settings_t s;
    s.growth_ratio = 0;
    qlk::outline_settings_from_worker(w, s);
    EXPECT_EQ(s.size[6].x, 130.0);
    EXPECT_EQ(s.fill[3].y, 0.05);
    EXPECT_EQ(s.tolerance_factor, 1.0);
    EXPECT_EQ(s.growth_ratio, 2.5);
}

TEST(OutlineTasks, Tolerance) {
    struct Case {
        int32_t w, h;
        int64_t second_area;  // fill ratio = area / second area
        int32_t want;
    };
    const Case cases[] = {
        // Below the first size point: proportional to the size, whatever the fill.
        {20000, 20000, 400000000, 8000},
        {20000, 20000, 4000000000, 8000},
        // At size 10 (e = 100000), fill 1: value 3 x (0 + 1).
        {100000, 100000, 10000000000, 30000},
        // Fill 0.5: c = 0.3, value 3 x 1.3.
        {100000, 100000, 20000000000, 39000},
        // Fill below the first point: c = 0.4; size 15: 3.5 x 1.4.
        {150000, 150000, 22500000000 * 10, 49000},
        // Beyond the last size point, on the last segment's extension: 150 -> 12.
        {1500000, 1500000, 2250000000000, 120000},
    };
    for (const Case& c : cases) {
        Task k;
        k.shape(rect(0, 0, c.w, c.h), c.second_area);
        qlk::shape_tolerance(k.t);
        EXPECT_EQ(k.t.tolerance, c.want) << c.w << " " << c.second_area;
    }
    Task fixed;
    fixed.settings.adaptive = 0;
    fixed.settings.fixed_tolerance = 777;
    fixed.settings.tolerance_factor = 2.0;
    fixed.shape(rect(0, 0, 100, 100), 10000);
    qlk::shape_tolerance(fixed.t);
    EXPECT_EQ(fixed.t.tolerance, 1554);
    fixed.range = {100, 1000, 1};
    qlk::shape_tolerance(fixed.t);
    EXPECT_EQ(fixed.t.tolerance, 1000);  // clamped
}

TEST(OutlineTasks, BufferShrinkFactor) {
    qlk::tolerance_range_t r{1000, 3000, 0};
    EXPECT_DOUBLE_EQ(qlk::buffer_shrink_factor(r, 3000), 0.75);
    EXPECT_DOUBLE_EQ(qlk::buffer_shrink_factor(r, 1000), 1.0);
    EXPECT_DOUBLE_EQ(qlk::buffer_shrink_factor(r, 2000), 0.875);
    EXPECT_DOUBLE_EQ(qlk::buffer_shrink_factor({2000, 2000, 0}, 2000), 1.0);

    Task k;
    k.shape(rect(0, 0, 10000, 5000), 50000000);
    k.range = r;
    k.t.tolerance = 3000;
    qlk::buffer_entry_t e;
    e.distances[0] = 1000;
    e.distances[1] = 401;
    qlk::prepare_buffered_outline(k.t, e);
    EXPECT_EQ(e.used[0], 750);
    EXPECT_EQ(e.used[1], 301);  // 300.75 rounds half away from zero
    EXPECT_EQ(e.outline.min_x, -750);
    EXPECT_EQ(e.outline.max_x, 10750);
    EXPECT_EQ(e.outline.min_y, -301);
    EXPECT_EQ(e.outline.max_y, 5301);
    EXPECT_EQ(e.area2, qlk::outline_area2(e.outline.points));
    EXPECT_EQ(e.outline.count(), 4);
}

// The least distance from p to the outline's edges.
double clearance(const qlk::point_list_t& l, qlk::point_t p) {
    double best = 1e300;
    const int n = l.count();
    for (int i = 0; i < n; ++i) {
        const double ax = l[i].x, ay = l[i].y, bx = l[(i + 1) % n].x, by = l[(i + 1) % n].y;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx - p.x, ay + t * dy - p.y));
    }
    return best;
}

// Every vertex of `shape` lies inside `cover`, at least `margin` from its
// edges. A grown corner is bevelled no nearer than cos 45 degrees x the
// growth (a turn of nearly 180 degrees).
void expect_covers(const qlk::point_list_t& cover, const qlk::point_list_t& shape, double margin) {
    for (const qlk::point_t v : shape.points) {
        ASSERT_EQ(qlk::point_in_polygon(cover, v), 1) << v.x << "," << v.y;
        ASSERT_GE(clearance(cover, v), margin) << v.x << "," << v.y;
    }
}

TEST(OutlineTasks, SimplifiedOutlineGrowsByTheToleranceAndFillsDents) {
    Task k;
    // A rectangle with a dent far below the tolerance and collinear points.
    qlk::point_list_t l;
    l.points = {{0, 0}, {0, 5000}, {0, 10000}, {5000, 10000}, {5010, 9995}, {5020, 10000}, {20000, 10000}, {20000, 0}};
    qlk::compute_bounds(l);
    k.shape(l, 200000000);
    k.t.tolerance = 1000;
    qlk::prepare_simplified_outline(k.t);
    const qlk::point_list_t& r = k.t.simplified;
    EXPECT_EQ(r.min_x, -1000);
    EXPECT_EQ(r.min_y, -1000);
    EXPECT_EQ(r.max_x, 21000);
    EXPECT_EQ(r.max_y, 11000);
    // Four corners, each bevelled beyond 1.25 x the tolerance; the dent and
    // the collinear point are gone.
    EXPECT_EQ(r.count(), 12);
    expect_covers(r, l, 900.0);
    EXPECT_EQ(k.t.tolerance, 1000);
    EXPECT_EQ(k.range.smallest, 1000);
    EXPECT_EQ(k.range.largest, 1000);
}

TEST(OutlineTasks, AreaCheckLowersTheTolerance) {
    struct Case {
        const char* name;
        int32_t area_check;
        int32_t want_tolerance;
    };
    // 1000 x 1000 grown by 1000 is about 7.8 times the area: the tolerance is
    // scaled by 2.5 / ratio once, and kept without the check.
    const Case cases[] = {{"checked", 1, 0}, {"unchecked", 0, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Task k;
        k.settings.area_check = c.area_check;
        k.shape(rect(0, 0, 1000, 1000), 1000000);
        k.t.tolerance = 1000;
        qlk::prepare_simplified_outline(k.t);
        if (c.area_check) {
            EXPECT_GT(k.t.tolerance, 250);
            EXPECT_LT(k.t.tolerance, 400);
        } else {
            EXPECT_EQ(k.t.tolerance, c.want_tolerance);
        }
        EXPECT_EQ(k.range.largest, k.t.tolerance);
        expect_covers(k.t.simplified, k.outline, 0.7 * k.t.tolerance - 2);
    }
}

// The part-data bodies on one part, as the stage runs them.
struct PartData {
    PartData() { qlk::prep_context_init(context, nullptr); }
    ~PartData() { qlk::prep_context_free(context); }
    void shape(std::vector<qlk::point_t> pts) {
        part = qlk::problem_part_t{};
        part.kind = qlk::shape_kind_closed;
        part.search_outline.points = std::move(pts);
        qlk::compute_bounds(part.search_outline);
        qlk::outline_measures(part.search_outline, part.search_metrics);
    }
    void run() {
        qlk::choose_part_inflation(context, part);
        qlk::compute_inflated_data(context, part);
        qlk::compute_simplified_data(context, part);
    }
    qlk::prep_context_t context;
    qlk::problem_part_t part;
};

// Turns of the outline by more than `degrees`, as vertices.
std::vector<qlk::point_t> corners(const qlk::point_list_t& l, double degrees) {
    std::vector<qlk::point_t> out;
    const int n = l.count();
    for (int i = 0; i < n; ++i) {
        const qlk::point_t a = l[(i + n - 1) % n], v = l[i], b = l[(i + 1) % n];
        const double ux = double(v.x) - a.x, uy = double(v.y) - a.y, wx = double(b.x) - v.x, wy = double(b.y) - v.y;
        if (std::atan2(std::fabs(ux * wy - uy * wx), ux * wx + uy * wy) > degrees * M_PI / 180.0)
            out.push_back(v);
    }
    return out;
}

bool has_point(const qlk::point_list_t& l, qlk::point_t p) {
    return std::find(l.points.begin(), l.points.end(), p) != l.points.end();
}

// Lengths are micrometres, so the size table's unit is a centimetre: the
// public instances' outlines (x100) keep every real corner in their
// simplified data and lie well inside their inflated data.
TEST(OutlineTasks, EsicupOutlinesKeepTheirCorners) {
    const auto shapes = esicup::load_all(100);
    ASSERT_FALSE(shapes.empty());
    PartData d;
    d.context.part_data.inflation_min = 2147483647;
    d.context.part_data.inflation_max = -2147483647 - 1;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE("outline " + std::to_string(i));
        d.shape(shapes[i]);
        d.run();
        const auto& part = d.part;
        ASSERT_GT(part.inflation, 0);
        for (const qlk::point_t c : corners(part.search_outline, 2.0))
            ASSERT_TRUE(has_point(part.simplified.outline, c)) << c.x << "," << c.y;
        expect_covers(part.inflated.outline, part.search_outline, 0.7 * part.inflation - 2);
        EXPECT_EQ(part.plain_area, static_cast<int64_t>(qlk::outline_area2(part.inflated.outline.points)));
        EXPECT_LE(part.plain_area, 3 * part.search_metrics.area);  // the area check held the growth near 2.5
        EXPECT_GE(part.inflation, d.context.part_data.inflation_min);
        EXPECT_LE(part.inflation, d.context.part_data.inflation_max);
    }
}

TEST(OutlineTasks, SmallRectangleKeepsItsCorners) {
    // 47 x 10 mm: about 0.4 x its size as the tolerance, which as a distance
    // between kept vertices would cut its corners.
    PartData d;
    d.shape(rect(0, 0, 47000, 10000).points);
    d.run();
    EXPECT_EQ(d.part.simplified.outline.points, d.part.search_outline.points);
    EXPECT_GT(d.part.inflation, 4000);
    expect_covers(d.part.inflated.outline, d.part.search_outline, 0.7 * d.part.inflation - 2);
    EXPECT_EQ(d.part.inflated.outline.max_x - d.part.inflated.outline.min_x, 47000 + 2 * d.part.inflation);
}

TEST(OutlineTasks, NoisyOutlineIsSimplified) {
    // A 100 x 40 mm rectangle whose top edge wavers by 5 um every mm.
    std::vector<qlk::point_t> pts = {{0, 0}, {0, 40000}};
    for (int32_t x = 1000; x < 100000; x += 1000)
        pts.push_back({x, (x / 1000) % 2 ? 40005 : 40000});
    pts.push_back({100000, 40000});
    pts.push_back({100000, 0});
    PartData d;
    d.shape(pts);
    d.run();
    // The simplified data keep the four corners only.
    ASSERT_EQ(d.part.simplified.count, 4);
    for (const qlk::point_t c : {qlk::point_t{0, 0}, {0, 40000}, {100000, 40000}, {100000, 0}})
        EXPECT_TRUE(has_point(d.part.simplified.outline, c));
    // The inflated data lose the waver too and still cover the outline.
    EXPECT_LE(d.part.inflated.count, 12);
    expect_covers(d.part.inflated.outline, d.part.search_outline, 0.7 * d.part.inflation - 2);
}

TEST(OutlineTasks, OpenShapeKeepsItsPoints) {
    PartData d;
    d.shape({{0, 0}, {5000, 0}, {5000, 3000}});
    d.part.kind = qlk::shape_kind_open;
    d.part.search_metrics.area = 0;
    d.run();
    EXPECT_EQ(d.part.inflation, 0);
    EXPECT_EQ(d.part.inflated.outline.points, d.part.search_outline.points);
    EXPECT_EQ(d.part.simplified.outline.points, d.part.search_outline.points);
    EXPECT_EQ(d.part.plain_area, 0);
}

TEST(OutlineTasks, CoarseOutlineRetriesThenKeepsTheShape) {
    Task k;
    k.shape(rect(0, 0, 10000, 5000), 50000000);
    k.settings.coarse_limits[0] = 1000;
    k.settings.coarse_limits[1] = 400;
    std::vector<std::pair<int32_t, int32_t>> calls;
    k.t.smooth = [&calls](qlk::point_list_t&, int32_t, int32_t a, int32_t b) {
        calls.emplace_back(a, b);
        return false;
    };
    qlk::prepare_coarse_outline(k.t);
    const std::vector<std::pair<int32_t, int32_t>> want = {{1000, 400}, {975, 390}, {951, 380}, {927, 371}, {904, 362}};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(k.t.coarse.points, k.outline.points);

    // Success on the third try takes the smoothed outline.
    Task s;
    s.shape(rect(0, 0, 10000, 5000), 50000000);
    s.settings.coarse_limits[0] = 1000;
    s.settings.coarse_limits[1] = 400;
    int tries = 0;
    s.t.smooth = [&tries](qlk::point_list_t& list, int32_t, int32_t, int32_t) {
        if (++tries < 3)
            return false;
        qlk::translate_outline(list, 5, 0);
        return true;
    };
    qlk::prepare_coarse_outline(s.t);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(s.t.coarse.min_x, 5);
}

TEST(OutlineTasks, SmoothingMethodTwoFallsBackToOne) {
    Task k;
    k.shape(rect(0, 0, 10000, 5000), 50000000);
    k.t.tolerance = 10;
    k.settings.smoothing_method = 2;
    std::vector<int32_t> methods;
    k.t.smooth = [&methods](qlk::point_list_t&, int32_t method, int32_t, int32_t) {
        methods.push_back(method);
        return method == 1;
    };
    qlk::prepare_simplified_outline(k.t);
    EXPECT_EQ(methods, (std::vector<int32_t>{2, 1}));
}

}  // namespace
