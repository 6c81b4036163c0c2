#include <gtest/gtest.h>

#include <vector>

#include "output/knife_passes.h"

using namespace output;

namespace {

// Eight points around a 300 x 200 rectangle, corners and side middles.
const std::vector<CPoint> kOct{{0, 0}, {100, 0}, {200, 0}, {300, 0}, {300, 200}, {200, 200}, {100, 200}, {0, 200}};

KnifeStep mv(int i) { return {kOct[i], false}; }
KnifeStep cut(int i) { return {kOct[i], true}; }

}  // namespace

TEST(KnifePasses, NoCodesCutOneLapFromTheStart) {
    const std::vector<CutSegmentGroup> none{CutSegmentGroup{}};
    EXPECT_EQ(PlanOutlinePasses(kOct, 6, true, none),
              (std::vector<KnifeStep>{mv(6), cut(7), cut(0), cut(1), cut(2), cut(3), cut(4), cut(5), cut(6)}));
    EXPECT_EQ(PlanOutlinePasses(kOct, 1, false, none),
              (std::vector<KnifeStep>{mv(1), cut(0), cut(7), cut(6), cut(5), cut(4), cut(3), cut(2), cut(1)}));
}

TEST(KnifePasses, OneGroupTakesItsDirectionFromItsFirstRun) {
    const auto groups = GroupCutSegmentRuns({-1, -1, -1, -1, -1, -1, -1, -1});
    const auto steps = PlanOutlinePasses(kOct, 2, true, groups);
    EXPECT_EQ(steps.front(), mv(2));
    EXPECT_EQ(steps[1], cut(1));
    EXPECT_EQ(steps.back(), cut(2));
}

TEST(KnifePasses, EqualDevicePointsAreSentOnce) {
    const std::vector<CPoint> pts{{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}};
    const auto steps = PlanOutlinePasses(pts, 0, true, {CutSegmentGroup{}});
    EXPECT_EQ(steps, (std::vector<KnifeStep>{
                         {{0, 0}, false}, {{10, 0}, true}, {{10, 10}, true}, {{0, 10}, true}, {{0, 0}, true}}));
}

TEST(KnifePasses, TwoGroupsCutEachEdgeOnceLowerOrderFirst) {
    // Points 0-3 cut second, 4-7 first: each pass cuts only its own run.
    const auto groups = GroupCutSegmentRuns({2, 2, 2, 2, 1, 1, 1, 1});
    EXPECT_EQ(PlanOutlinePasses(kOct, 0, true, groups),
              (std::vector<KnifeStep>{mv(4), cut(5), cut(6), cut(7), cut(0), mv(0), cut(1), cut(2), cut(3), cut(4)}));
    // A backward run goes from its later point down to its earlier one.
    const auto back = GroupCutSegmentRuns({0, 0, -1, -1, 0, 2, 2, 0});
    EXPECT_EQ(PlanOutlinePasses(kOct, 0, true, back),
              (std::vector<KnifeStep>{mv(4), cut(3), cut(2), mv(5), cut(6), cut(7)}));
}

TEST(KnifePasses, FoldEdgeEndIsReachedWithTheKnifeUp) {
    // Folded at the top: the top edge ends on its rightmost point, which is
    // reached by a move so the fold line stays uncut.
    const CRect box(0, 0, 300, 200);
    const int f = FoldEdgeEndIndex(kOct, box, 1);
    ASSERT_EQ(f, 3);
    const auto steps = PlanOutlinePasses(kOct, 0, true, {CutSegmentGroup{}}, kOct[f]);
    EXPECT_EQ(steps[3], mv(3));
    EXPECT_EQ(steps[4], cut(4));
    EXPECT_EQ(FoldEdgeEndIndex(kOct, box, 2), 7);
    EXPECT_EQ(FoldEdgeEndIndex(kOct, box, 3), 0);
    EXPECT_EQ(FoldEdgeEndIndex(kOct, box, 4), 4);
    EXPECT_EQ(FoldEdgeEndIndex(kOct, box, 0), -1);
}

TEST(KnifePasses, SymmetricCuttingStopsAtTheEndBothWays) {
    EXPECT_EQ(PlanSymmetricPasses(kOct, 0, true, kOct[4]),
              (std::vector<KnifeStep>{mv(0), cut(1), cut(2), cut(3), cut(4), mv(0), cut(7), cut(6), cut(5), cut(4)}));
    // No end, or the end on the start point: both passes go all the way round.
    for (std::optional<CPoint> end : {std::optional<CPoint>{}, std::optional<CPoint>{kOct[0]}}) {
        const auto steps = PlanSymmetricPasses(kOct, 0, true, end);
        ASSERT_EQ(steps.size(), 18u);
        EXPECT_EQ(steps[8], cut(0));
        EXPECT_EQ(steps[9], mv(0));
        EXPECT_EQ(steps[17], cut(0));
    }
}
