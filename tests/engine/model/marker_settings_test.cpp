#include "engine/model/marker_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/marker_execute.h"

using namespace qlk;

namespace {

struct Marker {
    marker_t m;
    Marker() { m.begun = 1; }
    ~Marker() { marker_release(m); }
};

int set_overlap(marker_t& m, int v) {
    for (int level = 0; level < 3; ++level)
        if (const int status = settings_set_overlap_level(m, level, v))
            return status;
    return 0;
}

}  // namespace

TEST(MarkerSettings, OverlapLevels) {
    struct Row { int v; int o0, o1, o2; };
    for (const Row& r : {Row{200, 85, 85, 85}, Row{41, 5, 6, 6}, Row{0, 5, 5, 5}, Row{30000, 10000, 10000, 10000}}) {
        SCOPED_TRACE(r.v);
        Marker k;
        ASSERT_EQ(set_overlap(k.m, r.v), 0);
        EXPECT_EQ(k.m.overlap_base, 30);
        EXPECT_EQ(k.m.overlap_0, r.o0);
        EXPECT_EQ(k.m.overlap_1, r.o1);
        EXPECT_EQ(k.m.overlap_2, r.o2);
    }
    Marker k;
    ASSERT_EQ(set_overlap(k.m, 200), 0);
    ASSERT_EQ(settings_set_overlap_level(k.m, 0, 100), 0);
    EXPECT_EQ(k.m.overlap_0, 35);
    EXPECT_EQ(k.m.overlap_1, 85);
    EXPECT_EQ(k.m.overlap_2, 85);
    EXPECT_EQ(settings_set_overlap_level(k.m, 1, -1), 3);
    EXPECT_EQ(k.m.sticky_error, 1);
}

TEST(MarkerSettings, BufferGapSearchAndRotation) {
    Marker k;
    EXPECT_EQ(settings_set_buffer_all(k.m, 20, 1), 0);
    EXPECT_EQ(k.m.buffer_0, 50);
    EXPECT_EQ(k.m.buffer_2, 50);
    // The levels are set before the flag is checked.
    EXPECT_EQ(settings_set_buffer_all(k.m, 100, 2), 3);
    EXPECT_EQ(k.m.buffer_1, 100);
    EXPECT_EQ(k.m.sticky_error, 1);

    struct Row { const char* name; int status; int (*call)(marker_t&); };
    const Row rows[] = {
        {"gap off, negative gap", 0, [](marker_t& m) { return settings_set_gap_options(m, 0, 0, -5); }},
        {"gap on, negative gap", 3, [](marker_t& m) { return settings_set_gap_options(m, 0, 1, -5); }},
        {"gap flag 2", 3, [](marker_t& m) { return settings_set_gap_options(m, 2, 0, 0); }},
        {"search mode 3", 0, [](marker_t& m) { return settings_set_search_mode(m, 3); }},
        {"search mode -1", 3, [](marker_t& m) { return settings_set_search_mode(m, -1); }},
        {"search level 10", 0, [](marker_t& m) { return settings_set_search_level(m, 10); }},
        {"search level 11", 3, [](marker_t& m) { return settings_set_search_level(m, 11); }},
        {"rotation 359.999", 0, [](marker_t& m) { return settings_set_rotation_range(m, 1, 0.0, 359.999); }},
        {"rotation 360", 3, [](marker_t& m) { return settings_set_rotation_range(m, 1, 0.0, 360.0); }},
        {"rotation below 0", 3, [](marker_t& m) { return settings_set_rotation_range(m, 0, -0.1, 0.0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker fresh;
        EXPECT_EQ(r.call(fresh.m), r.status);
        EXPECT_EQ(fresh.m.sticky_error, r.status != 0 ? 1 : 0);
    }
    Marker gap;
    ASSERT_EQ(settings_set_gap_options(gap.m, 0, 0, -5), 0);
    EXPECT_EQ(gap.m.gap_value, -1);
    ASSERT_EQ(settings_set_gap_options(gap.m, 1, 1, 70), 0);
    EXPECT_EQ(gap.m.gap_value, 70);
    EXPECT_EQ(free_rotation_angle(0), 450000);
    EXPECT_EQ(free_rotation_angle(8), 25000);
    EXPECT_EQ(free_rotation_angle(10), 10000);
}

TEST(MarkerSettings, TiltRangesStaySortedWithoutOverlap) {
    Marker k;
    struct Row { double from, to; int status; };
    const Row rows[] = {
        {10, 20, 0}, {20, 30, 0},  // touching ranges
        {15, 25, 3},               // overlaps
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        k.m.sticky_error = 0;
        EXPECT_EQ(settings_add_tilt_range(k.m, r.from, r.to, 1), r.status);
    }
    struct Edge { const char* name; double from, to; int steps; int status; };
    for (const Edge& e : {Edge{"empty range", 30, 30, 1, 3}, Edge{"both round to 0", 0.00001, 0.00002, 1, 3},
                          Edge{"rounds to {0, 1}", 0.00004, 0.00005, 1, 0}, Edge{"180 is out", 170, 180, 1, 3},
                          Edge{"no steps", 40, 50, 0, 3}, Edge{"negative", -1, 5, 1, 3}}) {
        SCOPED_TRACE(e.name);
        Marker fresh;
        EXPECT_EQ(settings_add_tilt_range(fresh.m, e.from, e.to, e.steps), e.status);
    }
    Marker tiny;
    ASSERT_EQ(settings_add_tilt_range(tiny.m, 0.00004, 0.00005, 1), 0);
    EXPECT_EQ(tiny.m.tilt_ranges.items[0].from, 0);
    EXPECT_EQ(tiny.m.tilt_ranges.items[0].to, 1);

    // Past four entries the place is found by bisection; the list stays sorted.
    Marker many;
    const double starts[] = {50, 10, 90, 30, 70, 0, 160, 130, 110, 150, 60};
    for (double s : starts)
        ASSERT_EQ(settings_add_tilt_range(many.m, s, s + 10, 2), 0) << s;
    EXPECT_EQ(settings_add_tilt_range(many.m, 55, 56, 1), 3);   // inside 50..60
    EXPECT_EQ(settings_add_tilt_range(many.m, -0.0, 5, 1), 3);  // overlaps the first
    many.m.sticky_error = 0;
    std::vector<int32_t> froms;
    for (int32_t i = 0; i < many.m.tilt_ranges.count; ++i)
        froms.push_back(many.m.tilt_ranges.items[i].from / 10000);
    EXPECT_EQ(froms, (std::vector<int32_t>{0, 10, 30, 50, 60, 70, 90, 110, 130, 150, 160}));
    EXPECT_EQ(many.m.tilt_ranges.items[3].steps, 2);
}

TEST(MarkerSettings, BufferLevelsScaleOnceForSmallProblems) {
    struct Row { const char* name; problem_size_t size; int32_t level; int result; int32_t scaled; };
    const Row rows[] = {
        {"smallest problem: f = 0.1", {1, 1, 0}, 1000, 1, 100},
        {"floor of 50", {1, 1, 0}, 400, 1, 50},
        {"21 rows: unchanged", {21, 1, 0}, 1000, 0, 1000},
        {"middle: c = 5.62, f = 0.6147", {10, 25, 65}, 1000, 1, 615},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker k;
        k.m.buffer_0 = k.m.buffer_1 = k.m.buffer_2 = r.level;
        EXPECT_EQ(adjust_buffer_levels(k.m, r.size), r.result);
        EXPECT_EQ(k.m.buffer_0, r.scaled);
        EXPECT_EQ(k.m.buffer_2, r.scaled);
        EXPECT_EQ(k.m.buffer_adjust, 0);
        EXPECT_EQ(adjust_buffer_levels(k.m, r.size), 0);  // once only
    }
}
