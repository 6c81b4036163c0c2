// The separation analysis on pair results of the public instances: its
// conflict against the exact overlap of the placed outlines, its chain
// candidates against a brute-force edge search, its values against a slow
// recomputation.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>

#include "../geometry/esicup_shapes.h"
#include "engine/geometry/separation.h"
#include "pair_fixture.h"

using namespace qlk;
using pair_test::World;

namespace {

using wide_t = __int128;


// Chains of three consecutive edges, the last one shorter; every tenth
// chain also takes the edge two further on as a second range.
struct ChunkChains {
    std::map<std::pair<const nfp_t*, int32_t>, interval_list_set_t> sets;
    int computed = 0;

    static const interval_list_set_t* chains(void* u, const nfp_t& r, int32_t loop) {
        auto* self = static_cast<ChunkChains*>(u);
        auto it = self->sets.find({&r, loop});
        return it == self->sets.end() ? nullptr : &it->second;
    }
    static int compute(void* u, const nfp_t& r, int32_t loop, int32_t) {
        auto* self = static_cast<ChunkChains*>(u);
        const slab_outline_t& o = loop == 0 ? r.outline : r.holes[static_cast<size_t>(loop - 1)].outline;
        const auto n = static_cast<int32_t>(o.points.size());
        interval_list_set_t& set = self->sets[{&r, loop}];
        set.lists.clear();
        for (int32_t k = 0, c = 0; k < n; k += 3, ++c) {
            interval_list_t l;
            l.ranges.push_back({k, std::min(k + 2, n - 1)});
            if (c % 10 == 9 && k + 4 < n)
                l.ranges.push_back({k + 4, k + 4});
            set.lists.push_back(std::move(l));
        }
        ++self->computed;
        return 1;
    }
};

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
        ChunkChains chunks;
        separation_options_t options;
        options.margin = 50;
        options.chains.chains = ChunkChains::chains;
        options.chains.compute = ChunkChains::compute;
        options.chains.user = &chunks;
        position_test_t test;
        position_test_create(test, w.tolerance);
        std::mt19937 rng(23);
        int conflicts = 0, free_positions = 0, candidates = 0;
        for (placement_unit_t* a : units)
            for (placement_unit_t* b : units) {
                auto r = w.build(*a, *b, builder);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->single, 1);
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
                        const auto made = chunks.sets.find({&rec, static_cast<int32_t>(l)});
                        if (made == chunks.sets.end()) {
                            // Chains are computed only for a loop with edges near.
                            EXPECT_TRUE(near.empty());
                            EXPECT_TRUE(root.lists[l].candidates.empty());
                            continue;
                        }
                        for (const interval_list_t& chain : made->second.lists)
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
