// The separation analysis on pair results of the public instances, with the
// chains the default source computes: its conflict against the exact overlap
// of the placed outlines, its chain candidates against a brute-force edge
// search, its values against a slow recomputation.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "../geometry/esicup_shapes.h"
#include "engine/geometry/separation.h"
#include "pair_fixture.h"

using namespace qlk;
using pair_test::World;

namespace {

using wide_t = __int128;


int64_t side(point_t a, point_t b, int64_t x, int64_t y) {
    const wide_t c = wide_t(int64_t{b.x} - a.x) * (y - a.y) - wide_t(int64_t{b.y} - a.y) * (x - a.x);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// Exact: the closed segment meets the closed box.
bool segment_meets_box(point_t a, point_t b, point_t c0, point_t c1) {
    if (std::max(a.x, b.x) < c0.x || std::min(a.x, b.x) > c1.x || std::max(a.y, b.y) < c0.y ||
        std::min(a.y, b.y) > c1.y)
        return false;
    const int64_t s[4] = {side(a, b, c0.x, c0.y), side(a, b, c1.x, c0.y), side(a, b, c0.x, c1.y),
                          side(a, b, c1.x, c1.y)};
    bool pos = false, neg = false;
    for (int64_t v : s) {
        pos = pos || v >= 0;
        neg = neg || v <= 0;
    }
    return pos && neg;
}

// The value rule over every edge of the chain, on exact integers until the
// last division.
long double slow_chain_value(const separation_candidate_t& c, point_t p, int signed_mode, int32_t margin) {
    const std::vector<point_t>& pts = c.loop->points;
    const auto n = static_cast<int32_t>(pts.size());
    long double best = 2147483647.0L;
    for (const index_range_t& r : c.chain->ranges)
        for (int32_t k = r.lo; k <= r.hi; ++k) {
            const point_t a = pts[static_cast<size_t>(k)];
            const point_t b = pts[static_cast<size_t>((k + 1) % n)];
            const wide_t ex = int64_t{b.x} - a.x, ey = int64_t{b.y} - a.y;
            const wide_t px = int64_t{p.x} - a.x, py = int64_t{p.y} - a.y;
            const wide_t len2 = ex * ex + ey * ey;
            if (len2 == 0)
                continue;
            const wide_t cross = ex * py - ey * px;
            long double d = static_cast<long double>(cross) / std::sqrt(static_cast<long double>(len2));
            const wide_t dot = px * ex + py * ey;
            if (signed_mode && d > margin && (dot < 0 || dot > len2)) {
                const wide_t qx = int64_t{p.x} - b.x, qy = int64_t{p.y} - b.y;
                d = std::sqrt(static_cast<long double>(std::min(px * px + py * py, qx * qx + qy * qy)));
            }
            best = std::min(best, d);
        }
    return best;
}

}  // namespace

TEST(SeparationEsicup, ConflictCandidatesAndValuesAgainstSlowChecks) {
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        World w;
        std::vector<std::vector<point_t>> outlines;
        std::vector<placement_unit_t*> units;
        pair_builder_t builder;
        pair_test::three_part_world(w, name, outlines, units, builder);
        if (HasFatalFailure())
            return;
        // The default source: the chains are the records' own convex
        // covers, computed on demand.
        separation_options_t options;
        options.margin = 50;
        position_test_t test;
        position_test_create(test, w.tolerance);
        std::mt19937 rng(23);
        int conflicts = 0, free_positions = 0, candidates = 0;
        int pair_number = 0;
        for (placement_unit_t* a : units)
            for (placement_unit_t* b : units) {
                auto r = w.build(*a, *b, builder);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->single, 1);
                // Every pair has a record of its own: half of them keep the
                // flag that makes pocket chains, half are covered whole.
                r->built = static_cast<uint8_t>(pair_number++ % 2);
                const nfp_t& rec = *r->primary;
                const int32_t reach = std::max(rec.width(), rec.height()) / 6;
                // The analysis's A is the builder's fixed unit B.
                const point_t fixed_ref{b->max_x - b->min_x, b->max_y - b->min_y};
                std::uniform_int_distribution<int32_t> px(-a->max_x - 100, b->max_x + 100);
                std::uniform_int_distribution<int32_t> py(-a->max_y - 100, b->max_y + 100);
                for (int s = 0; s < 120; ++s) {
                    const point_t p{px(rng), py(rng)};  // A's box minimum relative to B's
                    const point_t q{p.x - fixed_ref.x + r->slack_x + rec.width(),
                                    p.y - fixed_ref.y + r->slack_y + rec.height()};
                    const auto holds = pair_test::holds_exactly(rec, q, w.tolerance + 1);
                    if (!holds)
                        continue;
                    separation_node_t root;
                    root.test = &test;
                    separation_anchors_t anchors;
                    anchors.signed_mode = s & 1;
                    anchors.reach_low = anchors.reach_high = {reach, reach};
                    separation_test(options, root, *r, {0, 0}, p, fixed_ref, b, a, anchors);
                    ASSERT_EQ(root.conflict, *holds ? 0 : 1) << "offset " << p.x << "," << p.y;
                    ASSERT_EQ(root.ambiguous, 0);
                    if (root.conflict) {
                        ++conflicts;
                        const auto& ma = outlines[static_cast<size_t>(a->members.members[0].part)];
                        const auto& mb = outlines[static_cast<size_t>(b->members.members[0].part)];
                        // overlap_area truncates crossing heights and can miss
                        // an overlap of slanted outlines, so the exact
                        // interior test decides.
                        ASSERT_TRUE(nfp_test::interiors_overlap(ma, mb, p)) << "offset " << p.x << "," << p.y;
                        ASSERT_EQ(root.lists.size(), 1u);
                        ASSERT_FALSE(root.lists[0].candidates.empty());
                        EXPECT_EQ(root.lists[0].candidates[0].overlap, 1);
                        continue;
                    }
                    ++free_positions;
                    // Every candidate before the reduction.
                    separation_build(root, root, nullptr);
                    ASSERT_EQ(root.lists.size(), rec.holes.size() + 1);
                    const point_t c0{q.x - reach, q.y - reach}, c1{q.x + reach, q.y + reach};
                    for (size_t l = 0; l < root.lists.size(); ++l) {
                        const slab_outline_t& o = l == 0 ? rec.outline : rec.holes[l - 1].outline;
                        const auto n = static_cast<int32_t>(o.points.size());
                        std::vector<int32_t> near;
                        for (int32_t k = 0; k < n; ++k)
                            if (segment_meets_box(o.points[static_cast<size_t>(k)],
                                                  o.points[static_cast<size_t>((k + 1) % n)], c0, c1))
                                near.push_back(k);
                        int32_t expected_chains = 0;
                        const interval_list_set_t* made = published_loop_chains(nullptr, rec, static_cast<int32_t>(l));
                        if (!made) {
                            // Chains are computed only for a loop with edges near.
                            EXPECT_TRUE(near.empty());
                            EXPECT_TRUE(root.lists[l].candidates.empty());
                            continue;
                        }
                        for (const interval_list_t& chain : made->lists)
                            for (int32_t k : near)
                                if (interval_list_contains(chain, k)) {
                                    ++expected_chains;
                                    break;
                                }
                        EXPECT_EQ(static_cast<int32_t>(root.lists[l].candidates.size()), expected_chains);
                        for (separation_candidate_t& c : root.lists[l].candidates) {
                            ++candidates;
                            const bool holds_near = std::any_of(near.begin(), near.end(), [&](int32_t k) {
                                return interval_list_contains(*c.chain, k) != 0;
                            });
                            EXPECT_TRUE(holds_near);
                            EXPECT_EQ(c.kind, r->built ? separation_kind_chain_pocket
                                                               : separation_kind_chain_whole);
                            const double v = separation_candidate_value(root, c);
                            const long double slow = slow_chain_value(c, q, anchors.signed_mode, options.margin);
                            EXPECT_LE(std::fabs(static_cast<long double>(v) - slow),
                                      1e-9L * std::max(1.0L, std::fabs(slow)));
                        }
                    }
                }
            }
        EXPECT_GT(conflicts, 50);
        EXPECT_GT(free_positions, 50);
        EXPECT_GT(candidates, 50);
        position_test_destroy(test);
    }
}

// Two squares built into a real pair result, their chains computed by the
// default source: touching along an edge is no conflict, and the chosen
// chain holds the edge of the record that is the shared edge's image (the
// record's side at the touching offset), with no room left. The same result
// with its `built` flag cleared by hand is covered whole: its one convex
// piece holds every edge, and the smallest room over them is minus the
// record's width, as if the squares overlapped completely. That is why
// built results take pocket chains.
TEST(SeparationRealChains, TwoSquaresTouchingAlongAnEdge) {
    const int32_t side_length = 600;
    struct Case {
        const char* name;
        point_t offset;  // the moving square's corner relative to the fixed one's
        bool vertical;   // the shared edge runs along y
    } cases[] = {
        {"right of the fixed square", {side_length, 100}, true},
        {"above it", {-250, side_length}, false},
        {"left of it", {-side_length, -300}, true},
    };
    for (const uint8_t pockets : {uint8_t{1}, uint8_t{0}})
        for (int signed_mode = 0; signed_mode < 2; ++signed_mode)
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (pockets ? ", pockets" : ", whole") +
                             (signed_mode ? ", signed" : ""));
                // A world per case: the record's chains are published once,
                // in the mode of the first pair that asks.
                World w;
                const int32_t sq = w.add_part(nfp_test::rect(0, 0, side_length, side_length));
                w.finish_parts();
                w.relation("0o0");
                pair_builder_t builder;
                w.init_builder(builder);
                placement_unit_t& moving = w.unit({World::member(sq)});
                placement_unit_t& fixed = w.unit({World::member(sq)});
                auto r = w.build(moving, fixed, builder);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->single, 1);
                r->built = pockets;
                const nfp_t& rec = *r->primary;
                ASSERT_FALSE(rec.intervals.get());
                separation_options_t options;
                options.distance_threshold = 1.0;
                position_test_t test;
                position_test_create(test, w.tolerance);
                separation_node_t root;
                root.test = &test;
                separation_anchors_t anchors;
                anchors.signed_mode = signed_mode;
                anchors.reach_low = anchors.reach_high = {3 * side_length, 3 * side_length};  // every edge
                const point_t fixed_ref{fixed.max_x - fixed.min_x, fixed.max_y - fixed.min_y};
                EXPECT_EQ(separation_test(options, root, *r, {0, 0}, c.offset, fixed_ref, &fixed, &moving, anchors),
                          0);
                EXPECT_EQ(root.conflict, 0);
                EXPECT_EQ(root.ambiguous, 0);
                ASSERT_TRUE(rec.intervals.get());
                ASSERT_EQ(root.lists.size(), 1u);
                ASSERT_FALSE(root.lists[0].candidates.empty());
                const separation_candidate_t& chosen = root.lists[0].candidates[0];
                EXPECT_EQ(chosen.kind, pockets ? separation_kind_chain_pocket : separation_kind_chain_whole);
                EXPECT_EQ(root.lists[0].value, pockets ? 0.0 : -2.0 * side_length);
                // The test point in the record's frame lies on the image.
                const point_t q{c.offset.x - fixed_ref.x + r->slack_x + rec.width(),
                                c.offset.y - fixed_ref.y + r->slack_y + rec.height()};
                const std::vector<point_t>& pts = rec.outline.points;
                const auto n = static_cast<int32_t>(pts.size());
                bool holds_image = false;
                for (const index_range_t& range : chosen.chain->ranges)
                    for (int32_t k = range.lo; k <= range.hi; ++k) {
                        const point_t e0 = pts[static_cast<size_t>(k)], e1 = pts[static_cast<size_t>((k + 1) % n)];
                        const bool on = c.vertical ? e0.x == q.x && e1.x == q.x &&
                                                         std::min(e0.y, e1.y) <= q.y && q.y <= std::max(e0.y, e1.y)
                                                   : e0.y == q.y && e1.y == q.y &&
                                                         std::min(e0.x, e1.x) <= q.x && q.x <= std::max(e0.x, e1.x);
                        holds_image = holds_image || on;
                    }
                EXPECT_TRUE(holds_image) << "at " << q.x << "," << q.y;
                position_test_destroy(test);
            }
}
