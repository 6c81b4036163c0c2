#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "exchange/cut_file_reader.h"

using namespace exchange;

namespace {

using Coords = std::vector<std::pair<double, double>>;

Coords coords(const CImportPolyline& line) {
    Coords out;
    for (const CImportPoint* p : line.m_lstPoints)
        out.emplace_back(p->m_x, p->m_y);
    return out;
}

CImportPolyline* make_line(CImportArena& arena, std::initializer_list<std::pair<double, double>> pts) {
    CImportPolyline* line = arena.NewPolyline();
    for (const auto& [x, y] : pts)
        line->AddPoint(arena.NewPoint(x, y));
    return line;
}

const char kSquare[] = "N1*M15*X0Y0*M14*X1000Y0*X1000Y1000*X0Y1000*X0Y0*M15*M0*";

}  // namespace

TEST(CutFileReader, SquarePieceBecomesItsOutline) {
    CCutFileReader reader;
    ASSERT_EQ(reader.Read(kSquare, 1.0), 1);
    ASSERT_EQ(reader.m_lstPieces.size(), 1u);
    const CBuiltPiece& piece = *reader.m_lstPieces[0];
    ASSERT_EQ(piece.m_lstOutlines.size(), 1u);
    const CImportPolyline& outline = *piece.m_lstOutlines[0];
    // The repeated closing point lies on the closing chord and goes.
    EXPECT_EQ(coords(outline), (Coords{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
    EXPECT_EQ(outline.m_arKnife, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(outline.m_nPiece, 1);
    EXPECT_TRUE(piece.m_lstLines.empty());
    const CRect box = reader.GetPiecesBounds();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 1000);
    EXPECT_EQ(box.bottom, 1000);
}

TEST(CutFileReader, WordsAndBlocks) {
    struct Row { const char* name; std::string file; Coords outline; };
    const Row rows[] = {
        {"positions in one M14 block", "N1*X0Y0*M14X100Y0X100Y100X0Y100X0Y0*M0*",
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {"positions across blocks", "N1*X0Y0*M14*X100Y0*X100Y100*X0Y100*X0Y0*M0*",
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {"X alone, then Y", "N1*X0Y0*M14*X100*Y200*X0Y200*X0Y0*M0*", {{0, 0}, {100, 200}, {0, 200}}},
        {"Z skips its block", "N1*X0Y0*M14*Z5X500Y500*X100Y0*X100Y100*X0Y0*M0*",
         {{0, 0}, {100, 0}, {100, 100}}},
        {"G72 fails, G70 and G71 pass", "G72X900Y900*G70*G71*N1*X0Y0*M14*X100Y0*X100Y100*X0Y0*M0*",
         {{0, 0}, {100, 0}, {100, 100}}},
        {"M31 text consumed", "N1*X0Y0*M14*X100Y0*M31*X10Y20*LABEL*X100Y100*X0Y0*M0*",
         {{0, 0}, {100, 0}, {100, 100}}},
        {"M20 message skipped", "N1*X0Y0*M14*X100Y0*M20*X7Y7 HELLO*X100Y100*X0Y0*M0*",
         {{0, 0}, {100, 0}, {100, 100}}},
        {"blanks, line ends and lower case", "n1*\r\nx0 y0*m14*x1 00y0*\nx100y100*x0y0*m0*",
         {{0, 0}, {100, 0}, {100, 100}}},
        {"D2 lifts the knife", "N1*X0Y0*M14*X100Y0*D2*X100Y100*M14*X0Y100*M0*", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCutFileReader reader;
        reader.Read(r.file, 1.0);
        if (r.outline.empty()) {
            EXPECT_TRUE(reader.m_lstPieces.empty() || reader.m_lstPieces[0]->m_lstOutlines.empty());
            continue;
        }
        ASSERT_EQ(reader.m_lstPieces.size(), 1u);
        ASSERT_EQ(reader.m_lstPieces[0]->m_lstOutlines.size(), 1u);
        EXPECT_EQ(coords(*reader.m_lstPieces[0]->m_lstOutlines[0]), r.outline);
    }
    CCutFileReader g;
    g.Read("G70*N1*M0*", 1.0);
    EXPECT_EQ(g.m_dFileUnitsPerMm, 3.937);
    g.Clear();
    g.Read("G71*N1*M0*", 1.0);
    EXPECT_EQ(g.m_dFileUnitsPerMm, 10.0);
}

TEST(CutFileReader, NotchTakesItsExcursionOutOfTheOutline) {
    CCutFileReader reader;
    ASSERT_EQ(reader.Read("N3*M15*X0Y0*M14*X400Y0*M19*X500Y0*M15*X400Y0*M14*X1000Y0*X1000Y1000*"
                          "X0Y1000*X0Y0*M15*M0*",
                          1.0),
              1);
    ASSERT_EQ(reader.m_lstPieces.size(), 1u);
    const CBuiltPiece& piece = *reader.m_lstPieces[0];
    ASSERT_EQ(piece.m_lstNotches.size(), 1u);
    const CImportNotch& notch = *piece.m_lstNotches[0];
    EXPECT_EQ(notch.m_nType, kNotchSlit);
    EXPECT_EQ(notch.m_nDepth, 100);
    EXPECT_EQ(notch.m_nWidth, 350);
    EXPECT_EQ(notch.m_nPiece, 3);
    EXPECT_EQ(notch.m_ptStart.m_x, 400.0);
    EXPECT_EQ(notch.m_ptEnd.m_x, 500.0);
    ASSERT_EQ(piece.m_lstOutlines.size(), 1u);
    EXPECT_EQ(coords(*piece.m_lstOutlines[0]), (Coords{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
}

TEST(CutFileReader, DrillMarks) {
    CCutFileReader reader;
    reader.Read("N1*X0Y0*M14*X100Y0*X100Y100*X0Y0*M15*X20Y30*M43*X40Y50*M44*M45*P81*X60Y70*M0*", 1.0);
    ASSERT_EQ(reader.m_lstPieces.size(), 1u);
    const auto& drills = reader.m_lstPieces[0]->m_lstDrills;
    ASSERT_EQ(drills.size(), 4u);
    EXPECT_EQ(drills[0]->m_nType, 43);
    EXPECT_EQ(drills[0]->m_ptHole.m_x, 20.0);
    EXPECT_EQ(drills[0]->m_ptHole.m_y, 30.0);
    EXPECT_EQ(drills[1]->m_nType, 44);
    EXPECT_EQ(drills[1]->m_ptHole.m_x, 40.0);
    EXPECT_EQ(drills[2]->m_nType, 45);
    EXPECT_EQ(drills[3]->m_nType, 81);
    EXPECT_EQ(drills[3]->m_ptHole.m_x, 60.0);
    EXPECT_EQ(drills[3]->m_ptHole.m_y, 70.0);
    EXPECT_EQ(drills[3]->m_nHoleSize, 250);
}

TEST(CutFileReader, EndsAndDamagedFiles) {
    struct Row { const char* name; std::string file; int result; std::size_t pieces; int dropped; };
    const std::string square_body = "X0Y0*M14*X100Y0*X100Y100*X0Y0*M15*";
    const Row rows[] = {
        {"M0", "N1*" + square_body + "M0*", 1, 1, 0},
        // Ending after a whole block used to fail the import.
        {"no M0, ends at a block", "N1*" + square_body, 1, 1, 0},
        {"cut off inside a block", "N1*" + square_body + "Q", 0, 1, 0},
        {"a number runs into the end", "N1*" + square_body + "X5", 1, 1, 0},
        // Marks before the first N used to crash.
        {"marks before N", "M43*M19*X5Y5*P81*X1Y1*M44*N1*" + square_body + "M0*", 1, 1, 0},
        {"last piece without outline dropped", "N1*" + square_body + "N2*X5Y5*M0*", 1, 1, 1},
        {"middle piece without outline", "N1*X5Y5*N2*" + square_body + "M0*", 1, 2, 0},
        {"nothing at all", "", 0, 0, 0},
        {"huge numbers saturate", "N1*X99999999999999999999Y-99999999999999999999*M14*X0Y0*X5Y5*M0*", 1, 0, 1},
        {"text after M0 ignored", "N1*" + square_body + "M0*GARBAGE", 1, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCutFileReader reader;
        EXPECT_EQ(reader.Read(r.file, 1.0), r.result);
        EXPECT_EQ(reader.m_lstPieces.size(), r.pieces);
        EXPECT_EQ(reader.m_nDroppedPieces, r.dropped);
        for (const auto& piece : reader.m_lstPieces)
            EXPECT_TRUE(piece->m_lstDrills.empty());
    }
}

TEST(CutFileReader, NegativeDrawingBounds) {
    CCutFileReader reader;
    reader.Read("N1*X-500Y-500*M14*X-100Y-500*X-100Y-100*X-500Y-500*M0*", 1.0);
    const CRect box = reader.GetPiecesBounds();
    EXPECT_EQ(box.left, -500);
    EXPECT_EQ(box.top, -500);
    EXPECT_EQ(box.right, -100);  // a maximum that started at 0 gave 0 here
    EXPECT_EQ(box.bottom, -100);
    reader.Clear();
    EXPECT_EQ(reader.GetPiecesBounds().right, 0);
}

TEST(CutOutline, RunsChainIntoOneOutline) {
    CCutFileReader reader;
    CImportArena& a = reader.Arena();
    CImportPolyline* r1 = make_line(a, {{0, 0}, {100, 0}});
    CImportPolyline* r2 = make_line(a, {{100, 1}, {100, 100}});
    CImportPolyline* r3 = make_line(a, {{2, 100}, {99, 100}});  // stored the other way
    CImportPolyline* r4 = make_line(a, {{0, 101}, {0, 2}});
    std::vector<CImportPolyline*> runs{r1, r3, r4, r2};
    CImportPolyline* outline = reader.ChainRuns(runs);
    ASSERT_EQ(outline, r1);
    EXPECT_EQ(coords(*outline), (Coords{{0, 0}, {100, 0}, {100, 100}, {2, 100}, {0, 2}}));
    EXPECT_EQ(r3->GetFirstPoint().m_x, 99.0);
    EXPECT_TRUE(runs.empty());
}

TEST(CutOutline, LargestLoopWinsAndOpenRunsStay) {
    CCutFileReader reader;
    CImportArena& a = reader.Arena();
    CImportPolyline* small = make_line(a, {{10, 10}, {20, 10}, {20, 20}, {10, 10}});
    CImportPolyline* large = make_line(a, {{0, 0}, {500, 0}, {500, 500}, {0, 0}});
    CImportPolyline* stray = make_line(a, {{700, 700}, {800, 800}});
    std::vector<CImportPolyline*> runs{small, stray, large};
    EXPECT_EQ(reader.ChainRuns(runs), large);
    EXPECT_EQ(runs, (std::vector<CImportPolyline*>{stray, small}));

    CImportPolyline* o1 = make_line(a, {{0, 0}, {100, 0}});
    CImportPolyline* o2 = make_line(a, {{200, 0}, {300, 0}});
    std::vector<CImportPolyline*> open{o1, o2};
    EXPECT_EQ(reader.ChainRuns(open), nullptr);
    EXPECT_EQ(open, (std::vector<CImportPolyline*>{o1, o2}));

    // Through the reader: two cut loops in one piece.
    CCutFileReader twice;
    twice.Read("N1*X0Y0*M14*X500Y0*X500Y500*X0Y0*M15*X10Y10*M14*X20Y10*X20Y20*X10Y10*M15*X900Y900*M0*", 1.0);
    ASSERT_EQ(twice.m_lstPieces.size(), 1u);
    EXPECT_EQ(twice.m_lstPieces[0]->m_lstOutlines.size(), 1u);
    EXPECT_EQ(twice.m_lstPieces[0]->m_lstLines.size(), 1u);
    EXPECT_EQ(twice.m_lstPieces[0]->m_lstOutlines[0]->m_rcBounds.right, 500);
}

TEST(CutOutline, CornersDuplicatesAndChords) {
    CImportArena a;
    CImportPolyline* outline =
        make_line(a, {{0, 0}, {100, 0}, {200, 1}, {300, 0}, {300, 300}, {0, 300}, {0, 0}});
    MarkCorners(*outline);
    DropNearDuplicates(*outline);
    DropChordPoints(*outline);
    EXPECT_EQ(coords(*outline), (Coords{{0, 0}, {300, 0}, {300, 300}, {0, 300}}));

    struct Row { const char* name; std::vector<int> marks; Coords result; };
    const Row rows[] = {
        {"two corners: the later stays", {1, 1, 1}, {{5, 5}, {100, 0}}},
        {"earlier corner stays", {1, 0, 1}, {{0, 0}, {100, 0}}},
        {"neither corner: the later stays", {0, 0, 1}, {{5, 5}, {100, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CImportArena arena;
        CImportPolyline* line = make_line(arena, {{0, 0}, {5, 5}, {100, 0}});
        for (std::size_t i = 0; i < r.marks.size(); ++i)
            line->m_lstPoints[i]->m_nMark = r.marks[i];
        DropNearDuplicates(*line);
        EXPECT_EQ(coords(*line), r.result);
    }

    EXPECT_TRUE(IsCornerAngle(CImportPoint(0.0, 0.0), CImportPoint(10.0, 0.0), CImportPoint(0.0, 10.0)));
    EXPECT_FALSE(IsCornerAngle(CImportPoint(0.0, 0.0), CImportPoint(10.0, 0.0), CImportPoint(-10.0, 0.0)));
    EXPECT_FALSE(IsCornerAngle(CImportPoint(0.0, 0.0), CImportPoint(10.0, 0.0), CImportPoint(-10.0, 10.0)));
    EXPECT_FALSE(IsCornerAngle(CImportPoint(0.0, 0.0), CImportPoint(0.0, 0.0), CImportPoint(5.0, 5.0)));

    EXPECT_TRUE(IsNearSegment({0, 0}, {300, 0}, 3.00000001, {200, 3}));
    EXPECT_FALSE(IsNearSegment({0, 0}, {300, 0}, 3.00000001, {200, 4}));
    EXPECT_FALSE(IsNearSegment({0, 0}, {300, 0}, 3.00000001, {303, 3}));  // beyond the end: to B
    EXPECT_TRUE(IsNearSegment({0, 0}, {300, 0}, 3.00000001, {302, 2}));
    EXPECT_TRUE(IsNearSegment({5, 5}, {5, 5}, 3.0, {7, 7}));
    EXPECT_TRUE(IsNearSegment({5, 5}, {9, 9}, 0.0, {9, 9}));
}
