#include "views/core/piece_split.h"

#include <gtest/gtest.h>

#include <vector>

#include "views/core/view_fixture.h"

namespace {

using Lines = std::vector<CTypedPolyline>;

// A 100 x 50 mm piece at the marker origin.
struct SplitFixture : ::testing::Test {
    view_test::MarkerFixture m;
    CPttn& piece = m.place(0, 0, 10000, 5000);
};

// Kinds and end points of the parts.
struct Part {
    int kind;
    CPoint first, last;
    friend bool operator==(const Part&, const Part&) = default;
};
std::vector<Part> parts(const Lines& lines) {
    std::vector<Part> p;
    for (const CTypedPolyline& l : lines)
        p.push_back({l.m_nKind, l.m_points.front(), l.m_points.back()});
    return p;
}

TEST_F(SplitFixture, PointInPiece) {
    EXPECT_EQ(views::IsPointInPiece({5000, 2500}, piece), 1);
    EXPECT_EQ(views::IsPointInPiece({5000, 0}, piece), 0);
    EXPECT_EQ(views::IsPointInPiece({0, 0}, piece), 0);  // a vertex
    EXPECT_EQ(views::IsPointInPiece({-1, 2500}, piece), -1);
}

TEST_F(SplitFixture, BothSplittingsByCase) {
    struct Row {
        const char* name;
        std::vector<CPoint> line;
        std::vector<Part> expected;
    };
    const Row rows[] = {
        {"through the piece: outside, inside, outside",
         {{-1000, 2500}, {11000, 2500}},
         {{1, {-1000, 2500}, {0, 2500}}, {0, {0, 2500}, {10000, 2500}}, {1, {10000, 2500}, {11000, 2500}}}},
        {"touching a corner from outside: whole",
         {{-1000, 1000}, {1000, -1000}},
         {{1, {-1000, 1000}, {1000, -1000}}}},
        {"from the outline inwards: classified inside", {{5000, 0}, {5000, 2500}}, {{0, {5000, 0}, {5000, 2500}}}},
        {"from the outline outwards: classified outside",
         {{5000, 0}, {5000, -2500}},
         {{1, {5000, 0}, {5000, -2500}}}},
        {"in and out over two segments",
         {{2000, -1000}, {2000, 1000}, {4000, -1000}},
         {{1, {2000, -1000}, {2000, 0}}, {0, {2000, 0}, {3000, 0}}, {1, {3000, 0}, {4000, -1000}}}},
        {"one point repeated: dropped", {{100, 100}, {100, 100}}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Lines a = {CTypedPolyline{1, r.line}};
        EXPECT_TRUE(views::SplitPolylinesAtPiece(piece, a));
        EXPECT_EQ(parts(a), r.expected);
        Lines b = {CTypedPolyline{1, r.line}};
        EXPECT_TRUE(views::SplitPolylinesAtPieceSides(piece, b));
        EXPECT_EQ(parts(b), r.expected);
    }
}

TEST_F(SplitFixture, KindZeroStaysInItsPlace) {
    const CTypedPolyline kept_first{0, {{-1000, 2500}, {11000, 2500}}};
    const CTypedPolyline kept_last{0, {{1, 1}, {2, 2}}};
    Lines lines = {kept_first, CTypedPolyline{1, {{-1000, 2000}, {11000, 2000}}}, kept_last};
    views::SplitPolylinesAtPiece(piece, lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front(), kept_first);
    EXPECT_EQ(lines.back(), kept_last);
}

TEST_F(SplitFixture, OnlySideChangesSplitAlongAnEdge) {
    // Along the top edge from outside and back out: the crossing search sees
    // no crossing, the side walk no change of side.
    const std::vector<CPoint> line = {{-1000, 0}, {11000, 0}};
    Lines sides = {CTypedPolyline{1, line}};
    views::SplitPolylinesAtPieceSides(piece, sides);
    EXPECT_EQ(parts(sides), (std::vector<Part>{{1, {-1000, 0}, {11000, 0}}}));
}

TEST_F(SplitFixture, Classification) {
    CTypedPolyline on{1, {{0, 0}, {10000, 5000}}};  // both ends on the outline; the middle inside
    views::ClassifyPolylineInPiece(piece, on);
    EXPECT_EQ(on.m_nKind, 0);
    CTypedPolyline odd{1, {{0, 0}, {0, 1}}};  // no exact midpoint: undecided
    views::ClassifyPolylineInPiece(piece, odd);
    EXPECT_EQ(odd.m_nKind, 0);
    CTypedPolyline outside{0, {{0, 0}, {-5, -5}}};
    views::ClassifyPolylineInPiece(piece, outside);
    EXPECT_EQ(outside.m_nKind, 1);
}

TEST_F(SplitFixture, OverlappingPiecesOnLowerLayers) {
    piece.m_nLayer = 1;
    CPttn& lower = m.place(5000, 2000, 10000, 5000);       // overlaps, layer 0
    CPttn& same = m.place(6000, 1000, 10000, 5000);        // overlaps, same layer
    CPttn& far = m.place(50000, 0, 1000, 1000);            // layer 0, elsewhere
    CPttn& corner = m.place(10000, 5000, 1000, 1000);      // rectangles meet at a corner only
    same.m_nLayer = 1;
    std::vector<CPttn*> placed;
    for (const auto& p : m.marker->m_placed)
        placed.push_back(p.get());
    std::vector<CPttn*> found;
    views::CollectOverlappingLowerPieces(piece, placed, found);
    EXPECT_EQ(found, std::vector<CPttn*>{&lower});
    (void)far;
    (void)corner;
    // Nothing lies below the lowest layer.
    found.clear();
    views::CollectOverlappingLowerPieces(lower, placed, found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
