#include "engine/geometry/relation_work_store.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlk;

TEST(RelationWorkStore, CreateAndFree) {
    std::unique_ptr<relation_work_store_t> store;
    ASSERT_TRUE(relation_work_store_create(store));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->node_limit, 16);
    EXPECT_GE(store->nodes.capacity(), 32u);
    for (const relation_value_stack_t& s : store->stacks) {
        EXPECT_EQ(s.entries.size(), 1u);
        EXPECT_GE(s.entries.capacity(), 32u);
    }
    EXPECT_EQ(store->table_flags.size(), 128u * 128u);
    EXPECT_EQ(store->table_values.size(), 2u * 128u * 128u);
    EXPECT_EQ(store->loops[0].size(), 1u);
    EXPECT_EQ(store->mode, 1);
    EXPECT_EQ(store->success, 0);
    // A slot that holds a store keeps it.
    relation_work_store_t* first = store.get();
    ASSERT_TRUE(relation_work_store_create(store));
    EXPECT_EQ(store.get(), first);
    free_overlap_context(store);
    EXPECT_FALSE(store);
    free_overlap_context(store);  // null is ignored
}

TEST(RelationWorkStore, EdgeCutTable) {
    // Clockwise: (0,0) (0,10) (10,10) (20,0); edge i runs from point i to i + 1.
    const std::vector<point_t> pts{{0, 0}, {0, 10}, {10, 10}, {20, 0}};
    edge_cut_cache_t cache;
    edge_cut_cache_reset(cache, 4);
    rational_t t{};
    struct Case {
        int32_t a, b;
        int state;
        double t;
    } cases[] = {
        {0, 1, 2, 0},    // adjacent
        {1, 0, 2, 0},
        {0, 3, 2, 0},    // adjacent through the wrap
        {0, 0, 2, 0},
        {3, 1, 2, 0},    // bottom and top are parallel
        {0, 2, 1, 2.0},  // the slanted edge's line meets x = 0 at y = 20
        {2, 0, 1, -1.0}, // and the left side's line meets the slanted edge's at x = 0, one length back
        {1, 3, 2, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(edge_cut_get(cache, pts, c.a, c.b, t), c.state) << c.a << "," << c.b;
        if (c.state == 1) {
            EXPECT_GT(t.den, 0);
            EXPECT_DOUBLE_EQ(double(t.num) / double(t.den), c.t) << c.a << "," << c.b;
        }
    }
    EXPECT_EQ(cache.cuts.size(), std::size(cases));
    // A repeated question reads the cache.
    EXPECT_EQ(edge_cut_get(cache, pts, 0, 2, t), 1);
    EXPECT_EQ(cache.cuts.size(), std::size(cases));
    edge_cut_cache_reset(cache, 4);
    EXPECT_TRUE(cache.cuts.empty());
}

TEST(RelationWorkStore, CacheOfALargeOutlineHoldsOnlyThePairsAsked) {
    const int n = 3000;
    std::vector<point_t> pts;
    for (int i = 0; i < n; ++i) {
        const double a = -2 * M_PI * i / n;
        pts.push_back({static_cast<int32_t>(1000000 * std::cos(a)), static_cast<int32_t>(1000000 * std::sin(a))});
    }
    std::unique_ptr<relation_work_store_t> store;
    ASSERT_TRUE(relation_work_store_create(store));
    const size_t empty = relation_work_store_size(*store);
    edge_cut_cache_reset(store->cuts, n);
    rational_t t{};
    for (int a = 0; a < n; ++a)
        edge_cut_get(store->cuts, pts, a, (a + n / 2) % n, t);
    EXPECT_EQ(store->cuts.cuts.size(), size_t{n});
    const size_t used = relation_work_store_size(*store);
    EXPECT_GT(used, empty);
    // A square table would need n x n x 17 bytes.
    EXPECT_LT(used - empty, size_t{n} * 200);
    free_overlap_context(store);
}
