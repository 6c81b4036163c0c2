#include "engine/search/orientation_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

using namespace qlk;

namespace {

packed_orientation packed(int64_t angle, int mx, int my) {
    packed_orientation v = 0;
    pack_orientation(v, angle, mx, my);
    return v;
}

std::set<int64_t> angles_of(const orientation_list& l) {
    std::set<int64_t> a;
    for (packed_orientation v : l)
        a.insert(static_cast<int64_t>(v >> 3) + (((v & 3) == 3) ? half_turn : 0));
    return a;
}

}  // namespace

TEST(OrientationSets, FixedTypesAndMirrorKinds) {
    orientation_table_t t;
    orientation_table_init(t, 450000, 0, 10000, 5);
    struct Row {
        int32_t type, kind;
        size_t count;
    };
    // A half turn equals mirroring in both axes, so half turns with both
    // mirrors give 4 values, not 8.
    for (const Row& r : {Row{0, 0, 1}, Row{0, 3, 4}, Row{1, 0, 2}, Row{1, 1, 4}, Row{1, 3, 4}, Row{2, 0, 4},
                         Row{2, 3, 8}, Row{3, 0, 8}, Row{3, 2, 16}, Row{4, 0, 8}}) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " kind " << r.kind);
        const orientation_list& l = t.lists[r.type][r.kind];
        EXPECT_EQ(l.size(), r.count);
        EXPECT_EQ(std::set<packed_orientation>(l.begin(), l.end()).size(), l.size());
        orientation_list_build(t, r.type, r.kind);
        EXPECT_EQ(t.working, l);
    }
    EXPECT_EQ(t.lists[1][3], (orientation_list{0, 1, 2, 3}));
    EXPECT_EQ(t.lists[2][0], (orientation_list{0, 900000 * 8, 3, 900000 * 8 + 3}));
}

TEST(OrientationSets, CustomStepOverPartialAndFullRanges) {
    orientation_table_t t;
    orientation_table_init(t, 300000, 0, 0, 0);
    EXPECT_EQ(t.tilt_max_count, INT_MAX);
    struct Row {
        int32_t step, range;
        size_t count;
        int64_t last;
    };
    for (const Row& r : {Row{300000, 900000, 4, 900000}, Row{300000, 1000000, 4, 900000},
                         Row{450000, full_turn, 8, 3150000}, Row{700000, full_turn, 5, 2800000},
                         Row{0, full_turn, 1, 0}, Row{-5, 900000, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << r.step << " over " << r.range);
        t.custom_step = r.step;
        t.custom_range = r.range;
        orientation_list_build(t, 4, 0);
        ASSERT_EQ(t.working.size(), r.count);
        const std::set<int64_t> a = angles_of(t.working);
        EXPECT_EQ(a.size(), r.count);  // 0 is never repeated
        EXPECT_EQ(*a.rbegin(), r.last);
    }
    // Merging adds only what the target lacks.
    orientation_list target = {0, 8 * 450000};
    t.custom_step = 900000;
    t.custom_range = full_turn;
    orientation_list_build(t, 4, 0);
    orientation_list_merge(target, t);
    EXPECT_EQ(target, (orientation_list{0, 8 * 450000, 8 * 900000, 3, 8 * 900000 + 3}));
}

TEST(OrientationSets, AnglesAreNormalisedBeforePacking) {
    orientation_table_t t;
    orientation_table_init(t, 0, 0, 0, 0);
    struct Row {
        double degrees;
        int64_t angle;
    };
    for (const Row& r : {Row{0, 0}, Row{360, 0}, Row{450, 900000}, Row{-90, 2700000}, Row{-720.5, 3595000},
                         Row{0.00004, 0}}) {
        SCOPED_TRACE(r.degrees);
        const orientation_list& l = orientations_of_angle(t, true, r.degrees, true);
        ASSERT_EQ(l.size(), 4u);
        EXPECT_EQ(l[0], packed(r.angle, 0, 0));
        EXPECT_EQ(l[1], packed(r.angle, 1, 0));
        EXPECT_EQ(l[2], packed(r.angle, 0, 1));
        EXPECT_EQ(l[3], packed(r.angle, 1, 1));
    }
    EXPECT_EQ(orientations_of_angle(t, false, 30, true), (orientation_list{packed(300000, 0, 0), packed(300000, 0, 1)}));
    EXPECT_EQ(orientations_of_angle(t, false, 30, false).size(), 1u);
}

TEST(OrientationSets, TiltStepsAndExpansion) {
    orientation_table_t t;
    struct Row {
        int32_t mode, max_step, max_count, range;
        int32_t step, count;
    };
    for (const Row& r : {Row{0, 10000, 5, 50000, 0, 0}, Row{2, 10000, 5, 0, 0, 0}, Row{1, 10000, 5, 37000, 37000, 1},
                         Row{2, 10000, 5, 40000, 10000, 4}, Row{3, 10000, 5, 70000, 10000, 7},
                         // Not divisible by the count: the truncated step, exactly C tilts.
                         Row{2, 10000, 3, 70000, 23333, 3}, Row{2, 0, 3, 70000, 0, 0}, Row{3, -1, 3, 70000, 0, 0},
                         Row{2, 10000, 0, 70000, 10000, 7}}) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " range " << r.range);
        orientation_table_init(t, 0, r.mode, r.max_step, r.max_count);
        int32_t step = -1, count = -1;
        tilt_step_count(t, r.range, step, count);
        EXPECT_EQ(step, r.step);
        EXPECT_EQ(count, r.count);
    }
    orientation_table_init(t, 0, 2, 10000, 2);
    const orientation_list base = {packed(0, 0, 0), packed(900000, 1, 0)};
    const orientation_list& e = orientations_with_tilt(t, base, 20000, 10000);
    EXPECT_EQ(e, (orientation_list{packed(0, 0, 0), packed(-10000, 0, 0), packed(-20000, 0, 0), packed(10000, 0, 0),
                                   packed(900000, 1, 0), packed(890000, 1, 0), packed(880000, 1, 0),
                                   packed(910000, 1, 0)}));
    orientation_table_free(t);
    EXPECT_TRUE(t.lists[4][3].empty());
}
