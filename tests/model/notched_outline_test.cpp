#include "model/notched_outline.h"

#include <gtest/gtest.h>

TEST(NotchedOutline, SlitsFollowTheShape) {
    const std::vector<CPoint> square = {{0, 0}, {1000, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    struct Row {
        const char* name;
        int32_t shape;
        std::vector<CPoint> slit;
    };
    for (const Row& r : {Row{"T", 0, {{500, 0}, {500, 60}, {500, 0}}},
                         Row{"V", 1, {{480, 0}, {500, 60}, {520, 0}}},
                         Row{"U", 2, {{480, 0}, {480, 60}, {520, 60}, {520, 0}}},
                         Row{"I", 3, {{500, 0}, {500, 60}, {500, 0}}}}) {
        SCOPED_TRACE(r.name);
        std::vector<NotchCut> notches(1);
        notches[0].p = {500, 0};
        notches[0].q = {500, -100};
        notches[0].shape = r.shape;
        notches[0].width = 40;
        notches[0].depth = 60;
        CNotchedOutline outline;
        outline.CutNotches(square, notches, 2000.0);
        std::vector<CPoint> expected = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
        expected.insert(expected.begin() + 1, r.slit.begin(), r.slit.end());
        EXPECT_EQ(outline.m_points, expected);
        EXPECT_TRUE(notches[0].cut);
    }
}

TEST(NotchedOutline, NotchesThatMissOrLieAlongAnEdgeAreLeft) {
    const std::vector<CPoint> square = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    std::vector<NotchCut> notches(3);
    notches[0].p = {500, 500};  // wholly inside
    notches[0].q = {600, 600};
    notches[1].p = {100, 0};    // along the top edge
    notches[1].q = {300, 0};
    notches[2].p = {1000, 500};  // on the right edge, cut with the width capped
    notches[2].q = {1100, 500};
    notches[2].shape = 4;
    notches[2].width = 500;
    notches[2].depth = 30;
    CNotchedOutline outline;
    outline.CutNotches(square, notches, 100.0);
    EXPECT_FALSE(notches[0].cut);
    EXPECT_FALSE(notches[1].cut);
    ASSERT_TRUE(notches[2].cut);
    EXPECT_EQ(notches[2].slit_a, CPoint(1000, 450));
    EXPECT_EQ(notches[2].slit_b, CPoint(1000, 550));
    EXPECT_EQ(outline.m_points.size(), 8u);
    EXPECT_EQ(outline.m_points[3], CPoint(970, 450));
}
