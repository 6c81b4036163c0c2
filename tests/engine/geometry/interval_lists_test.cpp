#include "engine/geometry/interval_lists.h"

#include <gtest/gtest.h>

using namespace qlk;

namespace {

interval_list_t list_of(std::initializer_list<index_range_t> ranges) { return interval_list_t{ranges}; }

}  // namespace

TEST(IntervalLists, LookupsHoldBothEndsAndNothingBetweenRanges) {
    const interval_list_t l = list_of({{2, 4}, {7, 7}, {10, 15}, {20, 30}});
    struct Row {
        int32_t v;
        int held;
        int32_t index;
    };
    for (const Row& r : {Row{1, 0, -1}, Row{2, 1, 0}, Row{4, 1, 0}, Row{5, 0, -1}, Row{7, 1, 1}, Row{9, 0, -1},
                         Row{10, 1, 2}, Row{15, 1, 2}, Row{16, 0, -1}, Row{20, 1, 3}, Row{30, 1, 3},
                         Row{31, 0, -1}}) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(interval_list_contains(l, r.v), r.held);
        int32_t i = -5;
        EXPECT_EQ(interval_list_find(l, r.v, i), r.held);
        EXPECT_EQ(i, r.held ? r.index : -5);
        EXPECT_EQ(interval_list_index_of(l, r.v), r.index);
    }
    EXPECT_EQ(interval_list_contains(interval_list_t{}, 0), 0);
    EXPECT_EQ(interval_list_index_of(interval_list_t{}, 0), -1);
}

TEST(IntervalLists, ValueInTheLastRangeAnswersWithoutASearch) {
    // Ranges out of order before the last one would mislead the halving
    // search; the last range is tested first, so its values still answer.
    const interval_list_t l = list_of({{50, 60}, {0, 5}, {20, 25}});
    EXPECT_EQ(interval_list_index_of(l, 22), 2);
    EXPECT_EQ(interval_list_index_of(l, 25), 2);
}

TEST(IntervalLists, Covers) {
    const interval_list_t a = list_of({{0, 10}, {20, 30}});
    struct Row {
        const char* name;
        interval_list_t b;
        int covers;
    };
    for (const Row& r : {Row{"itself", a, 1}, Row{"inner pieces reaching the end", list_of({{2, 8}, {22, 30}}), 1},
                         Row{"ends earlier than a's last range", list_of({{2, 8}, {22, 29}}), 0},
                         Row{"starts before a", list_of({{-1, 8}, {22, 30}}), 0},
                         Row{"range across a gap", list_of({{5, 25}, {26, 30}}), 0},
                         Row{"more ranges than a", list_of({{0, 1}, {3, 4}, {20, 30}}), 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(interval_list_covers(a, r.b), r.covers);
    }
}

TEST(IntervalLists, SortedIntsFloor) {
    const int32_t v[] = {3, 8, 8, 12, 40};
    struct Row {
        int32_t value, index;
    };
    for (const Row& r : {Row{0, 0}, Row{3, 0}, Row{7, 0}, Row{8, 2}, Row{11, 2}, Row{12, 3}, Row{100, 4}}) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(sorted_ints_floor(v, 5, r.value), r.index);
    }
    EXPECT_EQ(sorted_ints_floor(nullptr, 0, 5), 0);
}

TEST(IntervalLists, SetOrderCopyAndRelease) {
    interval_list_set_t s;
    for (const interval_list_t& l : {list_of({{5, 9}}), list_of({{1, 3}, {6, 8}}), list_of({{1, 3}, {6, 20}}),
                                     list_of({{1, 2}, {4, 5}, {6, 20}}), list_of({{0, 100}})}) {
        interval_set_reserve(s);
        s.lists.push_back(l);
    }
    EXPECT_GE(s.lists.capacity(), 5u);
    interval_set_sort(s);
    // First lo ascending; on equal first lo the later last hi first, then
    // the longer list first.
    ASSERT_EQ(s.lists.size(), 5u);
    EXPECT_EQ(s.lists[0].ranges.front().lo, 0);
    EXPECT_EQ(s.lists[1].ranges.size(), 3u);
    EXPECT_EQ(s.lists[2].ranges.back().hi, 20);
    EXPECT_EQ(s.lists[2].ranges.size(), 2u);
    EXPECT_EQ(s.lists[3].ranges.back().hi, 8);
    EXPECT_EQ(s.lists[4].ranges.front().lo, 5);

    interval_list_set_t copy;
    interval_set_copy(copy, s);
    ASSERT_EQ(copy.lists.size(), s.lists.size());
    EXPECT_NE(copy.lists[0].ranges.data(), s.lists[0].ranges.data());
    s.lists[0].ranges[0].hi = 1;
    EXPECT_EQ(copy.lists[0].ranges[0].hi, 100);
    EXPECT_GT(interval_set_size(copy), interval_list_size(copy.lists[0]));

    interval_set_clear(copy);
    EXPECT_TRUE(copy.lists.empty());
    interval_set_free(s);
    EXPECT_EQ(s.lists.capacity(), 0u);
}

// Slots of records being built or copied: copies are deep, moves take the
// set along and leave the source empty, and a set published later than
// another stays out (the caller's copy is freed).
TEST(IntervalLists, SlotCopyMoveAndPublishOnce) {
    interval_set_slot_t slot;
    EXPECT_FALSE(slot.get());
    auto first = std::make_unique<interval_list_set_t>();
    first->lists.push_back(interval_list_t{{{0, 2}, {5, 6}}});
    const interval_list_set_t* published = slot.publish(std::move(first));
    ASSERT_EQ(slot.get(), published);
    auto second = std::make_unique<interval_list_set_t>();
    second->lists.push_back(interval_list_t{{{9, 9}}});
    EXPECT_EQ(slot.publish(std::move(second)), published);
    EXPECT_EQ(slot.get(), published);

    const interval_set_slot_t copy(slot);
    ASSERT_TRUE(copy.get());
    EXPECT_NE(copy.get(), published);
    ASSERT_EQ(copy.get()->lists.size(), 1u);
    EXPECT_EQ(copy.get()->lists[0].ranges.size(), 2u);
    EXPECT_EQ(copy.get()->lists[0].ranges[1].lo, 5);

    interval_set_slot_t moved(std::move(slot));
    EXPECT_EQ(moved.get(), published);
    EXPECT_FALSE(slot.get());  // NOLINT(bugprone-use-after-move): moved from on purpose
    interval_set_slot_t assigned;
    assigned = copy;
    EXPECT_NE(assigned.get(), copy.get());
    assigned = std::move(moved);
    EXPECT_EQ(assigned.get(), published);
    EXPECT_FALSE(moved.get());  // NOLINT(bugprone-use-after-move)
    // Vectors of loops grow by moving their slots.
    std::vector<interval_set_slot_t> loops(1);
    loops[0] = std::move(assigned);
    loops.resize(40);
    EXPECT_EQ(loops[0].get(), published);
}
