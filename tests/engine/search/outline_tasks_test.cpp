#include "engine/search/outline_tasks.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(OutlineTasks, SimplifiedOutline) {
    Task k;
    // A rectangle with a dent far below the tolerance and collinear points.
    qlk::point_list_t l;
    l.points = {{0, 0}, {0, 5000}, {0, 10000}, {5000, 10000}, {5010, 9995}, {5020, 10000}, {20000, 10000}, {20000, 0}};
    qlk::compute_bounds(l);
    k.shape(l, 200000000);
    k.t.tolerance = 1000;
    qlk::prepare_simplified_outline(k.t);
    EXPECT_EQ(k.t.simplified.count(), 4);
    EXPECT_EQ(k.range.smallest, 1000);
    EXPECT_EQ(k.range.largest, 1000);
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
