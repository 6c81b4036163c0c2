#include <gtest/gtest.h>

#include "pieceops/div_records.h"

using namespace pieceops;

TEST(DivRecords, BoundRects) {
    EXPECT_EQ(CDivPolyline{}.GetBoundRect(), CRect(0, 0, 0, 0));
    CDivideGuide guide;
    guide.m_aptAnchor.fill(kDivAnchorUnset);
    EXPECT_EQ(guide.GetBoundRect(), CRect(-1, -1, 0, 0));
    guide.m_divideGuide[0].m_pPoints = {{10, 20}, {30, 5}};
    guide.m_aGroups.push_back({CDivPolyline{}});
    guide.m_aGroups[0][0].m_pPoints = {{50, 60}};
    EXPECT_EQ(guide.GetBoundRect(), CRect(-1, -1, 50, 60));
    CDivPiece piece;
    EXPECT_EQ(piece.GetBoundRect(), CRect(0, 0, 0, 0));
    piece.m_borderOut.m_pBorder = {{-5, 7}, {20, 30}};
    EXPECT_EQ(piece.GetBoundRect(), CRect(-5, 7, 20, 30));
}

TEST(DivRecords, SettingPoints) {
    CDivPolyline line;
    const CDblPoint d[] = {{10.5, -10.5}, {3e9, -3e9}};
    line.SetPointsD(d);
    ASSERT_EQ(line.m_pPoints.size(), 2u);
    EXPECT_EQ(line.m_pPoints[0], CPoint(11, -11));
    EXPECT_EQ(line.m_pPoints[1], CPoint(2147483646, -2147483647));
    // No points leave the record as it is.
    line.SetPoints({});
    line.SetPointsD({});
    EXPECT_EQ(line.m_pPoints.size(), 2u);

    CDivContour contour;
    contour.m_pSeam = {{1, 1}};
    contour.SetPointsD(d, {});
    EXPECT_EQ(contour.m_pBorder.size(), 2u);
    EXPECT_EQ(contour.m_pSeam, (std::vector<CPoint>{{1, 1}}));
}

TEST(DivRecords, CopyKeepsTheTargetsTags) {
    CDivPolyline from;
    from.m_pPoints = {{1, 2}};
    from.m_nType = 4096;
    from.m_ptS = {3, 4};
    from.m_anTag.fill(7);
    CDivPolyline to;
    to.m_anTag.fill(9);
    to.Copy(from);
    EXPECT_EQ(to.m_pPoints, from.m_pPoints);
    EXPECT_EQ(to.m_nType, 4096);
    EXPECT_EQ(to.m_ptS, CPoint(3, 4));
    EXPECT_EQ(to.m_anTag[0], 9);

    CDivideGuide guide;
    guide.m_divideGuide[6].m_pPoints = {{5, 5}};
    guide.m_aGroups.assign(2, std::vector<CDivPolyline>(2, from));
    guide.m_aptAnchor[3] = {8, 9};
    CDivideGuide copy;
    copy.Copy(guide);
    EXPECT_EQ(copy.m_divideGuide[6].m_pPoints, guide.m_divideGuide[6].m_pPoints);
    ASSERT_EQ(copy.m_aGroups.size(), 2u);
    EXPECT_EQ(copy.m_aGroups[1][1].m_pPoints, from.m_pPoints);
    EXPECT_EQ(copy.m_aptAnchor[3], CPoint(8, 9));
}

TEST(DivRecords, DoubleCopyAndTranslate) {
    CDivPiece piece;
    piece.m_borderOut.m_pBorder = {{0, 0}, {100, 0}, {100, 100}};
    piece.m_borderOut.m_bHasSeam = 1;
    piece.m_borderOut.m_pSeam = {{10, 10}};
    piece.m_lstElement.emplace_back().m_ptS = {100, 200};
    piece.m_lstGuide.emplace_back().m_pPoints = {{1, 1}, {2, 2}};
    piece.m_lstInnerBorder.emplace_back().m_pBorder = {{5, 5}};
    piece.m_grain.m_ptGrain1 = {10, 50};
    CDivideGuide& guide = piece.m_lstDivideGuide.emplace_back();
    guide.m_divideGuide[0].m_pPoints = {{20, 20}};
    guide.m_aptAnchor.fill(kDivAnchorUnset);
    guide.m_aptAnchor[0] = {30, 30};
    guide.m_anTag[2] = 5;

    CDivPieceD d(piece);
    EXPECT_EQ(d.m_borderOut.m_pBorder.size(), 3u);
    EXPECT_EQ(d.m_borderOut.m_bHasSeam, 1);
    EXPECT_EQ(d.m_lstDivideGuide[0].m_anTag[2], 5);
    d.Translate(5, -3);
    EXPECT_EQ(d.m_lstElement[0].m_ptS, CDblPoint(105.0, 197.0));
    EXPECT_EQ(d.m_borderOut.m_pSeam[0], CDblPoint(15.0, 7.0));
    EXPECT_EQ(d.m_lstGuide[0].m_pPoints[1], CDblPoint(7.0, -1.0));
    EXPECT_EQ(d.m_lstInnerBorder[0].m_pBorder[0], CDblPoint(10.0, 2.0));
    EXPECT_EQ(d.m_grain.m_ptGrain1, CDblPoint(15.0, 47.0));
    EXPECT_EQ(d.m_lstDivideGuide[0].m_divideGuide[0].m_pPoints[0], CPoint(25, 17));
    EXPECT_EQ(d.m_lstDivideGuide[0].m_aptAnchor[0], CPoint(35, 27));
    EXPECT_EQ(d.m_lstDivideGuide[0].m_aptAnchor[1], kDivAnchorUnset);
}
