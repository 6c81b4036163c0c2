#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"
#include "test_pieces.h"

using namespace model_test;

TEST(PttnRows, AreaPerimeterAndBoundsInMarkerUnits) {
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        int32_t resolution;
        double area;
        double perimeter;
        CRect bounds;
    };
    for (const Row& r : {Row{"rectangle", rectangle(1000, 500), 100, 500000, 3000, {0, 0, 1000, 500}},
                         Row{"L shape", l_shape(), 100, 1000 * 400 + 400 * 1100, 5000, {0, 0, 1000, 1500}},
                         Row{"tenth millimetre units", rectangle(100, 50), 10, 500000, 3000, {0, 0, 100, 50}},
                         Row{"no outline", {}, 100, 0, 0, {}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        style->m_nResolution = r.resolution;
        CPttn* piece = add_piece(*style, {r.outline});
        EXPECT_DOUBLE_EQ(piece->GetArea(0), r.area);
        EXPECT_DOUBLE_EQ(piece->GetPerimeter(0), r.perimeter);
        EXPECT_EQ(piece->GetRowRect(0), r.bounds);
    }
    CPttn empty;
    EXPECT_EQ(empty.GetRowRect(3), CRect());
}

TEST(PttnRows, GradedPieceKeepsItsSizesApart) {
    auto style = make_style(2);
    CPttn* piece = add_piece(*style, {rectangle(1000, 500), rectangle(1200, 600)});
    piece->AddElement(graded_element(model::kElemGrainLine, {{{100, 250}, {900, 250}}, {{100, 100}, {100, 500}}}));
    EXPECT_DOUBLE_EQ(piece->GetArea(1), 720000);
    EXPECT_DOUBLE_EQ(piece->GetGrainAngle(0), 0.0);
    EXPECT_DOUBLE_EQ(piece->GetGrainAngle(1), std::atan2(400.0, 0.0));

    // Turning size 1 leaves size 0 alone, and the grain of size 1 turns with it.
    piece->RotateRows(1, -90);
    EXPECT_EQ(outline_of(*piece, 0), rectangle(1000, 500));
    EXPECT_EQ(outline_of(*piece, 1), (std::vector<CPoint>{{0, 0}, {0, -1200}, {600, -1200}, {600, 0}}));
    EXPECT_DOUBLE_EQ(piece->GetGrainAngle(1), 0.0);
    piece->MoveRowToOrigin(1);
    EXPECT_EQ(piece->GetRowRect(1), CRect(0, 0, 600, 1200));
    EXPECT_EQ(piece->m_pGrainLine->m_listItems[0].m_arY[1], 1100);
    EXPECT_EQ(piece->m_pGrainLine->m_listItems[0].m_arY[0], 250);
}

TEST(PttnRows, HeldPointsStayWhenRowsMove) {
    auto style = make_style(1);
    CPttn* piece = add_piece(*style, {{{100, 100}, {500, 100}, {500, 300}}});
    auto hole = std::make_unique<CPttnElement>(model::kElemDrillHole);
    hole->m_listItems.push_back(point(300, 200));
    hole->m_listItems.push_back(point(50, 40, 'o'));    // a value: radius
    hole->m_listItems.push_back(point(7, 450, 'x'));    // a direction in tenths of a degree
    hole->ResizeRows(1);
    CPttnElement* e = piece->AddElement(std::move(hole));

    piece->MoveRowToOrigin(0);
    EXPECT_EQ(e->m_listItems[0].m_arX[0], 200);
    EXPECT_EQ(e->m_listItems[1].m_arX[0], 50);
    EXPECT_EQ(e->m_listItems[2].m_arY[0], 450);

    piece->RotateRows(0, 90);
    EXPECT_EQ(e->m_listItems[0].m_arX[0], -100);
    EXPECT_EQ(e->m_listItems[0].m_arY[0], 200);
    EXPECT_EQ(e->m_listItems[1].m_arX[0], 50);
    EXPECT_EQ(e->m_listItems[2].m_arY[0], 450 + 900);

    piece->MirrorRow(0, 1);
    EXPECT_EQ(e->m_listItems[1].m_arY[0], 40);
    EXPECT_EQ(e->m_listItems[2].m_arY[0], 1350);
}

TEST(PttnRows, SkipCodes) {
    struct Row {
        int32_t code;
        bool skipped;
    };
    for (const Row& r : {Row{'e', true}, Row{'f', true}, Row{'g', true}, Row{'h', true}, Row{'o', true},
                         Row{0xDE, true}, Row{0x0300 | 'o', true}, Row{'x', false}, Row{0, false},
                         Row{'~', false}}) {
        SCOPED_TRACE(r.code);
        CGradedItem item;
        item.AddSize(0, 1, 1);
        item.AddSize(r.code, 1, 1);
        EXPECT_FALSE(item.IsSkippedInSize(0));
        EXPECT_EQ(item.IsSkippedInSize(1), r.skipped);
        EXPECT_FALSE(item.IsSkippedInSize(2));
    }
}

TEST(PttnRows, FlipRowsSwapsFoldAndGrain) {
    auto style = make_style(2);
    CPttn* piece = add_piece(*style, {l_shape(), l_shape()});
    piece->AddElement(graded_element(model::kElemGrainLine, {{{100, 250}, {900, 250}}, {{100, 250}, {900, 250}}}));
    piece->m_rows[0].fold_mode = 3;
    piece->m_rows[1].fold_mode = 1;
    piece->FlipRows(-1, 0);
    EXPECT_EQ(piece->m_rows[0].fold_mode, 4);
    EXPECT_EQ(piece->m_rows[1].fold_mode, 1);
    EXPECT_EQ(outline_of(*piece, 0)[3], CPoint(600, 400));
    // Mirrored in x and swapped: the grain still runs from its first to its second point.
    EXPECT_EQ(piece->m_pGrainLine->m_listItems[0].m_arX[0], 100);
    EXPECT_EQ(piece->m_pGrainLine->m_listItems[1].m_arX[0], 900);
    piece->FlipRows(1, 1);
    EXPECT_EQ(piece->m_rows[1].fold_mode, 2);
}

TEST(PttnRows, NumberInternalElements) {
    auto style = make_style(2);
    CPttn* piece = add_piece(*style, {rectangle(10, 10), rectangle(10, 10)});
    std::vector<CPttnElement*> e;
    for (int32_t type : {model::kElemNotch, model::kElemOther, model::kElemDrillHole, model::kElemTwoPointLine,
                         model::kElemButton}) {
        e.push_back(piece->AddElement(graded_element(type, {{{1, 1}}, {{1, 1}}})));
    }
    e[0]->m_arInSize = {1, 0};
    e[4]->m_arNo = {9, 9};

    piece->NumberInternalElements(0);
    EXPECT_EQ(e[0]->m_arNo, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(e[1]->m_arNo, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(e[2]->m_arNo, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(e[3]->m_arNo, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(e[4]->m_arNo, (std::vector<int32_t>{3, 3}));

    piece->NumberInternalElements(8);
    EXPECT_EQ(e[0]->m_arNo, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(e[2]->m_arNo, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(e[4]->m_arNo, (std::vector<int32_t>{3, 2}));
}

TEST(PttnRows, OldAuxiliaryLinesBecomeOneLinePerRow) {
    struct Row {
        int32_t kind;
        int32_t third;
        int32_t fourth;
    };
    for (const Row& r : {Row{3, 2, 0}, Row{1, 0, 0}, Row{5, 0, 1}}) {
        SCOPED_TRACE(r.kind);
        auto style = make_style(2);
        CPttn* piece = add_piece(*style, {rectangle(10, 10), rectangle(20, 20)});
        auto old = graded_element(model::kElemOldAidLine, {{{0, 0}, {5, 5}}, {{0, 0}, {8, 9}}});
        old->m_line_kind = r.kind;
        piece->AddElement(std::move(old));
        piece->FreeRowLists();
        EXPECT_TRUE(piece->m_listOldAid.empty());
        ASSERT_EQ(piece->m_arAidLines.size(), 2u);
        ASSERT_EQ(piece->m_arAidLines[1].size(), 1u);
        const CPttnElement& line = piece->m_arAidLines[1][0];
        EXPECT_EQ(line.m_nType, model::kElemAidLine);
        EXPECT_EQ(line.m_listItems[1].m_arX, std::vector<int32_t>{8});
        EXPECT_EQ(line.m_arRowAttrs[2], std::vector<int32_t>{r.third});
        EXPECT_EQ(line.m_arRowAttrs[3], std::vector<int32_t>{r.fourth});
        EXPECT_EQ(piece->m_arDarts.size(), 2u);
    }
}

TEST(PttnRows, InnerRowLeavesOutTildePoints) {
    auto style = make_style(1);
    CPttn* piece = add_piece(*style, {rectangle(10, 10)});
    piece->m_arOutline[0].m_listItems[1].m_arCode[0] = '~';
    const CPttnElement inner = piece->BuildInnerRow(0);
    EXPECT_EQ(inner.m_nType, model::kElemInnerRow);
    ASSERT_EQ(inner.m_listItems.size(), 3u);
    EXPECT_EQ(inner.m_listItems[1].m_arX[0], 10);
    EXPECT_EQ(inner.m_listItems[1].m_arY[0], 10);
}

TEST(PttnRows, OutlineLoopsCollapseOntoTheCrossing) {
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        std::vector<CPoint> expected;
    };
    for (const Row& r : {
             Row{"no loop", rectangle(10, 10), rectangle(10, 10)},
             Row{"small loop at a corner",
                 {{0, 0}, {100, 0}, {100, 100}, {10, 100}, {-10, 80}, {-10, 90}, {0, 100}},
                 {{0, 0}, {100, 0}, {100, 100}, {10, 100}, {0, 90}, {0, 90}, {0, 90}}},
             Row{"two points", {{0, 0}, {5, 5}}, {{0, 0}, {5, 5}}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        CPttn* piece = add_piece(*style, {r.outline});
        piece->RemoveOutlineLoops(0);
        EXPECT_EQ(outline_of(*piece, 0), r.expected);
    }
}

TEST(PttnRows, ShrinkageRescalesAlongTheGrainAndBack) {
    auto style = make_style(1);
    CPttn* piece = add_piece(*style, {rectangle(1000, 500)});
    piece->AddElement(graded_element(model::kElemGrainLine, {{{0, 0}, {1000, 0}}}));
    piece->RebuildRowElements(-1, 1);
    piece->ApplyShrinkage(2, 0);
    EXPECT_EQ(piece->GetRowRect(0), CRect(0, 0, 1020, 500));
    EXPECT_EQ(piece->m_pSourcePttn->GetRowRect(0), CRect(0, 0, 1020, 500));
    EXPECT_DOUBLE_EQ(piece->m_dZoomX, 2.0);
    piece->ApplyShrinkage(0, 0);
    EXPECT_EQ(outline_of(*piece, 0), rectangle(1000, 500));

    // Along a grain that runs down the piece, x shrinkage stretches y.
    CPttn* turned = add_piece(*style, {rectangle(1000, 500)});
    turned->AddElement(graded_element(model::kElemGrainLine, {{{0, 0}, {0, 500}}}));
    turned->ApplyShrinkage(10, 0);
    EXPECT_EQ(turned->GetRowRect(0), CRect(0, 0, 1000, 550));
}

TEST(PttnRows, QuantitiesOfAStylePiece) {
    auto style = make_style(2);
    CPttn* piece = add_piece(*style, {rectangle(10, 10), rectangle(10, 10)});
    piece->m_rows[1].placed = 5;
    auto a = piece->CloneRows(1, true);
    auto b = piece->CloneRows(1, true);
    auto c = piece->CloneRows(1, true);
    b->m_bMirrored = 1;
    c->m_rows[0].fold_mode = 3;
    for (CPttn* copy : {a.get(), b.get(), c.get()})
        piece->m_arPlacedCopies.push_back(copy);
    const std::vector<CPttn*> marker = {a.get(), b.get(), c.get()};

    EXPECT_EQ(piece->CountPlacedUnmirrored(1, marker, 3), 3 + 1);
    EXPECT_EQ(piece->CountPlacedMirrored(1, marker, 3), 3);
    EXPECT_EQ(piece->CountPlacedUnmirrored(1, {c.get()}, 3), 1);
    EXPECT_EQ(piece->CountPlacedUnmirrored(0, marker, 3), 0);  // nothing of size 0 placed
    EXPECT_EQ(model::GetPttnSizeRow(*a), 1);
    a->m_rows[0].size_index = 7;
    EXPECT_EQ(model::GetPttnSizeRow(*a), 2);

    EXPECT_FALSE(piece->IsQuantityZero());
    for (PttnRow& r : piece->m_rows)
        r.remaining = r.placed = 0;
    EXPECT_TRUE(piece->IsQuantityZero());
}

TEST(PttnRows, CompanionFollowsTheRows) {
    auto style = make_style(2);
    CPttn* piece = add_piece(*style, {rectangle(10, 10), rectangle(20, 20)});
    piece->m_arNetLine.push_back(outline(rectangle(8, 8)));
    piece->AddElement(graded_element(model::kElemGrainLine, {{{0, 0}, {1, 0}}, {{0, 0}, {2, 0}}}));
    piece->RebuildRowElements(-1, 1);
    CPttn& companion = *piece->m_pSourcePttn;
    EXPECT_EQ(companion.m_arOutline.size(), 2u);
    EXPECT_EQ(companion.m_arNetLine.size(), 1u);
    ASSERT_NE(companion.m_pGrainLine, nullptr);
    EXPECT_EQ(companion.m_listElements.size(), 1u);

    piece->m_arOutline[1] = outline(rectangle(30, 30));
    piece->RebuildRowElements(1, 0);
    EXPECT_EQ(outline_of(companion, 1), rectangle(30, 30));
    EXPECT_EQ(companion.m_listElements.size(), 1u);
}

TEST(PttnRows, LabelPointLiesInsideTheOutline) {
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        CPoint expected;
    };
    for (const Row& r : {Row{"rectangle centre", rectangle(1000, 500), {500, 250}},
                         Row{"U shape", {{0, 0}, {300, 0}, {300, 800}, {700, 800}, {700, 0}, {1000, 0},
                                         {1000, 1000}, {0, 1000}},
                          {150, 500}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        CPttn* piece = add_piece(*style, {r.outline});
        EXPECT_EQ(piece->GetLabelPoint(), r.expected);
    }
}

// A fuzzed file can hold coordinates anywhere in the 32-bit range; sums and
// differences of them must saturate instead of overflowing.
TEST(PttnRows, ExtremeCoordinatesSaturate) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const std::vector<CPoint> near_max{{kMax - 10, kMax - 10}, {kMax, kMax - 10}, {kMax, kMax}, {kMax - 10, kMax}};
    const std::vector<CPoint> near_min{{kMin, kMin}, {kMin + 10, kMin}, {kMin + 10, kMin + 10}, {kMin, kMin + 10}};
    const auto placed = [](CPttn& piece) { return piece.CloneRows(0, true); };
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        std::function<std::vector<CPoint>(CPttn&)> run;
        std::vector<CPoint> expected;
    };
    const Row rows[] = {
        {"to origin across the whole range", {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}},
         [](CPttn& p) { p.MoveRowToOrigin(0); return outline_of(p, 0); },
         {{0, 0}, {kMax, 0}, {kMax, kMax}}},
        {"mirror in x near the top", near_max, [](CPttn& p) { p.MirrorRow(0, 0); return outline_of(p, 0); },
         {{kMax, kMax - 10}, {kMax - 10, kMax - 10}, {kMax - 10, kMax}, {kMax, kMax}}},
        {"mirror in y near the bottom", near_min, [](CPttn& p) { p.MirrorRow(0, 1); return outline_of(p, 0); },
         {{kMin, kMin + 10}, {kMin + 10, kMin + 10}, {kMin + 10, kMin}, {kMin, kMin}}},
        {"direction value turned past the top",
         {{0, 0}, {10, 0}, {10, 10}},
         [](CPttn& p) {
             p.m_arOutline[0].m_listItems.push_back(point(0, kMax - 1, 'x'));
             p.RotateRows(0, 90.0);
             return std::vector<CPoint>{{p.m_arOutline[0].m_listItems.back().m_arX[0],
                                         p.m_arOutline[0].m_listItems.back().m_arY[0]}};
         },
         {{0, kMax}}},
        {"placed copy moved past the top", rectangle(1000, 500),
         [&placed](CPttn& p) {
             auto copy = placed(p);
             copy->MoveBy(kMax, kMax, true);
             return std::vector<CPoint>{copy->m_ptsOutline.front(), copy->m_rcOutline.TopLeft(),
                                        copy->m_rcBuffer.BottomRight()};
         },
         {{kMax, kMax}, {kMax, kMax}, {kMax, kMax}}},
        {"rectangular buffer grown past the bottom", near_min,
         [&placed](CPttn& p) {
             p.m_rows[0].buffer = CRect(20, 30, 0, 0);
             p.m_rows[0].rect_buffer = 1;
             auto copy = placed(p);
             return std::vector<CPoint>{copy->m_rcBuffer.TopLeft(), copy->m_rcBuffer.BottomRight()};
         },
         {{kMin, kMin}, {kMin + 10, kMin + 10}}},
        {"mirrored copy's point back in piece units", near_max,
         [&placed](CPttn& p) {
             auto copy = placed(p);
             copy->m_bMirrored = 1;
             return std::vector<CPoint>{model::MarkerPointToPttn(*copy, kMax - 3, kMax - 5)};
         },
         {{kMax - 7, kMax - 5}}},
        {"label point of a corner piece", near_max,
         [](CPttn& p) { return std::vector<CPoint>{p.GetLabelPoint()}; }, {{kMax - 5, kMax - 5}}},
        {"half turn about a point at the top", {},
         [](CPttn&) { return std::vector<CPoint>{model::RotatePointAbout(kMax, 0, kMax - 10, 0, geometry::kPi)}; },
         {{kMax, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        CPttn* piece = add_piece(*style, {r.outline});
        EXPECT_EQ(r.run(*piece), r.expected);
    }

    // The marker bounds test reaches 21 units past a marker edge at the range's end.
    auto style = make_style(1);
    auto copy = add_piece(*style, {rectangle(100, 100)})->CloneRows(0, true);
    const model::OverlapArea area{CRect(kMin, kMin, kMax, kMax), 21, false, {}};
    EXPECT_FALSE(copy->CheckOverlap(true, false, {}, nullptr, area));
}
