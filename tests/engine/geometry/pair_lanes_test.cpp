#include "engine/geometry/pair_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "../search/pair_fixture.h"
#include "engine/geometry/relation_tests.h"

using namespace qlk;

namespace {

std::vector<point_t> rect(int32_t w, int32_t h) { return {{0, 0}, {0, h}, {w, h}, {w, 0}}; }

// A slot table with one segment per outline edge; `capable` lists the
// lane-capable edges (all when empty).
slot_data_t slot_table(const std::vector<point_t>& pts, std::vector<int32_t> capable = {}) {
    slot_data_t s;
    const int32_t n = static_cast<int32_t>(pts.size());
    for (int32_t i = 0; i < n; ++i) {
        const bool on = capable.empty() || std::find(capable.begin(), capable.end(), i) != capable.end();
        s.segments.push_back({i, (i + 1) % n, static_cast<uint8_t>(on ? 1 : 0)});
        const point_t a = pts[size_t(i)], b = pts[size_t((i + 1) % n)];
        s.dx.push_back(b.x - a.x);
        s.dy.push_back(b.y - a.y);
        double d = 90.0;
        if (b.x != a.x) {
            d = std::atan(double(b.y - a.y) / double(b.x - a.x)) * 57.29577951308232;
            if (d < 0)
                d += 180.0;
        }
        s.directions.push_back(d);
        s.hull_index.push_back(0);
        s.order.push_back(i);
    }
    std::stable_sort(s.order.begin(), s.order.end(),
                     [&](int32_t l, int32_t r) { return s.directions[size_t(l)] < s.directions[size_t(r)]; });
    s.valid = 1;
    return s;
}

void resort(slot_data_t& s) {
    std::stable_sort(s.order.begin(), s.order.end(),
                     [&](int32_t l, int32_t r) { return s.directions[size_t(l)] < s.directions[size_t(r)]; });
}

std::vector<int32_t> hull_of(const std::vector<point_t>& pts) {
    std::vector<int32_t> h = outline_hull_indices(pts);
    std::sort(h.begin(), h.end());
    return h;
}

struct Part {
    std::vector<point_t> points;
    slot_data_t slots;
    std::vector<int32_t> hull;
    Part(std::vector<point_t> p, std::vector<int32_t> capable = {})
        : points(std::move(p)), slots(slot_table(points, std::move(capable))), hull(hull_of(points)) {}
    lane_part_t view() const {
        lane_part_t l;
        l.points = points;
        l.slots = &slots;
        l.hull = hull;
        return l;
    }
};

std::vector<lane_polyline_t> search(const Part& a, const Part& b, double trim) {
    lane_builder_t lb;
    lb.a = a.view();
    lb.b = b.view();
    lb.trim = trim;
    lane_line_search(lb);
    return lb.polylines;
}

// Clockwise outline grown by g on every side (mitred corners), moved to
// have its box minimum at the origin; `plain_at` receives where the
// original outline then sits.
std::vector<point_t> grown(const std::vector<point_t>& pts, int32_t g, point_t* plain_at = nullptr) {
    const size_t n = pts.size();
    std::vector<point_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const point_t p = pts[(i + n - 1) % n], v = pts[i], q = pts[(i + 1) % n];
        const double d1x = double(v.x) - p.x, d1y = double(v.y) - p.y, d2x = double(q.x) - v.x, d2y = double(q.y) - v.y;
        const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
        // Left of a clockwise edge is outside.
        const double n1x = -d1y / l1, n1y = d1x / l1, n2x = -d2y / l2, n2y = d2x / l2;
        const double c = d1x * d2y - d1y * d2x;
        double s = 0;
        if (std::fabs(c) > 1e-9 * l1 * l2)
            s = g * ((n2x - n1x) * d2y - (n2y - n1y) * d2x) / c;
        out[i] = {round_half_away(v.x + g * n1x + s * d1x), round_half_away(v.y + g * n1y + s * d1y)};
    }
    int32_t mx = INT32_MAX, my = INT32_MAX;
    for (point_t p : out) {
        mx = std::min(mx, p.x);
        my = std::min(my, p.y);
    }
    for (point_t& p : out)
        p = {p.x - mx, p.y - my};
    if (plain_at)
        *plain_at = {-mx, -my};
    return out;
}

}  // namespace

TEST(PairLanes, CornerPolylines) {
    struct Case {
        const char* name;
        std::vector<point_t> outline;
        int32_t edge;
        bool valid;
        int32_t first;
        std::vector<point_t> points;
        point_t corner, direction;
    } cases[] = {
        // A convex turn before the edge: the corner replaces P0.
        {"rectangle top", rect(300, 100), 1, true, 0, {{0, 100}, {300, 100}, {300, 0}}, {0, 0}, {0, 100}},
        // The floor of a pocket: P0 is the tangent of the wall before it,
        // the wall after it rises outward and is the corner.
        {"pocket floor",
         {{0, 0}, {0, 100}, {30, 100}, {30, 40}, {70, 40}, {70, 100}, {100, 100}, {100, 0}},
         3,
         true,
         1,
         {{30, 100}, {30, 40}, {70, 40}},
         {70, 40},
         {0, 60}},
        // A convex turn before and a wall after: no lane.
        {"step", {{0, 0}, {0, 50}, {100, 50}, {100, 100}, {200, 100}, {200, 0}}, 1, false, -1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Part p(c.outline);
        lane_corner_polyline_t out;
        ASSERT_EQ(lane_corner_polyline(p.view(), c.edge, out), c.valid);
        if (!c.valid) {
            EXPECT_EQ(out.first, -1);
            continue;
        }
        EXPECT_EQ(out.first, c.first);
        ASSERT_EQ(out.count, static_cast<int32_t>(c.points.size()));
        for (size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_EQ(out.points[k].x, c.points[k].x) << k;
            EXPECT_EQ(out.points[k].y, c.points[k].y) << k;
        }
        ASSERT_TRUE(out.has_corner);
        EXPECT_EQ(out.corner.x, c.corner.x);
        EXPECT_EQ(out.corner.y, c.corner.y);
        EXPECT_EQ(out.corner_dir.x, c.direction.x);
        EXPECT_EQ(out.corner_dir.y, c.direction.y);
    }
}

// Which facing edges make a lane, and what is left of its polyline.
TEST(PairLanes, LaneLineSearch) {
    struct Case {
        const char* name;
        std::vector<point_t> a, b;
        double b_angle_shift;  // added to B's bottom-edge direction in the table
        double trim;
        size_t polylines;
    } cases[] = {
        // A's top edge (300) against B's bottom edge (200): b - a spans 500.
        {"facing", rect(300, 100), rect(200, 80), 0.0, 30, 1},
        {"directions 0.5 degree apart", rect(300, 100), rect(200, 80), 0.5, 30, 1},
        {"directions exactly 1 degree apart", rect(300, 100), rect(200, 80), 1.0, 30, 0},
        {"shortened beyond its length", rect(300, 100), rect(200, 80), 0.0, 251, 0},
        {"shortened to 40", rect(300, 100), rect(200, 80), 0.0, 230, 1},
        {"shortened to 39: merged", rect(300, 100), rect(200, 80), 0.0, 230.5, 0},
        {"slanted by 100 over its length", rect(10000, 100), {{0, 0}, {0, 200}, {10000, 200}, {10000, 100}}, 0.0, 30, 1},
        {"slanted by 101 over its length", rect(10000, 100), {{0, 0}, {0, 200}, {10000, 200}, {10000, 101}}, 0.0, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A's top edge (1) and B's bottom edge (3) are the lane-capable ones.
        Part a(c.a, {1});
        Part b(c.b, {3});
        b.slots.directions[3] += c.b_angle_shift;
        resort(b.slots);
        const std::vector<lane_polyline_t> lines = search(a, b, c.trim);
        ASSERT_EQ(lines.size(), c.polylines);
        for (const lane_polyline_t& l : lines) {
            ASSERT_GE(l.points.size(), 2u);
            for (size_t k = 1; k < l.points.size(); ++k) {
                const double d = std::hypot(double(l.points[k].x - l.points[k - 1].x),
                                            double(l.points[k].y - l.points[k - 1].y));
                EXPECT_GE(d, 40.0);
            }
        }
    }
}

// The unspaced rectangles touch, A below B, where A's top (y = 100) meets
// B's bottom (y = 0): translations T with T.y = -100 and T.x from 200 down
// to -300, less the trim at both ends.
TEST(PairLanes, RectanglePolylineLiesOnTheContactLine) {
    const Part a(rect(300, 100), {1});
    const Part b(rect(200, 80), {3});
    const std::vector<lane_polyline_t> lines = search(a, b, 30);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 2u);
    EXPECT_EQ(lines[0].points[0].x, 170);
    EXPECT_EQ(lines[0].points[0].y, -100);
    EXPECT_EQ(lines[0].points[1].x, -270);
    EXPECT_EQ(lines[0].points[1].y, -100);
}

TEST(PairLanes, SpanContainment) {
    const int strip_a = 0, strip_b = 0;
    lane_span_t one;  // one edge, from 1/4 to 3/4
    one.start_strip = one.end_strip = &strip_a;
    one.start_edge = one.end_edge = 5;
    one.start_num = 1;
    one.start_den = 4;
    one.end_num = 3;
    one.end_den = 4;
    one.start_at_edge_start = one.end_at_edge_end = 1;
    lane_span_t run = one;  // edges 5 .. 7, from 1/4 on edge 5 to 1/2 on edge 7
    run.end_edge = 7;
    run.end_num = 1;
    run.end_den = 2;
    lane_span_t full = one;  // edge 5 whole
    full.start_num = 0;
    full.end_num = full.end_den = 1;
    struct Case {
        const lane_span_t* span;
        const void* strip;
        int32_t edge;
        rational_t p;
        bool inside;
    } cases[] = {
        {&one, &strip_a, 5, {1, 2}, true},
        {&one, &strip_a, 5, {1, 4}, true},
        {&one, &strip_a, 5, {2, 8}, true},
        {&one, &strip_a, 5, {1, 8}, false},
        {&one, &strip_a, 5, {7, 8}, false},  // first = last edge: beyond the end is outside
        {&one, &strip_b, 5, {1, 2}, false},  // another strip
        {&one, &strip_a, 6, {0, 1}, false},  // ends inside its edge
        {&run, &strip_a, 6, {9, 10}, true},
        {&run, &strip_a, 5, {9, 10}, true},
        {&run, &strip_a, 5, {1, 10}, false},
        {&run, &strip_a, 7, {1, 2}, true},
        {&run, &strip_a, 7, {2, 3}, false},
        {&run, &strip_a, 8, {0, 1}, false},
        {&full, &strip_a, 6, {0, 1}, true},  // the next edge's start is the span's end
        {&full, &strip_a, 6, {1, 3}, false},
        {&full, &strip_a, 4, {1, 1}, true},  // the previous edge's end is its start
        {&full, &strip_a, 4, {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.edge << " " << c.p.num << "/" << c.p.den);
        EXPECT_EQ(lane_span_holds(*c.span, c.strip, c.edge, c.p), c.inside);
        const lane_keyed_span_t keyed[] = {{3, *c.span}};
        EXPECT_EQ(lane_key_contains(keyed, c.strip == &strip_a ? 3 : 4, c.edge, c.p), c.inside ? 1 : 0);
    }
    std::vector<lane_t> lanes(3);
    lanes[0].spans = {run};
    lanes[2].spans = {one, full};
    std::vector<int32_t> hits;
    EXPECT_EQ(lane_span_contains(lanes, &strip_a, 5, {1, 2}, 10, hits), 2);
    EXPECT_EQ(hits, (std::vector<int32_t>{10, 12}));
}

namespace {

// Two units, each a spaced outline followed by the same outline without
// spacing, placed concentrically.
struct SpacedPair {
    pair_test::World w;
    placement_unit_t* ua = nullptr;
    placement_unit_t* ub = nullptr;
    bool spacing_max = false;

    // An empty b: unit B is made of A's own parts (and gap).
    SpacedPair(std::vector<point_t> a, std::vector<int32_t> a_capable, int32_t ga, std::vector<point_t> b,
               std::vector<int32_t> b_capable, int32_t gb, bool slots = true) {
        point_t a_at, b_at;
        const int32_t as = w.add_part(grown(a, ga, &a_at)), ap = w.add_part(a);
        int32_t bs = as, bp = ap;
        if (!b.empty()) {
            bs = w.add_part(grown(b, gb, &b_at));
            bp = w.add_part(b);
        } else {
            gb = ga;
            b_at = a_at;
        }
        w.finish_parts();
        for (const auto& [index, capable] : {std::pair{ap, a_capable}, std::pair{bp, b_capable}}) {
            problem_part_t& part = w.problem->parts[size_t(index)];
            part.hull_b = hull_of(part.search_outline.points);
            if (slots)
                part.pair.slots = slot_table(part.search_outline.points, capable);
        }
        w.relation("0o0");
        ua = &w.unit({pair_test::World::member(as, 0, 0, ga), pair_test::World::member(ap, a_at.x, a_at.y)});
        ub = &w.unit({pair_test::World::member(bs, 0, 0, gb), pair_test::World::member(bp, b_at.x, b_at.y)});
    }
    void init(pair_builder_t& builder, bool lanes) {
        w.init_builder(builder);
        builder.lanes = lanes;
        builder.spacing_max = spacing_max;
        builder.a = ua;
        builder.b = ub;
    }
    std::unique_ptr<pair_result_t> build(bool lanes = true) {
        pair_builder_t builder;
        init(builder, lanes);
        return w.build(*ua, *ub, builder);
    }
    const point_list_t& outline_of(const member_record_t& m) const {
        return w.problem->parts[size_t(m.part)].search_outline;
    }
    // Overlap of the unspaced outlines at point r of the record of member
    // pair mp. There A's member outline sits at r + (B's min - A's max)
    // relative to B's; the units' relative position follows from the
    // member offsets, and with it where the unspaced members stand.
    int64_t plain_overlap(member_pair_t mp, point_t r) const {
        const member_record_t& ea = ua->members.members[size_t(mp.a)];
        const member_record_t& eb = ub->members.members[size_t(mp.b)];
        const point_list_t& oa = outline_of(ea);
        const point_list_t& ob = outline_of(eb);
        const point_t t{r.x + ob.min_x - oa.max_x, r.y + ob.min_y - oa.max_y};
        const point_t d{t.x - ea.offset_x + eb.offset_x, t.y - ea.offset_y + eb.offset_y};
        const member_record_t& pa = ua->members.members[1];
        const member_record_t& pb = ub->members.members[1];
        return nfp_test::overlap_at(outline_of(pa).points, nfp_test::moved(outline_of(pb).points, {pb.offset_x, pb.offset_y}),
                                    {d.x + pa.offset_x, d.y + pa.offset_y});
    }
    // Every lane of every entry (outer loop and holes), sampled along its
    // segment: allowed by the result, and the unspaced outlines there do not
    // overlap. Returns the lanes seen.
    int64_t check_lanes(const pair_result_t& r) {
        pair_builder_t builder;
        init(builder, true);
        member_pair_t pairs[3];
        const int32_t n = select_sub_outline_pairs(builder, 0, 0, pairs);
        EXPECT_EQ(n, r.entry_count);
        position_test_t ctx;
        position_test_create(ctx, w.tolerance);
        int64_t seen = 0;
        // Two units deep along the longest edge of either plain outline.
        bool slanted = false;
        int64_t longest = 0;
        for (const member_record_t* m : {&ua->members.members[1], &ub->members.members[1]}) {
            const std::vector<point_t>& pts = outline_of(*m).points;
            for (size_t k = 0; k < pts.size(); ++k) {
                const point_t a = pts[k], b = pts[(k + 1) % pts.size()];
                if (a.x != b.x && a.y != b.y)
                    slanted = true;
                longest = std::max(longest, static_cast<int64_t>(std::hypot(double(b.x - a.x), double(b.y - a.y))));
            }
        }
        const int64_t sliver = slanted ? 2 * longest : 0;
        for (int32_t i = 0; i < n && static_cast<size_t>(i) < r.lanes.size(); ++i) {
            if (!r.lanes[size_t(i)])
                continue;
            const point_t e = r.single ? point_t{0, 0}
                                       : point_t{r.header->entries[size_t(i)].dx, r.header->entries[size_t(i)].dy};
            std::vector<const lane_t*> all;
            for (const lane_t& lane : r.lanes[size_t(i)]->lanes)
                all.push_back(&lane);
            for (const std::vector<lane_t>& hole : r.lanes[size_t(i)]->holes)
                for (const lane_t& lane : hole)
                    all.push_back(&lane);
            for (const lane_t* lane : all) {
                ++seen;
                for (int k = 0; k <= 16; ++k) {
                    const point_t p{lane->left.x + static_cast<int32_t>(std::lround(lane->dx * (k / 16.0))),
                                    lane->left.y + static_cast<int32_t>(std::lround(lane->dy * (k / 16.0)))};
                    EXPECT_EQ(pair_result_holds(ctx, r, p.x + e.x, p.y + e.y), 1) << i << ": " << p.x << "," << p.y;
                    // With slanted edges the sampled point rounds off the
                    // contact line by up to a unit or so, and the overlap
                    // sweep truncates crossing heights: a sliver at most.
                    EXPECT_LE(plain_overlap(pairs[i], p), sliver)
                        << i << ": " << p.x << "," << p.y;
                }
            }
        }
        position_test_destroy(ctx);
        return seen;
    }
};

}  // namespace

// Two rectangles with spacing facing each other: one lane on the line where
// the unspaced edges touch; positions in it are allowed, and there the
// unspaced outlines overlap by area 0.
TEST(PairLanes, TwoRectanglesWithSpacing) {
    SpacedPair f(rect(300, 100), {1}, 30, rect(200, 80), {3}, 35);
    const auto r = f.build();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->single);
    ASSERT_EQ(r->lanes.size(), 1u);
    ASSERT_TRUE(r->lanes[0]);
    const nfp_t& rec = *r->primary;
    const std::vector<lane_t>& lanes = r->lanes[0]->lanes;
    ASSERT_EQ(lanes.size(), 1u);
    const lane_t& lane = lanes[0];
    // s = 65 above the spaced region's bottom edge.
    EXPECT_EQ(lane.dy, 0);
    EXPECT_EQ(lane.left.y, 65);
    EXPECT_GT(lane.dx, 300);
    ASSERT_FALSE(lane.spans.empty());
    for (const lane_span_t& s : lane.spans) {
        const slab_t& slab = *static_cast<const slab_t*>(s.start_strip);
        const sweep_edge_t& e = slab.edges[size_t(s.start_edge)];
        EXPECT_EQ(e.dy, 0);
        EXPECT_EQ(e.y, 0);  // the spaced boundary beside the lane
        EXPECT_LT(compare_rationals({s.start_num, s.start_den}, {s.end_num, s.end_den}), 0);
    }
    position_test_t ctx;
    position_test_create(ctx, f.w.tolerance);
    int checked = 0;
    for (int32_t x = lane.left.x; x <= lane.x_max; x += 7)
        for (int32_t dy : {-f.w.tolerance + 1, -5, 0, 5, f.w.tolerance - 1}) {
            const point_t p{x, lane.left.y + dy};
            ASSERT_EQ(nfp_leaf_inside(ctx, rec, nullptr, p.x, p.y), 1) << p.x << "," << p.y;  // spaced: overlap
            EXPECT_EQ(pair_result_holds(ctx, *r, p.x, p.y), 1) << p.x << "," << p.y;
            // Within t of the line the outlines touch; on it and beyond they
            // do not overlap at all.
            if (dy <= 0) {
                EXPECT_EQ(f.plain_overlap({0, 0}, p), 0) << p.x << "," << p.y;
            }
            ++checked;
        }
    EXPECT_GT(checked, 100);
    // Just outside the lane, deeper in: forbidden, and the plain outlines overlap.
    const point_t deep{(lane.left.x + lane.x_max) / 2, lane.left.y + 2 * f.w.tolerance + 2};
    EXPECT_EQ(pair_result_holds(ctx, *r, deep.x, deep.y), 0);
    EXPECT_GT(f.plain_overlap({0, 0}, deep), 0);
    position_test_destroy(ctx);
}

TEST(PairLanes, ResultsWithoutLanes) {
    struct Case {
        const char* name;
        bool lanes_flag;
        bool slots;
        int32_t ga, gb;
        std::vector<int32_t> a_capable;
    } cases[] = {
        {"lanes off", false, true, 10, 15, {1}},
        {"no slot data", true, false, 10, 15, {1}},
        {"no spacing", true, true, 0, 0, {1}},
        {"no facing capable edges", true, true, 10, 15, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpacedPair f(rect(300, 100), c.a_capable, c.ga, rect(200, 80), {3}, c.gb, c.slots);
        const auto r = f.build(c.lanes_flag);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->lanes.empty());
    }
}

namespace {

std::vector<point_t> l_shape(int32_t w, int32_t h, int32_t arm_w, int32_t arm_h) {
    return {{0, 0}, {0, h}, {arm_w, h}, {arm_w, arm_h}, {w, arm_h}, {w, 0}};
}

std::vector<point_t> u_shape(int32_t w, int32_t h, int32_t wall, int32_t floor) {
    return {{0, 0}, {0, h}, {wall, h}, {wall, floor}, {w - wall, floor}, {w - wall, h}, {w, h}, {w, 0}};
}

}  // namespace

// On random orthogonal outlines with every edge lane-capable, every lane
// (of the outer loop or of a hole) lies where the unspaced outlines do not
// overlap, and every position on a lane is allowed. Lanes cut to the
// stretches with the spaced boundary beside them: the full sliding range
// of two facing edges reaches past walls beside them.
TEST(PairLanes, LanePositionsNeverOverlapUnspacedOutlines) {
    std::mt19937 rng(52);
    std::uniform_int_distribution<int32_t> size(200, 900), gap(20, 60), pick(0, 2), tilt(-5, 5);
    const auto shape = [&](int kind) {
        const int32_t w = size(rng), h = size(rng);
        if (kind == 0)
            return rect(w, h);
        if (kind == 1)
            return l_shape(w, h, w / 3, h / 3);
        return u_shape(w, h, w / 4, h / 3);
    };
    int64_t lanes_seen = 0;
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        std::vector<point_t> a = shape(pick(rng)), b = shape(pick(rng));
        if (round % 4 == 3) {
            // A's top and B's bottom nearly parallel, less than a degree apart:
            // the facing edges meet at a corner of the sliding path.
            const int32_t w = 4 * size(rng), h = size(rng);
            a = {{0, 0}, {0, h}, {w, h + 40 + tilt(rng)}, {w, 0}};
            b = {{0, 0}, {0, h + 100}, {w, h + 100}, {w, 40 + tilt(rng)}};
        }
        SpacedPair f(a, {}, gap(rng), b, {}, gap(rng));
        const auto r = f.build();
        ASSERT_TRUE(r);
        lanes_seen += f.check_lanes(*r);
    }
    EXPECT_GT(lanes_seen, 20);
}

// Equal spacing on both sides with the larger one serving both: two entries
// (A with B's spaced outline, A's spaced outline with B), each with the
// lanes in its own record's frame.
TEST(PairLanes, TwoEntriesOfTheLargerSpacing) {
    SpacedPair f(rect(300, 100), {}, 40, {}, {}, 40);
    f.spacing_max = true;
    const auto r = f.build();
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->single);
    ASSERT_EQ(r->entry_count, 2);
    ASSERT_EQ(r->lanes.size(), 2u);
    ASSERT_TRUE(r->lanes[0]);
    ASSERT_TRUE(r->lanes[1]);
    // The four sides of the rectangle face their opposites.
    EXPECT_EQ(r->lanes[0]->lanes.size(), 4u);
    EXPECT_EQ(r->lanes[1]->lanes.size(), 4u);
    EXPECT_EQ(f.check_lanes(*r), 8);
}

// A straight segment may stand for a run of vertices (here 0 .. 2, dipping
// below its chord). The outline before it that reaches over the chord and
// comes back under it makes the segment's polyline invalid; passing beside
// the chord does not.
TEST(PairLanes, ChainReachingOverTheSegment) {
    struct Case {
        point_t c2;
        bool valid;
    } cases[] = {{{40, -1}, false}, {{-10, -1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c2.x);
        Part p({{0, 0}, {50, -3}, {100, 0}, {100, -200}, {-100, -200}, {-100, 100}, {60, 10}, c.c2});
        p.slots.segments = {{0, 2, 1}};
        p.slots.dx = {100};
        p.slots.dy = {0};
        p.slots.directions = {0.0};
        p.slots.hull_index = {0};
        p.slots.order = {0};
        lane_corner_polyline_t out;
        EXPECT_EQ(lane_corner_polyline(p.view(), 0, out), c.valid);
    }
}
