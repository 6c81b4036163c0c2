#include "engine/search/placement_list.h"

#include <gtest/gtest.h>

using namespace qlk;

namespace {

// A list of n distinct records with non-default totals.
placement_list_t filled_list(int32_t n) {
    placement_list_t list;
    EXPECT_TRUE(placement_list_init(list, n));
    for (int32_t i = 0; i < n; ++i) {
        search_placement_t& p = list.items[i];
        p.flags = static_cast<uint16_t>(1 + i % 2);
        p.sub_index = static_cast<uint16_t>(i % 7);
        p.stencil_row = nullptr;
        p.packed_ref = make_packed_ref(i, i % 3, i % 5);
        p.x = i * 10 - 500;
        p.y = -i;
    }
    list.count = n;
    list.length = 12345;
    list.length_key = 12000;
    list.score = 81.25;
    list.area = 1'000'000'000'000;
    list.area2 = 2'000'000'000'001;
    list.source = reinterpret_cast<const strategy_result_t*>(&list);
    return list;
}

void expect_same(const placement_list_t& a, const placement_list_t& b) {
    ASSERT_EQ(a.count, b.count);
    for (int32_t i = 0; i < a.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.items[i].flags, b.items[i].flags);
        EXPECT_EQ(a.items[i].sub_index, b.items[i].sub_index);
        EXPECT_EQ(a.items[i].stencil_row, b.items[i].stencil_row);
        EXPECT_EQ(a.items[i].packed_ref, b.items[i].packed_ref);
        EXPECT_EQ(a.items[i].x, b.items[i].x);
        EXPECT_EQ(a.items[i].y, b.items[i].y);
    }
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.length_key, b.length_key);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(a.area2, b.area2);
    EXPECT_EQ(a.source, b.source);
}

TEST(PlacementList, EmptyListRanksLast) {
    placement_list_t list = filled_list(3);
    placement_list_clear(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 3);  // storage kept
    EXPECT_EQ(list.length, 0);
    EXPECT_EQ(list.length_key, INT_MAX);
    EXPECT_EQ(list.score, -1.0);
    EXPECT_EQ(list.area, 0);
    EXPECT_EQ(list.area2, 0);
    placement_list_free(list);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.capacity, 0);
    const placement_list_t fresh;
    EXPECT_EQ(fresh.length_key, INT_MAX);
    EXPECT_EQ(fresh.score, -1.0);
}

TEST(PlacementList, PackedReferenceFields) {
    const int32_t ref = make_packed_ref(0xBEEF, 0x12, 0xA5);
    EXPECT_EQ(packed_ref_variant(ref), 0xBEEF);
    EXPECT_EQ(packed_ref_shape(ref), 0x12);
    EXPECT_EQ(packed_ref_instance(ref), 0xA5);
}

// The capacity each copy leaves, from one target state to one source size.
TEST(PlacementList, CopiesSizeTheirTargets) {
    struct Row {
        const char* name;
        int32_t source_count;
        int32_t target_capacity;
        bool (*copy)(placement_list_t&, const placement_list_t&);
        bool ok;
        int32_t capacity_after;
    };
    const Row rows[] = {
        {"exact copy grows to the count", 129, 4, copy_placement, true, 129},
        {"exact copy shrinks to the count", 5, 600, copy_placement, true, 5},
        {"exact copy of an empty list", 0, 16, copy_placement, true, 0},
        {"best of 129 records", 129, 0, set_current_placement, true, 256},
        {"best of 128 records", 128, 0, set_current_placement, true, 256},
        {"best of 127 records", 127, 0, set_current_placement, true, 128},
        {"best keeps room it has", 129, 512, set_current_placement, true, 512},
        {"best of an empty list gets a block", 0, 0, set_current_placement, true, 128},
        {"header copy into room", 50, 64, copy_placement_header, true, 64},
        {"header copy of exactly the room", 64, 64, copy_placement_header, true, 64},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        placement_list_t source = filled_list(r.source_count);
        placement_list_t target;
        ASSERT_TRUE(placement_list_init(target, r.target_capacity));
        EXPECT_EQ(r.copy(target, source), r.ok);
        EXPECT_EQ(target.capacity, r.capacity_after);
        expect_same(target, source);
        placement_list_free(source);
        placement_list_free(target);
    }
}

TEST(PlacementList, HeaderCopyRefusesTooSmallStorage) {
    placement_list_t source = filled_list(65);
    placement_list_t target = filled_list(64);
    EXPECT_FALSE(copy_placement_header(target, source));
    EXPECT_EQ(target.count, 64);  // untouched
    EXPECT_EQ(target.capacity, 64);
    EXPECT_EQ(target.items[63].x, 63 * 10 - 500);
    placement_list_free(source);
    placement_list_free(target);
}

// The records are copied as records: a later change of the source does not
// reach the copy.
TEST(PlacementList, CopyIsIndependentOfItsSource) {
    placement_list_t source = filled_list(10);
    placement_list_t copy;
    ASSERT_TRUE(copy_placement(copy, source));
    source.items[3].x = 999;
    EXPECT_EQ(copy.items[3].x, 3 * 10 - 500);
    EXPECT_TRUE(copy_placement(copy, copy));
    EXPECT_EQ(copy.count, 10);
    placement_list_free(source);
    placement_list_free(copy);
}

}  // namespace
