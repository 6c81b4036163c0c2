#include "model/item_list.h"

#include <gtest/gtest.h>

#include <utility>

#include "model/pttn_element.h"

namespace {

CGradedItem point(int32_t x, int32_t y) {
    CGradedItem item;
    item.AddSize(0, x, y);
    item.AddSize(0, x + 10, y + 10);
    return item;
}

CPttnElement outline() {
    CPttnElement e(model::kElemOutline);
    for (int i = 0; i < 4; ++i)
        e.m_listItems.push_back(point(100 * i, 50 * i));
    return e;
}

}  // namespace

// Every way of changing a copy leaves the original as it was, and only the
// changed list stops sharing.
TEST(ItemList, CopiesShareUntilOneOfThemChanges) {
    const std::pair<const char*, void (*)(model::ItemList&)> edits[] = {
        {"index", [](model::ItemList& l) { l[1].m_arX[0] = -7; }},
        {"push_back", [](model::ItemList& l) { l.push_back(point(9, 9)); }},
        {"insert", [](model::ItemList& l) { l.insert(l.begin() + 1, point(9, 9)); }},
        {"erase", [](model::ItemList& l) { l.erase(l.begin()); }},
        {"loop", [](model::ItemList& l) {
             for (CGradedItem& item : l)
                 item.m_arY[1] += 1;
         }},
        {"resize", [](model::ItemList& l) { l.resize(2); }},
        {"clear", [](model::ItemList& l) { l.clear(); }},
        {"back", [](model::ItemList& l) { l.back().m_arX.clear(); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        const CPttnElement original = outline();
        CPttnElement copy = original;
        EXPECT_TRUE(copy.m_listItems.shares_with(original.m_listItems));
        edit(copy.m_listItems);
        EXPECT_FALSE(copy.m_listItems.shares_with(original.m_listItems));
        EXPECT_EQ(original, outline());
        EXPECT_NE(copy, original);
    }
}

TEST(ItemList, ReadingThroughAConstListKeepsSharing) {
    const CPttnElement original = outline();
    CPttnElement copy = original;
    const model::ItemList& view = copy.m_listItems;
    int32_t sum = 0;
    for (const CGradedItem& item : view)
        sum += item.m_arX[0];
    EXPECT_EQ(sum, 600);
    EXPECT_EQ(view.size(), 4u);
    EXPECT_EQ(view.back().m_arY[0], 150);
    EXPECT_TRUE(copy.m_listItems.shares_with(original.m_listItems));
}

// The undo clone of a whole piece shares its points; a clone of one size
// row has lists of its own holding that row alone.
TEST(ItemList, WholeCloneSharesAndRowCloneCopies) {
    const CPttnElement e = outline();
    const CPttnElement whole = e.Clone(-1);
    EXPECT_TRUE(whole.m_listItems.shares_with(e.m_listItems));
    EXPECT_EQ(whole, e);

    const CPttnElement row = e.Clone(1);
    EXPECT_FALSE(row.m_listItems.shares_with(e.m_listItems));
    ASSERT_EQ(row.m_listItems.size(), 4u);
    EXPECT_EQ(row.m_listItems[2].m_arX, (model::RowValues{210}));

    // A placed copy holds one row: cloning that row is cloning it whole.
    const CPttnElement placed = e.Clone(0);
    EXPECT_TRUE(placed.Clone(0).m_listItems.shares_with(placed.m_listItems));
    EXPECT_FALSE(placed.Clone(1).m_listItems.shares_with(placed.m_listItems));
    EXPECT_TRUE(placed.Clone(1).m_listItems[0].m_arX.empty());
}

TEST(ItemList, EmptyListsAreEqualHoweverTheyWereMade) {
    model::ItemList a;
    model::ItemList b{point(1, 2)};
    b.clear();
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.begin(), a.end());
    b.push_back(point(1, 2));
    EXPECT_NE(a, b);
    EXPECT_EQ(b, model::ItemList({point(1, 2)}));
}
