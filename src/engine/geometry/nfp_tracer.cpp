#include "engine/geometry/nfp_tracer.h"

#include <algorithm>

#include "engine/geometry/outline_scanner.h"

namespace qlk {

namespace {

int64_t cross_to(const pair_edge_t& line, point_t p) {
    return int64_t{line.dx} * diff32(p.y, line.start.y) - int64_t{line.dy} * diff32(p.x, line.start.x);
}

// a's end lies beyond b's end in the direction d (x, or y when d.dx = 0).
bool end_beyond(const pair_edge_t& a, const pair_edge_t& b, const pair_edge_t& d) {
    if (d.dx > 0)
        return a.end.x > b.end.x;
    if (d.dx < 0)
        return a.end.x < b.end.x;
    return d.dy > 0 ? a.end.y > b.end.y : a.end.y < b.end.y;
}

bool beats_by_direction(const pair_edge_t& s, const pair_edge_t& b) {
    const int64_t c = cross_to(b, s.end);
    if (c != 0)
        return c > 0;
    return end_beyond(s, b, s);
}

rational_t one() { return {1, 1}; }

point_t point_at(const pair_edge_t& c, rational_t p) {
    if (p.num == 0)
        return c.start;
    if (p.num == p.den)
        return c.end;
    const double t = static_cast<double>(p.num) / static_cast<double>(p.den);
    return {static_cast<int32_t>(c.start.x + round_half_away(t * c.dx)),
            static_cast<int32_t>(c.start.y + round_half_away(t * c.dy))};
}

// Normalises t to a non-negative numerator and positive denominator; false
// when t lies outside [0, 1].
bool unit_rational(rational_t& t) {
    if (t.den == 0)
        return false;
    if (t.den < 0) {
        t.num = -t.num;
        t.den = -t.den;
    }
    return t.num >= 0 && t.num <= t.den;
}

template <class Visit>
void query_candidates(nfp_tracer_t& tr, bool chains, const pair_edge_t& c, Visit&& visit) {
    index_set_t& is = *tr.index_set;
    const index_box_t box{c.min_x, c.min_y, c.max_x, c.max_y};
    index_query(is.main, box, &c, [&](const pair_edge_t* s, int32_t item) { visit(trace_ref_t{s, item, -1}); });
    if (!chains)
        return;
    for (size_t k = 0; k < is.chains.size(); ++k) {
        chain_t& ch = is.chains[k];
        if (ch.index.min_x > box.max_x)
            break;
        const int32_t number = static_cast<int32_t>(k);
        if (number == tr.current.chain) {
            const pair_edge_t* base = is.set->segments.edges.data();
            const int32_t j = static_cast<int32_t>(tr.current.segment - base) + 1;
            if (j <= ch.last)
                visit(trace_ref_t{base + j, j - ch.first, number});
            continue;
        }
        if (!boxes_overlap(box, ch.box.min_x, ch.box.min_y, ch.box.max_x, ch.box.max_y))
            continue;
        index_query(ch.index, box, &c,
                    [&](const pair_edge_t* s, int32_t item) { visit(trace_ref_t{s, item, number}); });
    }
}

bool trace_walk(nfp_tracer_t& tr, bool chains, const trace_ref_t* start) {
    tracer_reset(tr);
    trace_ref_t first;
    if (start)
        first = *start;
    else if (!tracer_find_start(tr, chains, first))
        return false;
    tr.state = enter_left;
    tr.current = first;
    tr.position = {0, 1};
    for (;;) {
        const pair_edge_t& c = *tr.current.segment;
        tr.best = trace_best_t{};
        query_candidates(tr, chains, c, [&](const trace_ref_t& s) { tracer_consider(tr, s); });
        if (tr.record_visits)
            tr.visits.push_back(tr.current);
        else
            tracer_item_marks(*tr.index_set, tr.current) |= tr.mark_bits;
        const point_t v = point_at(c, tr.position);
        const bool repeated = tr.output.count() > 0 && tr.output.edges.back().start == v;
        outline_append_vertex(tr.output, v);
        const int n = tr.output.count();
        if (n > 4) {
            const pair_edge_t& e0 = tr.output.edges.front();
            const pair_edge_t& e2 = tr.output.edges[static_cast<size_t>(n - 2)];
            if (e0.start == e2.start && e0.dx == e2.dx && e0.dy == e2.dy) {
                tr.output.edges.resize(static_cast<size_t>(n - 2));
                if (tr.flags.back())
                    --tr.flag_count;
                tr.flags.pop_back();
                outline_close(tr.output);
                return true;
            }
        }
        const uint8_t flag = (tr.state == enter_collinear || repeated) ? 1 : 0;
        tr.flags.push_back(flag);
        tr.flag_count += flag;
        tr.state = tr.best.kind;
        tr.current = tr.best.ref;
        tr.position = tr.best.entry;
        tr.position_on_previous = tr.best.on_current;
        if (tr.state == enter_none || tr.output.count() > tr.vertex_bound)
            return false;
    }
}

}  // namespace

void tracer_reset(nfp_tracer_t& tr) {
    tr.state = enter_none;
    tr.current = trace_ref_t{};
    tr.position = {0, 1};
    tr.position_on_previous = {0, 1};
    tr.best = trace_best_t{};
    outline_clear(tr.output, pair_kind_closed);
    tr.output.flags = pair_flag_derived;
    tr.flags.clear();
    tr.flag_count = 0;
    tr.visits.clear();
    tr.vertex_bound = tr.index_set ? 2 * tr.index_set->count : 0;
}

int32_t& tracer_item_marks(index_set_t& set, const trace_ref_t& ref) {
    segment_index_t& index = ref.chain < 0 ? set.main : set.chains[static_cast<size_t>(ref.chain)].index;
    return index.items[static_cast<size_t>(ref.item)].marks;
}

bool pair_edges_parallel(const pair_edge_t& s, const pair_edge_t& c, int64_t& cross) {
    if (s.dx == 0)
        cross = int64_t{c.dx} * s.dy;
    else if (s.dy == 0)
        cross = -int64_t{s.dx} * c.dy;
    else
        cross = int64_t{c.dx} * s.dy - int64_t{s.dx} * c.dy;
    return cross == 0;
}

bool pair_edges_cross(const pair_edge_t& s, const pair_edge_t& c, int64_t den, rational_t& t_s, rational_t& t_c) {
    if (den == 0)
        return false;
    const int64_t wx = diff32(s.start.x, c.start.x);
    const int64_t wy = diff32(s.start.y, c.start.y);
    t_s = {wx * c.dy - wy * c.dx, den};
    t_c = {wx * s.dy - wy * s.dx, den};
    return unit_rational(t_s) && unit_rational(t_c);
}

rational_t pair_edge_parameter(const pair_edge_t& s, point_t p) {
    rational_t t = s.dx != 0 ? rational_t{diff32(p.x, s.start.x), s.dx} : rational_t{diff32(p.y, s.start.y), s.dy};
    if (t.den < 0 && t.num <= 0) {
        t.num = -t.num;
        t.den = -t.den;
    }
    return t;
}

void tracer_consider(nfp_tracer_t& tr, const trace_ref_t& cand) {
    const pair_edge_t& c = *tr.current.segment;
    const pair_edge_t& s = *cand.segment;
    trace_best_t& best = tr.best;
    const int64_t side = cross_to(c, s.end);
    if (side > 0) {
        if (s.start == c.end) {
            if (best.kind != enter_left ||
                (rational_is_one(best.on_current) && beats_by_direction(s, *best.ref.segment)))
                best = {enter_left, cand, {0, 1}, one()};
            return;
        }
        int64_t den = 0;
        if (pair_edges_parallel(s, c, den))
            return;
        rational_t t_s, t_c;
        if (!pair_edges_cross(s, c, den, t_s, t_c) || compare_nonneg_rationals(t_c, tr.position) <= 0)
            return;
        if (best.kind == enter_left) {
            const int cmp = compare_nonneg_rationals(best.on_current, t_c);
            if (cmp < 0)
                return;
            if (cmp == 0) {
                const pair_edge_t& b = *best.ref.segment;
                const int64_t bs = cross_to(b, s.end);
                if (bs < 0 || (bs == 0 && end_beyond(b, s, b)))
                    return;
            }
        }
        best = {enter_left, cand, t_s, t_c};
        return;
    }
    if (side == 0) {
        if (best.kind == enter_left)
            return;
        int64_t den = 0;
        if (!pair_edges_parallel(s, c, den))
            return;
        bool overlaps_end;
        if (c.dx > 0)
            overlaps_end = s.start.x <= c.end.x && c.end.x < s.end.x;
        else if (c.dx < 0)
            overlaps_end = s.start.x >= c.end.x && c.end.x > s.end.x;
        else if (c.dy > 0)
            overlaps_end = s.start.y <= c.end.y && c.end.y < s.end.y;
        else
            overlaps_end = s.start.y >= c.end.y && c.end.y > s.end.y;
        if (!overlaps_end)
            return;
        if (best.kind == enter_collinear && !end_beyond(s, *best.ref.segment, c))
            return;
        best = {enter_collinear, cand, pair_edge_parameter(s, c.end), one()};
        return;
    }
    if (best.kind != enter_none && best.kind != enter_right_turn)
        return;
    if (s.start == c.end && (best.kind == enter_none || beats_by_direction(s, *best.ref.segment)))
        best = {enter_right_turn, cand, {0, 1}, one()};
}

bool tracer_find_start(nfp_tracer_t& tr, bool chains, trace_ref_t& start) {
    index_set_t& is = *tr.index_set;
    int32_t a = INT32_MAX;
    auto each = [&](auto&& f) {
        for (size_t k = 0; k < is.main.items.size(); ++k)
            f(trace_ref_t{is.main.items[k].segment, static_cast<int32_t>(k), -1});
        if (!chains)
            return;
        for (size_t c = 0; c < is.chains.size(); ++c)
            for (size_t k = 0; k < is.chains[c].index.items.size(); ++k)
                f(trace_ref_t{is.chains[c].index.items[k].segment, static_cast<int32_t>(k), static_cast<int32_t>(c)});
    };
    each([&](const trace_ref_t& r) { a = std::min(a, r.segment->min_x); });
    bool found = false;
    each([&](const trace_ref_t& r) {
        const pair_edge_t& s = *r.segment;
        if (s.min_x != a || s.start.x != a)
            return;
        if (!found) {
            start = r;
            found = true;
            return;
        }
        const pair_edge_t& b = *start.segment;
        if (s.start.y != b.start.y) {
            if (s.start.y > b.start.y)
                start = r;
            return;
        }
        const int64_t side = cross_to(b, s.end);
        if (side > 0 ||
            (side == 0 && ((b.dx != 0 && s.dx > b.dx) || (b.dx == 0 && s.dy > 0 && (b.dy < 0 || s.dy > b.dy)))))
            start = r;
    });
    return found;
}

bool trace_outer_list(nfp_tracer_t& tr, const trace_ref_t* start) { return trace_walk(tr, false, start); }
bool trace_outer_grid(nfp_tracer_t& tr, const trace_ref_t* start) { return trace_walk(tr, false, start); }
bool trace_outer_chains(nfp_tracer_t& tr, const trace_ref_t* start) { return trace_walk(tr, true, start); }

bool trace_outer(nfp_tracer_t& tr, const trace_ref_t* start) {
    if (!tr.index_set->chains.empty())
        return trace_outer_chains(tr, start);
    if (tr.index_set->main.columns != 0)
        return trace_outer_grid(tr, start);
    return trace_outer_list(tr, start);
}

bool loop_cleanup(pair_outline_t& loop, std::vector<uint8_t>& f, const std::vector<uint8_t>* tracer_flags) {
    const int n = loop.count();
    int anchor = 0;
    if (tracer_flags) {
        f.assign(tracer_flags->begin(), tracer_flags->end());
        f.resize(static_cast<size_t>(n), 0);
        anchor = -1;
        for (int i = 0; i < n; ++i)
            if (!f[static_cast<size_t>(i)]) {
                anchor = i;
                break;
            }
        if (anchor < 0)
            return false;
    } else {
        f.assign(static_cast<size_t>(n), 0);
    }
    if (n == 0)
        return true;
    auto at = [&](int i) { return loop.edges[static_cast<size_t>(i)].start; };
    auto next_unflagged = [&](int i) {
        for (int k = 0; k < n; ++k) {
            i = i + 1 == n ? 0 : i + 1;
            if (!f[static_cast<size_t>(i)])
                return i;
        }
        return i;
    };
    auto prev_unflagged = [&](int i) {
        for (int k = 0; k < n; ++k) {
            i = i == 0 ? n - 1 : i - 1;
            if (!f[static_cast<size_t>(i)])
                return i;
        }
        return i;
    };
    int prev = anchor;
    int cur = next_unflagged(prev);
    for (int guard = 0; cur != anchor && guard <= n; ++guard) {
        const int next = next_unflagged(cur);
        if (orientation_sign(at(prev), at(cur), at(next)) == side_on)
            f[static_cast<size_t>(cur)] = 1;
        else
            prev = cur;
        cur = next;
    }
    const int before = prev_unflagged(anchor), after = next_unflagged(anchor);
    if (before != anchor && after != anchor && points_collinear(at(before), at(anchor), at(after)))
        f[static_cast<size_t>(anchor)] = 1;
    bool any = false;
    for (uint8_t v : f)
        any |= v != 0;
    if (!any)
        return true;
    for (int i = n - 1; i >= 0; --i)
        if (f[static_cast<size_t>(i)] && !outline_delete_vertex(loop, i))
            return false;
    return true;
}

}  // namespace qlk
