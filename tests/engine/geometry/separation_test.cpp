#include "engine/geometry/separation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "../search/region_fixture.h"
#include "engine/geometry/relation_work_store.h"
#include "nfp_fixtures.h"

using namespace qlk;
using namespace region_fixture;

namespace {

constexpr int32_t tol = 5;  // inside means more than 6 inside

// One chain per edge: what the pocket cover gives for a convex record
// whose vertices all lie on its region.
void single_edge_chains(interval_list_set_t& set, int32_t n) {
    set.lists.clear();
    for (int32_t k = 0; k < n; ++k)
        set.lists.push_back(interval_list_t{{index_range_t{k, k}}});
}

// Outer loops hold their chains in a published slot.
void single_edge_chains(interval_set_slot_t& slot, int32_t n) {
    auto set = std::make_unique<interval_list_set_t>();
    single_edge_chains(*set, n);
    slot.reset();
    slot.publish(std::move(set));
}

// Rectangles A (fixed at the origin) and B (moving, reference at its lower
// left corner): B overlaps A exactly when its reference lies inside
// (-wb, wa) x (-hb, ha). The record is that region moved to (0, 0).
struct RectanglePair {
    int32_t wa, ha, wb, hb;
    nfp_t record;
    pair_result_t pair;
    position_test_t test;
    separation_options_t options;
    separation_node_t root;

    RectanglePair(int32_t wa_, int32_t ha_, int32_t wb_, int32_t hb_, bool pocket)
        : wa(wa_), ha(ha_), wb(wb_), hb(hb_) {
        make_box_region(record, wa + wb, ha + hb, tol);
        if (pocket)
            single_edge_chains(record.intervals, 4);
        else
        {
            auto whole = std::make_unique<interval_list_set_t>();
            whole->lists.push_back(interval_list_t{{index_range_t{0, 3}}});
            record.intervals.publish(std::move(whole));
        }
        pair.primary = &record;
        pair.single = 1;
        pair.entry_count = 1;
        pair.slack_x = -wa;
        pair.slack_y = -ha;
        // The pair's flag: built results cover by pockets, a result made by
        // hand without it covers whole.
        pair.built = pocket ? 1 : 0;
        position_test_create(test, tol);
        root.test = &test;
    }
    ~RectanglePair() { position_test_destroy(test); }

    int run(point_t b, const separation_anchors_t& anchors) {
        return separation_test(options, root, pair, {0, 0}, b, {0, 0}, nullptr, nullptr, anchors);
    }
    const separation_candidate_t* chosen() const {
        if (root.lists.size() != 1 || root.lists[0].candidates.empty())
            return nullptr;
        return &root.lists[0].candidates[0];
    }
};

// Edges of the box record: 0 left, 1 top, 2 right, 3 bottom.
int32_t chosen_edge(const RectanglePair& r) {
    const separation_candidate_t* c = r.chosen();
    if (!c || !c->chain || c->chain->ranges.size() != 1 || c->chain->ranges[0].lo != c->chain->ranges[0].hi)
        return -1;
    return c->chain->ranges[0].lo;
}

separation_candidate_t fixed_candidate(double value, int32_t kind = separation_kind_lane) {
    separation_candidate_t c;
    c.kind = kind;
    c.fixed = 1;
    c.value = value;
    return c;
}

separation_node_t leaf_with(std::vector<std::vector<separation_candidate_t>> lists) {
    separation_node_t n;
    n.type = separation_loop_leaf;
    for (auto& l : lists) {
        candidate_list_t cl;
        cl.candidates = std::move(l);
        n.lists.push_back(std::move(cl));
    }
    return n;
}

}  // namespace

TEST(Separation, BoxValues) {
    separation_node_t root;
    separation_options_t options;
    root.options = &options;
    struct Case {
        int32_t x, y;
        double value;
        int32_t outside_after;
        const char* why;
    } cases[] = {
        {50, 30, 20.0, 0, "inside: the smallest depth"},
        {10, 30, 0.0, 0, "on the left side"},
        {100, 60, 0.0, 0, "on a corner"},
        {50, 60, 0.0, 0, "on the top side"},
        {4, 30, -6.0, 1, "left of the box"},
        {107, 30, -7.0, 1, "right of the box"},
        {50, 2, -8.0, 1, "below the box"},
        {50, 69, -9.0, 1, "above the box"},
        {7, 64, -5.0, 1, "beyond the upper left corner"},
        {106, 2, -10.0, 1, "beyond the lower right corner"},
        {103, 64, -5.0, 1, "beyond the upper right corner"},
    };
    for (const Case& c : cases) {
        separation_candidate_t box;
        box.kind = separation_kind_box;
        box.box_outside = 1;
        box.box_x0 = 10;
        box.box_y0 = 10;
        box.box_x1 = 100;
        box.box_y1 = 60;
        // P = offset + (off_x, off_y)
        root.offset = {c.x - 3, c.y + 4};
        box.off_x = 3;
        box.off_y = -4;
        EXPECT_DOUBLE_EQ(separation_candidate_value(root, box), c.value) << c.why;
        EXPECT_EQ(box.box_outside, c.outside_after) << c.why;
    }
}

TEST(Separation, ComparisonRules) {
    separation_node_t root;
    separation_options_t options;
    options.margin = 10;
    root.options = &options;
    struct Case {
        int32_t signed_mode;
        double x, y;  // incumbent, challenger
        int expected;
        const char* why;
    } cases[] = {
        {0, 5.0, 6.0, 1, "plain: larger wins"},
        {0, 6.0, 5.0, 0, "plain: smaller loses"},
        {0, 5.0, 5.0005, 1, "plain: no tie band"},
        {1, 20.0, 15.0, 1, "both beyond the margin: nearer wins"},
        {1, 15.0, 20.0, 0, "both beyond the margin: farther loses"},
        {1, 5.0, 15.0, 1, "beyond the margin beats within"},
        {1, 15.0, 5.0, 0, "within the margin loses to beyond"},
        {1, -5.0, 3.0, 1, "both within: larger wins"},
        {1, 3.0, -5.0, 0, "both within: smaller loses"},
    };
    for (const Case& c : cases) {
        root.signed_mode = c.signed_mode;
        EXPECT_EQ(separation_candidate_wins(root, fixed_candidate(c.x), fixed_candidate(c.y)), c.expected) << c.why;
    }
}

TEST(Separation, CloseValuesGoToTheTieBreakInSignedMode) {
    separation_node_t root;
    separation_options_t options;
    root.options = &options;
    // The box has the larger kind but the smaller value.
    separation_candidate_t lane = fixed_candidate(5.0005);
    separation_candidate_t box = fixed_candidate(5.0, separation_kind_box);
    root.signed_mode = 0;
    EXPECT_EQ(separation_candidate_wins(root, lane, box), 0);
    root.signed_mode = 1;
    EXPECT_EQ(separation_candidate_wins(root, lane, box), 1);
    EXPECT_EQ(separation_candidate_wins(root, box, lane), 0);
    // Values 0.002 apart are not a tie: the nearer beyond the margin wins,
    // where the tie-break would have kept the box.
    box.value = 5.0045;
    lane.value = 5.0025;
    EXPECT_EQ(separation_candidate_wins(root, box, lane), 1);
    // Equal kinds and fixed flags: the chain distance (the stored value for
    // fixed candidates) decides, the smaller winning.
    separation_candidate_t near_lane = fixed_candidate(3.0);
    separation_candidate_t far_lane = fixed_candidate(3.5);
    root.ambiguous = 0;
    EXPECT_EQ(separation_tie_break(root, far_lane, near_lane), 1);
    EXPECT_EQ(separation_tie_break(root, near_lane, far_lane), 0);
    EXPECT_EQ(root.ambiguous, 0);
    // Within 0.001 between two lanes: the challenger wins and the answer
    // is left open.
    far_lane.value = 3.0005;
    EXPECT_EQ(separation_tie_break(root, far_lane, near_lane), 1);
    EXPECT_EQ(root.ambiguous, 1);
}

TEST(Separation, ChainTieBreakOrders) {
    // Outline 0..5 of a hexagon-like loop; chains compared at one point.
    slab_outline_t loop = slabs_of({{0, 0}, {0, 100}, {50, 150}, {100, 100}, {100, 0}, {50, -50}}, tol);
    const interval_list_t one_range{{index_range_t{1, 2}}};
    const interval_list_t two_ranges{{index_range_t{1, 1}, index_range_t{2, 2}}};
    const interval_list_t longer{{index_range_t{1, 3}}};
    separation_node_t root;
    separation_options_t options;
    root.options = &options;
    root.offset = {50, 300};  // far above: distances to both chains' lines equal
    auto chain = [&](const interval_list_t& l) {
        separation_candidate_t c;
        c.kind = separation_kind_chain_whole;
        c.chain = &l;
        c.loop = &loop;
        return c;
    };
    // Same distance (edges 1 and 2 are mirror images about x = 50), fewer
    // ranges win.
    EXPECT_EQ(separation_tie_break(root, chain(two_ranges), chain(one_range)), 1);
    EXPECT_EQ(separation_tie_break(root, chain(one_range), chain(two_ranges)), 0);
    // The chain distance: the smallest signed distance to the edges' lines.
    const double d = separation_chain_distance(chain(one_range), {50, 300});
    EXPECT_NEAR(d, 150.0 * std::sqrt(0.5), 1e-9);
    EXPECT_EQ(separation_chain_distance(separation_candidate_t{}, {0, 0}), 1e30);
    // A longer chain reaches edge 3, whose line is nearer: it wins by distance.
    EXPECT_LT(separation_chain_distance(chain(longer), {50, 300}), d - 0.001);
    EXPECT_EQ(separation_tie_break(root, chain(one_range), chain(longer)), 1);
    // Equal everything: the challenger wins.
    EXPECT_EQ(separation_tie_break(root, chain(one_range), chain(one_range)), 1);
    EXPECT_EQ(root.ambiguous, 0);
}

TEST(Separation, AnyOfKeepsTheChildWithCandidates) {
    separation_options_t options;
    for (int signed_mode = 0; signed_mode < 2; ++signed_mode)
        for (int empty_first = 0; empty_first < 2; ++empty_first) {
            separation_node_t root;
            root.options = &options;
            root.signed_mode = signed_mode;
            root.type = separation_any_of;
            separation_node_t empty = leaf_with({{}, {}});
            separation_node_t full = leaf_with({{fixed_candidate(-40.0)}});
            if (empty_first) {
                root.children.push_back(std::move(empty));
                root.children.push_back(std::move(full));
            } else {
                root.children.push_back(std::move(full));
                root.children.push_back(std::move(empty));
            }
            separation_evaluate(root, root);
            ASSERT_EQ(root.lists.size(), 1u);
            ASSERT_EQ(root.lists[0].candidates.size(), 1u) << signed_mode << empty_first;
            EXPECT_EQ(root.lists[0].value, -40.0);
        }
}

TEST(Separation, EvaluateReducesEachNodeKind) {
    separation_options_t options;
    separation_node_t root;
    root.options = &options;
    root.type = separation_all_of;
    // A loop leaf keeps the best list, each list its best candidate.
    root.children.push_back(leaf_with({{fixed_candidate(-3.0), fixed_candidate(-1.0)}, {fixed_candidate(-2.0)}}));
    // An any-of keeps its better child.
    separation_node_t any;
    any.type = separation_any_of;
    any.children.push_back(leaf_with({{fixed_candidate(-9.0)}}));
    any.children.push_back(leaf_with({{fixed_candidate(-7.0)}}));
    root.children.push_back(std::move(any));
    // A box leaf joins its lists, the value being the smallest.
    separation_node_t box;
    box.type = separation_box_leaf;
    separation_candidate_t b = fixed_candidate(0, separation_kind_box);
    b.fixed = 0;
    b.box_x1 = b.box_y1 = 100;
    root.offset = {30, 40};
    box.lists.push_back(candidate_list_t{{b}, 0});
    root.children.push_back(std::move(box));
    separation_evaluate(root, root);
    ASSERT_EQ(root.lists.size(), 1u);
    const candidate_list_t& l = root.lists[0];
    ASSERT_EQ(l.candidates.size(), 3u);
    EXPECT_EQ(l.candidates[0].value, -1.0);
    EXPECT_EQ(l.candidates[1].value, -7.0);
    EXPECT_EQ(l.candidates[2].value, 30.0);
    EXPECT_EQ(l.value, -7.0);  // all-of: the smallest
}

TEST(Separation, BuildLeavesNeverChildrenOut) {
    nfp_t loop_record;
    make_box_region(loop_record, 100, 80, tol);
    single_edge_chains(loop_record.intervals, 4);
    pair_result_t pair;
    pair.header = std::make_unique<pair_header_t>();
    pair.entry_count = 2;
    pair_header_t& h = *pair.header;
    h.entries.resize(2);
    h.entries[0].record = &loop_record;
    h.entries[0].dx = 10;
    h.entries[0].dy = 20;
    h.entries[1].box = std::make_unique<nfp_t>();
    nfp_box_record(*h.entries[1].box, 300, 200, tol);
    h.entries[1].record = h.entries[1].box.get();
    h.entries[1].dx = 5;
    h.entries[1].dy = 7;
    h.root.kind = pair_node_all;
    relation_node_t leaf, never, box, any;
    leaf.kind = pair_node_nfp;
    leaf.entry = 0;
    never.kind = pair_node_never;
    box.kind = pair_node_box;
    box.entry = 1;
    any.kind = pair_node_any;
    any.children = {never, leaf};
    h.root.children = {leaf, never, box, any};

    separation_options_t options;
    options.margin = 3;
    position_test_t test;
    position_test_create(test, tol);
    separation_node_t root;
    root.options = &options;
    root.pair = &pair;
    root.test = &test;
    root.ref_x = 50;
    root.ref_y = 60;
    const point_t reach{500, 500};
    root.reach_low = root.reach_high = &reach;
    separation_build(root, root, &h.root);
    EXPECT_EQ(root.type, separation_all_of);
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].type, separation_loop_leaf);
    EXPECT_EQ(root.children[1].type, separation_box_leaf);
    EXPECT_EQ(root.children[2].type, separation_any_of);
    ASSERT_EQ(root.children[2].children.size(), 1u);
    // The box leaf: from (margin, margin) to the entry's size, offset ref
    // less the entry's offset.
    ASSERT_EQ(root.children[1].lists.size(), 1u);
    const separation_candidate_t& bc = root.children[1].lists[0].candidates.at(0);
    EXPECT_EQ(std::tie(bc.box_x0, bc.box_y0, bc.box_x1, bc.box_y1), std::make_tuple(3, 3, 300, 200));
    EXPECT_EQ(std::tie(bc.off_x, bc.off_y, bc.kind, bc.box_outside), std::make_tuple(45, 53, 3, 1));
    // The loop leaf: one list for the outer loop, a candidate per chain in
    // the reach box, all in pocket mode (kind 1) at ref less the offset.
    const separation_node_t& ll = root.children[0];
    ASSERT_EQ(ll.lists.size(), 1u);
    ASSERT_EQ(ll.lists[0].candidates.size(), 4u);
    for (const separation_candidate_t& c : ll.lists[0].candidates) {
        EXPECT_EQ(c.kind, separation_kind_chain_pocket);
        EXPECT_EQ(std::tie(c.off_x, c.off_y), std::make_tuple(40, 40));
        EXPECT_EQ(contact_kind(c), contact_outer_chain);
    }
    EXPECT_EQ(contact_kind(bc), contact_box_range);
    position_test_destroy(test);
}

TEST(Separation, LoopWithoutChainsIsAmbiguous) {
    struct Hook {
        int calls = 0;
        int answer = 0;
        int32_t mode = -1;
    };
    for (int with_hook = 0; with_hook < 2; ++with_hook) {
        RectanglePair r(100, 50, 40, 30, false);
        r.record.intervals.reset();
        Hook hook;
        // Without the hook the source only reads: nothing is published.
        r.options.chains.compute = nullptr;
        if (with_hook) {
            r.options.chains.user = &hook;
            r.options.chains.compute = [](void* u, const nfp_t&, int32_t, int32_t mode) {
                auto* h = static_cast<Hook*>(u);
                ++h->calls;
                h->mode = mode;
                return h->answer;
            };
        }
        separation_anchors_t a;
        a.reach_low = a.reach_high = {20, 20};
        EXPECT_EQ(r.run({110, 0}, a), 0);
        EXPECT_EQ(r.root.conflict, 0);
        EXPECT_EQ(r.root.ambiguous, 1);
        ASSERT_EQ(r.root.lists.size(), 1u);
        EXPECT_TRUE(r.root.lists[0].candidates.empty());
        EXPECT_EQ(hook.calls, with_hook);
        if (with_hook) {
            EXPECT_EQ(hook.mode, 1);  // the pair's flag is clear: whole outline
        }
    }
}

// The default source on loops the convex cover cannot take: that loop
// makes no candidates and leaves the answer open; the other loops still
// answer.
TEST(Separation, UncoverableLoopsMakeNoCandidatesAndAreAmbiguous) {
    struct Case {
        const char* name;
        std::vector<point_t> outer;
        std::vector<point_t> hole;
        uint8_t built;
        bool outer_answers;
    } cases[] = {
        // Mode 1 finds no partner for a notch of a self-crossing loop: the
        // outer loop of a result without its flag, or a hole.
        {"self-crossing outer loop, covered whole", {{0, 0}, {200, 200}, {200, 0}, {0, 200}}, {}, 0, false},
        // The same for a self-crossing pocket of an outer loop covered by
        // pockets.
        {"self-crossing pocket",
         {{0, 0}, {0, 200}, {80, 200}, {120, 100}, {80, 100}, {120, 200}, {200, 200}, {200, 0}}, {}, 1, false},
        {"self-crossing hole", box_points(0, 0, 200, 200), {{80, 80}, {120, 120}, {120, 80}, {80, 120}}, 1, true},
        // A slit of two vertices encloses nothing to cover, in either mode.
        {"slit hole, pocket outer loop", box_points(0, 0, 200, 200), {{80, 80}, {120, 120}}, 1, true},
        {"slit hole, whole outer loop", box_points(0, 0, 200, 200), {{80, 80}, {120, 120}}, 0, true},
    };
    for (const Case& c : cases) {
        nfp_t record;
        record.outline = slabs_of(c.outer, tol);
        record.outline.max_x_margin = record.outline.max_x - (tol + 1);
        record.outline.max_y_margin = record.outline.max_y - (tol + 1);
        if (!c.hole.empty()) {
            nfp_loop_t& h = record.holes.emplace_back();
            h.outline = slabs_of(c.hole, tol);
        }
        pair_result_t pair;
        pair.primary = &record;
        pair.single = 1;
        pair.entry_count = 1;
        pair.built = c.built;
        position_test_t test;
        position_test_create(test, tol);
        separation_options_t options;  // the default source
        separation_node_t root;
        root.test = &test;
        separation_anchors_t a;
        a.reach_low = a.reach_high = {500, 500};
        separation_test(options, root, pair, {0, 0}, {-400, 50}, {0, 0}, nullptr, nullptr, a);
        EXPECT_EQ(root.ambiguous, 1) << c.name;
        // The lists before the reduction: the failed loop's is empty.
        separation_build(root, root, nullptr);
        ASSERT_EQ(root.lists.size(), 1 + record.holes.size()) << c.name;
        EXPECT_EQ(!root.lists[0].candidates.empty(), c.outer_answers) << c.name;
        if (!c.hole.empty()) {
            EXPECT_TRUE(root.lists[1].candidates.empty()) << c.name;
            EXPECT_FALSE(record.holes[0].intervals.get()) << c.name;
        }
        position_test_destroy(test);
    }
}

TEST(Separation, ChainsComputedOnDemand) {
    RectanglePair r(100, 50, 40, 30, true);
    r.record.intervals.reset();
    r.options.chains.user = &r.record;
    r.options.chains.compute = [](void* u, const nfp_t&, int32_t loop, int32_t mode) {
        if (loop != 0 || mode != 0)
            return 0;
        single_edge_chains(static_cast<nfp_t*>(u)->intervals, 4);
        return 1;
    };
    separation_anchors_t a;
    a.reach_low = a.reach_high = {20, 20};
    EXPECT_EQ(r.run({110, 0}, a), 1);  // threshold 0: room 10 is not below it
    EXPECT_EQ(r.root.ambiguous, 0);
    EXPECT_EQ(chosen_edge(r), 2);
    EXPECT_EQ(r.root.lists[0].value, 10.0);
}

TEST(Separation, TwoSquaresTouchingAlongAnEdge) {
    for (int signed_mode = 0; signed_mode < 2; ++signed_mode) {
        RectanglePair r(60, 60, 60, 60, true);
        r.options.distance_threshold = 1.0;
        separation_anchors_t a;
        a.signed_mode = signed_mode;
        a.reach_low = a.reach_high = {200, 200};  // every edge of the record
        EXPECT_EQ(r.run({60, 0}, a), 0);
        EXPECT_EQ(r.root.conflict, 0);
        EXPECT_EQ(chosen_edge(r), 2) << "the right side holds A's right edge against B's left";
        EXPECT_EQ(r.root.lists[0].value, 0.0);
        // B on top of A: the top side.
        EXPECT_EQ(r.run({-20, 60}, a), 0);
        EXPECT_EQ(chosen_edge(r), 1);
    }
}

TEST(Separation, RectanglesSideBySide) {
    const int32_t g = 40;
    struct Case {
        int32_t signed_mode;
        point_t dir;
    } cases[] = {{0, {0, 0}}, {1, {0, 0}}, {0, {1, 0}}, {1, {-1, 0}}};
    for (const Case& c : cases) {
        RectanglePair r(100, 50, 40, 30, true);
        r.options.margin = 2;
        r.options.distance_threshold = -1000;
        separation_anchors_t a;
        a.signed_mode = c.signed_mode;
        a.dir_x = c.dir.x;
        a.dir_y = c.dir.y;
        a.reach_low = a.reach_high = {g + 5, g + 5};
        // B right of A with gap g: the record's right side, room g.
        r.run({100 + g, 10}, a);
        EXPECT_EQ(r.root.conflict, 0);
        EXPECT_EQ(chosen_edge(r), 2);
        EXPECT_DOUBLE_EQ(r.root.lists[0].value, g);
        // Moved towards A by less than g - t - 1: still apart.
        r.run({100 + g - (g - tol - 2), 10}, a);
        EXPECT_EQ(r.root.conflict, 0);
        EXPECT_EQ(chosen_edge(r), 2);
        EXPECT_DOUBLE_EQ(r.root.lists[0].value, tol + 2);
        // Moved by more than g (and the tolerance): overlapping by t + 2.
        r.run({100 - tol - 2, 10}, a);
        EXPECT_EQ(r.root.conflict, 1);
        EXPECT_EQ(chosen_edge(r), 2);
        EXPECT_DOUBLE_EQ(r.root.lists[0].value, -(tol + 2));
        EXPECT_EQ(r.root.lists[0].candidates[0].overlap, 1);
        // Left of A: the left side, with B's width in the frame.
        r.run({-40 - g, 10}, a);
        EXPECT_EQ(r.root.conflict, 0);
        EXPECT_EQ(chosen_edge(r), 0);
        EXPECT_DOUBLE_EQ(r.root.lists[0].value, g);
    }
}

TEST(Separation, PairWithoutEntriesAndNeverPairs) {
    RectanglePair r(100, 50, 40, 30, true);
    separation_anchors_t a;
    r.pair.entry_count = 0;
    EXPECT_EQ(r.run({0, 0}, a), 0);
    EXPECT_EQ(r.root.conflict, 0);
    r.pair.entry_count = 1;
    r.pair.never = 1;
    EXPECT_EQ(r.run({500, 500}, a), 1);
    EXPECT_EQ(r.root.conflict, 1);
}

TEST(Separation, LaneCandidates) {
    RectanglePair r(100, 50, 40, 30, true);
    r.pair.lanes.push_back(std::make_unique<lane_set_t>());
    // A lane along the right side of the record, from y 20 to 60.
    r.pair.lanes[0]->lanes.push_back(make_lane({140, 20}, {140, 60}, tol));
    separation_anchors_t a;
    a.reach_low = a.reach_high = {15, 15};
    // Free, right of the record at (150, 80): Euclidean distance to (140, 60).
    r.run({110, 50}, a);
    EXPECT_EQ(r.root.conflict, 0);
    ASSERT_EQ(r.root.lists.size(), 1u);
    // Room: the chain's 10 beats the lane's minus the distance.
    EXPECT_EQ(chosen_edge(r), 2);
    // The lane leaf alone: build and look at the lane list.
    separation_build(r.root, r.root, nullptr);
    ASSERT_EQ(r.root.lists.size(), 2u);
    const separation_candidate_t& lane = r.root.lists[1].candidates.at(0);
    EXPECT_EQ(lane.kind, separation_kind_lane);
    EXPECT_EQ(lane.fixed, 1);
    EXPECT_NEAR(lane.value, -std::hypot(10.0, 20.0), 1e-12);
    EXPECT_EQ(contact_kind(lane), contact_lane_segment);
    // In conflict with a direction: the distance along it.
    a.dir_x = 1;
    r.run({90, 10}, a);  // P = (130, 40): 10 along x
    ASSERT_EQ(r.root.conflict, 1);
    separation_build(r.root, r.root, nullptr);
    ASSERT_EQ(r.root.lists.size(), 2u);
    EXPECT_EQ(r.root.lists[1].candidates.at(0).value, -10.0);
    // A lane the direction's line misses is not taken.
    a.dir_x = 0;
    a.dir_y = 1;
    r.run({90, 10}, a);
    separation_build(r.root, r.root, nullptr);
    EXPECT_EQ(r.root.lists.size(), 1u);
}

TEST(Separation, PrepareChainsWalksTheTree) {
    nfp_t with_hole, plain, box;
    make_box_region(with_hole, 100, 100, tol);
    add_box_hole(with_hole, 40, 40, 60, 60, tol);
    make_box_region(plain, 50, 50, tol);
    nfp_box_record(box, 10, 10, tol);
    using key_t = std::tuple<const nfp_t*, int32_t, int32_t>;
    struct Hook {
        std::map<key_t, int> calls;
        const nfp_t* refuse = nullptr;
    } hook;
    chain_source_t source;
    source.user = &hook;
    // Chains read back once computed, in whichever mode.
    source.chains = [](void* u, const nfp_t& r, int32_t loop) -> const interval_list_set_t* {
        static const interval_list_set_t made{{interval_list_t{{index_range_t{0, 0}}}}};
        for (const auto& [key, count] : static_cast<Hook*>(u)->calls)
            if (std::get<0>(key) == &r && std::get<1>(key) == loop && std::get<0>(key) != static_cast<Hook*>(u)->refuse)
                return &made;
        return nullptr;
    };
    source.compute = [](void* u, const nfp_t& r, int32_t loop, int32_t mode) {
        auto* h = static_cast<Hook*>(u);
        ++h->calls[key_t{&r, loop, mode}];
        return &r == h->refuse ? 0 : 1;
    };
    pair_result_t pair;
    pair.header = std::make_unique<pair_header_t>();
    pair.entry_count = 3;
    pair.header->entries.resize(3);
    pair.header->entries[0].record = &with_hole;
    pair.header->entries[1].record = &box;
    pair.header->entries[2].record = &plain;
    relation_node_t leaf0, leaf1, box1, never2, any;
    leaf0.kind = pair_node_nfp;
    leaf0.entry = 0;
    box1.kind = pair_node_box;
    box1.entry = 1;
    never2.kind = pair_node_never;
    never2.entry = 2;
    any.kind = pair_node_any;
    any.children = {leaf0, never2};
    pair.header->root.kind = pair_node_all;
    pair.header->root.children = {any, box1};
    EXPECT_EQ(prepare_pair_chains(source, pair), 1);
    const std::map<key_t, int> expected = {{key_t{&with_hole, 0, 0}, 1}, {key_t{&with_hole, 1, 1}, 1}};
    EXPECT_EQ(hook.calls, expected);
    // Computed chains are not computed again.
    EXPECT_EQ(prepare_pair_chains(source, pair), 1);
    EXPECT_EQ(hook.calls, expected);
    hook.calls.clear();
    hook.refuse = &with_hole;
    EXPECT_EQ(prepare_pair_chains(source, pair), 0);

    // A single pair: the whole outline unless the pair's flag is set; chains
    // already there are not computed again.
    hook.calls.clear();
    hook.refuse = nullptr;
    pair_result_t single;
    single.single = 1;
    single.entry_count = 1;
    single.primary = &with_hole;
    EXPECT_EQ(prepare_pair_chains(source, single), 1);
    const std::map<key_t, int> whole = {{key_t{&with_hole, 0, 1}, 1}, {key_t{&with_hole, 1, 0}, 1}};
    EXPECT_EQ(hook.calls, whole);
    single_edge_chains(with_hole.intervals, 4);
    single_edge_chains(with_hole.holes[0].intervals, 4);
    chain_source_t own;  // reads the published chains and computes nothing
    own.compute = nullptr;
    EXPECT_EQ(prepare_pair_chains(own, single), 1);
    with_hole.holes[0].intervals.reset();
    EXPECT_EQ(prepare_pair_chains(own, single), 0);
}

namespace {

std::vector<std::vector<int32_t>> chain_vertices(const interval_set_slot_t& slot) {
    std::vector<std::vector<int32_t>> out;
    if (const interval_list_set_t* set = slot.get())
        for (const interval_list_t& l : set->lists) {
            std::vector<int32_t>& v = out.emplace_back();
            for (const index_range_t& r : l.ranges)
                for (int32_t i = r.lo; i <= r.hi; ++i)
                    v.push_back(i);
        }
    return out;
}

}  // namespace

// The default source covers each loop in the mode its place in the pair
// asks: the outer loop by pockets, holes whole, except for a single result
// without its `built` flag. On squares the two modes are told apart by their
// chains: one piece of four vertices, or one chain per edge along the
// square's own hull.
TEST(Separation, DefaultSourceCoversEachLoopInItsMode) {
    using chains_t = std::vector<std::vector<int32_t>>;
    const chains_t whole = {{0, 1, 2, 3}};
    const chains_t edges = {{0}, {1}, {2}, {3}};
    struct Case {
        const char* name;
        bool leaf;
        uint8_t built;
        chains_t outer, hole;
    } cases[] = {
        {"single result", false, 1, edges, whole},
        {"single result made by hand without the pair's flag", false, 0, whole, edges},
        {"relation leaf", true, 1, edges, whole},
        {"relation leaf of a result without the flag", true, 0, edges, whole},
    };
    for (const Case& c : cases) {
        nfp_t record;
        make_box_region(record, 100, 100, tol);
        add_box_hole(record, 30, 30, 70, 70, tol);  // counter-clockwise
        pair_result_t pair;
        pair.entry_count = 1;
        pair.built = c.built;
        if (c.leaf) {
            pair.header = std::make_unique<pair_header_t>();
            pair.header->entries.resize(1);
            pair.header->entries[0].record = &record;
            pair.header->root.kind = pair_node_any;
            relation_node_t leaf;
            leaf.entry = 0;
            pair.header->root.children = {leaf};
        } else {
            pair.single = 1;
            pair.primary = &record;
        }
        std::unique_ptr<relation_work_store_t> store;
        ASSERT_TRUE(relation_work_store_create(store));
        EXPECT_EQ(prepare_pair_chains(make_cover_chain_source(store.get()), pair), 1) << c.name;
        EXPECT_EQ(chain_vertices(record.intervals), c.outer) << c.name;
        EXPECT_EQ(chain_vertices(record.holes[0].intervals), c.hole) << c.name;
        // Published once: preparing again, even through a fresh store per
        // cover, keeps the sets.
        const interval_list_set_t* outer = record.intervals.get();
        const interval_list_set_t* hole = record.holes[0].intervals.get();
        EXPECT_EQ(prepare_pair_chains(chain_source_t{}, pair), 1) << c.name;
        EXPECT_EQ(record.intervals.get(), outer) << c.name;
        EXPECT_EQ(record.holes[0].intervals.get(), hole) << c.name;
    }
}

namespace {

int pocket_fits(void*, int32_t, uint32_t, uint32_t, int32_t, int32_t) { return 1; }

// The record of a cup moving around a square that fits its cavity: an outer
// loop with pockets and one hole.
void cup_record(nfp_t& record) {
    nfp_test::Prepared cup, square;
    ASSERT_TRUE(nfp_test::prepare(cup, nfp_test::c_shape(1000, 1000, 200, 300), pocket_fits));
    ASSERT_TRUE(nfp_test::prepare(square, nfp_test::rect(0, 0, 400, 400)));
    ASSERT_TRUE(nfp_test::build_pair_record(cup, square, record));
    ASSERT_EQ(record.holes_count(), 1);
}

// A single result on one record and a relation leaf on another.
struct TwoPairs {
    nfp_t whole_record, leaf_record;
    pair_result_t single, leaf;

    void build() {
        cup_record(whole_record);
        cup_record(leaf_record);
        single.single = 1;
        single.entry_count = 1;
        single.primary = &whole_record;
        single.built = 0;  // covered whole: both modes run
        leaf.entry_count = 1;
        leaf.header = std::make_unique<pair_header_t>();
        leaf.header->entries.resize(1);
        leaf.header->entries[0].record = &leaf_record;
        leaf.header->root.kind = pair_node_all;
        leaf.header->root.children.resize(1);
        leaf.header->root.children[0].entry = 0;
    }
    std::vector<const interval_set_slot_t*> slots() const {
        return {&whole_record.intervals, &whole_record.holes[0].intervals, &leaf_record.intervals,
                &leaf_record.holes[0].intervals};
    }
};

}  // namespace

// Eight threads prepare the chains of the same records at once, half with
// their own work store and half with a fresh one per cover: each loop ends
// with one published set, the one every thread saw, equal to what one
// thread alone makes. The copies of the threads that lost are freed (the
// sanitizer build reports a leak otherwise).
TEST(Separation, ChainPublishStress) {
    TwoPairs alone;
    alone.build();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(prepare_pair_chains(chain_source_t{}, alone.single), 1);
    ASSERT_EQ(prepare_pair_chains(chain_source_t{}, alone.leaf), 1);
    std::vector<std::vector<std::vector<int32_t>>> expected;
    for (const interval_set_slot_t* slot : alone.slots()) {
        expected.push_back(chain_vertices(*slot));
        EXPECT_FALSE(expected.back().empty());
    }
    // The two modes differ on the same geometry.
    EXPECT_NE(expected[0], expected[2]);

    constexpr int threads = 8, rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        TwoPairs shared;
        shared.build();
        if (HasFatalFailure())
            return;
        std::atomic<bool> go{false};
        std::atomic<int> failures{0};
        std::vector<std::vector<const interval_list_set_t*>> seen(threads);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                std::unique_ptr<relation_work_store_t> store;
                if (t % 2 == 0)
                    relation_work_store_create(store);
                const chain_source_t source = make_cover_chain_source(store.get());
                while (!go.load())
                    std::this_thread::yield();
                // Half the threads start with the other pair.
                const pair_result_t* order[2] = {&shared.single, &shared.leaf};
                if (t % 4 >= 2)
                    std::swap(order[0], order[1]);
                for (const pair_result_t* p : order)
                    if (prepare_pair_chains(source, *p) != 1)
                        failures.fetch_add(1);
                for (const interval_set_slot_t* slot : shared.slots())
                    seen[static_cast<size_t>(t)].push_back(slot->get());
            });
        go.store(true);
        for (std::thread& th : pool)
            th.join();
        EXPECT_EQ(failures.load(), 0);
        const std::vector<const interval_set_slot_t*> slots = shared.slots();
        for (size_t k = 0; k < slots.size(); ++k) {
            EXPECT_EQ(chain_vertices(*slots[k]), expected[k]) << "loop " << k;
            for (int t = 0; t < threads; ++t)
                EXPECT_EQ(seen[static_cast<size_t>(t)][k], slots[k]->get()) << "thread " << t << " loop " << k;
        }
    }
}
