#include <gtest/gtest.h>

#include <cstdint>

#include "model/pttn.h"
#include "model/style.h"
#include "test_pieces.h"

using namespace model_test;

namespace {

// Symmetric about x = 500.
std::vector<CPoint> house() {
    return {{0, 0}, {1000, 0}, {1000, 600}, {500, 900}, {0, 600}};
}

CPttn* house_piece(CStyle& style) {
    CPttn* piece = add_piece(style, {house()});
    piece->AddElement(graded_element(model::kElemDrillHole, {{{700, 300}}}));
    piece->RebuildRowElements(-1, 1);
    return piece;
}

}  // namespace

TEST(PttnFold, FoldKeepsOneHalfAtTheOrigin) {
    struct Row {
        const char* name;
        int side;
        std::vector<CPoint> half;
    };
    for (const Row& r : {Row{"left: fold line on the left", 3, {{0, 0}, {500, 0}, {500, 600}, {0, 900}}},
                         Row{"right: fold line on the right", 4, {{0, 0}, {500, 0}, {500, 900}, {0, 600}}},
                         Row{"up: lower half", 1, {{1000, 0}, {1000, 150}, {500, 450}, {0, 150}, {0, 0}}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        CPttn* piece = house_piece(*style);
        const double area = piece->GetArea(0);
        piece->Fold(0, r.side);
        EXPECT_EQ(piece->m_rows[0].fold_mode, r.side);
        EXPECT_EQ(outline_of(*piece, 0), r.half);
        EXPECT_EQ(piece->GetRowRect(0).TopLeft(), CPoint(0, 0));
        if (r.side >= 3) {
            EXPECT_DOUBLE_EQ(piece->GetArea(0), area / 2);
        }

        // A second fold does nothing; restoring brings the whole row back.
        piece->Fold(0, r.side == 3 ? 4 : 3);
        EXPECT_EQ(outline_of(*piece, 0), r.half);
        piece->CopyGrainLine(0, *piece->m_pSourcePttn, 0);
        EXPECT_EQ(piece->m_rows[0].fold_mode, 0);
        EXPECT_EQ(outline_of(*piece, 0), house());
        EXPECT_EQ(piece->m_listInternal[0]->m_listItems[0].m_arX[0], 700);
    }
}

TEST(PttnFold, OppositeSideIsRefused) {
    auto style = make_style(1);
    CPttn* piece = house_piece(*style);
    piece->Fold(0, 3);
    EXPECT_FALSE(piece->MakeFoldCopy(false, 0, 4));
    EXPECT_FALSE(piece->MakeFoldCopy(false, 0, 7));
    EXPECT_TRUE(piece->MakeFoldCopy(false, 0, 1));
}

TEST(PttnFold, FoldingAPlacedCopyMovesItsShareOfThePlies) {
    for (int plies : {1, 2, 3, 4}) {
        SCOPED_TRACE(plies);
        auto style = make_style(1);
        CPttn* piece = house_piece(*style);
        piece->m_rows[0].remaining = 10;
        piece->m_rows[0].placed = plies;
        auto copy = piece->CloneRows(0, true);
        piece->m_arPlacedCopies.push_back(copy.get());
        copy->MoveBy(300, 200, false);

        copy->ChangeFold(3, plies);
        EXPECT_EQ(copy->m_rows[0].fold_mode, 3);
        EXPECT_EQ(copy->m_rcOutline, CRect(300, 200, 800, 1100));
        EXPECT_EQ(copy->m_nFoldSide, 3);
        // The folded copy now counts plies / 2.
        EXPECT_EQ(piece->m_rows[0].placed, plies / 2);
        EXPECT_EQ(piece->m_rows[0].placed + piece->m_rows[0].remaining, 10 + plies);
        EXPECT_EQ(piece->CountPlacedUnmirrored(0, {copy.get()}, plies), plies / 2);

        copy->Unfold(plies);
        EXPECT_EQ(copy->m_rows[0].fold_mode, 0);
        EXPECT_EQ(copy->m_nFoldSide, 0);
        EXPECT_EQ(piece->m_rows[0].placed, plies);
        EXPECT_EQ(piece->m_rows[0].remaining, 10);
        EXPECT_EQ(copy->m_rcOutline.Width(), 1000);
    }
}

// Quantities come from files as stored; moving the folded share stops at the
// ends of the 32-bit range instead of wrapping.
TEST(PttnFold, FoldingKeepsStoredQuantitiesInRange) {
    auto style = make_style(1);
    CPttn* piece = house_piece(*style);
    piece->m_rows[0].remaining = INT32_MIN + 1;
    piece->m_rows[0].placed = INT32_MAX - 1;
    auto copy = piece->CloneRows(0, true);
    piece->m_arPlacedCopies.push_back(copy.get());

    copy->ChangeFold(3, 6);
    EXPECT_EQ(piece->m_rows[0].placed, INT32_MAX - 4);
    EXPECT_EQ(piece->m_rows[0].remaining, INT32_MIN + 4);
    copy->Unfold(12);
    EXPECT_EQ(piece->m_rows[0].placed, INT32_MAX);
    EXPECT_EQ(piece->m_rows[0].remaining, INT32_MIN);
}

TEST(PttnFold, FoldEdgeFollowsQuarterTurns) {
    struct Row {
        int mode;
        double angle;
        int edge;
    };
    for (const Row& r : {Row{0, 0, 0}, Row{1, 0, 1}, Row{2, 0, 2}, Row{3, 0, 3}, Row{4, 0, 0}, Row{1, 90, 0},
                         Row{1, 180, 2}, Row{1, 270, 3}, Row{4, 90, 2}, Row{3, 89.9, 1}}) {
        SCOPED_TRACE(testing::Message() << r.mode << " at " << r.angle);
        CPttn piece;
        piece.SetRowCount(1);
        piece.m_rows[0].fold_mode = r.mode;
        piece.m_dAngle = r.angle;
        EXPECT_EQ(piece.IsFoldOrientationValid(), r.edge);
    }
}

TEST(PttnCut, KeepsOneSideWithItsSeam) {
    const std::vector<CPoint> triangle = {{0, 0}, {1000, 0}, {500, 1000}};
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        void (CPttn::*cut)(int, int32_t, int32_t, bool);
        int32_t at;
        int32_t seam;
        bool flat;
        std::vector<CPoint> expected;
    };
    for (const Row& r : {
             Row{"left of a rectangle", rectangle(1000, 500), &CPttn::CutRowLeftPart, 600, 0, false,
                 {{0, 0}, {600, 0}, {600, 500}, {0, 500}}},
             Row{"right part moves to the origin", rectangle(1000, 500), &CPttn::CutRowRightPart, 600, 0, false,
                 {{0, 0}, {400, 0}, {400, 500}, {0, 500}}},
             Row{"flat seam", rectangle(1000, 500), &CPttn::CutRowLeftPart, 600, 50, true,
                 {{0, 0}, {650, 0}, {650, 500}, {0, 500}}},
             Row{"upper part, seam along the sides", triangle, &CPttn::CutRowUpperPart, 500, 100, false,
                 {{0, 0}, {1000, 0}, {700, 600}, {300, 600}}},
             Row{"upper part, flat seam", triangle, &CPttn::CutRowUpperPart, 500, 100, true,
                 {{0, 0}, {1000, 0}, {750, 600}, {250, 600}}},
             Row{"lower part", triangle, &CPttn::CutRowLowerPart, 500, 0, false, {{500, 0}, {250, 500}, {0, 0}}},
             Row{"a seam below one unit is none", rectangle(1000, 500), &CPttn::CutRowLeftPart, 600, 0, true,
                 {{0, 0}, {600, 0}, {600, 500}, {0, 500}}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        CPttn* piece = add_piece(*style, {r.outline});
        piece->m_arTexts.assign(1, {});
        CTextItem far_text;
        far_text.m_x = 990;
        far_text.m_y = 10;
        piece->m_arTexts[0].push_back(far_text);
        (piece->*r.cut)(0, r.at, r.seam, r.flat);
        EXPECT_EQ(outline_of(*piece, 0), r.expected);
        EXPECT_EQ(piece->GetRowRect(0).TopLeft(), CPoint(0, 0));
    }
}

TEST(PttnCut, ListsKeepWhatReachesTheKeptSide) {
    auto style = make_style(1);
    CPttn* piece = add_piece(*style, {rectangle(1000, 500)});
    piece->m_arSeamLines.assign(1, {});
    piece->m_arSeamLines[0].push_back(CPointArrayObj{0, {{100, 100}, {200, 100}}});
    piece->m_arSeamLines[0].push_back(CPointArrayObj{1, {{700, 100}, {900, 100}}});
    piece->m_arSeamLines[0].push_back(CPointArrayObj{2, {{500, 300}, {900, 300}}});
    piece->CutRowLeftPart(0, 600, 0, false);
    ASSERT_EQ(piece->m_arSeamLines[0].size(), 2u);
    EXPECT_EQ(piece->m_arSeamLines[0][1].m_nTag, 2);
}
