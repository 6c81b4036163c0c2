#include "engine/search/equal_closure.h"

#include <gtest/gtest.h>

#include <random>

using namespace qlk;

namespace {

packed_orientation packed(int64_t angle, int mx = 0, int my = 0) {
    packed_orientation w = 0;
    pack_orientation(w, angle, mx, my);
    return w;
}

constexpr int64_t deg = 10000;

// Entries with the given parts (-1: no part); all needed unless listed.
struct problem_t {
    nesting_problem_t p;
    problem_t(std::vector<int32_t> parts, std::vector<int32_t> not_needed = {}) {
        p.shape_entries.resize(parts.size());
        p.entry_flags.assign(parts.size(), entry_needed | entry_has_part);
        int32_t most = -1;
        for (size_t i = 0; i < parts.size(); ++i) {
            p.shape_entries[i].part = parts[i];
            most = std::max(most, parts[i]);
        }
        for (int32_t e : not_needed)
            p.entry_flags[static_cast<size_t>(e)] = 0;
        p.parts.resize(static_cast<size_t>(most + 1));
    }
    void link(int32_t a, int32_t b, packed_orientation q, double scale = 1.0, int32_t offset = 0) {
        p.equal_shape_records.push_back({a, b, offset, scale, q});
    }
    const std::vector<equal_part_link_t>& equal(int32_t part) const { return p.parts[static_cast<size_t>(part)].equal_parts; }
};

}  // namespace

TEST(EqualClosure, TwoMembersTakeTheRecordAndItsInverse) {
    problem_t t({0, 1});
    t.link(0, 1, packed(90 * deg));
    group_equal_parts(t.p);
    EXPECT_TRUE(t.p.equal_shape_records.empty());
    ASSERT_EQ(t.equal(0).size(), 1u);
    EXPECT_EQ(t.equal(0)[0].other, 1);
    EXPECT_EQ(t.equal(0)[0].orientation, packed(90 * deg));
    ASSERT_EQ(t.equal(1).size(), 1u);
    EXPECT_EQ(t.equal(1)[0].orientation, packed(270 * deg));
}

TEST(EqualClosure, InverseKeepsTheAngleOnlyUnderOneMirror) {
    const struct {
        packed_orientation q, inverse;
    } rows[] = {
        {packed(30 * deg), packed(330 * deg)},
        {packed(30 * deg, 1, 0), packed(30 * deg, 1, 0)},
        {packed(30 * deg, 0, 1), packed(30 * deg, 0, 1)},
        {packed(200 * deg, 1, 0), packed(200 * deg, 1, 0)},
        {packed(0, 1, 1), packed(0, 1, 1)},
        {0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.q);
        equal_relation_t cell{3, 5, 7, 2.0, static_cast<int32_t>(r.q)};
        const equal_relation_t inv = equal_relation_inverse(cell);
        EXPECT_EQ(inv.from, 5);
        EXPECT_EQ(inv.to, 3);
        EXPECT_EQ(inv.offset, -7);
        EXPECT_DOUBLE_EQ(inv.scale, 0.5);
        EXPECT_EQ(static_cast<packed_orientation>(inv.orientation), r.inverse);
    }
    EXPECT_EQ(equal_relation_inverse(equal_relation_t{0, 1, 0, 1.0, orientation_unset}).orientation, orientation_unset);
}

TEST(EqualClosure, WhichCellsAreUsable) {
    const struct {
        int32_t orientation, offset;
        double scale;
        bool usable;
    } rows[] = {
        {static_cast<int32_t>(packed(90 * deg)), 0, 1.0, true},
        {static_cast<int32_t>(packed(90 * deg)), 0, 1.0004, true},
        {static_cast<int32_t>(packed(90 * deg)), 0, 0.9996, true},
        {static_cast<int32_t>(packed(90 * deg)), 0, 1.001, false},
        {static_cast<int32_t>(packed(90 * deg)), 5, 1.0, false},
        {static_cast<int32_t>(packed(0, 1, 0)), 0, 1.0, true},  // mirror only
        {0, 0, 1.0, false},                                      // the identity
        {orientation_unset, 0, 1.0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.orientation << " " << r.offset << " " << r.scale);
        EXPECT_EQ(equal_relation_usable(equal_relation_t{0, 1, r.offset, r.scale, r.orientation}), r.usable);
    }
}

TEST(EqualClosure, ChainsAreClosedAndSelfLinksKeepTheIdentity) {
    problem_t t({0, 1, 2});
    t.link(0, 0, packed(45 * deg));  // dropped: the diagonal is set
    t.link(0, 1, packed(90 * deg));
    t.link(1, 2, packed(0, 1, 0));
    group_equal_parts(t.p);
    // 0 -> 2: turn 90 then mirror in x, i.e. mirror then turn -90.
    packed_orientation direct = packed(90 * deg);
    compose_orientation(direct, packed(0, 1, 0));
    ASSERT_EQ(t.equal(0).size(), 2u);
    EXPECT_EQ(t.equal(0)[0].other, 1);
    EXPECT_EQ(t.equal(0)[1].other, 2);
    EXPECT_EQ(t.equal(0)[1].orientation, direct);
    for (int32_t part = 0; part < 3; ++part)
        for (const equal_part_link_t& e : t.equal(part))
            EXPECT_NE(e.other, part);
    ASSERT_EQ(t.equal(2).size(), 2u);
    EXPECT_EQ(t.equal(2)[0].other, 0);
}

TEST(EqualClosure, MirrorOnlyIsListedIdentityIsNot) {
    problem_t t({0, 1, 2});
    t.link(0, 1, packed(0, 0, 1));
    t.link(0, 2, 0);  // same shape, same orientation: nothing to copy
    group_equal_parts(t.p);
    ASSERT_EQ(t.equal(0).size(), 1u);
    EXPECT_EQ(t.equal(0)[0].other, 1);
    EXPECT_EQ(t.equal(0)[0].orientation, packed(0, 0, 1));
    // Through 0, entry 2 is the mirror of entry 1 as well.
    ASSERT_EQ(t.equal(1).size(), 2u);
    EXPECT_EQ(t.equal(1)[0].other, 0);
    EXPECT_EQ(t.equal(1)[1].other, 2);
    EXPECT_EQ(t.equal(1)[1].orientation, packed(0, 0, 1));
    ASSERT_EQ(t.equal(2).size(), 1u);
    EXPECT_EQ(t.equal(2)[0].other, 1);
}

TEST(EqualClosure, TwoEntriesOfOnePartComeLaterFirst) {
    problem_t t({0, 1, 1});
    t.link(0, 1, packed(90 * deg));
    t.link(0, 2, packed(180 * deg));
    group_equal_parts(t.p);
    ASSERT_EQ(t.equal(0).size(), 2u);
    EXPECT_EQ(t.equal(0)[0].orientation, packed(180 * deg));
    EXPECT_EQ(t.equal(0)[1].orientation, packed(90 * deg));
}

TEST(EqualClosure, EntriesNotNeededAreLeftOut) {
    problem_t t({0, 1, 2}, {1});
    t.link(0, 1, packed(90 * deg));
    t.link(1, 2, packed(90 * deg));
    group_equal_parts(t.p);
    EXPECT_TRUE(t.equal(1).empty());
    ASSERT_EQ(t.equal(0).size(), 1u);
    EXPECT_EQ(t.equal(0)[0].other, 2);
    EXPECT_EQ(t.equal(0)[0].orientation, packed(180 * deg));
}

TEST(EqualClosure, ScaledAndGrownLinksAreNotUsable) {
    problem_t t({0, 1, 2});
    t.link(0, 1, packed(90 * deg), 1.002);
    t.link(0, 2, packed(90 * deg), 1.0, 50);
    group_equal_parts(t.p);
    for (int32_t part = 0; part < 3; ++part)
        EXPECT_TRUE(t.equal(part).empty()) << part;
}

TEST(EqualClosure, ClosedCellsEqualDirectCompositions) {
    std::mt19937 rng(133);
    std::uniform_int_distribution<int64_t> angle(0, 3599999);
    std::uniform_int_distribution<int> bit(0, 1);
    for (int round = 0; round < 50; ++round) {
        const int32_t n = 3 + round % 6;
        nesting_problem_t p;
        p.shape_entries.resize(static_cast<size_t>(n));
        std::vector<packed_orientation> q(static_cast<size_t>(n - 1));
        for (int32_t i = 0; i + 1 < n; ++i) {
            q[static_cast<size_t>(i)] = packed(angle(rng), bit(rng), bit(rng));
            p.equal_shape_records.push_back({i, i + 1, 0, 1.0, q[static_cast<size_t>(i)]});
        }
        std::shuffle(p.equal_shape_records.begin(), p.equal_shape_records.end(), rng);
        equal_closure_t c;
        c.problem = &p;
        c.records = p.equal_shape_records;
        equal_closure_build_graph(c);
        graph_init(c.components, c.entry_graph);
        ASSERT_EQ(graph_walk(c.components), 1);
        ASSERT_EQ(c.components.order.size(), static_cast<size_t>(n));
        equal_closure_begin_component(c);
        equal_closure_add_records(c);
        EXPECT_TRUE(c.records.empty());
        equal_closure_close(c);
        const std::vector<int32_t>& entry = c.components.order;
        for (int32_t r = 0; r < n; ++r)
            for (int32_t k = 0; k < n; ++k) {
                const int32_t er = entry[static_cast<size_t>(r)], ek = entry[static_cast<size_t>(k)];
                // Walk the chain from er to ek.
                packed_orientation direct = 0;
                for (int32_t e = er; e != ek; e += ek > er ? 1 : -1) {
                    const int32_t lo = std::min(e, e + (ek > er ? 1 : -1));
                    equal_relation_t step{0, 0, 0, 1.0, static_cast<int32_t>(q[static_cast<size_t>(lo)])};
                    const packed_orientation s = ek > er ? q[static_cast<size_t>(lo)]
                                                         : static_cast<packed_orientation>(equal_relation_inverse(step).orientation);
                    compose_orientation(direct, s);
                }
                const equal_relation_t& cell = equal_closure_cell(c, r, k);
                EXPECT_EQ(static_cast<packed_orientation>(cell.orientation), direct) << r << " " << k;
                packed_orientation there_and_back = static_cast<packed_orientation>(cell.orientation);
                compose_orientation(there_and_back, static_cast<packed_orientation>(equal_closure_cell(c, k, r).orientation));
                EXPECT_EQ(there_and_back, 0u) << r << " " << k;
            }
    }
}
