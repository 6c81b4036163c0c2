#include "engine/model/engine_array.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qlk;

namespace {

template <class T>
struct Owned {
    engine_array<T> a;
    ~Owned() { array_free(a); }
};

// An int array with the given count and capacity, items 0..count-1.
void fill(engine_array<int32_t>& a, int32_t count, int32_t capacity) {
    ASSERT_TRUE(array_set_capacity(a, capacity));
    for (int32_t i = 0; i < count; ++i)
        a.items[i] = i;
    a.count = count;
}

}  // namespace

TEST(EngineArray, BlockSizes) {
    struct Row { int64_t n; int32_t half; int32_t quarter; };
    for (const Row& r : {Row{0, 2, 2}, Row{1, 2, 2}, Row{2, 4, 4}, Row{3, 4, 4}, Row{4, 8, 8},
                         Row{63, 8, 8}, Row{64, 32, 8}, Row{127, 32, 8}, Row{128, 64, 16},
                         Row{1000, 256, 64}, Row{(1 << 30) - 1, 1 << 28, 1 << 26},
                         Row{1 << 30, 1 << 29, 1 << 29}, Row{-5, 2, 2}}) {
        SCOPED_TRACE(r.n);
        EXPECT_EQ(next_power_block(r.n), r.half);
        EXPECT_EQ(array_growth_step(r.n, 0), r.half);
        EXPECT_EQ(array_growth_step(r.n, 1), r.quarter);
    }
}

TEST(EngineArray, GrowthTargets) {
    struct Row { int64_t x; int64_t block; int64_t power; };
    for (const Row& r : {Row{0, 2, 1}, Row{1, 2, 1}, Row{2, 4, 2}, Row{8, 16, 8}, Row{63, 64, 64},
                         Row{64, 96, 64}, Row{100, 128, 128}, Row{128, 192, 128}}) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(growth_target(r.x, 0), r.block);
        EXPECT_EQ(growth_target(r.x, 2), r.block);
        EXPECT_EQ(growth_target(r.x, 3), r.x);
        EXPECT_EQ(growth_target(r.x, 7), r.power);
    }
}

TEST(EngineArray, PushesFollowTheirGrowthRules) {
    Owned<int32_t> stepped, doubled;
    std::vector<int32_t> stepped_caps, doubled_caps;
    for (int32_t i = 0; i < 200; ++i) {
        ASSERT_TRUE(array_push(stepped.a, i));
        ASSERT_TRUE(array_push_doubling(doubled.a, i));
        if (stepped_caps.empty() || stepped_caps.back() != stepped.a.capacity)
            stepped_caps.push_back(stepped.a.capacity);
        if (doubled_caps.empty() || doubled_caps.back() != doubled.a.capacity)
            doubled_caps.push_back(doubled.a.capacity);
    }
    EXPECT_EQ(stepped_caps, (std::vector<int32_t>{2, 4, 8, 16, 24, 32, 40, 48, 56, 64, 96, 128, 192, 256}));
    EXPECT_EQ(doubled_caps, (std::vector<int32_t>{2, 4, 8, 16, 32, 64, 128, 256}));
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_EQ(stepped.a.items[i], i);
}

TEST(EngineArray, ReserveByModeTrimsToTheTargetOfTheCount) {
    struct Row { const char* name; int mode; int32_t capacity; };
    for (const Row& r : {Row{"block", 1, 16}, Row{"exact", 3, 10}, Row{"power", 4, 16}}) {
        SCOPED_TRACE(r.name);
        Owned<int32_t> o;
        fill(o.a, 10, 100);
        ASSERT_TRUE(array_reserve_by_mode(o.a, 5, r.mode));
        EXPECT_EQ(o.a.capacity, r.capacity);
        EXPECT_EQ(o.a.count, 10);
        EXPECT_EQ(o.a.items[9], 9);
    }
}

TEST(EngineArray, ReserveKeepsAnAdequateBlockAndFreesAnEmptyOne) {
    Owned<int32_t> o;
    fill(o.a, 10, 12);
    const int32_t* before = o.a.items;
    ASSERT_TRUE(array_reserve_by_mode(o.a, 11, 1));  // target 16, but 12 already holds 11
    EXPECT_EQ(o.a.capacity, 12);
    EXPECT_EQ(o.a.items, before);

    Owned<int32_t> empty;
    fill(empty.a, 0, 8);
    ASSERT_TRUE(array_reserve_by_mode(empty.a, 0, 3));
    EXPECT_EQ(empty.a.items, nullptr);
    EXPECT_EQ(empty.a.capacity, 0);

    Owned<int32_t> exact;
    fill(exact.a, 3, 4);
    ASSERT_TRUE(array_reserve_exact(exact.a, 20));
    EXPECT_EQ(exact.a.capacity, 20);
    ASSERT_TRUE(array_reserve_exact(exact.a, 1));
    EXPECT_EQ(exact.a.capacity, 3);
}

TEST(EngineArray, ClearByMode) {
    struct Row { int mode; int32_t capacity; bool freed; };
    for (const Row& r : {Row{0, 2, false}, Row{1, 2, false}, Row{2, 50, false}, Row{3, 0, true}, Row{5, 50, false}}) {
        SCOPED_TRACE(r.mode);
        Owned<int32_t> o;
        fill(o.a, 20, 50);
        ASSERT_TRUE(array_clear(o.a, r.mode));
        EXPECT_EQ(o.a.count, 0);
        EXPECT_EQ(o.a.capacity, r.capacity);
        EXPECT_EQ(o.a.items == nullptr, r.freed);
    }
}

TEST(EngineArray, AssignCopiesToExactCapacity) {
    Owned<int32_t> source, target;
    fill(source.a, 5, 8);
    fill(target.a, 2, 40);
    ASSERT_TRUE(array_assign(target.a, source.a));
    EXPECT_EQ(target.a.count, 5);
    EXPECT_EQ(target.a.capacity, 5);
    EXPECT_EQ(target.a.items[4], 4);

    Owned<int32_t> none;
    ASSERT_TRUE(array_assign(target.a, none.a));
    EXPECT_EQ(target.a.items, nullptr);
    EXPECT_EQ(target.a.capacity, 0);
}

TEST(EngineArray, SortedSetInsert) {
    Owned<uint32_t> o;
    int32_t at = -1;
    struct Row { uint32_t value; int result; int32_t index; };
    const Row rows[] = {
        {50, 1, 0}, {10, 1, 0}, {30, 1, 1}, {40, 1, 2}, {20, 1, 1},   // small set: scanned
        {30, 0, 2},                                                    // present
        {0xFFFFFFFFu, 1, 5},                                           // unsigned order: last
        {5, 1, 0}, {35, 1, 4}, {45, 1, 6}, {45, 0, 6}, {0xFFFFFFFFu, 0, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(sorted_set_insert(o.a, r.value, &at), r.result);
        EXPECT_EQ(at, r.index);
    }
    const std::vector<uint32_t> expected{5, 10, 20, 30, 35, 40, 45, 50, 0xFFFFFFFFu};
    ASSERT_EQ(o.a.count, static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(o.a.items[i], expected[i]);
}

TEST(EngineArray, ArraysOfArraysFreeTheirInnerBlocks) {
    // Run under ASan: dropping the outer slots must free every inner block.
    Owned<engine_array<int32_t>> o;
    for (int i = 0; i < 9; ++i) {
        engine_array<int32_t>* inner = array_push_slot(o.a);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->items, nullptr);  // gained slots start empty
        for (int32_t k = 0; k < 5; ++k)
            ASSERT_TRUE(array_push(*inner, k));
    }
    o.a.count = 2;
    ASSERT_TRUE(array_reserve_exact(o.a, 2));
    EXPECT_EQ(o.a.capacity, 2);
    EXPECT_EQ(o.a.items[1].items[4], 4);
}

TEST(EngineArray, MultipleRuleAndCallerSteppedGrowth) {
    Owned<int32_t> o;
    ASSERT_TRUE(array_reserve_multiple(o.a, 9, 8));
    EXPECT_EQ(o.a.capacity, 16);
    ASSERT_TRUE(array_reserve_multiple(o.a, 16, 8));
    EXPECT_EQ(o.a.capacity, 16);

    int32_t capacity = 2;
    auto* block = static_cast<int32_t*>(std::calloc(2, sizeof(int32_t)));
    block[0] = 7;
    block = static_cast<int32_t*>(array_grow_step(block, &capacity, sizeof(int32_t), 8));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(capacity, 8);
    EXPECT_EQ(block[0], 7);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(block[i], 0);
    block = static_cast<int32_t*>(array_grow_rounded(block, &capacity, sizeof(int32_t), 20, 16));
    EXPECT_EQ(capacity, 32);
    EXPECT_EQ(block[31], 0);
    std::free(block);
}

TEST(EngineArray, SmallCompanions) {
    const int32_t a = -1, b = 1;
    EXPECT_EQ(int_compare(&a, &b), -1);
    EXPECT_EQ(uint_compare(&a, &b), 1);  // -1 is the largest unsigned value
    EXPECT_EQ(int_compare(&b, &b), 0);
    EXPECT_EQ(string_length_or_zero(nullptr), 0);
    EXPECT_EQ(string_length_or_zero(u"abc"), 3);
    Owned<int32_t> o;
    fill(o.a, 4, 4);
    EXPECT_EQ(int_array_contains(o.a, 3), 1);
    EXPECT_EQ(int_array_contains(o.a, 4), 0);
}
