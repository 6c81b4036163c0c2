#include "engine/geometry/sliding_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "esicup_shapes.h"
#include "nfp_fixtures.h"
#include "slab_fixtures.h"

using namespace qlk;

namespace {

constexpr int32_t tol = 5;

slab_outline_t slabs_of(std::vector<point_t> pts) { return slab_test::slabs_of(std::move(pts), tol); }
lane_t make_lane(point_t a, point_t b) { return slab_test::make_lane(a, b, tol); }


std::vector<point_t> rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};  // clockwise
}

void make_record(nfp_t& r, std::vector<point_t> outer) {
    r.outline = slabs_of(std::move(outer));
    r.outline.max_x_margin = r.outline.max_x - (tol + 1);
    r.outline.max_y_margin = r.outline.max_y - (tol + 1);
}

void add_hole(nfp_t& r, std::vector<point_t> pts) {
    nfp_loop_t h;
    h.outline = slabs_of(std::move(pts));
    point_t lo, hi;
    loop_extremes(h.outline.points, lo, hi, h.extreme_a, h.extreme_b);
    h.min_x = lo.x;
    h.min_y = lo.y;
    r.holes.push_back(std::move(h));
}

using Points = std::vector<std::pair<int32_t, int32_t>>;

Points sorted_output(const sliding_context_t& ctx) {
    Points out;
    for (const probe_point_t& p : ctx.probe.output)
        out.emplace_back(p.x, p.y);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

struct Context {
    sliding_context_t ctx;
    Context() { sliding_context_create(ctx, tol); }
    ~Context() { sliding_context_destroy(ctx); }
};

// A result with a header over the given records (null: a box entry).
struct Result {
    pair_result_t result;
    explicit Result(std::vector<std::tuple<const nfp_t*, int32_t, int32_t>> entries) {
        result.header = std::make_unique<pair_header_t>();
        for (auto& [rec, dx, dy] : entries) {
            pair_entry_t& e = result.header->entries.emplace_back();
            e.dx = dx;
            e.dy = dy;
            if (rec) {
                e.record = rec;
            } else {
                e.box = std::make_unique<nfp_t>();
                nfp_box_record(*e.box, 300, 200, tol);
                e.record = e.box.get();
            }
        }
        result.entry_count = static_cast<int32_t>(result.header->entries.size());
    }
};

// Exact crossings of two segments in double: 0, 1 point or the 2 ends of a
// collinear overlap.
int brute_cross(point_t a0, point_t a1, point_t b0, point_t b1, double out[2][2]) {
    const int64_t ax = int64_t{a1.x} - a0.x, ay = int64_t{a1.y} - a0.y;
    const int64_t bx = int64_t{b1.x} - b0.x, by = int64_t{b1.y} - b0.y;
    const int64_t ox = int64_t{b0.x} - a0.x, oy = int64_t{b0.y} - a0.y;
    int64_t d = ax * by - ay * bx;
    int64_t na = ox * by - oy * bx, nb = ox * ay - oy * ax;
    if (d != 0) {
        if (d < 0) {
            d = -d;
            na = -na;
            nb = -nb;
        }
        if (na < 0 || na > d || nb < 0 || nb > d)
            return 0;
        const double t = double(na) / double(d);
        out[0][0] = a0.x + t * ax;
        out[0][1] = a0.y + t * ay;
        return 1;
    }
    if (na != 0 || nb != 0)
        return 0;
    // One line: overlap along the dominant axis of a (or b when a is a point).
    const bool use_x = std::llabs(ax) + std::llabs(bx) >= std::llabs(ay) + std::llabs(by);
    auto key = [&](point_t p) { return use_x ? p.x : p.y; };
    const point_t alo = key(a0) <= key(a1) ? a0 : a1, ahi = key(a0) <= key(a1) ? a1 : a0;
    const point_t blo = key(b0) <= key(b1) ? b0 : b1, bhi = key(b0) <= key(b1) ? b1 : b0;
    const point_t lo = key(alo) >= key(blo) ? alo : blo, hi = key(ahi) <= key(bhi) ? ahi : bhi;
    if (key(lo) > key(hi))
        return 0;
    out[0][0] = lo.x;
    out[0][1] = lo.y;
    if (lo == hi)
        return 1;
    out[1][0] = hi.x;
    out[1][1] = hi.y;
    return 2;
}

// Whether segment a-b passes within Chebyshev distance r of (px, py).
bool segment_near(point_t a, point_t b, double px, double py, double r) {
    double t0 = 0, t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - (px - r), (px + r) - a.x, a.y - (py - r), (py + r) - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

bool near_boundary(const std::vector<point_t>& loop, point_t at, double x, double y) {
    for (size_t i = 0; i < loop.size(); ++i) {
        const point_t a{loop[i].x + at.x, loop[i].y + at.y};
        const point_t b{loop[(i + 1) % loop.size()].x + at.x, loop[(i + 1) % loop.size()].y + at.y};
        if (segment_near(a, b, x, y, 1.0 + 1e-9))
            return true;
    }
    return false;
}

// All crossings of loop p at po with loop q at qo, as caller-frame points.
std::vector<std::pair<double, double>> brute_loop_crossings(const std::vector<point_t>& p, point_t po,
                                                            const std::vector<point_t>& q, point_t qo) {
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < p.size(); ++i) {
        const point_t a0{p[i].x + po.x, p[i].y + po.y};
        const point_t a1{p[(i + 1) % p.size()].x + po.x, p[(i + 1) % p.size()].y + po.y};
        for (size_t j = 0; j < q.size(); ++j) {
            const point_t b0{q[j].x + qo.x, q[j].y + qo.y};
            const point_t b1{q[(j + 1) % q.size()].x + qo.x, q[(j + 1) % q.size()].y + qo.y};
            double pts[2][2];
            const int n = brute_cross(a0, a1, b0, b1, pts);
            for (int k = 0; k < n; ++k)
                out.emplace_back(pts[k][0], pts[k][1]);
        }
    }
    return out;
}

bool found_within_one(const sliding_context_t& ctx, double x, double y) {
    for (const probe_point_t& c : ctx.probe.output)
        if (std::abs(c.x - x) <= 1.0 + 1e-9 && std::abs(c.y - y) <= 1.0 + 1e-9)
            return true;
    return false;
}

// Checks one loop-loop call against the brute-force crossings; returns the
// number of reference crossings compared.
int check_touching(const std::vector<point_t>& p, point_t po, const std::vector<point_t>& q, point_t qo,
                   point_t lower, const std::string& what) {
    const slab_outline_t sp = slabs_of(p), sq = slabs_of(q);
    Context c;
    c.ctx.lower = lower;
    compute_touching_offsets(c.ctx, sp, nullptr, po, sq, nullptr, qo);
    for (const probe_point_t& cand : c.ctx.probe.output) {
        EXPECT_TRUE(near_boundary(p, po, cand.x, cand.y)) << what << " candidate " << cand.x << "," << cand.y;
        EXPECT_TRUE(near_boundary(q, qo, cand.x, cand.y)) << what << " candidate " << cand.x << "," << cand.y;
    }
    int compared = 0;
    for (const auto& [x, y] : brute_loop_crossings(p, po, q, qo)) {
        if (x - qo.x < lower.x || y - qo.y < lower.y)
            continue;
        ++compared;
        EXPECT_TRUE(found_within_one(c.ctx, x, y)) << what << " missed " << x << "," << y;
    }
    return compared;
}

// The strip and index of the sweep edge starting at (x, y) with the given
// other end, for hand-built spans.
std::pair<const slab_t*, int32_t> find_edge(const slab_outline_t& o, point_t a, point_t b) {
    const sweep_edge_t want = make_sweep_edge(a, b, 0, 0);
    for (const slab_t& s : o.slabs)
        for (size_t i = 0; i < s.edges.size(); ++i) {
            const sweep_edge_t& e = s.edges[i];
            if (e.x == want.x && e.y == want.y && e.dx == want.dx && e.dy == want.dy)
                return {&s, static_cast<int32_t>(i)};
        }
    return {nullptr, -1};
}


// A span over one vertical edge between two heights.
lane_span_t vertical_span(const slab_outline_t& o, point_t a, point_t b, int32_t y0, int32_t y1) {
    const auto [strip, index] = find_edge(o, a, b);
    const sweep_edge_t& e = strip->edges[static_cast<size_t>(index)];
    rational_t t0{int64_t{y0} - e.y, e.dy}, t1{int64_t{y1} - e.y, e.dy};
    if (compare_rationals(t0, t1) > 0)
        std::swap(t0, t1);
    lane_span_t s;
    s.start_strip = s.end_strip = strip;
    s.start_edge = s.end_edge = static_cast<uint16_t>(index);
    s.start_at_edge_start = s.end_at_edge_end = 1;
    s.start_num = t0.num;
    s.start_den = t0.den;
    s.end_num = t1.num;
    s.end_den = t1.den;
    return s;
}

}  // namespace

TEST(SlidingContext, ProbeLengthTable) {
    const struct {
        int64_t c;
        int64_t length;
    } cases[] = {
        {-4000000000LL, 2147483646}, {-31, 2147483646}, {0, 2147483646},           {1, 2147483645},
        {100, 2147483546},           {2147483645, 1},   {2147483646, 1},           {2147483647, 1},
        {5000000000LL, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sliding_probe_length(c.c), c.length) << c.c;
}

// Line probes on a loop with a horizontal top stretch, a slanted edge and a
// vertical edge: (limit, offset, v, horizontal probe) -> candidates.
TEST(SlidingContext, ProbeTable) {
    // (0,0) (0,100) (60,100) (100,60) (100,0) clockwise.
    const slab_outline_t loop = slabs_of({{0, 0}, {0, 100}, {60, 100}, {100, 60}, {100, 0}});
    const struct {
        int32_t limit;
        point_t offset;
        int32_t v;
        bool along_x;
        Points expected;
    } cases[] = {
        // Limit at or below the left end: the whole line.
        {-6, {0, 0}, 50, true, {{0, 50}, {100, 50}}},
        {0, {0, 0}, 50, true, {{0, 50}, {100, 50}}},
        {-100000, {1000, 0}, 50, true, {{1000, 50}, {1100, 50}}},
        // The limit cuts the line: only what lies at or after it.
        {40, {0, 0}, 50, true, {{100, 50}}},
        {1040, {1000, 0}, 80, true, {{1080, 80}}},
        // Far right: nothing left to probe.
        {2000000000, {-1000, 0}, 50, true, {}},
        // A horizontal edge on the probe gives the ends of the overlap.
        {-6, {0, 0}, 100, true, {{0, 100}, {60, 100}}},
        {30, {0, 0}, 100, true, {{30, 100}, {60, 100}}},
        {60, {0, 0}, 100, true, {{60, 100}}},
        // Vertical probes; a vertical edge on the probe gives the overlap.
        {-6, {0, 0}, 80, false, {{80, 0}, {80, 80}}},
        {10, {0, 0}, 80, false, {{80, 80}}},
        {-6, {0, 0}, 100, false, {{100, 0}, {100, 60}}},
        {20, {0, 0}, 100, false, {{100, 20}, {100, 60}}},
        {-6, {0, 0}, 0, false, {{0, 0}, {0, 100}}},
        {-6, {0, 0}, 200, false, {}},
    };
    for (const auto& c : cases) {
        Context k;
        k.ctx.probe_limit = c.limit;
        k.ctx.offset = c.offset;
        if (c.along_x)
            probe_offset_x(k.ctx, loop, c.v);
        else
            probe_offset_y(k.ctx, loop, c.v);
        Points want;
        for (auto [x, y] : c.expected)
            want.emplace_back(x, y);
        EXPECT_EQ(sorted_output(k.ctx), want) << c.limit << " v " << c.v << (c.along_x ? " x" : " y");
    }
}

// The placed pair's loops: box entries give nothing, holes are probed when
// the line reaches them, entries are moved by their offsets.
TEST(SlidingContext, PairLoopsTable) {
    nfp_t a, b;
    make_record(a, rect(0, 0, 100, 100));
    add_hole(a, {{40, 40}, {40, 60}, {60, 60}, {60, 40}});
    make_record(b, {{0, 0}, {0, 50}, {50, 0}});
    Result res({{&a, 0, 0}, {nullptr, 5, 5}, {&b, 200, 0}});
    placed_pair_t placed{&res.result, 1000, 2000};
    const int tag = 0;
    const struct {
        const char* what;
        int op;  // 0 shift x = v, 1 shift y = v, 2 three lines
        int32_t v0, v1, v2;
        Points expected;
    } cases[] = {
        {"x through the hole", 0, 1050, 0, 0, {{1050, 2000}, {1050, 2040}, {1050, 2060}, {1050, 2100}}},
        {"x through b", 0, 1210, 0, 0, {{1210, 2000}, {1210, 2040}}},
        {"x left of everything", 0, 990, 0, 0, {}},
        {"y through both", 1, 0, 2050, 0, {{1000, 2050}, {1040, 2050}, {1060, 2050}, {1100, 2050}, {1200, 2050}}},
        {"lines", 2, 2010, 1020, 2045,
         {{1000, 2010}, {1100, 2010}, {1020, 2000}, {1020, 2100}, {1000, 2045}, {1100, 2045}, {1040, 2045},
          {1060, 2045}, {1200, 2010}, {1240, 2010}, {1200, 2045}, {1205, 2045}}},
    };
    for (const auto& c : cases) {
        Context k;
        k.ctx.placed = &placed;
        k.ctx.probe.tag = &tag;
        k.ctx.probe_limit = -1000000;
        if (c.op == 0)
            shift_pair_loops(k.ctx, c.v0, 1);
        else if (c.op == 1)
            shift_pair_loops(k.ctx, c.v1, 0);
        else
            test_pair_loops(k.ctx, c.v0, c.v1, c.v2);
        Points want(c.expected.begin(), c.expected.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sorted_output(k.ctx), want) << c.what;
        for (const probe_point_t& p : k.ctx.probe.output)
            EXPECT_EQ(p.tag, c.op == 2 ? nullptr : &tag) << c.what;
    }
}

TEST(SlidingContext, VertexCandidatesFollowOptions) {
    nfp_t a;
    make_record(a, {{0, 0}, {0, 100}, {50, 60}, {100, 100}, {100, 0}});
    add_hole(a, {{20, 20}, {20, 40}, {80, 40}, {80, 20}});
    a.preferred = {2, 7, -1};  // out-of-range indices are passed over
    Result res({{&a, 10, 0}, {nullptr, 0, 0}});
    placed_pair_t placed{&res.result, 100, 100};
    const struct {
        sliding_options_t options;
        Points expected;
    } cases[] = {
        {{false, false, false}, {}},
        {{true, false, false}, {{160, 160}}},
        {{false, true, false}, {{130, 120}, {190, 140}}},
        // Strips running forward in the outline's order: the one from the
        // leftmost-top vertex over the notch to the right end.
        {{false, false, true}, {{110, 200}}},
    };
    for (const auto& c : cases) {
        Context k;
        k.ctx.placed = &placed;
        k.ctx.options = c.options;
        mark_pair_loops(k.ctx);
        Points want(c.expected.begin(), c.expected.end());
        EXPECT_EQ(sorted_output(k.ctx), want) << c.options.preferred << c.options.hole_extremes
                                              << c.options.strip_starts;
    }
    // The vertex operations on the current record after a loop-loop
    // crossing: the reference is the context's own offset again.
    Context k;
    const slab_outline_t sq = slabs_of(rect(0, 0, 10, 10));
    compute_touching_offsets(k.ctx, sq, nullptr, {5000, 5000}, sq, nullptr, {5005, 5005});
    ASSERT_FALSE(k.ctx.probe.output.empty());
    k.ctx.probe.output.clear();
    k.ctx.current = &a;
    k.ctx.offset = {110, 100};
    sliding_preferred_vertices(k.ctx);
    EXPECT_EQ(sorted_output(k.ctx), (Points{{160, 160}}));
}

TEST(SlidingContext, BoxRecordsGiveNothing) {
    Result res({{nullptr, 0, 0}, {nullptr, 40, 40}});
    placed_pair_t placed{&res.result, 0, 0};
    nfp_t other;
    make_record(other, rect(-50, -50, 500, 500));
    Result other_res({{&other, 0, 0}});
    placed_pair_t other_placed{&other_res.result, 0, 0};
    Context k;
    k.ctx.placed = &placed;
    k.ctx.options = {true, true, true};
    k.ctx.probe_limit = -1000;
    mark_pair_loops(k.ctx);
    shift_pair_loops(k.ctx, 50, 0);
    shift_pair_loops(k.ctx, 50, 1);
    test_pair_loops(k.ctx, 10, 10, 100);
    collect_pair_loops(k.ctx, other_placed);
    sliding_segment_crossings_pair(k.ctx, make_sweep_edge({-100, 50}, {600, 50}, 0, 0));
    EXPECT_TRUE(k.ctx.probe.output.empty());
    // The other way round the box entries are passed over as well.
    Context j;
    j.ctx.placed = &other_placed;
    collect_pair_loops(j.ctx, placed);
    EXPECT_TRUE(j.ctx.probe.output.empty());
}

// Loops that only share a collinear stretch touch at both its ends.
TEST(SlidingContext, SharedStretchGivesBothEnds) {
    const struct {
        std::vector<point_t> p, q;
        point_t po, qo;
        Points expected;
    } cases[] = {
        // Side by side, sharing x = 100 between y = 20 and 80.
        {rect(0, 20, 50, 80), rect(0, 0, 100, 100), {100, 0}, {0, 0}, {{100, 20}, {100, 80}}},
        // Stacked, sharing y = 100 between x = 30 and 100.
        {rect(0, 0, 200, 40), rect(0, 0, 100, 100), {30, 100}, {0, 0}, {{30, 100}, {100, 100}}},
        // Slanted: two triangles sharing a stretch of a diagonal.
        {{{0, 0}, {100, 100}, {100, 0}}, {{0, 0}, {0, 100}, {100, 100}}, {20, 20}, {0, 0}, {{20, 20}, {100, 100}}},
    };
    for (const auto& c : cases) {
        for (int swap = 0; swap < 2; ++swap) {
            const slab_outline_t sp = slabs_of(c.p), sq = slabs_of(c.q);
            Context k;
            if (swap)
                compute_touching_offsets(k.ctx, sq, nullptr, c.qo, sp, nullptr, c.po);
            else
                compute_touching_offsets(k.ctx, sp, nullptr, c.po, sq, nullptr, c.qo);
            const Points got = sorted_output(k.ctx);
            for (const auto& e : c.expected)
                EXPECT_TRUE(std::find(got.begin(), got.end(), e) != got.end())
                    << e.first << "," << e.second << " swap " << swap;
        }
    }
}

// The lane rules of the spans: same strip, interior edges, the first and
// last edge against their parameters, a single edge against both, and the
// neighbouring edges when a span ends exactly at an edge's end.
TEST(SlidingContext, SpanRuleTable) {
    slab_t s1, s2;
    auto span = [&](const slab_t* s, int f, rational_t pf, int start_flag, int l, rational_t pl, int end_flag) {
        lane_span_t x;
        x.start_strip = x.end_strip = s;
        x.start_edge = static_cast<uint16_t>(f);
        x.end_edge = static_cast<uint16_t>(l);
        x.start_num = pf.num;
        x.start_den = pf.den;
        x.end_num = pl.num;
        x.end_den = pl.den;
        x.start_at_edge_start = static_cast<uint16_t>(start_flag);
        x.end_at_edge_end = static_cast<uint16_t>(end_flag);
        return x;
    };
    const rational_t zero{0, 1}, half{1, 2}, one{3, 3}, quarter{-1, -4}, three_q{3, 4};
    const struct {
        lane_span_t s;
        const slab_t* strip;
        int edge;
        rational_t p;
        bool inside;
    } cases[] = {
        {span(&s1, 2, half, 0, 5, half, 0), &s2, 3, half, false},  // another strip
        {span(&s1, 2, half, 0, 5, half, 0), &s1, 3, zero, true},
        {span(&s1, 2, half, 0, 5, half, 0), &s1, 2, quarter, false},
        {span(&s1, 2, half, 0, 5, half, 0), &s1, 2, half, true},
        {span(&s1, 2, half, 0, 5, half, 0), &s1, 5, three_q, false},
        {span(&s1, 2, half, 0, 5, half, 0), &s1, 5, half, true},
        // One edge: both ends bound the parameter.
        {span(&s1, 4, quarter, 1, 4, half, 1), &s1, 4, quarter, true},
        {span(&s1, 4, quarter, 1, 4, half, 1), &s1, 4, three_q, false},
        {span(&s1, 4, quarter, 1, 4, half, 1), &s1, 4, {1, 8}, false},
        // Ending exactly at the edge's end: the next edge's start counts.
        {span(&s1, 4, quarter, 1, 4, one, 1), &s1, 5, zero, true},
        {span(&s1, 4, quarter, 1, 4, one, 0), &s1, 5, zero, false},
        {span(&s1, 4, quarter, 1, 4, half, 1), &s1, 5, zero, false},
        // Starting exactly at the edge's start: the previous edge's end.
        {span(&s1, 4, zero, 1, 4, half, 1), &s1, 3, one, true},
        {span(&s1, 4, zero, 0, 4, half, 1), &s1, 3, one, false},
        {span(&s1, 4, zero, 1, 4, half, 1), &s1, 3, half, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        std::vector<lane_t> lanes(3);
        lanes[1].spans.push_back(c.s);
        std::vector<int32_t> out;
        sliding_lane_spans_default(lanes, c.strip, c.edge, c.p, 10, out);
        EXPECT_EQ(out, c.inside ? std::vector<int32_t>{11} : std::vector<int32_t>{}) << "case " << i;
    }
}

// A crossing inside lanes is replaced by the lanes' own crossings, and kept
// only when none of its lanes crossed anything.
TEST(SlidingContext, LaneCrossingsTable) {
    // Q: a square with a lane along its left edge, 5 inside it, between
    // heights 20 and 80; the span covers the edge between those heights.
    const slab_outline_t q = slabs_of(rect(0, 0, 100, 100));
    std::vector<lane_t> q_lanes{make_lane({5, 20}, {5, 80})};
    q_lanes[0].spans.push_back(vertical_span(q, {0, 0}, {0, 100}, 20, 80));
    const struct {
        const char* what;
        std::vector<point_t> p;
        Points expected;
    } cases[] = {
        {"the lane crosses p: only the lane's crossings", rect(-50, 40, 50, 60), {{5, 40}, {5, 60}}},
        {"p stops short of the lane: the held crossings", rect(-50, 40, 3, 60), {{0, 40}, {0, 60}}},
        {"one crossing outside the span stays", rect(-50, 40, 3, 90), {{0, 40}, {0, 90}}},
    };
    for (const auto& c : cases) {
        const slab_outline_t p = slabs_of(c.p);
        Context k;
        compute_touching_offsets(k.ctx, p, nullptr, {0, 0}, q, &q_lanes, {0, 0});
        Points got = sorted_output(k.ctx);
        // Crossings of p's own edges with q's bottom edge may join; only
        // the left-edge region is under test.
        got.erase(std::remove_if(got.begin(), got.end(), [](auto pt) { return pt.first > 10; }), got.end());
        Points want;
        for (auto pt : c.expected)
            if (pt.first <= 10)
                want.push_back(pt);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.what;
    }
    // The three lines: y = 50 crosses the left edge inside the span; the
    // lane itself is crossed by that line, so only (5, 50) stands for it.
    nfp_t rec;
    make_record(rec, rect(0, 0, 100, 100));
    auto set = std::make_unique<lane_set_t>();
    set->lanes.push_back(make_lane({5, 20}, {5, 80}));
    set->lanes[0].spans.push_back(vertical_span(rec.outline, {0, 0}, {0, 100}, 20, 80));
    Result res({{&rec, 0, 0}});
    res.result.lanes.push_back(std::move(set));
    placed_pair_t placed{&res.result, 0, 0};
    const struct {
        int32_t y_low, x_left, y_high;
        Points expected;
    } lines[] = {
        {50, -10, 300, {{5, 50}, {100, 50}}},
        // y = 90 lies outside the span; x = 5 crosses the lane along it.
        {90, 5, 300, {{0, 90}, {100, 90}, {5, 0}, {5, 100}, {5, 20}, {5, 80}}},
    };
    for (const auto& l : lines) {
        Context k;
        k.ctx.placed = &placed;
        test_pair_loops(k.ctx, l.y_low, l.x_left, l.y_high);
        Points want(l.expected.begin(), l.expected.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sorted_output(k.ctx), want) << l.y_low << " " << l.x_left;
    }
}

// A hook stands in for the lane test: a point is in lane 0 of whichever
// side asked. Lanes of both sides meet in one record and both must stay
// uncrossed for the record to be kept.
TEST(SlidingContext, LanesOfBothSidesTable) {
    static int calls;
    calls = 0;
    auto every_point = [](const std::vector<lane_t>&, const slab_t*, int32_t, rational_t, int32_t base,
                          std::vector<int32_t>& out) {
        ++calls;
        out.push_back(base);
    };
    const slab_outline_t p = slabs_of(rect(0, 0, 40, 40)), q = slabs_of(rect(0, 0, 100, 100));
    const struct {
        const char* what;
        std::vector<lane_t> p_lanes, q_lanes;
        size_t expected_count;
    } cases[] = {
        // Far-away lanes cross nothing: the two contacts are kept.
        {"no lane crosses", {make_lane({1000, 1000}, {1010, 1000})}, {make_lane({2000, 0}, {2000, 10})}, 2},
        // P's lane crosses Q's bottom edge (in Q's frame it runs at y = 0).
        {"p's lane crosses", {make_lane({0, -60}, {0, -40})}, {make_lane({2000, 0}, {2000, 10})}, 1},
    };
    for (const auto& c : cases) {
        Context k;
        k.ctx.lane_spans = every_point;
        compute_touching_offsets(k.ctx, p, &c.p_lanes, {80, 50}, q, &c.q_lanes, {0, 0});
        EXPECT_EQ(sorted_output(k.ctx).size(), c.expected_count) << c.what;
        EXPECT_GT(calls, 0);
    }
}

TEST(SlidingContext, RecordsWithHoles) {
    // The current record has a hole that the other record's outer loop
    // crosses; the other record's hole lies far from everything.
    nfp_t cur, other;
    make_record(cur, rect(0, 0, 300, 300));
    add_hole(cur, {{100, 100}, {100, 200}, {200, 200}, {200, 100}});
    make_record(other, rect(0, 0, 50, 50));
    add_hole(other, {{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    Context k;
    k.ctx.current = &cur;
    k.ctx.offset = {1000, 1000};
    compute_touching_offsets_multi(k.ctx, other, nullptr, {1180, 1130});
    // The other hole shares x = 1200 with the current one between 1140 and 1150.
    Points want{{1200, 1130}, {1200, 1140}, {1200, 1150}, {1200, 1180}};
    EXPECT_EQ(sorted_output(k.ctx), want);
    // Through two placed pairs.
    Result a({{&cur, 0, 0}}), b({{&other, 30, 30}});
    placed_pair_t pa{&a.result, 1000, 1000}, pb{&b.result, 1150, 1100};
    Context j;
    j.ctx.placed = &pa;
    collect_pair_loops(j.ctx, pb);
    EXPECT_EQ(sorted_output(j.ctx), want);
}

TEST(SlidingContext, SegmentCrossings) {
    nfp_t cur;
    make_record(cur, rect(0, 0, 300, 300));
    add_hole(cur, {{100, 100}, {100, 200}, {200, 200}, {200, 100}});
    Result res({{&cur, 0, 0}, {nullptr, 0, 0}});
    placed_pair_t placed{&res.result, 1000, 0};
    Context k;
    k.ctx.placed = &placed;
    sliding_segment_crossings_pair(k.ctx, make_sweep_edge({900, 150}, {1250, 150}, 0, 0));
    Points want{{1000, 150}, {1100, 150}, {1200, 150}};
    EXPECT_EQ(sorted_output(k.ctx), want);
    // A segment wholly inside the loop's box still crosses the hole.
    Context h;
    h.ctx.placed = &placed;
    sliding_segment_crossings_pair(h.ctx, make_sweep_edge({1020, 150}, {1150, 150}, 0, 0));
    EXPECT_EQ(sorted_output(h.ctx), (Points{{1100, 150}}));
    // A segment inside the loop's box but crossing nothing.
    Context j;
    j.ctx.placed = &placed;
    sliding_segment_crossings_pair(j.ctx, make_sweep_edge({1020, 20}, {1080, 90}, 0, 0));
    EXPECT_TRUE(j.ctx.probe.output.empty());
}

// Every candidate lies on both boundaries (within a unit) and every exact
// crossing at or above the lower corner is found, on random star outlines.
TEST(SlidingContext, TouchingMatchesBruteForceOnStars) {
    std::mt19937 rng(52);
    std::uniform_int_distribution<int32_t> shift(-600, 600);
    int compared = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 5 + trial % 40;
        const auto p = esicup::star(n, 1000 + trial, 0, 0, 200, 900);
        const auto q = esicup::star(3 + (trial * 7) % 50, 2000 + trial, 0, 0, 150, 1000);
        const point_t po{shift(rng), shift(rng)}, qo{shift(rng), shift(rng)};
        const point_t lower = trial % 3 == 0 ? point_t{INT32_MIN, INT32_MIN} : point_t{shift(rng), shift(rng)};
        compared += check_touching(p, po, q, qo, lower, "star " + std::to_string(trial));
    }
    EXPECT_GT(compared, 200);
}

// The same on the no-fit loops of instance pairs, which bring long
// monotone runs, collinear stretches and vertical edges.
TEST(SlidingContext, TouchingMatchesBruteForceOnNoFitLoops) {
    auto shapes = esicup::load_all(100);
    // Outlines with a few vertices at least, so that the loops bend.
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [](const auto& s) { return s.size() < 7; }),
                 shapes.end());
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, shapes.size() - 1);
    std::vector<std::vector<point_t>> loops;
    for (int i = 0; i < 8; ++i) {
        nfp_test::Prepared a, b;
        ASSERT_TRUE(nfp_test::prepare(a, shapes[pick(rng)]));
        ASSERT_TRUE(nfp_test::prepare(b, shapes[pick(rng)]));
        nfp_t rec;
        if (!nfp_test::build_pair_record(a, b, rec))
            continue;
        loops.push_back(rec.outline.points);
    }
    ASSERT_GE(loops.size(), 4u);
    int compared = 0;
    for (size_t i = 0; i < loops.size(); ++i) {
        const std::vector<point_t>& p = loops[i];
        // Against the next loop, and against itself moved (similar scales
        // cross often).
        const std::vector<point_t>& q = loops[(i + (i % 2)) % loops.size()];
        int32_t wp = 0, hp = 0;
        for (point_t pt : p) {
            wp = std::max(wp, pt.x);
            hp = std::max(hp, pt.y);
        }
        // p centred on a vertex of q, so that the two boundaries meet.
        std::uniform_int_distribution<size_t> vertex(0, q.size() - 1);
        std::uniform_int_distribution<int32_t> jitter(-wp / 4 - 1, wp / 4 + 1);
        for (int k = 0; k < 10; ++k) {
            const point_t v = q[vertex(rng)];
            const point_t po{v.x - wp / 2 + jitter(rng), v.y - hp / 2 + jitter(rng)};
            const point_t lower = k < 5 ? point_t{INT32_MIN, INT32_MIN} : point_t{v.x + jitter(rng), v.y + jitter(rng)};
            compared += check_touching(p, po, q, {0, 0}, lower,
                                       "loops " + std::to_string(i) + "/" + std::to_string(k));
        }
    }
    EXPECT_GT(compared, 100);
}

// Crossings of axis-parallel lines with loops (three lines, and the probes
// of shift_pair_loops started below the loop) against every edge, on star
// outlines with a star-shaped hole.
TEST(SlidingContext, LinesMatchBruteForceOnStars) {
    std::mt19937 rng(202);
    int compared = 0;
    for (int trial = 0; trial < 40; ++trial) {
        auto outer = esicup::star(6 + trial % 30, 300 + trial, 2000, 2000, 900, 1900);
        auto hole = esicup::star(4 + trial % 9, 400 + trial, 2000, 2000, 150, 600);
        std::reverse(hole.begin(), hole.end());
        nfp_t rec;
        make_record(rec, outer);
        add_hole(rec, hole);
        Result res({{&rec, 7, -3}});
        const placed_pair_t placed{&res.result, 500, 800};
        const point_t at{507, 797};
        std::uniform_int_distribution<int32_t> coord(-200, 4200);
        const int32_t y0 = coord(rng) + at.y, x0 = coord(rng) + at.x, y1 = coord(rng) + at.y;
        const int32_t vx = coord(rng) + at.x, vy = coord(rng) + at.y;
        // Exact crossings of a global line with both loops.
        auto line_hits = [&](bool vertical, int32_t v, std::vector<std::pair<double, double>>& out) {
            for (const auto* loop : {&outer, &hole})
                for (size_t i = 0; i < loop->size(); ++i) {
                    const point_t a{(*loop)[i].x + at.x, (*loop)[i].y + at.y};
                    const point_t b{(*loop)[(i + 1) % loop->size()].x + at.x,
                                    (*loop)[(i + 1) % loop->size()].y + at.y};
                    const point_t l0 = vertical ? point_t{v, -100000} : point_t{-100000, v};
                    const point_t l1 = vertical ? point_t{v, 100000} : point_t{100000, v};
                    double pts[2][2];
                    const int n = brute_cross(a, b, l0, l1, pts);
                    for (int k = 0; k < n; ++k)
                        out.emplace_back(pts[k][0], pts[k][1]);
                }
        };
        auto check = [&](const sliding_context_t& ctx, const std::vector<std::pair<double, double>>& want,
                         const char* what) {
            for (const auto& [x, y] : want) {
                EXPECT_TRUE(found_within_one(ctx, x, y)) << what << " " << trial << " missed " << x << "," << y;
                ++compared;
            }
            for (const probe_point_t& c : ctx.probe.output)
                EXPECT_TRUE(near_boundary(outer, at, c.x, c.y) || near_boundary(hole, at, c.x, c.y))
                    << what << " " << trial << " stray " << c.x << "," << c.y;
        };
        {
            Context k;
            k.ctx.placed = &placed;
            test_pair_loops(k.ctx, y0, x0, y1);
            std::vector<std::pair<double, double>> want;
            line_hits(false, y0, want);
            line_hits(true, x0, want);
            line_hits(false, y1, want);
            check(k.ctx, want, "lines");
        }
        for (int axis = 0; axis < 2; ++axis) {
            Context k;
            k.ctx.placed = &placed;
            k.ctx.probe_limit = -100000;
            shift_pair_loops(k.ctx, axis == 1 ? vx : vy, axis);
            std::vector<std::pair<double, double>> want;
            line_hits(axis == 1, axis == 1 ? vx : vy, want);
            check(k.ctx, want, axis == 1 ? "probe x" : "probe y");
        }
    }
    EXPECT_GT(compared, 300);
}

// Two placed pairs whose records have holes: every crossing between any
// loop of one and any loop of the other is found, and nothing else.
TEST(SlidingContext, PairLoopsWithHolesMatchBruteForce) {
    std::mt19937 rng(12);
    std::uniform_int_distribution<int32_t> shift(-1500, 1500);
    int compared = 0;
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<std::vector<point_t>> loops[2];
        nfp_t rec[2];
        for (int side = 0; side < 2; ++side) {
            loops[side].push_back(esicup::star(8 + (trial + side * 5) % 25, 10 * trial + side, 2000, 2000, 1000, 1900));
            make_record(rec[side], loops[side][0]);
            // Holes on one side only in some trials: both the multi-loop
            // walk and the plain one run.
            if ((trial + side) % 3 != 0) {
                auto hole = esicup::star(5 + trial % 7, 500 + 10 * trial + side, 2000, 2000, 200, 800);
                std::reverse(hole.begin(), hole.end());
                add_hole(rec[side], hole);
                loops[side].push_back(hole);
            }
        }
        Result a({{&rec[0], 0, 0}}), b({{&rec[1], 10, 20}});
        const placed_pair_t pa{&a.result, shift(rng), shift(rng)}, pb{&b.result, shift(rng), shift(rng)};
        const point_t oa{pa.x, pa.y}, ob{pb.x + 10, pb.y + 20};
        Context k;
        k.ctx.placed = &pa;
        collect_pair_loops(k.ctx, pb);
        for (const auto& p : loops[0])
            for (const auto& q : loops[1])
                for (const auto& [x, y] : brute_loop_crossings(p, oa, q, ob)) {
                    EXPECT_TRUE(found_within_one(k.ctx, x, y)) << trial << " missed " << x << "," << y;
                    ++compared;
                }
        auto on_any = [&](int side, point_t at, const probe_point_t& c) {
            return std::any_of(loops[side].begin(), loops[side].end(),
                               [&](const auto& l) { return near_boundary(l, at, c.x, c.y); });
        };
        for (const probe_point_t& c : k.ctx.probe.output)
            EXPECT_TRUE(on_any(0, oa, c) && on_any(1, ob, c)) << trial << " stray " << c.x << "," << c.y;
    }
    EXPECT_GT(compared, 100);
}
