#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pieceops/piece_divider.h"

using namespace pieceops;

namespace {

using IPts = std::vector<CPoint>;
using DPts = std::vector<CDblPoint>;

IPts rect(int x0, int y0, int x1, int y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

CPieceDivider divider(const CDivPiece& piece, CPoint s, CPoint e, int width) {
    CPieceDivider d;
    d.m_pPiece = &piece;
    d.m_ptS = s;
    d.m_ptE = e;
    d.m_nSeamWidth = width;
    return d;
}

std::vector<CDivPiece> divide(const CDivPiece& piece, CPoint s, CPoint e, int width) {
    std::vector<CDivPiece> parts;
    EXPECT_EQ(divider(piece, s, e, width).Divide(parts), 1);
    return parts;
}

double area(const IPts& pts) {
    return CPieceDivider::SignedArea(ToDblPoints(pts));
}

// 0..10000 square cut along y = 5000, left to right: the part below the line
// comes first (equal areas keep the list order).
CDivPiece big_square(bool with_seam) {
    CDivPiece piece;
    piece.m_borderOut.m_pBorder = rect(0, 0, 10000, 10000);
    if (with_seam) {
        piece.m_borderOut.m_bHasSeam = 1;
        piece.m_borderOut.m_pSeam = rect(100, 100, 9900, 9900);
    }
    return piece;
}

const CPoint kCutS{-1000, 5000};
const CPoint kCutE{11000, 5000};

}  // namespace

TEST(PieceDivider, SquareWithSeamAllowance) {
    const CDivPiece piece = big_square(true);
    const auto parts = divide(piece, kCutS, kCutE, 100);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].m_borderOut.m_pBorder,
              (IPts{{0, 5100}, {0, 5000}, {0, 0}, {10000, 0}, {10000, 5000}, {10000, 5100}}));
    EXPECT_EQ(parts[1].m_borderOut.m_pBorder,
              (IPts{{10000, 4900}, {10000, 5000}, {10000, 10000}, {0, 10000}, {0, 5000}, {0, 4900}}));
    for (const CDivPiece& part : parts) {
        EXPECT_EQ(part.m_borderOut.m_bHasSeam, 1);
        const IPts& seam = part.m_borderOut.m_pSeam;
        ASSERT_EQ(seam.size(), 4u);
        // The seam line closes along the cut line itself.
        EXPECT_EQ(seam.front().y, 5000);
        EXPECT_EQ(seam.back().y, 5000);
    }
    EXPECT_EQ(parts[0].m_borderOut.m_pSeam,
              (IPts{{9900, 5000}, {9900, 100}, {100, 100}, {100, 5000}}));
}

TEST(PieceDivider, NoAllowanceNoSeamAndMisses) {
    const CDivPiece plain = big_square(false);
    auto parts = divide(plain, kCutS, kCutE, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].m_borderOut.m_pBorder, (IPts{{0, 5000}, {0, 0}, {10000, 0}, {10000, 5000}}));
    EXPECT_TRUE(parts[0].m_borderOut.m_pSeam.empty());
    EXPECT_EQ(parts[0].m_borderOut.m_bHasSeam, 0);

    EXPECT_TRUE(divide(plain, {-1000, 20000}, {11000, 20000}, 100).empty());
    EXPECT_TRUE(divide(plain, {5000, 5000}, {5000, 5000}, 100).empty());
    EXPECT_TRUE(divide(CDivPiece{}, kCutS, kCutE, 100).empty());
    std::vector<CDivPiece> none;
    CPieceDivider unset;
    EXPECT_EQ(unset.Divide(none), 1);
    EXPECT_TRUE(none.empty());
}

TEST(PieceDivider, ACutShortOfTheOutlineStillDividesByTheWholeLine) {
    const auto parts = divide(big_square(false), {4000, 5000}, {6000, 5000}, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_DOUBLE_EQ(area(parts[0].m_borderOut.m_pBorder) + area(parts[1].m_borderOut.m_pBorder), 1e8);
}

TEST(PieceDivider, UCutThroughBothArmsGivesThreePartsSmallestFirst) {
    CDivPiece piece;
    piece.m_borderOut.m_pBorder = {{0, 0},       {3000, 0},    {3000, 3000}, {2000, 3000},
                                   {2000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}};
    const auto parts = divide(piece, {-1000, 2000}, {4000, 2000}, 0);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].m_borderOut.m_pBorder, (IPts{{3000, 2000}, {3000, 3000}, {2000, 3000}, {2000, 2000}}));
    EXPECT_EQ(parts[1].m_borderOut.m_pBorder, (IPts{{1000, 2000}, {1000, 3000}, {0, 3000}, {0, 2000}}));
    // The base joins its own fragment and the one along the inside of the U.
    EXPECT_EQ(parts[2].m_borderOut.m_pBorder, (IPts{{0, 2000},
                                                   {0, 0},
                                                   {3000, 0},
                                                   {3000, 2000},
                                                   {2000, 2000},
                                                   {2000, 1000},
                                                   {1000, 1000},
                                                   {1000, 2000}}));
    EXPECT_DOUBLE_EQ(area(parts[2].m_borderOut.m_pBorder), 5e6);
}

TEST(PieceDivider, CrossedHoleOpensIntoBothParts) {
    CDivPiece piece = big_square(false);
    CDivContour& hole = piece.m_lstInnerBorder.emplace_back();
    hole.m_nType = 2;
    for (int i = 0; i < 16; ++i) {
        const double a = i * 2 * M_PI / 16;
        hole.m_pBorder.push_back({static_cast<int>(std::lround(5000 + 1000 * std::cos(a))),
                                  static_cast<int>(std::lround(5300 + 1000 * std::sin(a)))});
    }
    const auto parts = divide(piece, kCutS, kCutE, 0);
    ASSERT_EQ(parts.size(), 2u);
    // Exact in doubles; the integer parts round the crossings to whole units.
    const double hole_area = std::abs(area(hole.m_pBorder));
    std::vector<CDivPieceD> exact;
    divider(piece, kCutS, kCutE, 0).DividePiece(CDivPieceD(piece), exact);
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_NEAR(CPieceDivider::SignedArea(exact[0].m_borderOut.m_pBorder) +
                    CPieceDivider::SignedArea(exact[1].m_borderOut.m_pBorder),
                1e8 - hole_area, 1e-6);
    for (const CDivPiece& part : parts) {
        EXPECT_TRUE(part.m_lstInnerBorder.empty());
        EXPECT_GT(part.m_borderOut.m_pBorder.size(), 6u);
    }
}

TEST(PieceDivider, UncutHolesGoWholeAndEachPartOwnsItsCopy) {
    CDivPiece piece = big_square(false);
    piece.m_lstInnerBorder.emplace_back().m_pBorder = rect(2000, 2000, 3000, 3000);
    piece.m_lstInnerBorder.emplace_back().m_pBorder = {{2000, 7000}, {3000, 7000}};  // too few points
    // In the lower half, inside the upper part's allowance strip too.
    piece.m_lstInnerBorder.emplace_back().m_pBorder = rect(4000, 4920, 4100, 4980);
    piece.m_lstInnerBorder.back().m_anTag[0] = 42;
    auto parts = divide(piece, kCutS, kCutE, 100);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0].m_lstInnerBorder.size(), 2u);
    EXPECT_EQ(parts[0].m_lstInnerBorder[0].m_pBorder, rect(2000, 2000, 3000, 3000));
    ASSERT_EQ(parts[1].m_lstInnerBorder.size(), 1u);
    EXPECT_EQ(parts[1].m_lstInnerBorder[0].m_anTag[0], 42);
    // Two independent records: changing one leaves the other alone.
    parts[1].m_lstInnerBorder[0].m_pBorder.clear();
    EXPECT_EQ(parts[0].m_lstInnerBorder[1].m_pBorder, rect(4000, 4920, 4100, 4980));
}

TEST(PieceDivider, GrainLines) {
    CDivPiece piece;
    piece.m_borderOut.m_pBorder = rect(0, 0, 4000, 4000);
    piece.m_grain.m_ptGrain1 = {500, 3000};
    piece.m_grain.m_ptGrain2 = {900, 3000};
    piece.m_grain.m_nType = 77;
    auto parts = divide(piece, {-1000, 2000}, {5000, 2000}, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].m_grain.m_ptGrain1, CPoint(1000, 1000));
    EXPECT_EQ(parts[0].m_grain.m_ptGrain2, CPoint(3000, 1000));
    EXPECT_EQ(parts[0].m_grain.m_nType, 77);

    piece.m_nGrainMode = 1;
    parts = divide(piece, {-1000, 2000}, {5000, 2000}, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].m_nGrainMode, 1);
    EXPECT_EQ(parts[0].m_grain.m_ptGrain1, CPoint(0, 1000));
    EXPECT_EQ(parts[0].m_grain.m_ptGrain2, CPoint(4000, 1000));
    EXPECT_EQ(parts[1].m_grain.m_ptGrain1, CPoint(0, 3000));
    EXPECT_EQ(parts[1].m_grain.m_ptGrain2, CPoint(4000, 3000));
}

TEST(PieceDivider, FittedGrainThatMissesThePartKeepsItsDirection) {
    // The line through the box centre touches the diamond only at two
    // vertices, so no edge crosses it: the stretch inside the box is taken.
    CDivPiece piece;
    piece.m_nGrainMode = 1;
    piece.m_grain.m_ptGrain1 = {0, 0};
    piece.m_grain.m_ptGrain2 = {0, 100};
    const CPieceDivider d = divider(piece, {-1000, 700}, {2000, 700}, 0);
    CDivPieceD part;
    part.m_borderOut.m_pBorder = {{500.0, 0.0}, {1000.0, 500.0}, {500.0, 1000.0}, {0.0, 500.0}};
    d.FitGrainToPart(CDivPieceD(piece), part);
    EXPECT_EQ(part.m_grain.m_ptGrain1, CDblPoint(500.0, 0.0));
    EXPECT_EQ(part.m_grain.m_ptGrain2, CDblPoint(500.0, 1000.0));
}

TEST(PieceDivider, GuidesAndElements) {
    CDivPiece piece = big_square(false);
    CDivPolyline& crossing = piece.m_lstGuide.emplace_back();
    crossing.m_pPoints = {{5000, 1000}, {5000, 9000}};
    crossing.m_nType = 4096;
    piece.m_lstGuide.emplace_back().m_pPoints = {{3000, 5050}, {4000, 5050}};  // in the lower part's strip
    piece.m_lstGuide.emplace_back().m_pPoints = {{20000, 1}, {20001, 2}};      // outside: dropped
    piece.m_lstElement.emplace_back().m_ptS = {10000, 2000};                    // on the lower outline
    piece.m_lstElement.emplace_back().m_ptS = {5000, 8000};
    piece.m_lstElement.emplace_back().m_ptS = {-5, -5};
    CDivItem& two_point = piece.m_lstElement.emplace_back();
    two_point.m_nType = 4100;
    two_point.m_ptS = {100, 9000};
    two_point.m_ptE = {100, 1000};
    const auto parts = divide(piece, kCutS, kCutE, 100);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0].m_lstGuide.size(), 2u);
    EXPECT_EQ(parts[0].m_lstGuide[0].m_pPoints, (IPts{{5000, 1000}, {5000, 5000}}));
    EXPECT_EQ(parts[0].m_lstGuide[0].m_nType, 4096);
    EXPECT_EQ(parts[0].m_lstGuide[1].m_pPoints, (IPts{{3000, 5050}, {4000, 5050}}));
    ASSERT_EQ(parts[1].m_lstGuide.size(), 1u);
    EXPECT_EQ(parts[1].m_lstGuide[0].m_pPoints, (IPts{{5000, 5000}, {5000, 9000}}));
    ASSERT_EQ(parts[0].m_lstElement.size(), 1u);
    EXPECT_EQ(parts[0].m_lstElement[0].m_ptS, CPoint(10000, 2000));
    ASSERT_EQ(parts[1].m_lstElement.size(), 2u);
    EXPECT_EQ(parts[1].m_lstElement[1].m_nType, 4100);
    EXPECT_EQ(parts[1].m_lstElement[1].m_ptE, CPoint(100, 1000));
}

TEST(PieceDivider, DivideGuidesFollowTheirPolylines) {
    CDivPiece piece = big_square(false);
    CDivideGuide& local = piece.m_lstDivideGuide.emplace_back();
    local.m_divideGuide[0].m_pPoints = {{2000, 2000}, {3000, 2000}};
    local.m_aptAnchor.fill({2500, 2500});
    local.m_anTag[1] = 3;
    CDivideGuide& crossing = piece.m_lstDivideGuide.emplace_back();
    crossing.m_divideGuide[2].m_pPoints = {{7000, 1000}, {7000, 9000}};
    crossing.m_aGroups.push_back(std::vector<CDivPolyline>(1));
    crossing.m_aGroups[0][0].m_pPoints = {{8000, 8000}, {8100, 8000}};
    crossing.m_aptAnchor.fill({7000, 8000});
    const auto parts = divide(piece, kCutS, kCutE, 0);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0].m_lstDivideGuide.size(), 2u);
    EXPECT_EQ(parts[0].m_lstDivideGuide[0].m_anTag[1], 3);
    EXPECT_EQ(parts[0].m_lstDivideGuide[0].m_aptAnchor[0], CPoint(2500, 2500));
    const CDivideGuide& lower_cross = parts[0].m_lstDivideGuide[1];
    EXPECT_EQ(lower_cross.m_divideGuide[2].m_pPoints, (IPts{{7000, 1000}, {7000, 5000}}));
    EXPECT_TRUE(lower_cross.m_aGroups.empty());
    EXPECT_EQ(lower_cross.m_aptAnchor[0], kDivAnchorUnset);
    // The guide that lies wholly below has no copy above.
    ASSERT_EQ(parts[1].m_lstDivideGuide.size(), 1u);
    const CDivideGuide& upper_cross = parts[1].m_lstDivideGuide[0];
    EXPECT_EQ(upper_cross.m_divideGuide[2].m_pPoints, (IPts{{7000, 5000}, {7000, 9000}}));
    ASSERT_EQ(upper_cross.m_aGroups.size(), 1u);
    EXPECT_EQ(upper_cross.m_aptAnchor[5], CPoint(7000, 8000));
}

TEST(PieceDivider, NormalisingMovesGrainAndDivideGuidesWithTheirPart) {
    CDivPiece piece;
    piece.m_borderOut.m_pBorder = rect(-1000, -1000, 1000, 1000);
    CDivideGuide& guide = piece.m_lstDivideGuide.emplace_back();
    guide.m_divideGuide[0].m_pPoints = {{-500, -500}, {500, -500}};
    guide.m_aptAnchor.fill(kDivAnchorUnset);
    const auto parts = divide(piece, {-2000, 0}, {2000, 0}, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].GetBoundRect(), CRect(0, 0, 2000, 1000));
    EXPECT_EQ(parts[0].m_grain.m_ptGrain1, CPoint(500, 500));
    EXPECT_EQ(parts[0].m_grain.m_ptGrain2, CPoint(1500, 500));
    ASSERT_EQ(parts[0].m_lstDivideGuide.size(), 1u);
    EXPECT_EQ(parts[0].m_lstDivideGuide[0].m_divideGuide[0].m_pPoints, (IPts{{500, 500}, {1500, 500}}));
    EXPECT_EQ(parts[0].m_lstDivideGuide[0].m_aptAnchor[0], kDivAnchorUnset);
}

TEST(PieceDivider, ACombSeamKeepsEveryLoop) {
    constexpr int teeth = 150;
    CDivPiece piece;
    piece.m_borderOut.m_pBorder = rect(-100, 0, teeth * 200 + 100, 3000);
    piece.m_borderOut.m_bHasSeam = 1;
    IPts& seam = piece.m_borderOut.m_pSeam;
    seam.push_back({0, 100});
    seam.push_back({teeth * 200, 100});
    for (int t = teeth - 1; t >= 0; --t) {
        const int x = t * 200;
        seam.push_back({x + 100, 1000});
        seam.push_back({x + 100, 2900});
        seam.push_back({x, 2900});
        seam.push_back({x, 1000});
    }
    seam.back() = {0, 1000};
    const auto parts = divide(piece, {-1000, 2000}, {teeth * 200 + 1000, 2000}, 0);
    ASSERT_EQ(parts.size(), 2u);
    const CDivPiece& upper = parts[0].m_borderOut.m_pBorder.front().y == 2000 &&
                                     parts[0].m_borderOut.m_pBorder[1].y == 3000
                                 ? parts[0]
                                 : parts[1];
    EXPECT_EQ(upper.m_borderOut.m_pSeam.size(), static_cast<size_t>(teeth * 4));
}

namespace {

DPts random_convex(std::mt19937& rng) {
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::vector<double> angles(3 + rng() % 20);
    for (double& a : angles)
        a = angle(rng);
    std::sort(angles.begin(), angles.end());
    DPts pts;
    for (double a : angles)
        pts.push_back({5000 + 3000 * std::cos(a), 5000 + 3000 * std::sin(a)});
    return pts;
}

DPts random_star(std::mt19937& rng) {
    std::uniform_real_distribution<double> radius(300, 3500);
    const int n = 5 + static_cast<int>(rng() % 40);
    DPts pts;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * M_PI / n;
        const double r = radius(rng);
        pts.push_back({5000 + r * std::cos(a), 5000 + r * std::sin(a)});
    }
    return pts;
}

}  // namespace

TEST(PieceDivider, PartsOfRandomOutlinesAddUpAndKeepToTheirSide) {
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 400; ++round) {
        CDivPieceD piece;
        piece.m_borderOut.m_pBorder = round % 2 == 0 ? random_convex(rng) : random_star(rng);
        const double whole = CPieceDivider::SignedArea(piece.m_borderOut.m_pBorder);
        // A line through a point inside the outline (the vertex mean of a
        // convex one, near the centre of a star), reaching far beyond it.
        const double a = unit(rng) * M_PI;
        CDblPoint through{5000 + 400 * unit(rng) - 200, 5000 + 400 * unit(rng) - 200};
        if (round % 2 == 0) {
            through = {};
            for (const CDblPoint& p : piece.m_borderOut.m_pBorder)
                through += p;
            through.x /= piece.m_borderOut.m_pBorder.size();
            through.y /= piece.m_borderOut.m_pBorder.size();
        }
        CPieceDivider d;
        d.m_nSeamWidth = 0;
        d.m_ptS = {static_cast<int>(through.x - 20000 * std::cos(a)), static_cast<int>(through.y - 20000 * std::sin(a))};
        d.m_ptE = {static_cast<int>(through.x + 20000 * std::cos(a)), static_cast<int>(through.y + 20000 * std::sin(a))};
        std::vector<CDivPieceD> parts;
        d.DividePiece(piece, parts);
        ASSERT_GE(parts.size(), 2u) << "round " << round;
        double sum = 0;
        for (const CDivPieceD& part : parts) {
            sum += CPieceDivider::SignedArea(part.m_borderOut.m_pBorder);
            // Crossing points are computed in doubles, so they may stray from
            // the line by rounding; anything else must keep to the part's side.
            const CDblPoint s(d.m_ptS);
            const CDblPoint e(d.m_ptE);
            for (const CDblPoint& p : part.m_borderOut.m_pBorder) {
                const double off = ((e.x - s.x) * (p.y - s.y) - (p.x - s.x) * (e.y - s.y)) / CPieceDivider::Distance(s, e);
                EXPECT_TRUE(std::abs(off) < 1e-6 || (off > 0 ? 1 : -1) == part.m_nSide)
                    << "round " << round << " off " << off;
            }
        }
        EXPECT_NEAR(sum, whole, std::abs(whole) * 1e-9) << "round " << round;
    }
}
