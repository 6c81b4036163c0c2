#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "output/cut_point_grader.h"

using Points = CCutPointGrader::Points;

namespace {

constexpr int kU = 100;  // units per millimetre

std::vector<int> corners_of(const Points& pts, int u = kU) {
    std::vector<int> corners;
    CCutPointGrader::FindCorners(pts.data(), static_cast<int>(pts.size()), u, corners);
    return corners;
}

Points rect(int w, int h, int x = 0, int y = 0) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// Points every `step` units along the closed outline through the corners.
Points densify(const Points& corners, int step) {
    Points out;
    for (size_t i = 0; i < corners.size(); ++i) {
        const CPoint a = corners[i];
        const CPoint b = corners[(i + 1) % corners.size()];
        const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        const int parts = std::max(1, static_cast<int>(len / step));
        for (int k = 0; k < parts; ++k)
            out.emplace_back(static_cast<int32_t>(a.x + (double(b.x) - a.x) * k / parts),
                             static_cast<int32_t>(a.y + (double(b.y) - a.y) * k / parts));
    }
    return out;
}

int index_of_point(const Points& pts, CPoint p) {
    const auto it = std::find(pts.begin(), pts.end(), p);
    return it == pts.end() ? -1 : static_cast<int>(it - pts.begin());
}

double brute_max_deviation(const Points& pts, const Points& segs) {
    double worst = 0;
    for (CPoint p : pts) {
        double best = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < segs.size(); ++k)
            best = std::min(best, geometry::PointSegmentDistance(p, segs[k], segs[(k + 1) % segs.size()]));
        worst = std::max(worst, best);
    }
    return worst;
}

}  // namespace

TEST(CutPointCorners, ExampleOutlines) {
    struct Case {
        const char* name;
        Points pts;
        std::vector<int> corners;
    };
    const Case cases[] = {
        {"rectangle 100 x 50 mm, near test", rect(100 * kU, 50 * kU), {0, 1, 2, 3}},
        {"square 20 x 20 mm, far test", rect(20 * kU, 20 * kU), {0, 1, 2, 3}},
        {"repeats count once, closing copies never reported",
         {{0, 0}, {0, 0}, {10000, 0}, {10000, 0}, {10000, 0}, {10000, 5000}, {0, 5000}, {0, 0}, {0, 0}},
         {0, 2, 5, 6}},
        // Vertex 1 turns back by nearly 180 degrees.
        {"spike between long edges", {{0, 0}, {8000, 0}, {0, 100}, {-5000, 4000}}, {0, 1, 2, 3}},
        {"all points equal", {{5, 5}, {5, 5}, {5, 5}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corners_of(c.pts), c.corners) << c.name;
}

TEST(CutPointCorners, AStraightRunHasNoCornerInside) {
    const Points pts = densify(rect(100 * kU, 50 * kU), 5 * kU);
    const auto corners = corners_of(pts);
    // Every corner found is one of the rectangle's four vertices.
    std::vector<CPoint> at;
    for (int i : corners)
        at.push_back(pts[i]);
    EXPECT_EQ(at, (std::vector<CPoint>{{0, 0}, {10000, 0}, {10000, 5000}, {0, 5000}}));
}

TEST(CutPointCorners, OutlineWithinTwentyMillimetresHasNoFarPointForItsFirstVertex) {
    // A small triangle: no point lies 20 mm away, so only the near test could
    // pass, and its edges are too short.
    EXPECT_TRUE(corners_of({{0, 0}, {500, 0}, {0, 500}}).empty());
}

TEST(CutPointSymmetry, MaxDeviationExamples) {
    const Points sq = rect(1000, 1000);
    double v = -5;
    EXPECT_EQ(CCutPointGrader::MaxDeviation(sq, sq, 10, v), 1);
    EXPECT_EQ(v, 0);
    const Points shifted = rect(1000, 1000, 3, 3);
    EXPECT_EQ(CCutPointGrader::MaxDeviation(shifted, sq, 2, v), 0);
    EXPECT_EQ(v, 2);
    v = -5;
    EXPECT_EQ(CCutPointGrader::MaxDeviation({}, sq, 10, v), 1);
    EXPECT_EQ(v, 0);
    v = -5;
    EXPECT_EQ(CCutPointGrader::MaxDeviation(sq, sq, -1, v), 0);
    EXPECT_EQ(v, -5);
}

TEST(CutPointSymmetry, MaxDeviationMatchesBruteForceOnLongLists) {
    std::mt19937 rng(45);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Some chains run well past the 2,501 points a fixed group table held.
        const int n = round < 3 ? 50 + round * 300 : 2600 + round * 300;
        std::uniform_int_distribution<int> coord(0, 20000);
        Points segs(n);
        for (CPoint& p : segs)
            p = CPoint(coord(rng), coord(rng));
        Points pts(200);
        for (CPoint& p : pts)
            p = CPoint(coord(rng), coord(rng));
        const double want = brute_max_deviation(pts, segs);
        double v = 0;
        ASSERT_EQ(CCutPointGrader::MaxDeviation(pts, segs, 1 << 20, v), 1);
        EXPECT_NEAR(v, want, 1e-9);
        // A cap at or below the answer stops with the cap.
        EXPECT_EQ(CCutPointGrader::MaxDeviation(pts, segs, static_cast<int>(want), v), 0);
        EXPECT_EQ(v, static_cast<int>(want));
    }
}

TEST(CutPointSymmetry, SymmetryErrorExamples) {
    const Points r = rect(4000, 2000);
    EXPECT_EQ(CCutPointGrader::SymmetryError(r, {2000, 0}, {2000, 2000}), 0);
    EXPECT_GT(CCutPointGrader::SymmetryError(r, {0, 0}, {4000, 2000}), 0);
    EXPECT_EQ(CCutPointGrader::SymmetryError(r, {700, 300}, {700, 300}), 0);
}

TEST(CutPointSymmetry, CentroidAndDiameter) {
    CPoint c;
    ASSERT_TRUE(CCutPointGrader::Centroid(rect(10, 10), c));
    EXPECT_EQ(c, CPoint(5, 5));
    ASSERT_TRUE(CCutPointGrader::Centroid({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, c));
    EXPECT_EQ(c, CPoint(5, 5));
    c = CPoint(7, 7);
    EXPECT_FALSE(CCutPointGrader::Centroid({{0, 0}, {5, 5}}, c));
    EXPECT_EQ(c, CPoint(7, 7));

    double d = 3;
    CCutPointGrader::Diameter({{4, 4}}, d);
    EXPECT_EQ(d, 0);
    d = 3;
    CCutPointGrader::Diameter({}, d);
    EXPECT_EQ(d, 3);
}

TEST(CutPointSymmetry, LargeOutlinesMeasureWithoutOverflow) {
    // 2,000 mm at 100 units a millimetre: coordinate differences of 200,000
    // units, whose squares do not fit 32 bits.
    const int big = 2000 * kU;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, big);
    Points pts(60);
    for (CPoint& p : pts)
        p = CPoint(coord(rng), coord(rng));
    pts[0] = CPoint(0, 0);
    pts[1] = CPoint(big, big);

    int64_t best = 0;
    for (CPoint p : pts)
        for (CPoint q : pts) {
            const int64_t dx = int64_t(p.x) - q.x, dy = int64_t(p.y) - q.y;
            best = std::max(best, dx * dx + dy * dy);
        }
    double d = 0;
    CCutPointGrader::Diameter(pts, d);
    EXPECT_DOUBLE_EQ(d, std::sqrt(static_cast<double>(best)));

    const CPoint p1(0, 0), p2(big, big / 2);
    Points frame;
    CCutPointGrader::ToAxisFrame(pts, p1, p2, frame);
    ASSERT_EQ(frame.size(), pts.size());
    const int64_t dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double len = std::sqrt(static_cast<double>(dx * dx + dy * dy + 1));
    for (size_t i = 0; i < pts.size(); ++i) {
        const int64_t ex = pts[i].x - p1.x, ey = pts[i].y - p1.y;
        EXPECT_EQ(frame[i].x, geometry::RoundToIntClamped(static_cast<double>(ex * dx + ey * dy) / len));
        EXPECT_EQ(frame[i].y, geometry::RoundToIntClamped(static_cast<double>(dx * ey - ex * dy) / len));
    }
}

TEST(CutPointSymmetry, MirrorOutlineInALine) {
    Points out{{9, 9}};
    CCutPointGrader::MirrorOutline({{0, 0}, {10, 3}}, {5, -10}, {5, 10}, out);
    EXPECT_EQ(out, (Points{{10, 0}, {0, 3}}));
}

namespace {

Points scaled(const Points& pts, double f) {
    Points out;
    for (CPoint p : pts)
        out.emplace_back(static_cast<int32_t>(std::lround(p.x * f)), static_cast<int32_t>(std::lround(p.y * f)));
    return out;
}

// An irregular piece (mm x 100) with points along its edges.
Points sample_piece() {
    return densify({{0, 0}, {12000, 0}, {14000, 6000}, {9000, 11000}, {2000, 9000}, {-1500, 4000}}, 700);
}

}  // namespace

TEST(CutPointGrading, BaseFirstLastAndOnly) {
    const Points base = sample_piece();
    const std::vector<Points> sizes{scaled(base, 0.95), base, scaled(base, 1.05)};
    const int si = index_of_point(base, {0, 0});
    const int ei = index_of_point(base, {12000, 0});
    for (int b : {0, 2}) {
        SCOPED_TRACE(b);
        std::vector<CCutPointRec> recs;
        ASSERT_EQ(CCutPointGrader::GradeCutPoints(sizes, sizes[b][si], sizes[b][ei], b, kU, recs), 1);
        ASSERT_EQ(recs.size(), 3u);
        for (const CCutPointRec& r : recs) {
            EXPECT_EQ(r.m_nStartIndex, si);
            EXPECT_EQ(r.m_nEndIndex, ei);
        }
    }
    std::vector<CCutPointRec> recs;
    ASSERT_EQ(CCutPointGrader::GradeCutPoints({base}, base[si], base[ei], 0, kU, recs), 1);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0], (CCutPointRec{base[si], base[ei], si, ei}));

    // Refused: base out of range, or a base outline without area; records kept.
    recs.assign(2, CCutPointRec{{1, 1}, {1, 1}, 1, 1});
    const auto kept = recs;
    EXPECT_EQ(CCutPointGrader::GradeCutPoints(sizes, base[si], base[ei], 3, kU, recs), 0);
    EXPECT_EQ(CCutPointGrader::GradeCutPoints({{{0, 0}, {10, 0}, {20, 0}}}, {0, 0}, {10, 0}, 0, kU, recs), 0);
    EXPECT_EQ(recs, kept);
}

TEST(CutPointGrading, SnapsToTheNearerVertexTheEarlierOnATie) {
    // A start between two vertices of the base size; the end far from both.
    const Points r = {{0, 0}, {10000, 0}, {10000, 5000}, {0, 5000}, {0, 0}};
    std::vector<CCutPointRec> recs;
    ASSERT_EQ(CCutPointGrader::GradeCutPoints({r}, {4000, 0}, {9000, 4800}, 0, kU, recs), 1);
    EXPECT_EQ(recs[0].m_ptStart, CPoint(0, 0));
    EXPECT_EQ(recs[0].m_nStartIndex, 0);  // the first element equal to it
    EXPECT_EQ(recs[0].m_ptEnd, CPoint(10000, 5000));
    ASSERT_EQ(CCutPointGrader::GradeCutPoints({r}, {5000, 0}, {9000, 4800}, 0, kU, recs), 1);
    EXPECT_EQ(recs[0].m_ptStart, CPoint(0, 0));
}

TEST(CutPointGrading, GradedFamilyKeepsTheCorners) {
    const Points base = sample_piece();
    std::vector<Points> sizes;
    for (int k = 0; k < 7; ++k)
        sizes.push_back(scaled(base, std::pow(1.05, k - 3)));
    // Two corners whose line runs far from the centroid.
    const int si = index_of_point(base, {12000, 0});
    const int ei = index_of_point(base, {14000, 6000});
    for (int b : {0, 3, 6}) {
        SCOPED_TRACE(b);
        std::vector<CCutPointRec> recs;
        ASSERT_EQ(CCutPointGrader::GradeCutPoints(sizes, sizes[b][si], sizes[b][ei], b, kU, recs), 1);
        for (size_t k = 0; k < sizes.size(); ++k) {
            EXPECT_EQ(recs[k].m_nStartIndex, si) << k;
            EXPECT_EQ(recs[k].m_nEndIndex, ei) << k;
            EXPECT_EQ(recs[k].m_ptStart, sizes[k][si]) << k;
        }
    }
}

TEST(CutPointGrading, EqualStartAndEndStayEqual) {
    const Points base = sample_piece();
    const std::vector<Points> sizes{base, scaled(base, 1.05), scaled(base, 1.1)};
    std::vector<CCutPointRec> recs;
    ASSERT_EQ(CCutPointGrader::GradeCutPoints(sizes, base[7], base[7], 0, kU, recs), 1);
    for (const CCutPointRec& r : recs) {
        EXPECT_EQ(r.m_ptStart, r.m_ptEnd);
        EXPECT_EQ(r.m_nStartIndex, r.m_nEndIndex);
    }
}

TEST(CutPointGrading, CloseCornersLeaveTheBoxMappingAlone) {
    // A 12 mm square: its corners are never more than 15 mm apart along a side.
    const Points a = densify(rect(12 * kU, 12 * kU), 200);
    const Points b = scaled(a, 1.3);
    CPoint s, e, ms, me;
    ASSERT_EQ(CCutPointGrader::TransferCutPoints(a, b, kU, a[3], a[9], s, e), 1);
    CCutPointGrader::MapToNearestVertices(a, b, a[3], a[9], ms, me);
    EXPECT_EQ(s, ms);
    EXPECT_EQ(e, me);
    EXPECT_EQ(CCutPointGrader::TransferCutPoints(a, {}, kU, a[3], a[9], s, e), 0);
}

TEST(CutPointGrading, BoxMappingAnchorsAtRightAndBottom) {
    CPoint out;
    CCutPointGrader::MapPointByBox(rect(100, 50), rect(200, 100, 1000, 1000), {0, 0}, out);
    EXPECT_EQ(out, CPoint(1000, 1000));
    // A source without extent maps everything to the target's right and bottom.
    CCutPointGrader::MapPointByBox({}, rect(100, 60), {50, 7}, out);
    EXPECT_EQ(out, CPoint(101, 61));
}

TEST(CutPointAdjust, LineFarFromTheCentroidIsLeftAlone) {
    const Points r = densify(rect(100 * kU, 60 * kU), 500);
    CPoint s, e;
    // The top edge runs 30 mm from the centroid, more than 2t = 10 mm.
    EXPECT_EQ(CCutPointGrader::AdjustBaseCutPoints(r, 5 * kU, r[0], r[20], s, e), 0);
    EXPECT_EQ(s, r[0]);
    EXPECT_EQ(e, r[20]);
}

TEST(CutPointAdjust, SymmetricConvexPieceKeepsItsAxisEnds) {
    // A hexagon symmetric about the vertical line x = 0, S and E on its axis.
    const Points hex = densify({{0, -5000}, {4000, -2500}, {4000, 2500}, {0, 5000}, {-4000, 2500}, {-4000, -2500}}, 500);
    const CPoint top(0, -5000), bottom(0, 5000);
    CPoint s, e;
    EXPECT_EQ(CCutPointGrader::AdjustBaseCutPoints(hex, 5 * kU, top, bottom, s, e), 1);
    EXPECT_EQ(s, top);
    EXPECT_EQ(e, bottom);
}

TEST(CutPointAdjust, EqualStartAndEndNeverMoveFarther) {
    const Points r = densify(rect(100 * kU, 60 * kU), 500);
    CPoint s, e;
    CCutPointGrader::AdjustBaseCutPoints(r, 5 * kU, r[5], r[5], s, e);
    EXPECT_LE(geometry::PointDistRounded(s, r[5]), 5 * kU);
    EXPECT_LE(geometry::PointDistRounded(e, r[5]), 5 * kU);
}

TEST(CutPointAdjust, ArcAroundAPoint) {
    const Points sq = rect(1000, 1000);
    Points arc;
    CCutPointGrader::CutArcAroundPoint(sq, {5000, 5000}, 100, arc);
    EXPECT_TRUE(arc.empty());  // no vertex within r
    CCutPointGrader::CutArcAroundPoint(sq, {0, 0}, 500, arc);
    EXPECT_EQ(arc, (Points{{0, 500}, {0, 0}, {500, 0}}));

    // 2,000 mm outline at 100 units a millimetre: r^2 needs 64 bits.
    const int big = 2000 * kU;
    const Points large = densify(rect(big, big), 10000);
    CCutPointGrader::CutArcAroundPoint(large, {0, 0}, 3 * big, arc);
    EXPECT_EQ(arc.size(), large.size());

    // The chord's middle on the vertex itself: no mirror line, judged at the cap.
    EXPECT_EQ(CCutPointGrader::LocalAsymmetry({{0, 0}, {10, 0}, {1000, 0}, {-1000, 0}, {-10, 0}}, {0, 0}, 50, 100),
              50);
}

TEST(CutPointGrading, MovedBaseRecordKeepsTheSnappedIndices) {
    // A hexagon symmetric about x = 0; the user's points lie a vertex away
    // from the ends of its axis, so the base points move onto the axis.
    const Points hex =
        densify({{0, -5000}, {4000, -2500}, {4000, 2500}, {0, 5000}, {-4000, 2500}, {-4000, -2500}}, 200);
    const int si = index_of_point(hex, {0, -5000}) + 1;
    const int ei = index_of_point(hex, {0, 5000}) + 1;
    CPoint moved_s, moved_e;
    ASSERT_EQ(CCutPointGrader::AdjustBaseCutPoints(hex, 5 * kU, hex[si], hex[ei], moved_s, moved_e), 1);
    ASSERT_NE(moved_s, hex[si]);
    const std::vector<Points> sizes{scaled(hex, 0.95), hex, scaled(hex, 1.05)};
    std::vector<CCutPointRec> recs;
    // The start given a few units off its vertex still snaps to it.
    ASSERT_EQ(CCutPointGrader::GradeCutPoints(sizes, hex[si] + CPoint(3, -2), hex[ei], 1, kU, recs), 1);
    EXPECT_EQ(recs[1], (CCutPointRec{moved_s, moved_e, si, ei}));
    // The other sizes take the moved points, not the user's.
    for (size_t k : {0u, 2u}) {
        const int at = index_of_point(sizes[k], recs[k].m_ptStart);
        EXPECT_EQ(recs[k].m_nStartIndex, at) << k;
        EXPECT_EQ(recs[k].m_ptStart, sizes[k][static_cast<size_t>(index_of_point(hex, moved_s))]) << k;
    }
}

TEST(CutPointAdjust, LineExactlyTwiceTheToleranceFromTheCentroidIsLeftAlone) {
    // A 100 x 60 mm rectangle, centroid (5000, 3000); S and E on the line
    // y = 2000, 10 mm = 2t from it.
    const Points r = densify(rect(100 * kU, 60 * kU), 500);
    const CPoint s(10000, 2000), e(0, 2000);
    ASSERT_GE(index_of_point(r, s), 0);
    ASSERT_GE(index_of_point(r, e), 0);
    CPoint out_s{1, 1}, out_e{1, 1};
    EXPECT_EQ(CCutPointGrader::AdjustBaseCutPoints(r, 5 * kU, s, e, out_s, out_e), 0);
    EXPECT_EQ(out_s, s);
    EXPECT_EQ(out_e, e);
}
