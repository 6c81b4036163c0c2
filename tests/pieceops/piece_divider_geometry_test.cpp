#include <gtest/gtest.h>

#include <vector>

#include "geometry/sort_indices.h"
#include "pieceops/piece_divider.h"

using pieceops::CDivFragment;
using pieceops::CPieceDivider;
using pieceops::FragmentList;

namespace {

using Pts = std::vector<CDblPoint>;

const Pts kSquare{{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}};

CPieceDivider divider(CPoint s, CPoint e) {
    CPieceDivider d;
    d.m_ptS = s;
    d.m_ptE = e;
    return d;
}

}  // namespace

TEST(PieceDividerGeometry, OrientationHasATolerance) {
    const CDblPoint s{0.0, 0.0};
    const CDblPoint e{1.0, 0.0};
    EXPECT_EQ(CPieceDivider::Orientation({0.5, 5e-9}, s, e), 0);
    EXPECT_EQ(CPieceDivider::Orientation({0.5, -5e-9}, s, e), 0);
    EXPECT_EQ(CPieceDivider::Orientation({0.5, 1e-6}, s, e), 1);
    EXPECT_EQ(CPieceDivider::Orientation({0.5, -1e-6}, s, e), -1);
}

TEST(PieceDividerGeometry, PointInPolygonCases) {
    struct Case {
        CDblPoint p;
        int want;
    };
    const Case cases[] = {
        {{50.0, 50.0}, 1},   {{150.0, 50.0}, -1}, {{100.0, 50.0}, 0}, {{50.0, 0.0}, 0},
        {{0.0, 0.0}, 0},     {{100.0, 100.0}, 0}, {{-10.0, 0.0}, -1}, {{50.0, 100.5}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPieceDivider::PointInPolygon(kSquare, c.p), c.want) << c.p.x << "," << c.p.y;
    // A ray to the left through a vertex of a diamond counts that vertex once.
    const Pts diamond{{50.0, 0.0}, {100.0, 50.0}, {50.0, 100.0}, {0.0, 50.0}};
    EXPECT_EQ(CPieceDivider::PointInPolygon(diamond, {60.0, 50.0}), 1);
    EXPECT_EQ(CPieceDivider::PointInPolygon(diamond, {120.0, 50.0}), -1);
    EXPECT_EQ(CPieceDivider::PointInPolygon({}, {0.0, 0.0}), -1);
}

TEST(PieceDividerGeometry, AreasBoxesAndRanges) {
    EXPECT_EQ(CPieceDivider::SignedArea(Pts{{5.0, 5.0}}), 0.0);
    EXPECT_EQ(CPieceDivider::SignedArea(kSquare), 10000.0);
    Pts reversed(kSquare.rbegin(), kSquare.rend());
    EXPECT_EQ(CPieceDivider::SignedArea(reversed), -10000.0);
    const auto empty = CPieceDivider::BoundingBox({});
    EXPECT_EQ(empty.min_x + empty.max_x + empty.min_y + empty.max_y, 0.0);
    EXPECT_EQ(CPieceDivider::WithinSegmentRange({5.0, 999.0}, {0.0, 0.0}, {10.0, 0.0}), 1);
    EXPECT_EQ(CPieceDivider::WithinSegmentRange({0.0, 11.0}, {0.0, 0.0}, {0.0, 10.0}), 0);
    EXPECT_EQ(CPieceDivider::OnSegment({0.0, 0.0}, {100.0, 0.0}, {50.0, 0.05}, 0.1), 1);
    EXPECT_EQ(CPieceDivider::OnSegment({0.0, 0.0}, {100.0, 0.0}, {150.0, 0.0}, 0.1), 0);
}

TEST(PieceDividerGeometry, IntersectSegmentsKinds) {
    double least = -1;
    EXPECT_EQ(CPieceDivider::IntersectSegments({0.0, 0.0}, {10.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, least), 1);
    EXPECT_EQ(CPieceDivider::IntersectSegments({0.0, 0.0}, {10.0, 0.0}, {5.0, 0.0}, {20.0, 0.0}, least), 3);
    EXPECT_EQ(CPieceDivider::IntersectSegments({0.0, 0.0}, {10.0, 0.0}, {0.0, 1.0}, {10.0, 1.0}, least), 0);
    EXPECT_EQ(CPieceDivider::IntersectSegments({0.0, 0.0}, {10.0, 0.0}, {20.0, -5.0}, {20.0, 5.0}, least), 0);
    EXPECT_EQ(CPieceDivider::IntersectSegments({0.0, 0.0}, {10.0, 0.0}, {4.0, -5.0}, {4.0, 5.0}, least), 2);
    EXPECT_DOUBLE_EQ(least, 4.0);
}

TEST(PieceDividerGeometry, IntersectLineAndCutSegment) {
    CDblPoint a;
    CDblPoint b;
    // x = 5 as 1*x + 0*y - 5 = 0.
    EXPECT_EQ(CPieceDivider::IntersectLine({0.0, 2.0}, {10.0, 2.0}, 1.0, 0.0, -5.0, a, b), 1);
    EXPECT_EQ(a, CDblPoint(5.0, 2.0));
    EXPECT_EQ(CPieceDivider::IntersectLine({0.0, 2.0}, {4.0, 2.0}, 1.0, 0.0, -5.0, a, b), 0);
    EXPECT_EQ(CPieceDivider::IntersectCutSegment({0.0, 0.0}, {10.0, 0.0}, {20.0, -1.0}, {20.0, 1.0}, a, b), 0);
    EXPECT_EQ(CPieceDivider::IntersectCutSegment({0.0, 0.0}, {10.0, 0.0}, {2.0, 0.0}, {8.0, 0.0}, a, b), 2);
    EXPECT_EQ(a, CDblPoint(0.0, 0.0));
}

TEST(PieceDividerGeometry, CutClosedSquare) {
    const CPieceDivider d = divider({-50, 50}, {150, 50});
    FragmentList out;
    EXPECT_EQ(d.CutClosedPolyline(kSquare, out), 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].m_pPoints, (Pts{{0.0, 50.0}, {0.0, 0.0}, {100.0, 0.0}, {100.0, 50.0}}));
    EXPECT_EQ(out[0].m_nSide, -1);
    EXPECT_EQ(out[1].m_pPoints, (Pts{{100.0, 50.0}, {100.0, 100.0}, {0.0, 100.0}, {0.0, 50.0}}));
    EXPECT_EQ(out[1].m_nSide, 1);

    out.clear();
    EXPECT_EQ(divider({-50, 150}, {150, 150}).CutClosedPolyline(kSquare, out), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(d.CutClosedPolyline({}, out), 0);
    // Coincident cut points put every point on the line: nothing.
    EXPECT_EQ(divider({50, 50}, {50, 50}).CutClosedPolyline(kSquare, out), 1);
    EXPECT_TRUE(out.empty());
}

TEST(PieceDividerGeometry, CutClosedWhenTheFirstPointIsOnTheLine) {
    const Pts square{{0.0, 50.0}, {0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}};
    FragmentList out;
    divider({-50, 50}, {150, 50}).CutClosedPolyline(square, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].m_pPoints.front(), CDblPoint(0.0, 50.0));
    EXPECT_EQ(out[1].m_pPoints.back(), CDblPoint(0.0, 50.0));
    EXPECT_EQ(out[0].m_nSide, -1);
    EXPECT_EQ(out[1].m_nSide, 1);
}

TEST(PieceDividerGeometry, CutOpenPolyline) {
    const CPieceDivider d = divider({0, 50}, {100, 50});
    FragmentList out;
    EXPECT_EQ(d.CutOpenPolyline(Pts{{0.0, 0.0}, {10.0, 10.0}, {20.0, 50.0}}, out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(d.CutOpenPolyline({}, out), 0);
    ASSERT_EQ(d.CutOpenPolyline(Pts{{10.0, 0.0}, {10.0, 20.0}, {10.0, 80.0}, {10.0, 100.0}}, out), 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].m_pPoints, (Pts{{10.0, 0.0}, {10.0, 20.0}, {10.0, 50.0}}));
    EXPECT_EQ(out[0].m_nSide, -1);
    EXPECT_EQ(out[1].m_pPoints, (Pts{{10.0, 50.0}, {10.0, 80.0}, {10.0, 100.0}}));
    EXPECT_EQ(out[1].m_nSide, 1);
}

TEST(PieceDividerGeometry, InsideAndChordTests) {
    const CPieceDivider d = divider({-50, 50}, {150, 50});
    CDivFragment outer(Pts{{0.0, 50.0}, {0.0, 100.0}, {100.0, 100.0}, {100.0, 50.0}}, 1);
    CDivFragment inner(Pts{{40.0, 50.0}, {40.0, 60.0}, {60.0, 60.0}, {60.0, 50.0}}, 1);
    int tally = 0;
    EXPECT_EQ(d.FragmentInside(inner, outer, tally), 1);
    EXPECT_EQ(tally, 2);  // the two points on the cut line are not counted
    EXPECT_EQ(CPieceDivider::ChordWithin(inner, outer), 1);
    inner.m_nSide = -1;
    EXPECT_EQ(d.FragmentInside(inner, outer, tally), 0);
    EXPECT_EQ(CPieceDivider::ChordWithin(inner, outer), 0);
    CDivFragment away(Pts{{200.0, 200.0}, {300.0, 300.0}}, 1);
    EXPECT_EQ(d.FragmentInside(away, outer, tally), 0);
}

TEST(PieceDividerGeometry, LinesAgainstAPart) {
    pieceops::CDivPieceD part;
    part.m_borderOut.m_pBorder = kSquare;
    part.m_nSide = 1;
    pieceops::CDivPolylineD line;
    line.m_pPoints = {{10.0, 10.0}, {20.0, 20.0}};
    line.m_nSide = 1;
    EXPECT_EQ(CPieceDivider::GuideInPart(line, part), 1);
    line.m_nSide = -1;
    EXPECT_EQ(CPieceDivider::GuideInPart(line, part), 0);
    EXPECT_EQ(CPieceDivider::PolylineInPart(Pts{{10.0, 10.0}, {20.0, 20.0}}, part), 1);
    EXPECT_EQ(CPieceDivider::PolylineInPart(Pts{{50.0, 50.0}, {150.0, 50.0}}, part), 0);
    EXPECT_EQ(CPieceDivider::PolylineInPart(Pts{{200.0, 50.0}, {250.0, 50.0}}, part), -1);
    // Crossing near an end (within 3 units) is not a crossing.
    EXPECT_EQ(CPieceDivider::PolylineInPart(Pts{{50.0, 50.0}, {102.0, 50.0}}, part), 0);
}

TEST(SortIndicesAscending, StableAndNanLast) {
    const std::vector<double> v{3.0, 1.0, 3.0, std::nan(""), 1.0, -2.0};
    EXPECT_EQ(geometry::SortIndicesAscending(v), (std::vector<int>{5, 1, 4, 0, 2, 3}));
    EXPECT_TRUE(geometry::SortIndicesAscending({}).empty());
}
