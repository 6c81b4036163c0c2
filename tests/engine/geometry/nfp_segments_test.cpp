#include "engine/geometry/nfp_segments.h"

#include <gtest/gtest.h>

#include "esicup_small.h"
#include "nfp_fixtures.h"

using namespace qlk;
using namespace nfp_test;

namespace {

pair_edge_t edge(point_t a, point_t b) {
    pair_edge_t e;
    e.start = a;
    e.end = b;
    e.dx = b.x - a.x;
    e.dy = b.y - a.y;
    edge_refresh(e);
    return e;
}

index_box_t square_box(int32_t w, int32_t h) { return {0, 0, w, h}; }

}  // namespace

TEST(NfpSegments, WedgeAtAConvexCorner) {
    Prepared sq;
    ASSERT_TRUE(prepare(sq, rect(0, 0, 10, 10)));
    // Vertex 2 (10, 10): in from the east, out to the south. u = -q.d must
    // lie clockwise from east to south, both ends included.
    struct Row {
        const char* name;
        point_t d;
        bool in;
    };
    for (const Row& r : {Row{"north edge (u south)", {0, 5}, true}, Row{"west edge (u east)", {-5, 0}, true},
                         Row{"north-west edge (u south-east)", {-3, 4}, true}, Row{"east edge", {5, 0}, false},
                         Row{"south edge", {0, -5}, false}, Row{"south-east edge", {3, -4}, false}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(wedge_contains(sq.outline, 2, edge({0, 0}, r.d)), r.in);
    }
}

TEST(NfpSegments, RunsWrapAroundTheFixedOutline) {
    Prepared m, f;
    ASSERT_TRUE(prepare(m, rect(0, 0, 4, 4)));
    ASSERT_TRUE(prepare(f, rect(0, 0, 10, 10)));
    segment_set_t set;
    run_stats_t stats;
    segment_set_reset(set);
    set.stats = &stats;
    convolve_moving_pass(set, m.outline, f.outline);
    // Each corner of the square meets two consecutive edges of the other;
    // at vertex 2 they are the last edge and edge 0, merged into one run.
    ASSERT_EQ(set.runs.size(), 4u);
    for (const run_t& r : set.runs)
        EXPECT_EQ(r.length, 2);
    const run_t& merged = set.runs[2];
    EXPECT_EQ(set.tags[static_cast<size_t>(merged.first)].source, 3);
    EXPECT_EQ(set.tags[static_cast<size_t>(merged.last)].source, 0);
    EXPECT_EQ(merged.last, merged.first + 1);
    // Runs of 2 count neither as single nor as long.
    EXPECT_EQ(stats.singles, 0);
    EXPECT_EQ(stats.long_runs, 0);
    EXPECT_EQ(set.segments.count(), 8);

    // One run over every edge of the other outline is left as it is.
    pair_outline_t up;
    outline_clear(up, pair_kind_segments);
    for (int k = 0; k < 3; ++k)
        up.edges.push_back(edge({0, 10 * k}, {0, 10 * k + 10}));
    segment_set_reset(set);
    stats = {};
    pair_outline_t one_corner = m.outline;
    one_corner.convex_list = {2};
    convolve_moving_pass(set, one_corner, up);
    ASSERT_EQ(set.runs.size(), 1u);
    EXPECT_EQ(set.runs[0].first, 0);
    EXPECT_EQ(set.runs[0].length, 3);
    EXPECT_EQ(stats.long_runs, 1);
    EXPECT_EQ(stats.long_total, 3);
}

TEST(NfpSegments, DirectAndRunMethodsMakeTheSameSegments) {
    Prepared m, f;
    ASSERT_TRUE(prepare(m, c_shape(30, 30, 5, 10)));
    ASSERT_TRUE(prepare(f, {{0, 0}, {0, 20}, {10, 30}, {20, 20}, {15, 10}, {20, 0}}));
    segment_set_t direct, runs;
    run_stats_t stats;
    segment_set_reset(direct);
    segment_set_reset(runs);
    runs.stats = &stats;
    convolve_direct(direct, m.outline, f.outline);
    convolve_moving_pass(runs, m.outline, f.outline);
    convolve_fixed_pass(runs, m.outline, f.outline);
    auto keyed = [](const segment_set_t& s) {
        std::vector<std::array<int32_t, 6>> v;
        for (size_t i = 0; i < s.tags.size(); ++i) {
            const pair_edge_t& e = s.segments.edges[i];
            v.push_back({s.tags[i].kind, s.tags[i].source, e.start.x, e.start.y, e.end.x, e.end.y});
        }
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(keyed(direct), keyed(runs));
    EXPECT_TRUE(direct.runs.empty());
    // Moving-edge segments are point-reflected with exchanged classes.
    for (size_t i = 0; i < direct.tags.size(); ++i) {
        if (direct.tags[i].kind != tag_moving)
            continue;
        const pair_edge_t& s = direct.segments.edges[i];
        const pair_edge_t& src = m.outline.edges[static_cast<size_t>(direct.tags[i].source)];
        EXPECT_EQ(s.dx, -src.dx);
        EXPECT_EQ(s.direction, src.reversed);
        EXPECT_EQ(s.min_x, std::min(s.start.x, s.end.x));
        EXPECT_EQ(s.max_y, std::max(s.start.y, s.end.y));
    }
}

TEST(NfpSegments, GridSizing) {
    struct Row {
        const char* name;
        int32_t count;
        index_box_t box;
        int32_t columns, rows;
    };
    for (const Row& r : {Row{"299 items", 299, square_box(1000, 1000), 0, 0},
                         Row{"300 items", 300, square_box(1000, 1000), 2, 3},
                         Row{"zero height", 5000, square_box(1000, 0), 0, 0},
                         Row{"zero width", 5000, square_box(0, 1000), 0, 0},
                         Row{"wide box", 5000, square_box(4000, 1000), 20, 5}}) {
        SCOPED_TRACE(r.name);
        segment_index_t index;
        index_params_t p;
        p.count = r.count;
        index_build(index, p, r.box);
        EXPECT_EQ(index.columns, r.columns);
        EXPECT_EQ(index.rows, r.rows);
    }
}

TEST(NfpSegments, QueriesSkipOnlyTheQueryingSegment) {
    const pair_edge_t a = edge({0, 0}, {10, 10});
    const pair_edge_t twin = edge({10, 10}, {0, 0});
    const pair_edge_t far = edge({50, 50}, {60, 60});
    for (int32_t count : {3, 400}) {
        SCOPED_TRACE(count);
        segment_index_t index;
        index_params_t p;
        p.count = count;
        index_build(index, p, {0, 0, 60, 60});
        index_insert(index, &a, 0, 0);
        index_insert(index, &twin, 0, 1);
        index_insert(index, &far, 0, 2);
        std::vector<const pair_edge_t*> seen;
        index_query(index, {0, 0, 10, 10}, &a, [&](const pair_edge_t* s, int32_t) { seen.push_back(s); });
        EXPECT_EQ(seen, (std::vector<const pair_edge_t*>{&twin}));
    }
}

TEST(NfpSegments, InsertionsAreUndoneInReverse) {
    Prepared f;
    ASSERT_TRUE(prepare(f, esicup_small::star(400, 3, 0, 0, 1000, 5000)));
    for (int32_t count : {5, 350}) {
        SCOPED_TRACE(count);
        segment_index_t index;
        index_params_t p;
        p.count = count;
        index_build(index, p, {f.outline.min_x, f.outline.min_y, f.outline.max_x, f.outline.max_y});
        for (const pair_edge_t& e : f.outline.edges)
            index_insert(index, &e, tag_fixed, 0);
        auto snapshot = [&] {
            std::vector<const pair_edge_t*> all;
            index_query(index, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, nullptr,
                        [&](const pair_edge_t* s, int32_t) { all.push_back(s); });
            return all;
        };
        const auto before = snapshot();
        const pair_edge_t probes[3] = {edge({0, 0}, {3, 4}), edge({3, 4}, {9, 4}), edge({9, 4}, {9, -90000})};
        index_place_t places[3];
        for (int k = 0; k < 3; ++k)
            index_insert(index, &probes[k], -1, -1, &places[k]);
        EXPECT_EQ(snapshot().size(), before.size() + 3);
        for (int k = 2; k >= 0; --k)
            index_remove(index, places[k]);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(index.items.size(), f.outline.edges.size());
    }
}
