#include "views/core/size_list_rows.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/pttn.h"
#include "model/style.h"

namespace {

// A style of sizes "S", "XXL", "中号" and one piece with the given remaining counts.
struct SizedPiece {
    CStyle style;
    CPttn* piece = nullptr;

    explicit SizedPiece(std::vector<int32_t> remaining) {
        style.SetSizeCount(3);
        style.m_arSizeNames = {"S", "XXL", "\xE4\xB8\xAD\xE5\x8F\xB7"};
        auto p = std::make_unique<CPttn>();
        p->SetRowCount(3);
        for (size_t i = 0; i < 3; ++i) {
            p->m_rows[i].size_index = static_cast<int32_t>(i);
            p->m_rows[i].remaining = remaining[i];
        }
        piece = style.AddPttn(std::move(p));
    }
};

}  // namespace

TEST(SizeListRows, HiddenRowsLeaveTheMapAndShiftVisiblePositions) {
    SizedPiece s({4, 0, 2});
    EXPECT_EQ(views::SizeListRowMap(*s.piece, true), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(views::SizeListRowMap(*s.piece, false), (std::vector<int>{0, 2}));
    EXPECT_EQ(views::VisibleSizeRow(*s.piece, 2, false), 1);
    EXPECT_EQ(views::VisibleSizeRow(*s.piece, 2, true), 2);
    s.piece->m_rows[1].placed = 1;  // placed copies keep a row shown
    EXPECT_EQ(views::SizeListRowMap(*s.piece, false).size(), 3u);
    // Counts as a file stores them: the sum is not taken in 32 bits.
    s.piece->m_rows[1].remaining = INT32_MAX;
    EXPECT_EQ(views::SizeListRowMap(*s.piece, false).size(), 3u);
    EXPECT_EQ(views::VisibleSizeRow(*s.piece, 2, false), 2);
}

TEST(SizeListRows, TextsPadTheFirstColumnToTheWidestPlusTwo) {
    SizedPiece s({5, 12, 100});
    const std::vector<int> rows{0, 1, 2};
    // A Chinese character is two columns wide, as its two bytes were.
    EXPECT_EQ(views::SizeListTexts(*s.piece, rows, true),
              (std::vector<std::string>{"S     5", "XXL   12", "\xE4\xB8\xAD\xE5\x8F\xB7  100"}));
    EXPECT_EQ(views::SizeListTexts(*s.piece, rows, false),
              (std::vector<std::string>{"5    S", "12   XXL", "100  \xE4\xB8\xAD\xE5\x8F\xB7"}));
}

TEST(SizeListRows, PlacementFollowsLayoutScrollingAndHiding) {
    SizedPiece s({1, 1, 1});
    CPttn& p = *s.piece;
    p.m_box_label_rect = CRect(75, 67, 150, 127);
    const CRect client(0, 0, 300, 130);
    struct Row {
        const char* name;
        CRect cell;
        bool exists;
        bool scrolling;
        std::optional<CRect> place;
    };
    const CRect at = p.m_box_label_rect;
    const CRect far_right(at.left + 100000, at.top, at.right + 100000, at.bottom);
    for (const Row& r : {Row{"created at the size-list rectangle", CRect(75, 0, 150, 65), false, false, at},
                         Row{"moved there", CRect(75, 0, 150, 65), true, false, at},
                         Row{"hidden piece goes far right", CRect(-1, -1, -1, -1), true, false, far_right},
                         Row{"scrolling into view moves", CRect(75, 0, 150, 65), true, true, at},
                         Row{"scrolling creates nothing", CRect(75, 0, 150, 65), false, true, std::nullopt},
                         Row{"scrolling out of view stays", CRect(-1, -1, -1, -1), true, true, std::nullopt}}) {
        SCOPED_TRACE(r.name);
        p.m_box_cell_rect = r.cell;
        EXPECT_EQ(views::PlaceSizeListRect(p, r.exists, r.scrolling, client), r.place);
    }
}

TEST(SizeRangeDrag, MouseMovesInCellsAndRows) {
    struct Row {
        const char* name;
        int x, y;
        int piece, row;
    };
    for (const Row& r : {Row{"same cell", 10, 25, 3, 1}, Row{"two cells right", 160, 0, 5, 0},
                         Row{"just left of the list", -10, 5, 2, 0}, Row{"above the list", 10, -30, 3, 0}}) {
        SCOPED_TRACE(r.name);
        views::SizeRangeDrag drag;
        drag.anchor_piece = 3;
        drag.MoveTo(r.x, r.y, 75, 14);
        EXPECT_EQ(drag.current_piece, r.piece);
        EXPECT_EQ(drag.current_row, r.row);
    }
}

TEST(SizeRangeDrag, HighlightWhileDragging) {
    views::SizeRangeDrag drag;
    struct Row {
        const char* name;
        bool on, ctrl, shift, inside, mark, lit;
    };
    for (const Row& r : {Row{"no drag shows the mark", false, true, false, true, true, true},
                         Row{"outside shows the mark", true, false, false, false, false, false},
                         Row{"plain drag lights", true, false, false, true, false, true},
                         Row{"ctrl inverts a mark", true, true, false, true, true, false},
                         Row{"ctrl inverts no mark", true, true, false, true, false, true},
                         Row{"ctrl and shift light", true, true, true, true, true, true}}) {
        SCOPED_TRACE(r.name);
        drag.on = r.on;
        drag.ctrl = r.ctrl;
        drag.shift = r.shift;
        EXPECT_EQ(drag.Highlight(r.inside, r.mark), r.lit);
    }
}

TEST(SizeRangeDrag, ApplyingMarksTheRectangleAcrossLists) {
    SizedPiece a({1, 1, 1}), b({1, 0, 1}), c({1, 1, 1});
    const std::vector<CPttn*> shown{a.piece, b.piece, c.piece};
    const std::vector<int> tops{0, 0, 1};  // the third list is scrolled down a row
    auto marks = [&]() {
        std::vector<int> m;
        for (const CPttn* p : shown)
            for (const PttnRow& row : p->m_rows)
                m.push_back(row.box_selected);
        return m;
    };
    views::SizeRangeDrag drag;
    drag.anchor_piece = 0;
    drag.anchor_row = 1;
    drag.MoveTo(2 * 75 + 5, 0, 75, 14);  // to the first row of the list two cells right
    views::ApplyRangeSelection(drag, shown, tops, false);
    // Visible positions 0 and 1 less each list's top row; b hides its middle size.
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 0, 1, 0, 1, 0, 1, 1}));

    drag.ctrl = true;  // Ctrl alone unmarks what is marked and marks the rest
    views::ApplyRangeSelection(drag, shown, tops, false);
    EXPECT_EQ(marks(), (std::vector<int>(9, 0)));
    drag.shift = true;  // Ctrl and Shift mark
    views::ApplyRangeSelection(drag, shown, tops, false);
    views::ApplyRangeSelection(drag, shown, tops, false);
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 0, 1, 0, 1, 0, 1, 1}));

    views::ClearSizeSelection(shown);
    EXPECT_EQ(marks(), (std::vector<int>(9, 0)));
    EXPECT_FALSE(views::IsRowInSelection(drag, *b.piece, 1, 1, 0, false));  // hidden row
}
