#include "engine/geometry/gap_closer.h"

#include <gtest/gtest.h>

#include "esicup_shapes.h"

using namespace qlk;

namespace {

point_list_t slit(int32_t width) {
    point_list_t l;
    l.points = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {500 + width, 0}, {500 + width, 800}, {500, 800}, {500, 0}};
    compute_bounds(l);
    return l;
}

}  // namespace

TEST(GapCloser, ThresholdIsInclusive) {
    gap_closer_t c;
    const point_list_t at = slit(100), beyond = slit(101);
    gap_load(c, at);
    EXPECT_GT(gap_pairs_collect(c), 0);
    for (const gap_pair_t& p : c.pairs)
        EXPECT_EQ(p.distance, 100);
    gap_load(c, beyond);
    EXPECT_EQ(gap_pairs_collect(c), 0);
}

TEST(GapCloser, PairOrder) {
    const gap_pair_t reflex{5, 1, 10, 1}, far{1, 2, 90, 0}, near{0, 3, 20, 0}, near_later{0, 4, 20, 0};
    EXPECT_LT(compare_gap_pairs(reflex, far), 0);
    EXPECT_LT(compare_gap_pairs(far, near), 0);
    EXPECT_LT(compare_gap_pairs(near, near_later), 0);
    EXPECT_EQ(compare_gap_pairs(near, near), 0);
}

TEST(GapCloser, FirstPushAimsAtTheTargetDistance) {
    // A notch cut down from the top ends in a reflex tip straight above the
    // bottom edge; its bisector points straight up, away from that edge.
    struct Row {
        int32_t tip_y;
        int32_t moved_y;  // the first distance tried is max(16, 101 - gap)
    };
    for (const Row& r : {Row{60, 101}, Row{95, 111}}) {
        SCOPED_TRACE(r.tip_y);
        point_list_t notch;
        notch.points = {{0, 0}, {0, 1000}, {400, 1000}, {500, r.tip_y}, {600, 1000}, {1000, 1000}, {1000, 0}};
        compute_bounds(notch);
        gap_closer_t c;
        gap_load(c, notch);
        ASSERT_EQ(gap_pairs_collect(c), 1);
        EXPECT_EQ(c.pairs[0].vertex, 3);
        EXPECT_EQ(c.pairs[0].segment, 6);
        EXPECT_EQ(c.pairs[0].distance, r.tip_y);
        EXPECT_EQ(c.pairs[0].reflex, 1);
        ASSERT_EQ(gap_fix_first(c), 1);
        EXPECT_EQ(c.work[3], (point_t{500, r.moved_y}));
        EXPECT_TRUE(c.pairs.empty());
    }
}

TEST(GapCloser, WidensAWedgeTip) {
    // A narrow wedge cut into the top: its bottom corners sit 40 units from
    // the opposite side of the cut.
    point_list_t wedge;
    wedge.points = {{0, 0}, {0, 1000}, {480, 1000}, {500, 500}, {520, 1000}, {1000, 1000}, {1000, 0}};
    compute_bounds(wedge);
    gap_closer_t c;
    if (close_narrow_gaps(c, wedge)) {
        EXPECT_EQ(gap_pairs_collect(c), 0);
        EXPECT_EQ(outline_self_intersects(c.work.points, 1), 0);
        EXPECT_EQ(outline_is_clockwise(c.work.points), 1);
    }
}

TEST(GapCloser, EveryAcceptedResultIsSimpleAndOpen) {
    int widened = 0, refused = 0;
    std::vector<std::vector<point_t>> shapes = esicup::load_all(1.0);
    for (uint32_t seed = 0; seed < 80; ++seed)
        shapes.push_back(esicup::star(8 + static_cast<int>(seed % 20), seed, 0, 0, 150, 1500));
    gap_closer_t c;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        point_list_t l;
        l.points = shapes[i];
        compute_bounds(l);
        if (close_narrow_gaps(c, l)) {
            ++widened;
            EXPECT_EQ(gap_pairs_collect(c), 0);
            EXPECT_EQ(outline_self_intersects(c.work.points, 1), 0);
        } else {
            ++refused;
        }
    }
    EXPECT_GT(widened, 0);
    EXPECT_GT(refused, 0);
}
