#include <gtest/gtest.h>

#include <vector>

#include "model/graded_item.h"
#include "model/pttn_element.h"
#include "model/row_values.h"

using model::RowValues;

namespace {

std::vector<int32_t> counting(size_t n, int32_t first) {
    std::vector<int32_t> v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(first + static_cast<int32_t>(i));
    return v;
}

RowValues pushed(const std::vector<int32_t>& values) {
    RowValues r;
    for (int32_t v : values)
        r.push_back(v);
    return r;
}

// A three-size point absent ('e') in its middle size.
CGradedItem absent_in_middle() {
    CGradedItem p;
    p.AddSize('a', 10, 20);
    p.AddSize('e' | 0x100, 11, 21);
    p.AddSize('a', 12, 22);
    p.m_arPointId.push_back(7);
    p.m_arSegCode.push_back(-3);
    return p;
}

}  // namespace

// Lists on both sides of the inline limit, copied and moved onto targets
// that are themselves inline or on the heap.
TEST(RowValues, CopiesAndMovesKeepEntriesAcrossTheInlineLimit) {
    const size_t limit = RowValues::kInline;
    for (size_t n : {size_t{0}, size_t{1}, limit, limit + 1, 3 * limit}) {
        for (size_t target : {size_t{1}, limit + 2}) {
            SCOPED_TRACE(testing::Message() << n << " entries onto " << target);
            const std::vector<int32_t> want = counting(n, 100);
            const RowValues source = pushed(want);
            ASSERT_EQ(source, want);

            RowValues copied(source);
            EXPECT_EQ(copied, want);
            RowValues assigned = pushed(counting(target, -50));
            assigned = source;
            EXPECT_EQ(assigned, want);
            EXPECT_EQ(source, want);

            RowValues from = source;
            RowValues moved(std::move(from));
            EXPECT_EQ(moved, want);
            RowValues move_assigned = pushed(counting(target, -50));
            move_assigned = std::move(moved);
            EXPECT_EQ(move_assigned, want);

            // A copy is independent of its source.
            if (n > 0) {
                copied[n - 1] = -1;
                EXPECT_EQ(source.back(), want.back());
            }
        }
    }
}

// A list that grew onto the heap and shrank back to a few entries keeps its
// block: its entries are read from there, and copies and moves of it come
// out equal and independent.
TEST(RowValues, ShrunkListOnTheHeapCopiesAndMoves) {
    const size_t limit = RowValues::kInline;
    for (size_t kept : {size_t{0}, size_t{1}, limit}) {
        SCOPED_TRACE(testing::Message() << kept << " kept");
        RowValues r = pushed(counting(4 * limit, 1));
        const size_t room = r.capacity();
        r.resize(kept);
        EXPECT_EQ(r.capacity(), room);
        const std::vector<int32_t> want = counting(kept, 1);
        EXPECT_EQ(r, want);

        RowValues copied(r);
        EXPECT_EQ(copied, want);
        RowValues assigned = pushed(counting(2 * limit, 50));
        assigned = r;
        EXPECT_EQ(assigned, want);
        r.push_back(-7);
        EXPECT_EQ(copied, want);
        EXPECT_EQ(r.size(), kept + 1);
        EXPECT_EQ(r.back(), -7);

        RowValues moved(std::move(r));
        EXPECT_EQ(moved.size(), kept + 1);
        EXPECT_EQ(moved.capacity(), room);
        EXPECT_TRUE(r.empty());
        r.push_back(3);  // a moved-from list is usable
        EXPECT_EQ(r, std::vector<int32_t>{3});
    }
}

TEST(RowValues, ResizeAndAssignFillWithTheGivenValue) {
    RowValues r = pushed(counting(6, 1));
    r.resize(2);
    EXPECT_EQ(r, (std::vector<int32_t>{1, 2}));
    r.resize(7, 9);
    EXPECT_EQ(r, (std::vector<int32_t>{1, 2, 9, 9, 9, 9, 9}));
    r.assign(3, -4);
    EXPECT_EQ(r, (std::vector<int32_t>{-4, -4, -4}));
    r = {5};
    EXPECT_EQ(r, std::vector<int32_t>{5});
    r.clear();
    EXPECT_TRUE(r.empty());
    EXPECT_NE(r, std::vector<int32_t>{5});
}

TEST(GradedItem, PointAbsentInOneSizeSurvivesCopyAndClone) {
    const CGradedItem p = absent_in_middle();
    const CGradedItem copy = p;
    EXPECT_EQ(copy, p);
    const CGradedItem all = p.CloneSizes(-1);
    EXPECT_EQ(all, p);
    for (const CGradedItem* item : {&copy, &all}) {
        EXPECT_FALSE(item->IsSkippedInSize(0));
        EXPECT_TRUE(item->IsSkippedInSize(1));
        EXPECT_FALSE(item->IsSkippedInSize(2));
        EXPECT_FALSE(item->IsSkippedInSize(3));
    }

    const CGradedItem middle = p.CloneSizes(1);
    EXPECT_EQ(middle.m_arCode, std::vector<int32_t>{'e' | 0x100});
    EXPECT_EQ(middle.m_arX, std::vector<int32_t>{11});
    EXPECT_EQ(middle.m_arY, std::vector<int32_t>{21});
    EXPECT_TRUE(middle.m_arPointId.empty()) << "a one-entry list has nothing past row 0";
    EXPECT_TRUE(middle.IsSkippedInSize(0));
    EXPECT_FALSE(p.CloneSizes(2).IsSkippedInSize(0));
    EXPECT_EQ(p.CloneSizes(0).m_arPointId, std::vector<int32_t>{7});
    EXPECT_EQ(p.CloneSizes(3), CGradedItem());

    CPttnElement e(model::kElemDrillHole);
    e.ResizeRows(3);
    e.m_listItems = {p, p};
    EXPECT_EQ(e.Clone(-1), e);
    const CPttnElement row1 = e.Clone(1);
    ASSERT_EQ(row1.m_listItems.size(), 2u);
    EXPECT_TRUE(row1.m_listItems[1].IsSkippedInSize(0));
    EXPECT_EQ(row1.m_arInSize, std::vector<int32_t>{1});
}

// Calls that take their input from the list they change: across the inline
// limit a grow frees the storage the input lives in unless it was read first.
TEST(RowValues, InputFromTheSameListSurvivesTheChange) {
    const size_t limit = RowValues::kInline;
    for (size_t n : {size_t{1}, limit, limit + 1, 2 * limit}) {
        SCOPED_TRACE(testing::Message() << n << " entries");
        const std::vector<int32_t> start = counting(n, 10);

        RowValues r = pushed(start);
        r.push_back(r.front());
        r.push_back(r.back());
        std::vector<int32_t> want = start;
        want.push_back(start.front());
        want.push_back(start.front());
        EXPECT_EQ(r, want);

        r = pushed(start);
        r.resize(3 * n, r.back());
        want = start;
        want.resize(3 * n, start.back());
        EXPECT_EQ(r, want);

        r = pushed(start);
        r.assign(2 * n, r[n - 1]);
        EXPECT_EQ(r, std::vector<int32_t>(2 * n, start.back()));

        r = pushed(start);
        RowValues& same = r;
        r = same;
        EXPECT_EQ(r, start);
        r = std::move(same);
        EXPECT_EQ(r, start);
        r.assign(r.begin() + 1, r.end());
        EXPECT_EQ(r, std::vector<int32_t>(start.begin() + 1, start.end()));

        for (int row : {-1, 0, static_cast<int>(n) - 1, static_cast<int>(n)}) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            RowValues picked = pushed(start);
            model::assign_row(picked, picked, row);
            EXPECT_EQ(picked, model::pick_row(pushed(start), row));
        }
    }
}
