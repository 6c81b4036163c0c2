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

    // Counts read from a file as stored stop at the end of the range.
    source->m_rows[0].remaining = INT32_MAX - 1;
    source->m_rows[0].placed = 5;
    EXPECT_EQ(source->CloneRows(0, false)->m_rows[0].remaining, INT32_MAX);
}

namespace {

// One row of a piece kept the long way: copy every row, then trim each list to
// the row and each element to its entry of the row.
std::unique_ptr<CPttn> copy_all_then_trim(const CPttn& source, int row) {
    std::unique_ptr<CPttn> copy = source.Clone();
    PttnRowLists::ForEachList(*copy, *copy, [row](auto& list, auto&) {
        auto all = std::move(list);
        list.clear();
        if (row < static_cast<int>(all.size()))
            list.push_back(std::move(all[row]));
    });
    for (auto* elements : {&copy->m_listElements, &copy->m_listOldAid})
        for (auto& e : *elements)
            *e = e->Clone(row);
    auto inner = std::move(copy->m_listInnerRows);
    copy->m_listInnerRows.clear();
    if (row < static_cast<int>(inner.size()))
        copy->m_listInnerRows.push_back(std::move(inner[row]));
    if (source.m_pSourcePttn)
        copy->m_pSourcePttn = copy_all_then_trim(*source.m_pSourcePttn, row);
    for (PttnRow& r : copy->m_rows) {
        r.remaining += r.placed;
        r.placed = 0;
    }
    copy->m_nCurRow = 0;
    return copy;
}

int index_in(const CPttn& piece, const CPttnElement* e) {
    for (size_t i = 0; i < piece.m_listElements.size(); ++i)
        if (piece.m_listElements[i].get() == e)
            return static_cast<int>(i);
    return -1;
}

void expect_same_contents(const CPttn& got, const CPttn& want) {
    EXPECT_TRUE(static_cast<const PttnRowLists&>(got) == static_cast<const PttnRowLists&>(want));
    ASSERT_EQ(got.m_listElements.size(), want.m_listElements.size());
    for (size_t i = 0; i < got.m_listElements.size(); ++i)
        EXPECT_EQ(*got.m_listElements[i], *want.m_listElements[i]) << "element " << i;
    ASSERT_EQ(got.m_listInternal.size(), want.m_listInternal.size());
    for (size_t i = 0; i < got.m_listInternal.size(); ++i)
        EXPECT_EQ(index_in(got, got.m_listInternal[i]), index_in(want, want.m_listInternal[i]));
    EXPECT_EQ(index_in(got, got.m_pGrainLine), index_in(want, want.m_pGrainLine));
    EXPECT_EQ(index_in(got, got.m_pTwoPointLine), index_in(want, want.m_pTwoPointLine));
    ASSERT_EQ(got.m_listOldAid.size(), want.m_listOldAid.size());
    for (size_t i = 0; i < got.m_listOldAid.size(); ++i)
        EXPECT_EQ(*got.m_listOldAid[i], *want.m_listOldAid[i]);
    ASSERT_EQ(got.m_listInnerRows.size(), want.m_listInnerRows.size());
    for (size_t i = 0; i < got.m_listInnerRows.size(); ++i)
        EXPECT_EQ(*got.m_listInnerRows[i], *want.m_listInnerRows[i]);
}

}  // namespace

// Copying only the requested row must give what copying every row and
// trimming gives.
TEST(Pttn, CloneOfOneRowEqualsTrimmedFullCopy) {
    auto style = make_style(3);
    CPttn* source = add_piece(*style, {rectangle(1000, 500), rectangle(1100, 550), l_shape()});
    source->m_rows[1].placed = 3;
    source->m_rows[2].name = "third";
    source->AddElement(graded_element(model::kElemGrainLine,
                                      {{{100, 250}, {900, 250}}, {{100, 275}, {1000, 275}}, {{50, 50}, {50, 900}}}));
    source->AddElement(graded_element(model::kElemNotch, {{{500, 0}, {500, 50}}, {{550, 0}, {550, 50}}, {{0, 9}, {8, 9}}}));
    auto drill = graded_element(model::kElemDrillHole, {{{10, 10}}, {{11, 11}}, {{12, 12}}});
    drill->m_arInSize[1] = 0;
    drill->m_arNo = {1, 2, 3};
    source->AddElement(std::move(drill));
    source->AddElement(graded_element(model::kElemTwoPointLine, {{{0, 0}, {1, 1}}, {{0, 0}, {2, 2}}, {{0, 0}, {3, 3}}}));
    source->AddElement(graded_element(model::kElemOldAidLine, {{{0, 0}, {5, 5}}, {{0, 0}, {8, 9}}, {{1, 1}, {7, 7}}}));
    source->m_arNetLine = {outline(rectangle(900, 400)), outline(rectangle(990, 440))};  // shorter than the rows
    source->CreateContourLists();
    CPttnContour contour;
    contour.m_variants[0].points = {{10, 10}, {20, 10}, {20, 20}};
    source->m_arContours[2].push_back(contour);
    source->CreateDartLists();
    source->m_arDarts[1].emplace_back(1);
    source->m_arTexts.assign(3, {});
    source->m_arTexts[0].push_back(CTextItem{});
    for (int r = 0; r < 3; ++r)
        source->m_listInnerRows.push_back(std::make_unique<CPttnElement>(source->BuildInnerRow(r)));
    source->RebuildRowElements(-1, 1);

    for (int row : {0, 1, 2, 3}) {
        SCOPED_TRACE(row);
        const std::unique_ptr<CPttn> want = copy_all_then_trim(*source, row);
        const std::unique_ptr<CPttn> got = source->CloneRows(row, false);
        EXPECT_TRUE(static_cast<const PttnFields&>(*got) == static_cast<const PttnFields&>(*want));
        expect_same_contents(*got, *want);
        ASSERT_NE(got->m_pSourcePttn, nullptr);
        expect_same_contents(*got->m_pSourcePttn, *want->m_pSourcePttn);

        // A placed copy holds the same row data, without a companion.
        const std::unique_ptr<CPttn> placed = source->CloneRows(row, true);
        expect_same_contents(*placed, *want);
        EXPECT_EQ(placed->m_pSourcePttn, nullptr);
    }
}

// A reader builds the outline once, after the pose is read: the copy must end
// up as the fully built one posed the same way, stale style-piece geometry
// included where nothing overwrites it.
TEST(Pttn, UnbuiltPlacedCopyRebuiltEqualsBuiltOne) {
    auto style = make_style(2);
    CPttn* source = graded_piece(*style);
    source->m_arNetLine = {outline(rectangle(900, 400)), outline(rectangle(990, 440))};
    source->m_rows[1].buffer = CRect(20, 30, 40, 50);
    source->m_rows[1].buffer_sides = 15;
    source->m_rows[1].rect_buffer = 1;
    source->m_ptsOutline = {{1, 1}, {9, 1}, {9, 9}};
    source->m_ptsBuffer = {{2, 2}, {8, 2}, {8, 8}};
    source->UpdateOutlineRect();
    source->UpdateBufferRect();

    struct Row {
        const char* name;
        int row;
        double x, y, angle;
        int32_t mirrored, fold;
    };
    for (const Row& r : {Row{"at the origin", 0, 0, 0, 0, 0, 0}, Row{"moved and turned", 0, 5000, -700, 37.5, 0, 0},
                         Row{"mirrored with a rectangular buffer", 1, 123.5, 456, 270, 1, 0},
                         Row{"folded", 1, 800, 900, 90, 0, 2}, Row{"a size the piece lacks", 4, 300, 300, 45, 0, 0}}) {
        SCOPED_TRACE(r.name);
        const auto posed = [&r](std::unique_ptr<CPttn> copy) {
            copy->m_offset_x = r.x;
            copy->m_offset_y = r.y;
            copy->m_dAngle = r.angle;
            copy->m_bMirrored = r.mirrored;
            if (r.mirrored)
                copy->MirrorRow(0, 0);
            if (r.fold)
                copy->Fold(0, r.fold);
            copy->Rebuild();
            return copy;
        };
        const std::unique_ptr<CPttn> want = posed(source->CloneRows(r.row, true));
        const std::unique_ptr<CPttn> got = posed(source->clone_placed_unbuilt(r.row));
        EXPECT_TRUE(static_cast<const PttnFields&>(*got) == static_cast<const PttnFields&>(*want));
        EXPECT_EQ(got->m_ptsOutline, want->m_ptsOutline);
        EXPECT_EQ(got->m_ptsBuffer, want->m_ptsBuffer);
        EXPECT_EQ(got->m_ptsNetLine, want->m_ptsNetLine);
        expect_same_contents(*got, *want);
        EXPECT_EQ(got->m_pStylePttn, source);
        EXPECT_EQ(got->m_pSourcePttn, nullptr);
    }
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
    EXPECT_EQ(model::GetPttnSizeRow(*placed), 1);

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

// Copies nobody entered in a list of copies must not keep pointing at a style
// piece that is gone, whichever of them goes first.
TEST(Pttn, CopiesOutsideTheListLoseTheirGoneStylePiece) {
    auto style = make_style(2);
    CPttn* source = graded_piece(*style);
    CPttn* other = graded_piece(*style);
    std::unique_ptr<CPttn> placed = source->CloneRows(1, true);
    std::unique_ptr<CPttn> again = placed->Clone();
    std::unique_ptr<CPttn> entered = source->CloneRows(0, true);
    source->m_arPlacedCopies.push_back(entered.get());
    std::unique_ptr<CPttn> gone_first = source->CloneRows(0, true);
    std::unique_ptr<CPttn> moved = source->CloneRows(0, true);
    moved->m_pStylePttn = other;
    std::unique_ptr<CPttn> piece_copy = source->Clone();
    EXPECT_EQ(piece_copy->m_pStylePttn, nullptr);

    gone_first.reset();
    std::erase_if(style->m_plstPttns, [source](const auto& p) { return p.get() == source; });

    for (const CPttn* copy : {placed.get(), again.get(), entered.get()}) {
        EXPECT_EQ(copy->m_pStylePttn, nullptr);
        EXPECT_EQ(copy->m_bDetached, 1);
    }
    EXPECT_EQ(moved->m_pStylePttn, other);
    EXPECT_EQ(moved->m_bDetached, 0);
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
