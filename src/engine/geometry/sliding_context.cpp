#include "engine/geometry/sliding_context.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/geometry/pair_lanes.h"
#include "engine/geometry/slab_queries.h"

namespace qlk {

namespace {

constexpr int64_t probe_span = 2147483646;

void push_candidate(sliding_context_t& ctx, int64_t x, int64_t y, const void* tag) {
    std::vector<probe_point_t>& out = ctx.probe.output;
    if (out.size() == out.capacity())
        out.reserve(out.size() + 16);
    out.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), tag});
}

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Edges [first, last] of the strip whose x ranges meet [lo, hi]; first >
// last when none does. Along a monotone chain both ends of the edges grow,
// so each bound is one binary search.
void strip_window(const slab_t& s, int64_t lo, int64_t hi, int& first, int& last) {
    const auto& e = s.edges;
    first = static_cast<int>(
        std::partition_point(e.begin(), e.end(), [&](const sweep_edge_t& x) { return x.max_x < lo; }) - e.begin());
    last = static_cast<int>(
               std::partition_point(e.begin(), e.end(), [&](const sweep_edge_t& x) { return x.x <= hi; }) -
               e.begin()) -
           1;
}

sweep_edge_t shifted_edge(sweep_edge_t e, int64_t sx, int64_t sy) {
    e.x = static_cast<int32_t>(e.x + sx);
    e.max_x = static_cast<int32_t>(e.max_x + sx);
    e.y = static_cast<int32_t>(e.y + sy);
    e.min_y = static_cast<int32_t>(e.min_y + sy);
    e.max_y = static_cast<int32_t>(e.max_y + sy);
    return e;
}

sweep_edge_t lane_edge(const lane_t& l) {
    sweep_edge_t e;
    e.x = l.left.x;
    e.y = l.left.y;
    e.dx = l.dx;
    e.dy = l.dy;
    e.min_y = l.y_min;
    e.max_x = l.x_max;
    e.max_y = l.y_max;
    e.threshold = l.threshold;
    return e;
}

struct line_hits_t {
    point_t p[2];
    rational_t t[2];
};

// Crossings of an edge with the line y = a, parameters from the edge's left
// end; a horizontal edge on the line gives both its ends.
int cross_line_y(const sweep_edge_t& e, int32_t a, line_hits_t& h) {
    if (a < e.min_y || a > e.max_y)
        return 0;
    if (e.dy == 0) {
        h.p[0] = {e.x, a};
        h.t[0] = {0, 1};
        if (e.dx == 0)
            return 1;
        h.p[1] = {e.max_x, a};
        h.t[1] = {1, 1};
        return 2;
    }
    const int64_t off = int64_t{a} - e.y;
    const int32_t x = e.dx == 0 ? e.x
                                : static_cast<int32_t>(e.x + std::trunc(static_cast<double>(off) / e.dy * e.dx));
    h.p[0] = {x, a};
    h.t[0] = {off, e.dy};
    return 1;
}

// Crossings with the line x = b; a vertical edge on the line gives both ends.
int cross_line_x(const sweep_edge_t& e, int32_t b, line_hits_t& h) {
    if (b < e.x || b > e.max_x)
        return 0;
    if (e.dx == 0) {
        h.p[0] = {e.x, e.y};
        h.t[0] = {0, 1};
        if (e.dy == 0)
            return 1;
        h.p[1] = {e.x, e.y + e.dy};
        h.t[1] = {1, 1};
        return 2;
    }
    const int64_t off = int64_t{b} - e.x;
    const int32_t y = static_cast<int32_t>(e.y + std::trunc(static_cast<double>(off) / e.dx * e.dy));
    h.p[0] = {b, y};
    h.t[0] = {off, e.dx};
    return 1;
}

// A context set up by hand, without create, still has a lane test.
lane_span_test_fn span_test(const sliding_context_t& ctx) {
    return ctx.lane_spans ? ctx.lane_spans : sliding_lane_spans_default;
}


const lane_set_t* entry_lane_set(const pair_result_t& r, size_t i) {
    return i < r.lanes.size() ? r.lanes[i].get() : nullptr;
}

// Lanes of loop h of a record (-1 the outer loop); null when there are none.
const std::vector<lane_t>* loop_lanes(const lane_set_t* set, int h) {
    if (!set)
        return nullptr;
    const std::vector<lane_t>* l = nullptr;
    if (h < 0)
        l = &set->lanes;
    else if (static_cast<size_t>(h) < set->holes.size())
        l = &set->holes[static_cast<size_t>(h)];
    return l && !l->empty() ? l : nullptr;
}

struct loop_box_t {
    int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
};

loop_box_t box_of(const slab_outline_t& loop, point_t at) {
    loop_box_t b;
    for (const slab_t& s : loop.slabs) {
        b.min_x = std::min<int64_t>(b.min_x, s.min_x);
        b.min_y = std::min<int64_t>(b.min_y, s.min_y);
        b.max_x = std::max<int64_t>(b.max_x, s.max_x);
        b.max_y = std::max<int64_t>(b.max_y, s.max_y);
    }
    if (b.min_x <= b.max_x) {
        b.min_x += at.x;
        b.max_x += at.x;
        b.min_y += at.y;
        b.max_y += at.y;
    }
    return b;
}

bool boxes_meet(const loop_box_t& a, const loop_box_t& b) {
    return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

// Calls fn(record, lane set, offset) for every entry with points; a single
// result is one entry at the placed position unless header_only.
template <class Fn>
void for_each_placed_loop(const placed_pair_t* pp, bool header_only, Fn fn) {
    if (!pp || !pp->result)
        return;
    const pair_result_t& r = *pp->result;
    if (r.single) {
        if (!header_only && r.primary && !r.primary->outline.points.empty())
            fn(*r.primary, entry_lane_set(r, 0), point_t{pp->x, pp->y});
        return;
    }
    if (!r.header)
        return;
    for (size_t i = 0; i < r.header->entries.size(); ++i) {
        const pair_entry_t& e = r.header->entries[i];
        if (!e.record || e.record->outline.points.empty())
            continue;
        fn(*e.record, entry_lane_set(r, i), point_t{pp->x + e.dx, pp->y + e.dy});
    }
}

void enter_loop(sliding_context_t& ctx, const nfp_t& rec, const lane_set_t* lanes, point_t at) {
    ctx.current = &rec;
    ctx.current_lanes = lanes;
    ctx.offset = at;
    ctx.reference = &ctx.offset;
}

void clear_crossings(sliding_context_t& ctx, size_t lane_count) {
    ctx.crossing_count = 0;
    ctx.lane_marks.assign(lane_count, 0);
}

void add_crossing(sliding_context_t& ctx, point_t p, const std::vector<int32_t>& lanes) {
    if (ctx.crossing_count == static_cast<int32_t>(ctx.crossings.size()))
        ctx.crossings.resize(ctx.crossings.empty() ? 2 : ctx.crossings.size() * 2);
    crossing_record_t& r = ctx.crossings[static_cast<size_t>(ctx.crossing_count++)];
    r.x = p.x;
    r.y = p.y;
    if (r.lanes.capacity() == 0)
        r.lanes.reserve(2);
    r.lanes.assign(lanes.begin(), lanes.end());
}

// The held crossings none of whose lanes crossed anything themselves.
template <class Emit>
void flush_crossings(sliding_context_t& ctx, Emit emit) {
    for (int32_t i = 0; i < ctx.crossing_count; ++i) {
        const crossing_record_t& r = ctx.crossings[static_cast<size_t>(i)];
        const bool crossed = std::any_of(r.lanes.begin(), r.lanes.end(), [&](int32_t l) {
            return l >= 0 && static_cast<size_t>(l) < ctx.lane_marks.size() && ctx.lane_marks[static_cast<size_t>(l)];
        });
        if (!crossed)
            emit(r.x, r.y);
    }
    ctx.crossing_count = 0;
}

// The three lines of test_pair_loops on one loop in its own frame.
void lines_on_loop(sliding_context_t& ctx, const slab_outline_t& loop, const std::vector<lane_t>* lanes, int32_t a,
                   int32_t b, int32_t c) {
    if (lanes)
        clear_crossings(ctx, lanes->size());
    line_hits_t h;
    for (const slab_t& s : loop.slabs) {
        const bool ya = s.min_y <= a && a <= s.max_y;
        const bool yc = s.min_y <= c && c <= s.max_y;
        const bool xb = s.min_x <= b && b <= s.max_x;
        if (!ya && !xb && !yc)
            continue;
        for (size_t i = 0; i < s.edges.size(); ++i) {
            const sweep_edge_t& e = s.edges[i];
            auto take = [&](int n) {
                for (int k = 0; k < n; ++k) {
                    if (lanes) {
                        ctx.lane_scratch.clear();
                        span_test(ctx)(*lanes, &s, static_cast<int32_t>(i), h.t[k], 0, ctx.lane_scratch);
                        if (!ctx.lane_scratch.empty()) {
                            add_crossing(ctx, h.p[k], ctx.lane_scratch);
                            continue;
                        }
                    }
                    add_candidate_offset(ctx, h.p[k].x, h.p[k].y);
                }
            };
            if (ya)
                take(cross_line_y(e, a, h));
            if (xb)
                take(cross_line_x(e, b, h));
            if (yc)
                take(cross_line_y(e, c, h));
        }
    }
    if (!lanes)
        return;
    for (size_t j = 0; j < lanes->size(); ++j) {
        const sweep_edge_t e = lane_edge((*lanes)[j]);
        int added = 0;
        for (int line = 0; line < 3; ++line) {
            const int n = line == 1 ? cross_line_x(e, b, h) : cross_line_y(e, line == 0 ? a : c, h);
            for (int k = 0; k < n; ++k)
                add_candidate_offset(ctx, h.p[k].x, h.p[k].y);
            added += n;
        }
        if (added)
            ctx.lane_marks[j] = 1;
    }
    flush_crossings(ctx, [&](int32_t x, int32_t y) { add_candidate_offset(ctx, x, y); });
}

// One loop-loop crossing call: the two loops with their lanes. Lane i of
// p is lane i of the marks, lane j of q is lane p_count + j.
struct touch_call_t {
    const slab_outline_t* loop[2];
    const std::vector<lane_t>* lanes[2];
    int32_t base[2];
};

void touch_contact(sliding_context_t& ctx, const touch_call_t& call, int w, point_t pt, const slab_t* strip[2],
                   const int32_t edge[2], const rational_t t[2]) {
    if (!call.lanes[0] && !call.lanes[1]) {
        add_candidate_ref(ctx, pt.x, pt.y);
        return;
    }
    ctx.lane_scratch.clear();
    for (int side = 0; side < 2; ++side)
        if (call.lanes[side])
            span_test(ctx)(*call.lanes[side], strip[side], edge[side], t[side], call.base[side], ctx.lane_scratch);
    if (ctx.lane_scratch.empty()) {
        add_candidate_ref(ctx, pt.x, pt.y);
        return;
    }
    // Held in p's frame.
    const point_t& from = ctx.side_offset[w];
    const point_t& to = ctx.side_offset[0];
    add_crossing(ctx, {static_cast<int32_t>(int64_t{pt.x} + from.x - to.x),
                       static_cast<int32_t>(int64_t{pt.y} + from.y - to.y)},
                 ctx.lane_scratch);
}

// Walks edges [fw, lw] of strip sw of side w against edges [fo, lo] of
// strip so of the other side, moved by (sx, sy) into w's frame.
void cross_strip_ranges(sliding_context_t& ctx, const touch_call_t& call, int w, const slab_t& sw, int fw, int lw,
                        const slab_t& so, int fo, int lo, int64_t sx, int64_t sy) {
    ctx.reference = &ctx.side_offset[w];
    const int o = 1 - w;
    int inner = fo;
    for (int i = fw; i <= lw; ++i) {
        const sweep_edge_t& ew = sw.edges[static_cast<size_t>(i)];
        if (ew.max_y < so.min_y + sy || ew.min_y > so.max_y + sy)
            continue;
        while (inner < lo && so.edges[static_cast<size_t>(inner)].max_x + sx < ew.x)
            ++inner;
        for (int k = inner; k <= lo; ++k) {
            const sweep_edge_t eo = shifted_edge(so.edges[static_cast<size_t>(k)], sx, sy);
            if (eo.x > ew.max_x)
                break;
            if (eo.max_x < ew.x || eo.max_y < ew.min_y || eo.min_y > ew.max_y)
                continue;
            point_t pts[2];
            edge_crossing_t cw, co;
            const int n = cross_sweep_edges(ew, eo, pts, &cw, &co);
            for (int m = 0; m < n; ++m) {
                const slab_t* strip[2];
                int32_t edge[2];
                rational_t t[2];
                strip[w] = &sw;
                strip[o] = &so;
                edge[w] = i;
                edge[o] = k;
                t[w] = m == 0 ? cw.first : cw.second;
                t[o] = m == 0 ? co.first : co.second;
                touch_contact(ctx, call, w, pts[m], strip, edge, t);
            }
        }
    }
}

// Each lane of one side, moved into the other side's frame, crossed with
// the other loop; a lane that gave candidates is marked.
void lanes_across(sliding_context_t& ctx, const touch_call_t& call, int from) {
    const int to = 1 - from;
    if (!call.lanes[from])
        return;
    const int64_t sx = int64_t{ctx.side_offset[from].x} - ctx.side_offset[to].x;
    const int64_t sy = int64_t{ctx.side_offset[from].y} - ctx.side_offset[to].y;
    ctx.probe.first_offset = ctx.side_offset[to];
    for (size_t j = 0; j < call.lanes[from]->size(); ++j) {
        const size_t before = ctx.probe.output.size();
        edge_outline_crossings(ctx.probe, *call.loop[to], shifted_edge(lane_edge((*call.lanes[from])[j]), sx, sy));
        if (ctx.probe.output.size() != before)
            ctx.lane_marks[static_cast<size_t>(call.base[from]) + j] = 1;
    }
}

// Lanes of the side with fewer lanes against the other side's lanes whose
// boxes meet, in p's frame.
void lanes_against_lanes(sliding_context_t& ctx, const touch_call_t& call) {
    if (!call.lanes[0] || !call.lanes[1])
        return;
    const int few = call.lanes[0]->size() <= call.lanes[1]->size() ? 0 : 1;
    const int many = 1 - few;
    auto in_p = [&](int side, const lane_t& l) {
        return shifted_edge(lane_edge(l), int64_t{ctx.side_offset[side].x} - ctx.side_offset[0].x,
                            int64_t{ctx.side_offset[side].y} - ctx.side_offset[0].y);
    };
    ctx.reference = &ctx.side_offset[0];
    for (size_t i = 0; i < call.lanes[few]->size(); ++i) {
        const sweep_edge_t a = in_p(few, (*call.lanes[few])[i]);
        for (size_t j = 0; j < call.lanes[many]->size(); ++j) {
            const sweep_edge_t b = in_p(many, (*call.lanes[many])[j]);
            if (b.x > a.max_x || b.max_x < a.x || b.min_y > a.max_y || b.max_y < a.min_y)
                continue;
            point_t pts[2];
            const int n = cross_sweep_edges(a, b, pts, nullptr, nullptr);
            for (int m = 0; m < n; ++m)
                add_candidate_ref(ctx, pts[m].x, pts[m].y);
            if (n) {
                ctx.lane_marks[static_cast<size_t>(call.base[few]) + i] = 1;
                ctx.lane_marks[static_cast<size_t>(call.base[many]) + j] = 1;
            }
        }
    }
}

// Contact points of two loops without lanes, in q's frame.
void plain_loop_crossing(sliding_context_t& ctx, const slab_outline_t& p, point_t p_offset, const slab_outline_t& q,
                         point_t q_offset) {
    ctx.probe.first_offset = q_offset;
    collect_edges_in_range(ctx.probe, p, p_offset, q, ctx.lower, q_offset);
}

// Two loops, the one with fewer strips first; the lane-aware crossing when
// either has lanes.
void cross_two_loops(sliding_context_t& ctx, const slab_outline_t& a, const std::vector<lane_t>* la, point_t oa,
                     const slab_outline_t& b, const std::vector<lane_t>* lb, point_t ob) {
    const bool a_first = a.slabs.size() <= b.slabs.size();
    if (la || lb) {
        if (a_first)
            compute_touching_offsets(ctx, a, la, oa, b, lb, ob);
        else
            compute_touching_offsets(ctx, b, lb, ob, a, la, oa);
    } else if (a_first) {
        plain_loop_crossing(ctx, a, oa, b, ob);
    } else {
        plain_loop_crossing(ctx, b, ob, a, oa);
    }
}

bool segment_meets_loop_box(const sweep_edge_t& s, const slab_outline_t& loop) {
    const loop_box_t b = box_of(loop, {0, 0});
    return s.x <= b.max_x && b.min_x <= s.max_x && s.min_y <= b.max_y && b.min_y <= s.max_y;
}

}  // namespace

void sliding_context_create(sliding_context_t& ctx, int32_t tolerance) {
    ctx.probe.output.clear();
    ctx.probe.output.reserve(16);
    ctx.probe.tag = nullptr;
    ctx.offset = {0, 0};
    ctx.reference = &ctx.offset;
    ctx.lower = {INT32_MIN, INT32_MIN};
    ctx.options = {};
    ctx.current = nullptr;
    ctx.current_lanes = nullptr;
    ctx.crossings.assign(8, crossing_record_t{});
    ctx.crossing_count = 0;
    ctx.lane_scratch.clear();
    ctx.lane_marks.clear();
    ctx.probe_limit = -tolerance - 1;
    ctx.placed = nullptr;
    ctx.lane_spans = sliding_lane_spans_default;
}

void sliding_context_reset(sliding_context_t& ctx) {
    ctx.probe.output.clear();
    ctx.crossing_count = 0;
    ctx.reference = &ctx.offset;
}

void sliding_context_destroy(sliding_context_t& ctx) {
    ctx.probe.output = {};
    ctx.crossings = {};
    ctx.crossing_count = 0;
    ctx.lane_scratch = {};
    ctx.lane_marks = {};
    ctx.current = nullptr;
    ctx.current_lanes = nullptr;
    ctx.placed = nullptr;
    ctx.reference = nullptr;
}

void add_candidate_ref(sliding_context_t& ctx, int32_t x, int32_t y) {
    const point_t r = ctx.reference ? *ctx.reference : ctx.offset;
    push_candidate(ctx, int64_t{x} + r.x, int64_t{y} + r.y, ctx.probe.tag);
}

void add_candidate_offset(sliding_context_t& ctx, int32_t x, int32_t y) {
    push_candidate(ctx, int64_t{x} + ctx.offset.x, int64_t{y} + ctx.offset.y, nullptr);
}

void sliding_lane_spans_default(const std::vector<lane_t>& lanes, const slab_t* strip, int32_t edge,
                                rational_t parameter, int32_t base, std::vector<int32_t>& out) {
    lane_span_contains(lanes, strip, edge, parameter, base, out);
}

int64_t sliding_probe_length(int64_t c) {
    if (c <= 0)
        return probe_span;
    return probe_span - c > 0 ? probe_span - c : 1;
}

void probe_offset_x(sliding_context_t& ctx, const slab_outline_t& loop, int32_t v) {
    const int64_t c = int64_t{ctx.probe_limit} - ctx.offset.x;
    const int64_t end = c + sliding_probe_length(c);
    line_hits_t h;
    for (const slab_t& s : loop.slabs) {
        if (s.min_x > end)
            break;
        if (v < s.min_y || v > s.max_y || s.max_x < c)
            continue;
        int first, last;
        strip_window(s, c, end, first, last);
        for (int i = first; i <= last; ++i) {
            const sweep_edge_t& e = s.edges[static_cast<size_t>(i)];
            const int n = cross_line_y(e, v, h);
            if (n == 2) {
                // An edge on the probe: the ends of their overlap.
                const int64_t lo = std::max<int64_t>(e.x, c), hi = std::min<int64_t>(e.max_x, end);
                add_candidate_ref(ctx, clamp32(lo), v);
                if (hi > lo)
                    add_candidate_ref(ctx, clamp32(hi), v);
                continue;
            }
            if (n == 1 && h.p[0].x >= c && h.p[0].x <= end)
                add_candidate_ref(ctx, h.p[0].x, h.p[0].y);
        }
    }
}

void probe_offset_y(sliding_context_t& ctx, const slab_outline_t& loop, int32_t v) {
    const int64_t c = int64_t{ctx.probe_limit} - ctx.offset.y;
    const int64_t end = c + sliding_probe_length(c);
    line_hits_t h;
    for (const slab_t& s : loop.slabs) {
        if (s.min_x > v)
            break;
        if (s.max_x < v || s.max_y < c || s.min_y > end)
            continue;
        int first, last;
        strip_window(s, v, v, first, last);
        for (int i = first; i <= last; ++i) {
            const sweep_edge_t& e = s.edges[static_cast<size_t>(i)];
            if (e.max_y < c || e.min_y > end)
                continue;
            const int n = cross_line_x(e, v, h);
            if (n == 2) {
                const int64_t lo = std::max<int64_t>(e.min_y, c), hi = std::min<int64_t>(e.max_y, end);
                add_candidate_ref(ctx, v, clamp32(lo));
                if (hi > lo)
                    add_candidate_ref(ctx, v, clamp32(hi));
                continue;
            }
            if (n == 1 && h.p[0].y >= c && h.p[0].y <= end)
                add_candidate_ref(ctx, h.p[0].x, h.p[0].y);
        }
    }
}

void sliding_strip_starts(sliding_context_t& ctx) {
    if (!ctx.current)
        return;
    for (const slab_t& s : ctx.current->outline.slabs)
        if (s.forward && !s.edges.empty())
            add_candidate_ref(ctx, s.edges.front().x, s.edges.front().y);
}

void sliding_preferred_vertices(sliding_context_t& ctx) {
    if (!ctx.current)
        return;
    const std::vector<point_t>& pts = ctx.current->outline.points;
    for (int32_t v : ctx.current->preferred)
        if (v >= 0 && static_cast<size_t>(v) < pts.size())
            add_candidate_ref(ctx, pts[static_cast<size_t>(v)].x, pts[static_cast<size_t>(v)].y);
}

void sliding_hole_extremes(sliding_context_t& ctx) {
    if (!ctx.current)
        return;
    for (const nfp_loop_t& h : ctx.current->holes) {
        const std::vector<point_t>& pts = h.outline.points;
        for (int32_t v : {h.extreme_a, h.extreme_b})
            if (v >= 0 && static_cast<size_t>(v) < pts.size())
                add_candidate_ref(ctx, pts[static_cast<size_t>(v)].x, pts[static_cast<size_t>(v)].y);
    }
}

void mark_pair_loops(sliding_context_t& ctx) {
    for_each_placed_loop(ctx.placed, true, [&](const nfp_t& rec, const lane_set_t* lanes, point_t at) {
        enter_loop(ctx, rec, lanes, at);
        if (ctx.options.hole_extremes && !rec.holes.empty())
            sliding_hole_extremes(ctx);
        if (ctx.options.preferred)
            sliding_preferred_vertices(ctx);
        if (ctx.options.strip_starts)
            sliding_strip_starts(ctx);
    });
}

void shift_pair_loops(sliding_context_t& ctx, int32_t v, int axis) {
    for_each_placed_loop(ctx.placed, true, [&](const nfp_t& rec, const lane_set_t* lanes, point_t at) {
        enter_loop(ctx, rec, lanes, at);
        const int64_t c = int64_t{v} - (axis == 1 ? at.x : at.y);
        const int32_t lower = axis == 1 ? ctx.lower.x : ctx.lower.y;
        if (c < lower || c > (axis == 1 ? rec.width() : rec.height()))
            return;
        const int32_t local = static_cast<int32_t>(c);
        auto probe = [&](const slab_outline_t& loop) {
            if (axis == 1)
                probe_offset_y(ctx, loop, local);
            else
                probe_offset_x(ctx, loop, local);
        };
        probe(rec.outline);
        for (const nfp_loop_t& h : rec.holes) {
            const int64_t lo = axis == 1 ? h.min_x : h.min_y;
            const int64_t hi = axis == 1 ? h.outline.max_x : h.outline.max_y;
            if (lo <= c && c <= hi)
                probe(h.outline);
        }
    });
}

void test_pair_loops(sliding_context_t& ctx, int32_t y_low, int32_t x_left, int32_t y_high) {
    for_each_placed_loop(ctx.placed, true, [&](const nfp_t& rec, const lane_set_t* lanes, point_t at) {
        enter_loop(ctx, rec, lanes, at);
        const int32_t a = clamp32(int64_t{y_low} - at.y);
        const int32_t b = clamp32(int64_t{x_left} - at.x);
        const int32_t c = clamp32(int64_t{y_high} - at.y);
        if (a < 0 && b < 0 && c > rec.height())
            return;
        lines_on_loop(ctx, rec.outline, loop_lanes(lanes, -1), a, b, c);
        for (size_t k = 0; k < rec.holes.size(); ++k) {
            const nfp_loop_t& h = rec.holes[k];
            if (a < h.min_y && b < h.min_x && c > h.outline.max_y)
                continue;
            lines_on_loop(ctx, h.outline, loop_lanes(lanes, static_cast<int>(k)), a, b, c);
        }
    });
}

void compute_touching_offsets(sliding_context_t& ctx, const slab_outline_t& p, const std::vector<lane_t>* p_lanes,
                              point_t p_offset, const slab_outline_t& q, const std::vector<lane_t>* q_lanes,
                              point_t q_offset) {
    touch_call_t call;
    call.loop[0] = &p;
    call.loop[1] = &q;
    call.lanes[0] = p_lanes && !p_lanes->empty() ? p_lanes : nullptr;
    call.lanes[1] = q_lanes && !q_lanes->empty() ? q_lanes : nullptr;
    call.base[0] = 0;
    call.base[1] = call.lanes[0] ? static_cast<int32_t>(call.lanes[0]->size()) : 0;
    ctx.side_offset[0] = p_offset;
    ctx.side_offset[1] = q_offset;
    const bool with_lanes = call.lanes[0] || call.lanes[1];
    if (with_lanes)
        clear_crossings(ctx, static_cast<size_t>(call.base[1]) + (call.lanes[1] ? call.lanes[1]->size() : 0));
    // d: p's frame moved into q's.
    const int64_t dx = int64_t{p_offset.x} - q_offset.x, dy = int64_t{p_offset.y} - q_offset.y;
    const loop_box_t qb = box_of(q, {0, 0});
    for (const slab_t& sp : p.slabs) {
        if (sp.edges.empty())
            continue;
        if (sp.min_x + dx > qb.max_x)
            break;
        if (sp.min_y + dy > qb.max_y || sp.max_x + dx < ctx.lower.x || sp.max_y + dy < ctx.lower.y)
            continue;
        for (const slab_t& sq : q.slabs) {
            if (sq.min_x > sp.max_x + dx)
                break;
            if (sq.edges.empty() || sq.max_x < sp.min_x + dx || sq.max_y < sp.min_y + dy || sq.min_y > sp.max_y + dy)
                continue;
            const int64_t lo = std::max<int64_t>(sp.min_x + dx, sq.min_x);
            const int64_t hi = std::min<int64_t>(sp.max_x + dx, sq.max_x);
            int fp, lp, fq, lq;
            strip_window(sp, lo - dx, hi - dx, fp, lp);
            strip_window(sq, lo, hi, fq, lq);
            if (fp > lp || fq > lq)
                continue;
            if (lp - fp <= lq - fq)
                cross_strip_ranges(ctx, call, 0, sp, fp, lp, sq, fq, lq, -dx, -dy);
            else
                cross_strip_ranges(ctx, call, 1, sq, fq, lq, sp, fp, lp, dx, dy);
        }
    }
    if (with_lanes) {
        lanes_across(ctx, call, 1);
        lanes_across(ctx, call, 0);
        lanes_against_lanes(ctx, call);
        ctx.reference = &ctx.side_offset[0];
        flush_crossings(ctx, [&](int32_t x, int32_t y) { add_candidate_ref(ctx, x, y); });
    }
    ctx.reference = &ctx.offset;
}

void compute_touching_offsets_multi(sliding_context_t& ctx, const nfp_t& other, const lane_set_t* other_lanes,
                                    point_t other_offset) {
    if (!ctx.current)
        return;
    const nfp_t& cur = *ctx.current;
    const lane_set_t* cur_lanes = ctx.current_lanes;
    const point_t at = ctx.offset;
    auto loop_of = [](const nfp_t& r, int h) -> const slab_outline_t& {
        return h < 0 ? r.outline : r.holes[static_cast<size_t>(h)].outline;
    };
    for (int i = -1; i < cur.holes_count(); ++i) {
        const slab_outline_t& a = loop_of(cur, i);
        const std::vector<lane_t>* la = loop_lanes(cur_lanes, i);
        const loop_box_t ba = box_of(a, at);
        for (int j = -1; j < other.holes_count(); ++j) {
            const slab_outline_t& b = loop_of(other, j);
            const std::vector<lane_t>* lb = loop_lanes(other_lanes, j);
            const bool outer_pair = i < 0 && j < 0;
            // Lanes reach across boxes that do not meet.
            if (!outer_pair && !la && !lb && !boxes_meet(ba, box_of(b, other_offset)))
                continue;
            cross_two_loops(ctx, a, la, at, b, lb, other_offset);
        }
    }
}

void collect_pair_loops(sliding_context_t& ctx, const placed_pair_t& other) {
    for_each_placed_loop(ctx.placed, false, [&](const nfp_t& ri, const lane_set_t* li, point_t oi) {
        const loop_box_t bi = box_of(ri.outline, oi);
        for_each_placed_loop(&other, false, [&](const nfp_t& rj, const lane_set_t* lj, point_t oj) {
            if (!boxes_meet(bi, box_of(rj.outline, oj)))
                return;
            if (!ri.holes.empty() || !rj.holes.empty()) {
                enter_loop(ctx, ri, li, oi);
                compute_touching_offsets_multi(ctx, rj, lj, oj);
                return;
            }
            cross_two_loops(ctx, ri.outline, loop_lanes(li, -1), oi, rj.outline, loop_lanes(lj, -1), oj);
        });
    });
}

void sliding_segment_crossings(sliding_context_t& ctx, const sweep_edge_t& segment) {
    if (!ctx.current)
        return;
    const sweep_edge_t local = shifted_edge(segment, -int64_t{ctx.offset.x}, -int64_t{ctx.offset.y});
    ctx.reference = &ctx.offset;
    ctx.probe.first_offset = ctx.offset;
    if (!segment_meets_loop_box(local, ctx.current->outline))
        return;
    edge_outline_crossings(ctx.probe, ctx.current->outline, local);
    for (const nfp_loop_t& h : ctx.current->holes)
        if (segment_meets_loop_box(local, h.outline))
            edge_outline_crossings(ctx.probe, h.outline, local);
}

void sliding_segment_crossings_pair(sliding_context_t& ctx, const sweep_edge_t& segment) {
    for_each_placed_loop(ctx.placed, false, [&](const nfp_t& rec, const lane_set_t* lanes, point_t at) {
        enter_loop(ctx, rec, lanes, at);
        sliding_segment_crossings(ctx, segment);
    });
}

}  // namespace qlk
