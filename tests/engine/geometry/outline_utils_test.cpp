#include "engine/geometry/outline_utils.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/search/unit_sets.h"

namespace {

qlk::point_list_t list_of(std::vector<qlk::point_t> pts) {
    qlk::point_list_t l;
    qlk::set_points(l, pts);
    return l;
}

// Clockwise (y up) 10 x 6 rectangle from (0, 0): area 60.
const std::vector<qlk::point_t> rect_cw = {{0, 0}, {0, 6}, {10, 6}, {10, 0}};

TEST(OutlineUtils, SetPointsBounds) {
    const qlk::point_list_t l = list_of({{5, -2}, {-3, 7}, {1, 1}});
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l.min_x, -3);
    EXPECT_EQ(l.min_y, -2);
    EXPECT_EQ(l.max_x, 5);
    EXPECT_EQ(l.max_y, 7);
}

TEST(OutlineUtils, AreaLeftOf) {
    std::vector<qlk::point_t> ccw(rect_cw.rbegin(), rect_cw.rend());
    struct Row {
        const char* name;
        int32_t a;
        int64_t area;
    };
    for (const auto& pts : {rect_cw, ccw}) {
        const qlk::point_list_t l = list_of(pts);
        for (const Row& r : {Row{"left of the outline", -5, 0}, Row{"at its left side", 0, 0},
                             Row{"through it", 4, 24}, Row{"right of it", 50, 60}}) {
            SCOPED_TRACE(r.name);
            EXPECT_EQ(qlk::outline_area_left_of(l, r.a), r.area);
        }
    }
}

TEST(OutlineUtils, FirstCrossingEdge) {
    const qlk::point_list_t l = list_of(rect_cw);
    struct Row {
        const char* name;
        qlk::point_t a, b;
        int start, end;
        bool found;
        int32_t edge;
        qlk::point_t at;
    };
    const Row rows[] = {
        // Through vertex 1 (0, 6): the end of edge 0, found as edge 1's start.
        {"at an edge end", {-1, 5}, {1, 7}, 0, 3, true, 1, {0, 6}},
        {"segment used as a line", {5, 100}, {5, 101}, 0, 3, true, 1, {5, 6}},
        {"parallel to every edge walked", {-1, 3}, {-1, 4}, 1, 2, false, -1, {}},
        {"crossing in an edge", {-5, 3}, {-4, 3}, 0, 3, true, 0, {0, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qlk::segment_t line;
        qlk::init_segment(line, r.a, r.b);
        qlk::chain_hit_t hit;
        ASSERT_EQ(qlk::first_crossing_edge(l, r.start, r.end, 1, line, hit), r.found);
        if (r.found) {
            EXPECT_EQ(hit.edge, r.edge);
            EXPECT_EQ(hit.point, r.at);
        }
    }
}

TEST(OutlineUtils, NearestPointOnChain) {
    const qlk::point_list_t l = list_of(rect_cw);
    qlk::chain_hit_t hit;
    EXPECT_FALSE(qlk::nearest_point_on_chain(l, 2, 2, 1, {3, 3}, hit));
    EXPECT_EQ(hit.edge, -1);
    // Edges 1, 2, 3: (3, 3) is 3 from the top (edge 1) and 3 from the bottom
    // (edge 3): the later edge wins.
    ASSERT_TRUE(qlk::nearest_point_on_chain(l, 1, 0, 1, {3, 3}, hit));
    EXPECT_EQ(hit.edge, 3);
    EXPECT_EQ(hit.point, (qlk::point_t{3, 0}));
    const qlk::point_list_t tri = list_of({{0, 0}, {10, 10}, {20, 0}});
    ASSERT_TRUE(qlk::nearest_point_on_chain(tri, 0, 1, 1, {0, 10}, hit));
    EXPECT_EQ(hit.point, (qlk::point_t{5, 5}));
    ASSERT_TRUE(qlk::nearest_point_on_chain(tri, 0, 1, 1, {30, 30}, hit));
    EXPECT_EQ(hit.point, (qlk::point_t{10, 10}));
}

TEST(UnitSets, OrderDoesNotMatter) {
    std::vector<qlk::unit_grouping_record_t> records(2);
    records[0].entry_lists = {{{{3, 1, 2}}, {{2, 3, 1, 1}}}};
    records[0].entry_lists.push_back({{{4}}});
    records[1].counter_a = 1;  // counters differ: skipped
    records[1].entry_lists = {{{{7}}}};
    qlk::unit_set_list_t list = {{9}};
    std::vector<int32_t> index(8, -1);
    qlk::build_unit_sets(list, records, index);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (qlk::int_set_t{1, 2, 3}));
    EXPECT_EQ(list[1], (qlk::int_set_t{4}));
    EXPECT_EQ(index, (std::vector<int32_t>{-1, 0, 0, 0, 1, -1, -1, -1}));
}

}  // namespace
