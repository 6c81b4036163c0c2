#include "model/pttn.h"

#include <gtest/gtest.h>

#include "model/style.h"
#include "test_pieces.h"

using namespace model_test;

namespace {

// A two-size style piece with a grain line, a notch, an old auxiliary line,
// per-row lists and a companion.
CPttn* graded_piece(CStyle& style) {
    CPttn* piece = add_piece(style, {rectangle(1000, 500), rectangle(1100, 550)});
    piece->m_rows[0].placed = 2;
    piece->m_rows[1].remaining = 6;
    piece->AddElement(graded_element(model::kElemGrainLine, {{{100, 250}, {900, 250}}, {{100, 275}, {1000, 275}}}));
    piece->AddElement(graded_element(model::kElemNotch, {{{500, 0}, {500, 50}}, {{550, 0}, {550, 50}}}));
    piece->m_arContours.assign(2, {});
    CPttnContour contour;
    contour.m_variants[0].points = {{10, 10}, {20, 10}, {20, 20}};
    piece->m_arContours[1].push_back(contour);
    piece->m_arTexts.assign(2, {});
    piece->m_arTexts[0].push_back(CTextItem{});
    piece->m_arDarts.assign(2, {});
    piece->m_arDarts[0].emplace_back(1);
    piece->RebuildRowElements(-1, 1);
    return piece;
}

}  // namespace

TEST(Pttn, CloneIsDeep) {
    auto style = make_style(2);
    CPttn* source = graded_piece(*style);
    std::unique_ptr<CPttn> copy = source->Clone();

    ASSERT_EQ(copy->RowCount(), 2);
    ASSERT_NE(copy->m_pGrainLine, nullptr);
    EXPECT_NE(copy->m_pGrainLine, source->m_pGrainLine);
    EXPECT_EQ(*copy->m_pGrainLine, *source->m_pGrainLine);
    ASSERT_EQ(copy->m_listInternal.size(), 1u);
    EXPECT_EQ(copy->m_listInternal[0], copy->m_listElements[1].get());
    ASSERT_NE(copy->m_pSourcePttn, nullptr);
    EXPECT_NE(copy->m_pSourcePttn.get(), source->m_pSourcePttn.get());
    EXPECT_EQ(copy->m_pStyle, style.get());

    copy->m_strPttnName = "changed";
    copy->m_rows[1].remaining = 99;
    copy->m_pGrainLine->m_listItems[0].m_arX[1] = -7;
    copy->m_arOutline[0].m_listItems[2].m_arY[0] = 12345;
    copy->m_arContours[1][0].m_variants[0].points[0].x = 77;
    copy->m_arDarts[0][0].m_values[0] = 5;
    copy->m_pSourcePttn->m_arOutline[1].m_listItems[0].m_arX[0] = 3;

    EXPECT_EQ(source->m_strPttnName, "front");
    EXPECT_EQ(source->m_rows[1].remaining, 6);
    EXPECT_EQ(source->m_pGrainLine->m_listItems[0].m_arX[1], 100);
    EXPECT_EQ(source->m_arOutline[0].m_listItems[2].m_arY[0], 500);
    EXPECT_EQ(source->m_arContours[1][0].m_variants[0].points[0].x, 10);
    EXPECT_EQ(source->m_arDarts[0][0].m_values[0], 0);
    EXPECT_EQ(source->m_pSourcePttn->m_arOutline[1].m_listItems[0].m_arX[0], 0);
}

TEST(Pttn, CloneRowsTakesOneSizeAsRowZero) {
    auto style = make_style(2);
    CPttn* source = graded_piece(*style);
    std::unique_ptr<CPttn> row1 = source->CloneRows(1, false);

    ASSERT_EQ(row1->RowCount(), 1);
    EXPECT_EQ(row1->m_rows[0].size_index, 1);
    EXPECT_EQ(outline_of(*row1, 0), rectangle(1100, 550));
    ASSERT_NE(row1->m_pGrainLine, nullptr);
    EXPECT_EQ(row1->m_pGrainLine->m_listItems[1].m_arX, std::vector<int32_t>{1000});
    EXPECT_EQ(row1->m_listInternal[0]->m_arInSize.size(), 1u);
    ASSERT_EQ(row1->m_arContours.size(), 1u);
    EXPECT_EQ(row1->m_arContours[0].size(), 1u);
    ASSERT_NE(row1->m_pSourcePttn, nullptr);
    EXPECT_EQ(row1->m_pSourcePttn->m_arOutline.size(), 1u);

    // Placed quantity goes back to the remaining one in the copy.
    std::unique_ptr<CPttn> row0 = source->CloneRows(0, false);
    EXPECT_EQ(row0->m_rows[0].remaining, 6);
    EXPECT_EQ(row0->m_rows[0].placed, 0);
}

TEST(Pttn, PlacedCopyKeepsItsStylePiece) {
    auto style = make_style(2);
    CPttn* source = graded_piece(*style);
    std::unique_ptr<CPttn> placed = source->CloneRows(1, true);
    source->m_arPlacedCopies.push_back(placed.get());

    EXPECT_EQ(placed->m_pStylePttn, source);
    EXPECT_EQ(placed->m_pSourcePttn, nullptr);
    EXPECT_EQ(placed->m_iQueue, -1);
    EXPECT_EQ(placed->m_ptsOutline, rectangle(1100, 550));
    EXPECT_EQ(placed->m_rcOutline, CRect(0, 0, 1100, 550));
    EXPECT_EQ(placed->FindSourceSizeRow(), 1);

    std::unique_ptr<CPttn> again = placed->Clone();
    EXPECT_EQ(again->m_pStylePttn, source);
    EXPECT_EQ(again->m_ptsOutline, placed->m_ptsOutline);

    // A copy that goes leaves its style piece's list; a style piece that goes
    // leaves its copies orphaned rather than dangling.
    placed.reset();
    EXPECT_TRUE(source->m_arPlacedCopies.empty());
    source->m_arPlacedCopies.push_back(again.get());
    style.reset();
    EXPECT_EQ(again->m_pStylePttn, nullptr);
    EXPECT_EQ(again->m_bDetached, 1);
}

TEST(Pttn, ElementsAreFiledByType) {
    CPttn piece;
    piece.SetRowCount(1);
    piece.AddElement(std::make_unique<CPttnElement>(model::kElemGrainLine));
    piece.AddElement(std::make_unique<CPttnElement>(model::kElemTwoPointLine));
    CPttnElement* notch = piece.AddElement(std::make_unique<CPttnElement>(model::kElemNotch));
    piece.AddElement(std::make_unique<CPttnElement>(model::kElemOldAidLine));

    EXPECT_EQ(piece.m_listElements.size(), 3u);
    EXPECT_EQ(piece.m_listOldAid.size(), 1u);
    EXPECT_EQ(piece.m_listInternal, std::vector<CPttnElement*>{notch});
    ASSERT_NE(piece.m_pGrainLine, nullptr);
    ASSERT_NE(piece.m_pTwoPointLine, nullptr);

    piece.RemoveElement(piece.m_pGrainLine);
    piece.RemoveElement(notch);
    EXPECT_EQ(piece.m_pGrainLine, nullptr);
    EXPECT_TRUE(piece.m_listInternal.empty());
    EXPECT_EQ(piece.m_listElements.size(), 1u);
}

TEST(Pttn, FreeContentsKeepsThePose) {
    auto style = make_style(2);
    CPttn* source = graded_piece(*style);
    auto copy = source->CloneRows(0, true);
    copy->MoveBy(100, 50, false);
    copy->m_iQueue = 4;
    copy->FreeContents();
    EXPECT_EQ(copy->RowCount(), 0);
    EXPECT_TRUE(copy->m_listElements.empty());
    EXPECT_EQ(copy->m_pGrainLine, nullptr);
    EXPECT_TRUE(copy->m_ptsOutline.empty());
    EXPECT_DOUBLE_EQ(copy->m_offset_x, 100.0);
    EXPECT_EQ(copy->m_iQueue, 4);
    EXPECT_EQ(copy->m_pStylePttn, source);
}

TEST(Pttn, RowsOutOfRangeChangeNothing) {
    auto style = make_style(2);
    CPttn* source = graded_piece(*style);
    const auto before = source->Clone();
    for (int row : {-5, 2, 9}) {
        SCOPED_TRACE(row);
        source->Fold(row, 3);
        EXPECT_FALSE(source->MakeFoldCopy(false, row, 3));
        source->MirrorRow(row, 0);
        source->MoveRowToOrigin(row);
        source->RemoveOutlineLoops(row);
        source->CopyGrainLine(row, *source->m_pSourcePttn, 0);
        source->CutRowLeftPart(row, 10, 5, true);
        source->RotateRowTexts(row, 1.0);
        EXPECT_DOUBLE_EQ(source->GetArea(row), 0.0);
        EXPECT_EQ(source->GetRowRect(row), CRect());
        EXPECT_EQ(source->BuildInnerRow(row).m_listItems.size(), 0u);
        EXPECT_EQ(source->CountPlacedUnmirrored(row, {}, 2), 0);
    }
    source->RotateRows(7, 90);
    EXPECT_EQ(outline_of(*source, 0), outline_of(*before, 0));
    EXPECT_EQ(outline_of(*source, 1), outline_of(*before, 1));
    EXPECT_EQ(*source->m_pGrainLine, *before->m_pGrainLine);

    auto none = source->CloneRows(5, true);
    EXPECT_EQ(none->RowCount(), 0);
    EXPECT_TRUE(none->m_ptsOutline.empty());
    none->Rotate180();
    none->ChangeFold(3, 2);
    none->Unfold(2);
    EXPECT_EQ(none->IsFoldOrientationValid(), 0);

    CPttn empty;
    empty.NumberInternalElements(8);
    empty.FreeRowLists();
    empty.Rebuild();
    empty.Flip(1, nullptr, false);
    empty.ApplyShrinkage(3, 3);
    EXPECT_TRUE(empty.m_ptsOutline.empty());
}
