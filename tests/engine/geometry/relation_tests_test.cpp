#include "engine/geometry/relation_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/geometry/intersection.h"
#include "slab_fixtures.h"

using namespace qlk;

namespace {

using slab_test::make_lane;
using slab_test::slabs_of;

constexpr int32_t tol = 5;  // m = 6

std::vector<point_t> rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};  // clockwise
}

// A 100 x 100 region with a notch cut down from the top between x = 0 and
// 20 above y = 70, and a hole over [40, 60] x [40, 60]; limits for t = 5.
void make_record(nfp_t& r) {
    r.outline = slabs_of({{0, 0}, {0, 70}, {20, 70}, {20, 100}, {100, 100}, {100, 0}}, tol);
    r.outline.max_x_margin = r.outline.max_x - (tol + 1);
    r.outline.max_y_margin = r.outline.max_y - (tol + 1);
    nfp_loop_t h;
    h.outline = slabs_of({{40, 40}, {60, 40}, {60, 60}, {40, 60}}, tol);
    h.min_x = h.min_y = 40;
    h.lo_limit_x = h.lo_limit_y = 40 - (tol + 1);
    h.outline.max_x_margin = h.outline.max_y_margin = 60 + (tol + 1);
    r.holes.push_back(std::move(h));
}


struct Fixture {
    nfp_t record;
    position_test_t ctx;
    Fixture() {
        make_record(record);
        position_test_create(ctx, tol);
    }
    ~Fixture() { position_test_destroy(ctx); }
};

}  // namespace

TEST(RelationTests, ContextValues) {
    position_test_t ctx;
    position_test_create(ctx, 30);
    EXPECT_EQ(ctx.t, 30);
    EXPECT_EQ(ctx.m, 31);
    EXPECT_EQ(ctx.e, -31);
    EXPECT_EQ(ctx.result, nullptr);
    EXPECT_GE(ctx.scratch.vertices.capacity(), 256u);
    EXPECT_GE(ctx.scratch.marks.capacity(), 256u);
    position_test_destroy(ctx);
}

TEST(RelationTests, LeafRegionTable) {
    Fixture f;
    lane_set_t lanes;
    lanes.lanes.push_back(make_lane({10, 20}, {90, 20}, tol));  // horizontal
    lanes.lanes.push_back(make_lane({70, 30}, {90, 50}, tol));  // slanted
    lane_set_t hole_lanes;
    hole_lanes.holes.push_back({make_lane({80, 80}, {80, 95}, tol)});
    struct Case {
        int32_t x, y;
        const lane_set_t* lanes;
        int inside;
    } cases[] = {
        {6, 30, nullptr, 1},         // x = m: tested further, inside
        {5, 30, nullptr, 0},         // x = m - 1: outside the shrunk box
        {6, 80, nullptr, 0},         // x = m but in the notch: the loop test decides
        {94, 94, nullptr, 1},        // at the shrunk limits
        {95, 50, nullptr, 0},        // beyond limit_x
        {24, 66, nullptr, 0},        // within m of the notch's side
        {50, 50, nullptr, 0},        // in the hole
        {37, 50, nullptr, 0},        // 3 outside the hole: within m, counts as in it
        {33, 50, nullptr, 1},        // 7 outside the hole
        {50, 20, &lanes, 0},         // on the horizontal lane
        {50, 25, &lanes, 0},         // within m of it
        {50, 26, &lanes, 1},         // m away
        {81, 40, &lanes, 0},         // near the slanted lane (|cross| 20 <= 5 x 28.28)
        {75, 45, &lanes, 1},         // beside it (|cross| 200 > 5 x 28.28)
        {80, 90, &hole_lanes, 0},    // a per-hole lane
        {80, 90, nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nfp_leaf_inside(f.ctx, f.record, c.lanes, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(point_in_holes(f.record, f.ctx, 37, 50), 1);
    EXPECT_EQ(point_in_holes(f.record, f.ctx, 33, 50), 0);
    EXPECT_EQ(point_in_any_lane(f.record, hole_lanes, 80, 90, 6), 1);
    EXPECT_EQ(point_in_lanes(hole_lanes.lanes, 80, 90, 6), 0);
}

TEST(RelationTests, TreeTable) {
    Fixture f;
    pair_result_t result;
    result.header = std::make_unique<pair_header_t>();
    auto& entries = result.header->entries;
    entries.resize(2);
    entries[0].record = &f.record;
    entries[0].dx = 1000;
    entries[1].box = std::make_unique<nfp_t>();
    nfp_box_record(*entries[1].box, 50, 40, tol);
    entries[1].record = entries[1].box.get();
    result.entry_count = 2;
    result.lanes.resize(2);
    result.lanes[0] = std::make_unique<lane_set_t>();
    result.lanes[0]->lanes.push_back(make_lane({10, 20}, {90, 20}, tol));
    f.ctx.result = &result;

    const auto leaf = [](uint16_t kind, int32_t entry) {
        relation_node_t n;
        n.kind = kind;
        n.entry = entry;
        return n;
    };
    const auto node = [](uint16_t kind, std::vector<relation_node_t> children) {
        relation_node_t n;
        n.kind = kind;
        n.children = std::move(children);
        return n;
    };
    const relation_node_t nfp0 = leaf(pair_node_nfp, 0), box1 = leaf(pair_node_box, 1);
    const relation_node_t never = leaf(pair_node_never, -1), other = leaf(7, 0);
    // Points of the result's frame: inside leaf 0, in its hole, outside it,
    // on its lane; inside the box, at its lower bound, beyond it.
    const point_t in_leaf{1030, 30}, in_hole{1050, 50}, off_leaf{1200, 30}, on_lane{1050, 20};
    const point_t in_box{20, 20}, box_low{-6, -6}, below_box{-7, 0}, box_high{56, 46}, above_box{57, 0};
    struct Case {
        const char* name;
        relation_node_t n;
        point_t p;
        int holds;
    } cases[] = {
        {"empty all", node(pair_node_all, {}), in_leaf, 1},
        {"empty any", node(pair_node_any, {}), in_leaf, 0},
        {"all leaf inside", node(pair_node_all, {nfp0}), in_leaf, 0},
        {"all leaf in hole", node(pair_node_all, {nfp0}), in_hole, 1},
        {"all leaf on lane", node(pair_node_all, {nfp0}), on_lane, 1},
        {"all leaf outside", node(pair_node_all, {nfp0}), off_leaf, 1},
        {"any leaf inside", node(pair_node_any, {nfp0}), in_leaf, 0},
        {"any leaf in hole", node(pair_node_any, {nfp0}), in_hole, 1},
        {"any leaf on lane", node(pair_node_any, {nfp0}), on_lane, 1},
        {"all never", node(pair_node_all, {nfp0, never}), off_leaf, 0},
        {"any never ignored", node(pair_node_any, {never, nfp0}), in_leaf, 0},
        {"any never then outside", node(pair_node_any, {never, nfp0}), off_leaf, 1},
        {"all box inside", node(pair_node_all, {box1}), in_box, 1},
        {"all box low bound", node(pair_node_all, {box1}), box_low, 1},
        {"all box below", node(pair_node_all, {box1}), below_box, 0},
        {"all box high bound", node(pair_node_all, {box1}), box_high, 1},
        {"all box above", node(pair_node_all, {box1}), above_box, 0},
        {"any box never holds", node(pair_node_any, {box1}), in_box, 0},
        {"other kinds passed over (all)", node(pair_node_all, {other}), in_leaf, 1},
        {"other kinds passed over (any)", node(pair_node_any, {other}), off_leaf, 0},
        {"all of any", node(pair_node_all, {node(pair_node_any, {nfp0}), box1}), in_box, 1},
        {"all of failing any", node(pair_node_all, {node(pair_node_any, {}), box1}), in_box, 0},
        {"any of all", node(pair_node_any, {node(pair_node_all, {box1})}), in_box, 1},
        {"any of failing all", node(pair_node_any, {node(pair_node_all, {box1})}), below_box, 0},
        {"any of any", node(pair_node_any, {node(pair_node_any, {nfp0})}), off_leaf, 1},
    };
    for (const Case& c : cases) {
        const int got = c.n.kind == pair_node_all ? relation_all_hold(f.ctx, c.n, c.p.x, c.p.y)
                                                  : relation_any_holds(f.ctx, c.n, c.p.x, c.p.y);
        EXPECT_EQ(got, c.holds) << c.name;
    }

    // A whole result: the root's kind picks the evaluation.
    result.header->root = node(pair_node_all, {nfp0, box1});
    EXPECT_EQ(pair_result_holds(f.ctx, result, in_box.x, in_box.y), 1);
    EXPECT_EQ(pair_result_holds(f.ctx, result, below_box.x, below_box.y), 0);
    result.header->root = node(pair_node_any, {nfp0, box1});
    EXPECT_EQ(pair_result_holds(f.ctx, result, in_leaf.x, in_leaf.y), 0);
    EXPECT_EQ(pair_result_holds(f.ctx, result, in_hole.x, in_hole.y), 1);
}

TEST(RelationTests, BandTable) {
    Fixture f;
    struct Case {
        int32_t x, y, tol;
        int hit;
    } cases[] = {
        {0, 0, 0, 0},      // a vertex of two axis-parallel edges: the box test is strict
        {0, 30, 0, 0},     // on a vertical edge, still strict
        {0, 30, 1, 1},
        {0, 0, 1, 1},
        {-1, 30, 1, 0},
        {50, 100, 1, 1},   // top edge
        {40, 50, 1, 1},    // a hole's edge
        {50, 50, 5, 0},    // the hole's middle
        {30, 30, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(point_on_outline_band(f.record, c.x, c.y, c.tol), c.hit) << c.x << "," << c.y << " tol " << c.tol;

    // Slanted: the threshold (t x length) decides inside the grown box.
    nfp_t tri;
    tri.outline = slabs_of({{0, 0}, {300, 400}, {600, 0}}, 10);  // edges of length 500: threshold 5000
    EXPECT_EQ(point_on_outline_band(tri, 150, 200, 0), 1);
    EXPECT_EQ(point_on_outline_band(tri, 158, 200, 1), 1);   // |cross| 8 x 400 = 3200
    EXPECT_EQ(point_on_outline_band(tri, 163, 200, 1), 0);   // 13 x 400 = 5200
    // Far coordinates: the cross product needs 64 bits.
    const lane_t big = make_lane({-1000000000, -1000000000}, {1000000000, 1000000000}, 2);
    EXPECT_EQ(point_in_lane_band(big, 5, 6, 0), 1);
    EXPECT_EQ(point_in_lane_band(big, 5, 9, 0), 0);
}

TEST(RelationTests, AxisDistanceTable) {
    const slab_outline_t r = slabs_of(rect(0, 0, 100, 100), 0);
    double d = -1;
    // Point scan along y = p.y.
    EXPECT_EQ(outline_axis_distance(r, {50, 100}, d, 1), 1);  // on the top edge
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(outline_axis_distance(r, {50, 50}, d, 1), 0);  // tie: the first edge met
    EXPECT_EQ(d, 50.0);
    EXPECT_EQ(outline_axis_distance(r, {150, 100}, d, 1), 1);  // beyond the horizontal edge: its end
    EXPECT_EQ(d, 50.0);
    outline_axis_distance(r, {50, 200}, d, 1);
    EXPECT_EQ(d, 1e30);
    // Slab search along x = p.x.
    EXPECT_EQ(outline_axis_distance(r, {0, 50}, d, 0), 0);  // on the vertical edge
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(outline_axis_distance(r, {50, 30}, d, 0), 3);  // the bottom edge (point 3 to 0)
    EXPECT_EQ(d, 30.0);
    // Beyond the vertical edge: its end, tied with the top edge's.
    const int corner = outline_axis_distance(r, {100, 130}, d, 0);
    EXPECT_TRUE(corner == 1 || corner == 2) << corner;
    EXPECT_EQ(d, 30.0);
    // Deep inside the box of every slab, yet 30 from the nearest edge.
    EXPECT_EQ(outline_nearest_edge(r, {50, 30}, d), 3);
    EXPECT_EQ(d, 30.0);
    const slab_outline_t none;
    EXPECT_EQ(outline_axis_distance(none, {0, 0}, d, 0), 0);
    EXPECT_EQ(d, 1e30);
    EXPECT_EQ(outline_nearest_edge(none, {0, 0}, d), -1);
}

namespace {

// A star-shaped clockwise outline with jagged radii: many slabs, pockets.
std::vector<point_t> random_outline(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> radius(200, 2000);
    std::vector<point_t> pts;
    for (int i = 0; i < n; ++i) {
        const double a = -2 * M_PI * i / n;
        const double r = radius(rng);
        pts.push_back({static_cast<int32_t>(3000 + r * std::cos(a)), static_cast<int32_t>(3000 + r * std::sin(a))});
    }
    pts.erase(std::unique(pts.begin(), pts.end(), [](point_t a, point_t b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    return pts;
}

double segment_distance(point_t a, point_t b, point_t p) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 == 0 ? 0 : ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double vertical_distance(point_t a, point_t b, point_t p) {
    if (a.x > b.x)
        std::swap(a, b);
    if (p.x < a.x || p.x > b.x)
        return 1e30;
    if (a.x == b.x) {
        const int32_t lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        return p.y >= lo && p.y <= hi ? 0 : std::min(std::abs(double(lo) - p.y), std::abs(double(hi) - p.y));
    }
    return std::abs((double(p.x) - a.x) / (double(b.x) - a.x) * (double(b.y) - a.y) + a.y - p.y);
}

}  // namespace

TEST(RelationTests, QueriesMatchBruteForce) {
    std::mt19937 rng(52);
    std::uniform_int_distribution<int32_t> coord(500, 5500), side(0, 600), t(0, 40);
    for (int round = 0; round < 40; ++round) {
        const int32_t tolerance = t(rng);
        nfp_t rec;
        rec.outline = slabs_of(random_outline(rng, 20 + round * 3), tolerance);
        const auto& pts = rec.outline.points;
        const int n = static_cast<int>(pts.size());
        std::vector<sweep_edge_t> all;
        for (int i = 0; i < n; ++i)
            all.push_back(make_sweep_edge(pts[size_t(i)], pts[size_t((i + 1) % n)], i, tolerance));
        for (int k = 0; k < 200; ++k) {
            const point_t p{coord(rng), coord(rng)};
            double best = 1e30, best_v = 1e30;
            for (int i = 0; i < n; ++i) {
                best = std::min(best, segment_distance(pts[size_t(i)], pts[size_t((i + 1) % n)], p));
                best_v = std::min(best_v, vertical_distance(pts[size_t(i)], pts[size_t((i + 1) % n)], p));
            }
            double d = -1;
            const int e = outline_nearest_edge(rec.outline, p, d);
            ASSERT_GE(e, 0);
            EXPECT_NEAR(d, best, 1.0);
            EXPECT_NEAR(segment_distance(pts[size_t(e)], pts[size_t((e + 1) % n)], p), best, 1.0);
            const int v = outline_axis_distance(rec.outline, p, d, 0);
            EXPECT_NEAR(d, best_v, 1e-6 * std::max(1.0, best_v));
            if (best_v < 1e30) {
                EXPECT_NEAR(vertical_distance(pts[size_t(v)], pts[size_t((v + 1) % n)], p), best_v,
                            1e-6 * std::max(1.0, best_v));
            }

            const int32_t band = t(rng);
            int hit = 0;
            for (const sweep_edge_t& se : all)
                hit |= point_in_sweep_edge_band(se, p.x, p.y, band);
            EXPECT_EQ(point_on_outline_band(rec, p.x, p.y, band), hit);

            const point_t c1{p.x + side(rng), p.y + side(rng)};
            std::vector<int32_t> got, want;
            outline_edges_in_box(rec.outline, p, c1, got);
            for (int i = 0; i < n; ++i) {
                const point_t a = pts[size_t(i)], b = pts[size_t((i + 1) % n)];
                const auto in = [&](point_t q) { return p.x <= q.x && q.x <= c1.x && p.y <= q.y && q.y <= c1.y; };
                // The crossing test assumes the boxes meet.
                const bool boxes_meet = std::max(a.x, b.x) >= p.x && std::min(a.x, b.x) <= c1.x &&
                                        std::max(a.y, b.y) >= p.y && std::min(a.y, b.y) <= c1.y;
                if (boxes_meet && ((in(a) && in(b)) || segment_crosses_box(a, b, p, c1)))
                    want.push_back(i);
            }
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want);
        }
        // Points on the outline's vertices and edge middles: distance 0 to a boundary.
        for (int i = 0; i < n; i += 3) {
            double d = -1;
            outline_nearest_edge(rec.outline, pts[size_t(i)], d);
            EXPECT_EQ(d, 0.0);
        }
    }
}

#include "nfp_fixtures.h"

// The leaf test on built no-fit records agrees with the exact interior
// overlap of the two placed outlines away from the region's boundary.
TEST(RelationTests, LeafAgreesWithOverlapOnBuiltRecords) {
    using nfp_test::Prepared;
    const int32_t t = 5;
    struct Pair {
        std::vector<point_t> moving, fixed;
    } pairs[] = {
        {nfp_test::rect(0, 0, 80, 60), nfp_test::c_shape(600, 400, 50, 100)},  // a pocket through the mouth
        {nfp_test::rect(0, 0, 300, 50), nfp_test::rect(0, 0, 100, 400)},
        {nfp_test::c_shape(300, 200, 40, 100), nfp_test::rect(0, 0, 120, 80)},
    };
    int64_t compared = 0;
    for (const Pair& pr : pairs) {
        Prepared a, b;
        ASSERT_TRUE(nfp_test::prepare(a, pr.moving));
        ASSERT_TRUE(nfp_test::prepare(b, pr.fixed));
        nfp_part_t va, vb;
        va.pairwise = &a.outline;
        vb.pairwise = &b.outline;
        nfp_record_builder_t builder;
        nfp_record_builder_init(builder, t);
        builder.a = &va;
        builder.b = &vb;
        nfp_t rec;
        ASSERT_TRUE(nfp_build_fresh(builder, rec));
        // The region's box starts where A's right/top meets B's left/bottom.
        int32_t a_max_x = INT32_MIN, a_max_y = INT32_MIN, b_min_x = INT32_MAX, b_min_y = INT32_MAX;
        for (point_t p : pr.moving) {
            a_max_x = std::max(a_max_x, p.x);
            a_max_y = std::max(a_max_y, p.y);
        }
        for (point_t p : pr.fixed) {
            b_min_x = std::min(b_min_x, p.x);
            b_min_y = std::min(b_min_y, p.y);
        }
        const point_t corner{b_min_x - a_max_x, b_min_y - a_max_y};
        position_test_t ctx;
        position_test_create(ctx, t);
        for (int32_t x = -20; x <= rec.width() + 20; x += 7)
            for (int32_t y = -20; y <= rec.height() + 20; y += 7) {
                if (point_on_outline_band(rec, x, y, t + 2))
                    continue;
                const point_t off{x + corner.x, y + corner.y};
                EXPECT_EQ(nfp_leaf_inside(ctx, rec, nullptr, x, y) == 1,
                          nfp_test::interiors_overlap(pr.moving, pr.fixed, off))
                    << x << "," << y;
                ++compared;
            }
        position_test_destroy(ctx);
    }
    EXPECT_GT(compared, 1000);
}
