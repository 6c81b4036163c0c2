#include "controls/sort_list.h"

#include <gtest/gtest.h>

using namespace controls;

TEST(SortList, CellComparison) {
    struct Row { const char* a; const char* b; int expected; };
    for (const Row& r : {Row{"9", "10", -1}, Row{"100", "10", 1}, Row{"007", "7", 0}, Row{"", "0", 0},
                         Row{"99999999999999999999", "100000000000000000000", -1}, Row{"a10", "a9", -1},
                         Row{"02/03/2009", "01/04/2008", 1}, Row{"01/04/2008", "02/04/2008", -1},
                         Row{"12", "abc", -1}, Row{"12", "02/03/2009", 1}}) {
        SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
        EXPECT_EQ(compare_cells(r.a, r.b), r.expected);
        EXPECT_EQ(compare_cells(r.b, r.a), -r.expected);
    }
}

namespace {

QStringList column(const CSortListCtrl& list, int c) {
    QStringList out;
    for (int r = 0; r < list.GetItemCount(); ++r)
        out << list.GetItemText(r, c);
    return out;
}

struct Fixture {
    CSortListCtrl list;
    Fixture() {
        EXPECT_TRUE(list.SetHeadings("name,120;size,60;date,80"));
        list.AddItem({"a9", "10", "02/03/2009"});
        list.AddItem({"a10", "9", "01/04/2008"});
        list.AddItem({"b", "100", "15/04/2008"});
    }
};

}  // namespace

TEST(SortList, HeaderClicksSortAscendingDescendingAscending) {
    Fixture f;
    EXPECT_EQ(f.list.columnCount(), 3);
    EXPECT_EQ(f.list.columnWidth(0), 120);
    f.list.SortOnColumn(1);
    EXPECT_EQ(column(f.list, 1), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(column(f.list, 0), (QStringList{"a10", "a9", "b"}));  // rows move whole
    f.list.SortOnColumn(1);
    EXPECT_EQ(column(f.list, 1), (QStringList{"100", "10", "9"}));
    EXPECT_FALSE(f.list.header()->sort_ascending());
    f.list.SortOnColumn(1);
    EXPECT_EQ(column(f.list, 1), (QStringList{"9", "10", "100"}));
    f.list.SortOnColumn(2);
    EXPECT_EQ(column(f.list, 2), (QStringList{"01/04/2008", "15/04/2008", "02/03/2009"}));
    EXPECT_EQ(f.list.header()->sort_column(), 2);
    EXPECT_TRUE(f.list.header()->sort_ascending());
    f.list.SortOnColumn(0);
    EXPECT_EQ(column(f.list, 0), (QStringList{"a10", "a9", "b"}));
}

TEST(SortList, RowOperations) {
    Fixture f;
    EXPECT_EQ(f.list.AddItem({"only two", "texts"}), -1);
    EXPECT_EQ(f.list.GetItemCount(), 3);

    // The last row cannot go down; nothing moves.
    EXPECT_FALSE(f.list.MoveDown(2));
    EXPECT_EQ(column(f.list, 0), (QStringList{"a9", "a10", "b"}));
    f.list.SelectRow(2, false);
    EXPECT_TRUE(f.list.MoveUp(2));
    EXPECT_EQ(column(f.list, 0), (QStringList{"a9", "b", "a10"}));
    EXPECT_TRUE(f.list.IsRowSelected(1));
    EXPECT_FALSE(f.list.IsRowSelected(2));

    EXPECT_FALSE(f.list.SelectRow(7, false));
    EXPECT_TRUE(f.list.SelectRow(7, true));
    EXPECT_TRUE(f.list.IsRowSelected(2));
    EXPECT_TRUE(f.list.SetItemText(0, 1, "11"));
    EXPECT_EQ(f.list.GetItemText(0, 1), "11");
    EXPECT_FALSE(f.list.SetItemText(0, 3, "x"));
    EXPECT_TRUE(f.list.DeleteItem(0));
    EXPECT_EQ(f.list.GetItemCount(), 2);
    f.list.DeleteAllItems();
    EXPECT_EQ(f.list.GetItemCount(), 0);
}

TEST(SortList, FindNextMarked) {
    CSortListCtrl list;
    list.SetHeadings("name,100");
    for (int i = 0; i < 9; ++i)
        list.AddItem({QString::number(i)});
    list.SelectRow(2, false);
    list.SelectRow(7, false);
    EXPECT_EQ(list.FindNextMarked(-1), 2);
    EXPECT_EQ(list.FindNextMarked(4), 7);
    EXPECT_EQ(list.FindNextMarked(7), -1);
    list.UnselectRow(7);
    EXPECT_EQ(list.FindNextMarked(4), -1);
}

TEST(SortList, ColumnsSizeToContentsAndSavedWidthsNeedTheSameCount) {
    Fixture f;
    f.list.AddItem({"a rather long file name that needs room.mkr", "1", "01/01/2001"});
    f.list.AutoSizeColumns();
    EXPECT_GT(f.list.columnWidth(0), 120);
    EXPECT_GE(f.list.columnWidth(1), f.list.horizontalHeader()->sectionSizeHint(1) + 10);

    EXPECT_FALSE(f.list.header()->LoadWidths({2, 50, 60}));
    EXPECT_TRUE(f.list.header()->LoadWidths({3, 50, 60, 70}));
    EXPECT_EQ(f.list.header()->SaveWidths(), (std::vector<int>{3, 50, 60, 70}));
}
