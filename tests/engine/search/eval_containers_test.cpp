#include "engine/search/eval_containers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace qlk;

namespace {

int_list_t make_list(std::vector<int32_t> values) {
    int_list_t l;
    for (int32_t v : values)
        EXPECT_TRUE(array_push_doubling(l, v));
    return l;
}

std::vector<int32_t> values_of(const int_list_t& l) {
    return std::vector<int32_t>(l.items, l.items + l.count);
}

}  // namespace

TEST(EvalContainers, GrowthRules) {
    struct Row {
        const char* name;
        int32_t capacity;  // 0 = no buffer yet
        int32_t request;
        int64_t (*grow)(engine_array<int32_t>&, int32_t);
        int32_t expected;
    };
    auto multiple16 = [](engine_array<int32_t>& a, int32_t n) -> int64_t {
        EXPECT_EQ(array_reserve_multiple16(a, n), list_ok);
        return a.capacity;
    };
    auto power = [](engine_array<int32_t>& a, int32_t n) -> int64_t {
        EXPECT_TRUE(array_reserve_power_of_two(a, n));
        return a.capacity;
    };
    auto steps32 = [](engine_array<int32_t>& a, int32_t n) -> int64_t {
        EXPECT_TRUE(array_reserve_steps32(a, n));
        return a.capacity;
    };
    auto exact = [](engine_array<int32_t>& a, int32_t n) -> int64_t {
        EXPECT_TRUE(array_resize_exact_zeroed(a, n));
        return a.capacity;
    };
    auto stepped = [](engine_array<int32_t>& a, int32_t n) -> int64_t {
        EXPECT_EQ(index_array_set_capacity(a, n, true), 1);
        return a.capacity;
    };
    const Row rows[] = {
        {"multiple of 16: 16 gets a whole block more", 0, 16, multiple16, 32},
        {"multiple of 16: 40 rounds up", 8, 40, multiple16, 48},
        {"multiple of 16: a capacity that holds is kept", 50, 40, multiple16, 50},
        {"power of two: 5 from nothing", 0, 5, power, 8},
        {"power of two: 9 from 4", 4, 9, power, 16},
        {"power of two: 1 doubles once", 0, 1, power, 2},
        {"power of two: a capacity that holds is kept", 6, 5, power, 6},
        {"steps of 32", 10, 75, steps32, 106},
        {"exact", 10, 7, exact, 7},
        {"stepped: below 64 by 8", 0, 20, stepped, 24},
        {"stepped: an exact multiple gains a step", 0, 16, stepped, 24},
        {"stepped: 100 by 32", 0, 100, stepped, 128},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine_array<int32_t> a;
        if (r.capacity > 0) {
            ASSERT_TRUE(array_set_capacity(a, r.capacity));
        }
        EXPECT_EQ(r.grow(a, r.request), r.expected);
        array_free(a);
    }
}

TEST(EvalContainers, StepRuleAndDoubling) {
    EXPECT_EQ(step_rule_capacity(2, 2), 4);
    EXPECT_EQ(step_rule_capacity(10, 10), 16);    // step 8 below 64
    EXPECT_EQ(step_rule_capacity(100, 100), 128);  // step 32 for 64..127
    EXPECT_EQ(step_rule_capacity(-5, 0), 10);      // a preset size doubles
    int_list_t l;
    for (int32_t v = 0; v < 5; ++v)
        ASSERT_TRUE(array_push_grow_doubling(l, v, 4));
    EXPECT_EQ(l.capacity, 8);
    array_free(l);
    int_list_t s;
    ASSERT_TRUE(array_grow_step_rule(s));
    EXPECT_EQ(s.capacity, 2);
    array_free(s);
}

TEST(EvalContainers, ExactOrSteppedSet) {
    int_list_t a = make_list({1, 2, 3, 4, 5, 6});
    const int32_t capacity = a.capacity;
    int32_t* buffer = a.items;
    EXPECT_EQ(index_array_set_capacity(a, capacity, false), 1);
    EXPECT_EQ(a.items, buffer);  // setting the current capacity changes nothing
    EXPECT_EQ(a.count, 6);
    EXPECT_EQ(index_array_set_capacity(a, 4, false), 1);
    EXPECT_EQ(a.capacity, 4);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(values_of(a), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(index_array_set_capacity(a, 10, false), 1);
    EXPECT_EQ(a.items[7], 0);  // new elements are zero
    EXPECT_EQ(index_array_set_capacity(a, 0, false), 1);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 0);
}

TEST(EvalContainers, SlotBuffersAndListCopies) {
    list_of_lists_t lists;
    ASSERT_TRUE(alloc_slot_buffers(lists, 3, duplicate_group_slot));
    ASSERT_GE(lists.capacity, 3);
    for (int32_t i = 0; i < lists.capacity; ++i) {
        EXPECT_EQ(lists.items[i].capacity, duplicate_group_slot);
        EXPECT_EQ(lists.items[i].count, 0);
    }
    const int32_t before = lists.capacity;
    ASSERT_TRUE(alloc_slot_buffers(lists, before + 1, result_list_slot));
    EXPECT_EQ(lists.items[before].capacity, result_list_slot);
    EXPECT_EQ(lists.items[0].capacity, duplicate_group_slot);  // old slots keep theirs
    lists.count = 3;
    lists.items[0].items[0] = 7;
    lists.items[0].count = 1;

    list_of_lists_t copy;
    ASSERT_TRUE(alloc_slot_buffers(copy, 3, duplicate_group_slot));
    copy.count = 3;
    copy.items[2].items[0] = 9;
    copy.items[2].count = 1;
    ASSERT_TRUE(copy_list_of_lists(copy, lists));
    EXPECT_EQ(values_of(copy.items[0]), (std::vector<int32_t>{7}));
    EXPECT_EQ(copy.items[2].count, 0);
    zero_list_of_lists(copy);
    EXPECT_EQ(copy.items[1].count, copy.items[1].capacity);
    for (int32_t k = 0; k < copy.items[1].count; ++k)
        EXPECT_EQ(copy.items[1].items[k], 0);
    free_candidate_lists(copy);
    free_candidate_lists(lists);
    EXPECT_EQ(lists.items, nullptr);
}

TEST(EvalContainers, FindAndSets) {
    int_list_t a = make_list({4, 8, 8, 1});
    int_list_t b = make_list({0, 1, 2, 3});
    EXPECT_EQ(find_int(a, 8), 1);
    EXPECT_EQ(find_int(a, 5), -1);
    EXPECT_EQ(find_int_pair(a, b, 8, 2), 2);
    EXPECT_EQ(find_int_pair(a, b, 8, 3), 4);  // absent: the count
    struct rec { int32_t key; double value; };
    engine_array<rec> recs;
    ASSERT_TRUE(array_push_doubling(recs, rec{3, 0.5}));
    ASSERT_TRUE(array_push_doubling(recs, rec{6, 1.5}));
    ASSERT_NE(find_record_by_key(recs, 6), nullptr);
    EXPECT_EQ(find_record_by_key(recs, 6)->value, 1.5);
    EXPECT_EQ(find_record_by_key(recs, 5), nullptr);
    int_list_t set;
    for (int32_t v : {3, 5, 3, 5, 9})
        ASSERT_TRUE(int_set_append(set, v));
    EXPECT_EQ(values_of(set), (std::vector<int32_t>{3, 5, 9}));
    array_free(a);
    array_free(b);
    array_free(recs);
    array_free(set);
}

TEST(EvalContainers, RangeTestAndRemap) {
    list_of_lists_t lists;
    ASSERT_TRUE(array_set_capacity(lists, 2));
    lists.count = 1;
    lists.items[0] = make_list({10, 20});
    struct Row { const char* name; int32_t a, b; int expected; };
    const Row rows[] = {
        {"straddles the start", 15, 30, 1},
        {"straddles the end", 5, 15, 1},
        {"covers the range", 12, 18, 1},
        {"wholly inside the range", 5, 30, 0},
        {"before the range", 21, 30, 0},
        {"after the range", 0, 10, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(lists_cover_range(lists, r.a, r.b), r.expected);
    }
    lists.count = 2;
    lists.items[1] = make_list({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const int32_t table[] = {19, 18, 17, 16, 15, 14, 13, 12, 11, 10};
    remap_and_sort_lists(lists, table);
    EXPECT_EQ(values_of(lists.items[0]), (std::vector<int32_t>{10, 20}));  // outside the table: kept
    EXPECT_EQ(values_of(lists.items[1]), (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    free_candidate_lists(lists);
}

TEST(EvalContainers, KeyedBuckets) {
    bucket_list_t buckets;
    bool created = false;
    ASSERT_TRUE(bucket_add(buckets, 1, 2, 5, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(buckets.capacity, 16);
    EXPECT_EQ(buckets.items[0].values.capacity, 32);
    ASSERT_TRUE(bucket_add(buckets, 1, 2, 5, &created));
    EXPECT_FALSE(created);
    EXPECT_EQ(buckets.items[0].values.count, 1);  // a value already there is not repeated
    for (int32_t k = 0; k < 40; ++k)
        ASSERT_TRUE(bucket_add(buckets, 1, 2, 100 + k, &created));
    EXPECT_EQ(buckets.items[0].values.count, 41);
    EXPECT_EQ(buckets.items[0].values.capacity, 64);
    for (int32_t k = 0; k < 20; ++k)
        ASSERT_TRUE(bucket_add(buckets, k, 0, k, &created));
    EXPECT_EQ(buckets.count, 21);
    EXPECT_EQ(buckets.capacity, 32);
    EXPECT_EQ(buckets.items[0].values.count, 41);  // moved with the records
    bucket_list_free(buckets);
}

TEST(EvalContainers, QueueCompaction) {
    walk_queue_t<int32_t> q;
    q.threshold = 4;
    for (int32_t v = 0; v < 10; ++v)
        ASSERT_TRUE(queue_push(q, v, 8));
    int32_t out = -1;
    for (int32_t k = 0; k < 6; ++k)
        ASSERT_TRUE(queue_pop(q, &out));
    EXPECT_EQ(out, 5);
    ASSERT_TRUE(queue_push(q, 10, 8));  // head 6 has passed 4: unread part moves down
    EXPECT_EQ(q.head, 0);
    EXPECT_EQ(q.items.count, 5);
    std::vector<int32_t> rest;
    while (queue_pop(q, &out))
        rest.push_back(out);
    EXPECT_EQ(rest, (std::vector<int32_t>{6, 7, 8, 9, 10}));
    array_free(q.items);
}

TEST(EvalContainers, MergeEdgeLists) {
    merge_edge_list_t first;
    first.header = 77;
    ASSERT_TRUE(array_push_doubling(first.records, merge_edge_t{1, 2, 1, 0, 1}));
    ASSERT_TRUE(array_push_doubling(first.records, merge_edge_t{3, 4, no_link16, 0, no_link32}));
    ASSERT_TRUE(array_push_doubling(first.refs, 1));
    merge_edge_list_t second;
    second.header = 5;
    ASSERT_TRUE(array_push_doubling(second.records, merge_edge_t{10, 20, 0, 3, 0}));
    ASSERT_TRUE(array_push_doubling(second.records, merge_edge_t{30, 40, no_link16, 0, end_link32}));
    ASSERT_TRUE(array_push_doubling(second.records, merge_edge_t{50, 60, 1, 0, no_link32}));
    ASSERT_TRUE(array_push_doubling(second.refs, 0));
    ASSERT_TRUE(array_push_doubling(second.refs, 2));
    const merge_part_t parts[] = {{&first, 100, 100}, {&second, 300, 50}};
    const int32_t origin[4] = {100, 100, 7, 8};
    merge_edge_list_t out;
    ASSERT_EQ(merge_edge_lists(parts, origin, out), list_ok);
    ASSERT_EQ(out.records.count, 5);
    struct Want { int32_t x, y; uint16_t link16; uint32_t link32; };
    const Want want[] = {
        {1, 2, 1, 1},                 // first part: no shift
        {3, 4, no_link16, no_link32},
        {210, -30, 2, 2},             // moved by (200, -50), links by 2
        {230, -10, no_link16, end_link32},
        {250, 10, 3, no_link32},
    };
    for (int32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out.records.items[k].x, want[k].x);
        EXPECT_EQ(out.records.items[k].y, want[k].y);
        EXPECT_EQ(out.records.items[k].link16, want[k].link16);
        EXPECT_EQ(out.records.items[k].link32, want[k].link32);
    }
    EXPECT_EQ(out.records.items[2].flags, 3);
    EXPECT_EQ(values_of(out.refs), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(out.header, 77);
    EXPECT_EQ(out.origin[3], 8);
    merge_edge_list_free(first);
    merge_edge_list_free(second);
    merge_edge_list_free(out);
}

TEST(EvalContainers, Comparators) {
    uint32_t rows[][6] = {{1, 2, 3, 9, 9, 9}, {1, 2, 4, 0, 0, 0}, {1, 2, 3, 0, 0, 1}, {0, 0xffffffffu, 0, 0, 0, 0}};
    std::qsort(rows, 4, sizeof rows[0], compare_uint6);
    EXPECT_EQ(rows[0][1], 0xffffffffu);  // unsigned: compared on the first word first
    EXPECT_EQ(rows[1][5], 1u);
    EXPECT_EQ(rows[2][3], 9u);
    EXPECT_EQ(compare_uint3(rows[1], rows[2]), 0);  // differ only past the third word
    EXPECT_LT(compare_uint4(rows[1], rows[2]), 0);
    const uint8_t k1[4] = {1, 200, 0, 0};
    const uint8_t k2[4] = {1, 7, 255, 0};
    EXPECT_GT(compare_byte_key4(k1, k2), 0);  // 200 > 7 as unsigned bytes
    EXPECT_EQ(compare_byte_key4(k1, k1), 0);
}
