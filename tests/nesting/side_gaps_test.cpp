#include "nesting/side_gaps.h"

#include <gtest/gtest.h>

#include "nest_pieces.h"
#include "nesting/position_score.h"
#include "nesting/profile.h"

using namespace nest_test;
using namespace nesting;

namespace {

// 900 square whose left side is indented by 300 over the middle third;
// clockwise on the screen.
std::unique_ptr<CPttn> indented() {
    return make_piece({{0, 0}, {900, 0}, {900, 900}, {0, 900}, {0, 600}, {300, 600}, {300, 300}, {0, 300}});
}

}  // namespace

TEST(SideGaps, Rectangle) {
    auto box = make_box(100, 200, 700, 500);
    CPttnSideGaps rec;
    ComputePttnSideGaps(*box, 3, rec);
    EXPECT_EQ(rec.m_pttn, box.get());
    EXPECT_DOUBLE_EQ(rec.m_left, 300.0);
    EXPECT_DOUBLE_EQ(rec.m_right, 300.0);
    EXPECT_DOUBLE_EQ(rec.m_top, 600.0);
    EXPECT_DOUBLE_EQ(rec.m_bottom, 600.0);
    EXPECT_EQ(rec.m_y_bands, (std::vector<CRect>{{100, 200, 700, 300}, {100, 300, 700, 400}, {100, 400, 700, 500}}));
    EXPECT_EQ(rec.m_x_bands, (std::vector<CRect>{{100, 200, 300, 500}, {300, 200, 500, 500}, {500, 200, 700, 500}}));
}

TEST(SideGaps, IndentedSide) {
    auto piece = indented();
    CPttnSideGaps rec;
    ComputePttnSideGaps(*piece, 3, rec);
    EXPECT_DOUBLE_EQ(rec.m_left, (1 + 301 + 1) / 3.0 * 900);
    EXPECT_DOUBLE_EQ(rec.m_right, 900.0);
    EXPECT_EQ(rec.m_y_bands[1], CRect(300, 300, 900, 600));
    EXPECT_EQ(rec.m_y_bands[0], CRect(0, 0, 900, 300));

    // Moved and rebuilt equals built fresh at that pose.
    MoveWorkCopy(*piece, 1234, -56);
    CPttnSideGaps again;
    ComputePttnSideGaps(*piece, 3, again);
    auto fresh = indented();
    MoveWorkCopy(*fresh, 1234, -56);
    CPttnSideGaps other;
    ComputePttnSideGaps(*fresh, 3, other);
    EXPECT_EQ(again.m_left, other.m_left);
    EXPECT_EQ(again.m_y_bands, other.m_y_bands);
    EXPECT_EQ(again.m_x_bands, other.m_x_bands);
}

TEST(SideGaps, SegmentGaps) {
    auto piece = indented();
    EXPECT_EQ(CalcSegmentToOutlineGap(*piece, -1, 300, -1, 600), 301);
    EXPECT_EQ(CalcSegmentToOutlineGap(*piece, -1, 600, -1, 300), 301);  // ends in either order
    EXPECT_EQ(CalcSegmentToOutlineGap(*piece, 1000, 0, 1000, 900), 100);
    EXPECT_EQ(CalcSegmentToOutlineGap(*piece, 0, 950, 900, 950), 50);
    EXPECT_EQ(CalcSegmentToOutlineGap(*piece, 0, -10, 900, -10), 10);
    EXPECT_EQ(CalcSegmentToOutlineGap(*piece, 1000, 2000, 1000, 2500), kNoFacingEdge);
    // A slanted right side: the nearest point of the band counts.
    auto slanted = make_piece({{0, 0}, {500, 0}, {800, 300}, {0, 300}});
    EXPECT_EQ(CalcSegmentToOutlineGap(*slanted, 801, 0, 801, 300), 1);
    EXPECT_EQ(CalcSegmentToOutlineGap(*slanted, 801, 0, 801, 100), 201);
}

TEST(SideGaps, RightRunsInBands) {
    // Right side indented by 200 over the middle third.
    auto piece = make_piece({{0, 0}, {900, 0}, {900, 300}, {700, 300}, {700, 600}, {900, 600}, {900, 900}, {0, 900}});
    CSideRunArray runs;
    GetPttnRightRuns(CRect(0, 0, 10000, 900), *piece, 0, 3, runs);
    EXPECT_EQ(runs, (CSideRunArray{{900, 0, 300}, {700, 300, 600}, {900, 600, 900}}));
    GetPttnRightRuns(CRect(0, 0, 10000, 900), *piece, 0, 1, runs);
    EXPECT_EQ(runs, (CSideRunArray{{900, 0, 900}}));
}

TEST(SideGaps, RectsBetweenProfiles) {
    std::vector<CRect> out;
    ListRectsBetweenProfiles(out, {{100, 0, 300}, {200, 300, 600}}, {{900, 0, 400}, {800, 400, 600}});
    EXPECT_EQ(out, (std::vector<CRect>{{100, 0, 900, 300}, {200, 300, 900, 400}, {200, 400, 800, 600}}));
    out.clear();
    ListRectsBetweenEdgeProfiles(out, {{0, 500, 100}}, {{0, 200, 400}, {200, 500, 300}});
    EXPECT_EQ(out, (std::vector<CRect>{{0, 100, 200, 400}, {200, 100, 500, 300}}));
}
