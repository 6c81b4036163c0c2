#include "engine/geometry/nfp_holes.h"

#include <algorithm>

#include "engine/geometry/overlap.h"

namespace qlk {

namespace {

int64_t cross_to(const pair_edge_t& line, point_t p) {
    return int64_t{line.dx} * diff32(p.y, line.start.y) - int64_t{line.dy} * diff32(p.x, line.start.x);
}

int64_t orient(point_t a, point_t b, point_t c) {
    return int64_t{diff32(b.x, a.x)} * diff32(c.y, a.y) - int64_t{diff32(b.y, a.y)} * diff32(c.x, a.x);
}

bool on_segment_box(point_t a, point_t b, point_t p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Any common point: a crossing, a touch or a collinear overlap.
bool segments_meet(point_t a, point_t b, point_t c, point_t d) {
    const int64_t o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return (o1 == 0 && on_segment_box(a, b, c)) || (o2 == 0 && on_segment_box(a, b, d)) ||
           (o3 == 0 && on_segment_box(c, d, a)) || (o4 == 0 && on_segment_box(c, d, b));
}

bool marked(const std::vector<uint8_t>& bitmap, int32_t p) {
    return p >= 0 && static_cast<size_t>(p) < bitmap.size() && bitmap[static_cast<size_t>(p)] != 0;
}

bool any_marked(const std::vector<uint8_t>& bitmap) {
    return std::any_of(bitmap.begin(), bitmap.end(), [](uint8_t v) { return v != 0; });
}

uint64_t area_of(const pair_outline_t& o) {
    if (o.area != pair_area_unknown)
        return o.area;
    return o.kind == pair_kind_closed ? static_cast<uint64_t>(std::llabs(chain_area2(o, 0, 0))) / 2 : 0;
}

bool is_unit(rational_t t) { return t.num == t.den; }

void make_probe(pair_edge_t& e, point_t a, point_t b) {
    e = pair_edge_t{};
    e.start = a;
    e.end = b;
    e.dx = diff32(b.x, a.x);
    e.dy = diff32(b.y, a.y);
    edge_refresh(e);
    e.pocket = -1;
}

template <class Visit>
void query_set(nfp_hole_finder_t& hf, const trace_ref_t& p, Visit&& visit) {
    index_set_t& is = *hf.index_set;
    const pair_edge_t& e = *p.segment;
    const index_box_t box{e.min_x, e.min_y, e.max_x, e.max_y};
    index_query(is.main, box, p.segment, [&](const pair_edge_t* s, int32_t item) { visit(trace_ref_t{s, item, -1}); });
    for (size_t k = 0; k < is.chains.size(); ++k) {
        chain_t& ch = is.chains[k];
        if (ch.index.min_x > box.max_x)
            break;
        if (static_cast<int32_t>(k) == p.chain ||
            !boxes_overlap(box, ch.box.min_x, ch.box.min_y, ch.box.max_x, ch.box.max_y))
            continue;
        const int32_t number = static_cast<int32_t>(k);
        index_query(ch.index, box, p.segment,
                    [&](const pair_edge_t* s, int32_t item) { visit(trace_ref_t{s, item, number}); });
    }
}

void insert_sorted(std::vector<crossing_t>& list, const crossing_t& c) {
    auto it = list.begin();
    while (it != list.end() && compare_crossings(*it, c) < 0)
        ++it;
    list.insert(it, c);
}

// Position along P of a point collinear with it, over a positive
// denominator shared by all points of P.
int64_t along(const pair_edge_t& p, point_t q) {
    if (p.dx != 0)
        return p.dx > 0 ? int64_t{diff32(q.x, p.start.x)} : -int64_t{diff32(q.x, p.start.x)};
    return p.dy > 0 ? int64_t{diff32(q.y, p.start.y)} : -int64_t{diff32(q.y, p.start.y)};
}

bool next_distinct(const pair_outline_t& h, const std::vector<uint8_t>& flags, int i, int step) {
    const int n = h.count();
    const point_t v = h.edges[static_cast<size_t>(i)].start;
    int k = i;
    for (int visited = 1; visited < n; ++visited) {
        k = (k + step + n) % n;
        if (h.edges[static_cast<size_t>(k)].start != v)
            return visited == 1;
        if (!flags[static_cast<size_t>(k)])
            return true;
    }
    return false;
}

bool trace_hole(nfp_hole_finder_t& hf) {
    index_set_t& is = *hf.index_set;
    nfp_tracer_t& tr = *hf.tracer;
    int32_t items[3];
    for (int k = 0; k < 3; ++k)
        items[k] = index_insert(is.main, &hf.probes[k], -1, -1, &hf.places[k]);
    const trace_ref_t start{&hf.probes[1], items[1], -1};
    bool kept = false;
    if (trace_outer(tr, &start)) {
        pair_outline_t& h = tr.output;
        bool known = boxes_match(h, *hf.loop0);
        for (const pair_outline_t& stored : hf.holes)
            known = known || boxes_match(h, stored);
        const int n = h.count();
        if (!known && n >= 3) {
            auto flag = [&](int i) {
                if (!tr.flags[static_cast<size_t>(i)]) {
                    tr.flags[static_cast<size_t>(i)] = 1;
                    ++tr.flag_count;
                }
            };
            const bool third = next_distinct(h, tr.flags, 2, 1);
            const bool last = next_distinct(h, tr.flags, n - 1, -1);
            flag(0);
            flag(1);
            if (third)
                flag(2);
            if (last)
                flag(n - 1);
            for (const trace_ref_t& v : tr.visits)
                tracer_item_marks(is, v) |= hf.hole_mark;
            pair_outline_copy(hf.hole_scratch, h);
            kept = loop_cleanup(hf.hole_scratch, hf.removal_flags, &tr.flags);
        }
    }
    for (int k = 2; k >= 0; --k)
        index_remove(is.main, hf.places[k]);
    return kept;
}

void walk_seed_intervals(nfp_hole_finder_t& hf, const trace_ref_t& p) {
    const std::vector<crossing_t>& list = hf.seed_list;  // probes list into probe_list only
    size_t k = 0;
    rational_t previous{0, 1};
    if (!list.empty() && list.front().on_p.num == 0)
        while (k < list.size() && list[k].on_p.num == 0)
            ++k;
    while (k < list.size()) {
        const rational_t t = list[k].on_p;
        size_t end = k;
        while (end < list.size() && compare_nonneg_rationals(list[end].on_p, t) == 0)
            ++end;
        if (is_unit(t))
            return;
        if (classify_interval(hf, p, &list[k], end - k) == 1)
            probe_interval(hf, p, previous, t);
        previous = t;
        k = end;
    }
}

}  // namespace

void store_hole(nfp_hole_finder_t& hf) {
    const pair_outline_t& s = hf.hole_scratch;
    // A loop the clean-up reduced below a triangle is no region.
    if (s.count() < 3)
        return;
    pair_outline_t& h = hf.holes.emplace_back();
    outline_clear(h, pair_kind_closed);
    h.flags = pair_flag_derived | pair_flag_ring;
    for (int i = s.count() - 1; i >= 0; --i)
        outline_append_vertex(h, s.edges[static_cast<size_t>(i)].end);
    if (!outline_close(h))
        hf.holes.pop_back();
}

int compare_crossings(const crossing_t& a, const crossing_t& b) {
    const int c = compare_nonneg_rationals(a.on_p, b.on_p);
    if (c != 0)
        return c;
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind != 3)
        return 0;
    const int64_t side = cross_to(*b.s.segment, a.s.segment->end);
    return side < 0 ? -1 : (side > 0 ? 1 : 0);
}

void list_crossings(nfp_hole_finder_t& hf, const trace_ref_t& p, std::vector<crossing_t>& list) {
    list.clear();
    hf.found = false;
    const pair_edge_t& pe = *p.segment;
    query_set(hf, p, [&](const trace_ref_t& sref) {
        const pair_edge_t& s = *sref.segment;
        crossing_t meet[2];
        int count = 0;
        int64_t den = 0;
        const bool parallel = pair_edges_parallel(s, pe, den);
        if (!parallel) {
            if (!pair_edges_cross(s, pe, den, meet[0].on_s, meet[0].on_p))
                return;
            count = 1;
        } else {
            if (cross_to(pe, s.start) != 0)
                return;
            const int64_t span = pe.dx != 0 ? std::llabs(pe.dx) : std::llabs(pe.dy);
            if (span == 0)
                return;
            const int64_t a = along(pe, s.start), b = along(pe, s.end);
            const int64_t lo = std::max<int64_t>(0, std::min(a, b));
            const int64_t hi = std::min<int64_t>(span, std::max(a, b));
            if (lo > hi)
                return;
            for (int64_t v : {lo, hi}) {
                if (count == 1 && v == lo)
                    continue;
                const point_t q = v == 0 ? pe.start : (v == span ? pe.end : (v == a ? s.start : s.end));
                meet[count].on_p = {v, span};
                meet[count].on_s = pair_edge_parameter(s, q);
                ++count;
            }
        }
        for (int k = 0; k < count; ++k) {
            crossing_t& c = meet[k];
            c.s = sref;
            if (c.on_p.num == 0 || is_unit(c.on_p)) {
                c.kind = 0;
            } else {
                hf.found = true;
                const int64_t side = cross_to(pe, s.end);
                c.kind = parallel || side == 0 ? 2 : (side < 0 ? 1 : 3);
            }
            insert_sorted(list, c);
        }
    });
}

int classify_interval(nfp_hole_finder_t& hf, const trace_ref_t& p, const crossing_t* group, size_t count) {
    const crossing_t& l = group[count - 1];
    if (l.kind != 3)
        return 0;
    index_set_t& is = *hf.index_set;
    const int32_t lm = tracer_item_marks(is, l.s), pm = tracer_item_marks(is, p);
    if ((lm & hf.hole_mark) && (pm & hf.hole_mark))
        return 0;
    for (size_t k = 0; k + 1 < count; ++k) {
        const crossing_t& r = group[k];
        // A segment lying along P (a collinear twin) bounds nothing on P's
        // free side; only one arriving across P's line closes the stretch.
        int64_t along_p = 0;
        const bool twin = pair_edges_parallel(*r.s.segment, *p.segment, along_p);
        if (!twin && (r.kind == 1 || is_unit(r.on_s)) && cross_to(*l.s.segment, r.s.segment->start) > 0)
            return 0;
        if (r.kind == 3)
            break;
    }
    if ((lm & hf.outer_mark) && (pm & hf.outer_mark))
        return 2;
    return 1;
}

bool nearly_free_at(nfp_hole_finder_t& hf, point_t m) {
    const edge_list_t& fewer_poly = hf.fewer->area_polygon;
    const edge_list_t& more_poly = hf.more->area_polygon;
    if (fewer_poly.edges.empty() || more_poly.edges.empty())
        return false;
    if (!hf.overlap_copied) {
        hf.overlap_copy = fewer_poly;
        hf.overlap_copied = true;
    }
    const int64_t ax = int64_t{m.x} - hf.moving->min_x - hf.box_offset.x;
    const int64_t ay = int64_t{m.y} - hf.moving->min_y - hf.box_offset.y;
    const int64_t sign = hf.fewer == hf.moving ? 1 : -1;
    edge_list_t& c = hf.overlap_copy;
    const int32_t tx = static_cast<int32_t>(fewer_poly.min_x + sign * ax - c.min_x);
    const int32_t ty = static_cast<int32_t>(fewer_poly.min_y + sign * ay - c.min_y);
    for (edge_t& e : c.edges) {
        e.x1 += tx, e.x2 += tx, e.min_x += tx, e.max_x += tx;
        e.y1 += ty, e.y2 += ty, e.min_y += ty, e.max_y += ty;
    }
    c.min_x += tx, c.max_x += tx, c.min_y += ty, c.max_y += ty;
    int64_t v = 0;
    if (c.min_x <= more_poly.max_x && more_poly.min_x <= c.max_x && c.min_y <= more_poly.max_y &&
        more_poly.min_y <= c.max_y)
        v = overlap_area(c, more_poly);
    const double share_more = hf.more_area ? static_cast<double>(v) / static_cast<double>(hf.more_area) : 1.0;
    const double share_fewer = hf.fewer_area ? static_cast<double>(v) / static_cast<double>(hf.fewer_area) : 1.0;
    return share_more < 0.05 && share_fewer < 0.05;
}

bool outlines_cross_at(nfp_hole_finder_t& hf, point_t s0) {
    const pair_outline_t& more = *hf.more;
    if (!hf.big_built) {
        index_params_t params;
        params.count = more.count();
        index_build(hf.big_index, params, {more.min_x, more.min_y, more.max_x, more.max_y});
        for (const pair_edge_t& e : more.edges)
            index_insert(hf.big_index, &e, -1, -1);
        hf.big_built = true;
    }
    int64_t bx = int64_t{s0.x} - hf.moving->min_x - hf.box_offset.x;
    int64_t by = int64_t{s0.y} - hf.moving->min_y - hf.box_offset.y;
    if (hf.fewer == hf.fixed) {
        bx = -bx;
        by = -by;
    }
    const int32_t ox = static_cast<int32_t>(bx), oy = static_cast<int32_t>(by);
    const index_box_t whole{more.min_x, more.min_y, more.max_x, more.max_y};
    bool contact = false;
    for (const pair_edge_t& e : hf.fewer->edges) {
        const point_t a{e.start.x + ox, e.start.y + oy}, b{e.end.x + ox, e.end.y + oy};
        const index_box_t box{e.min_x + ox, e.min_y + oy, e.max_x + ox, e.max_y + oy};
        if (!boxes_overlap(whole, box.min_x, box.min_y, box.max_x, box.max_y))
            continue;
        index_query(hf.big_index, box, nullptr, [&](const pair_edge_t* s, int32_t) {
            contact = contact || segments_meet(a, b, s->start, s->end);
        });
        if (contact)
            return true;
    }
    return false;
}

bool probe_interval(nfp_hole_finder_t& hf, const trace_ref_t& pref, rational_t t1, rational_t t2) {
    const pair_edge_t& p = *pref.segment;
    const double a1 = static_cast<double>(t1.num) / static_cast<double>(t1.den);
    const double a2 = static_cast<double>(t2.num) / static_cast<double>(t2.den);
    const point_t mid{round_half_away((p.start.x + a1 * p.dx + p.start.x + a2 * p.dx) / 2),
                      round_half_away((p.start.y + a1 * p.dy + p.start.y + a2 * p.dy) / 2)};
    if (!nearly_free_at(hf, mid))
        return false;
    if (p.length <= 0)
        return false;
    const double ux = p.dy / p.length, uy = p.dx / p.length;
    const double tm = (a1 + a2) / 2, q1 = (a1 + tm) / 2, q3 = (tm + a2) / 2;
    const double q1x = p.start.x + q1 * p.dx, q1y = p.start.y + q1 * p.dy;
    const double q3x = p.start.x + q3 * p.dx, q3y = p.start.y + q3 * p.dy;
    const double nx = 5 * ux, ny = 5 * uy;
    const point_t m0{round_half_away(q1x - nx), round_half_away(q1y + ny)};
    const point_t m1{round_half_away(q3x - nx), round_half_away(q3y + ny)};
    const point_t l0{round_half_away(q1x + nx), round_half_away(q1y - ny)};
    const point_t r1{round_half_away(q3x + nx), round_half_away(q3y - ny)};
    make_probe(hf.probes[0], l0, m0);
    make_probe(hf.probes[1], m0, m1);
    make_probe(hf.probes[2], m1, r1);
    if (outlines_cross_at(hf, m0))
        return false;
    rational_t a, b, unused;
    int64_t den = 0;
    if (pair_edges_parallel(hf.probes[0], p, den) || !pair_edges_cross(hf.probes[0], p, den, unused, a))
        return false;
    if (pair_edges_parallel(hf.probes[2], p, den) || !pair_edges_cross(hf.probes[2], p, den, unused, b))
        return false;
    if (!(compare_nonneg_rationals(t1, a) < 0 && compare_nonneg_rationals(a, b) < 0 &&
          compare_nonneg_rationals(b, t2) < 0))
        return false;
    auto meets_only_p = [&](int k) {
        list_crossings(hf, trace_ref_t{&hf.probes[k], -1, -1}, hf.probe_list);
        if (hf.probe_list.empty())
            return false;
        // Collinear twins of P (the same edge placed at two vertices of a
        // parallel edge) lie on P's line and count as P.
        for (const crossing_t& c : hf.probe_list) {
            int64_t d = 0;
            if (c.s.segment != pref.segment &&
                !(pair_edges_parallel(*c.s.segment, p, d) && cross_to(p, c.s.segment->start) == 0))
                return false;
        }
        return true;
    };
    if (!meets_only_p(0) || !meets_only_p(2))
        return false;
    list_crossings(hf, trace_ref_t{&hf.probes[1], -1, -1}, hf.probe_list);
    if (!hf.probe_list.empty())
        return false;
    if (!trace_hole(hf))
        return false;
    store_hole(hf);
    return true;
}

bool boxes_match(const pair_outline_t& h, const pair_outline_t& x) {
    const int64_t w = int64_t{std::min(h.max_x, x.max_x)} - std::max(h.min_x, x.min_x);
    const int64_t t = int64_t{std::min(h.max_y, x.max_y)} - std::max(h.min_y, x.min_y);
    if (w < 0 || t < 0)
        return false;
    const double a = static_cast<double>(w) * static_cast<double>(t);
    const double ah = (static_cast<double>(h.max_x) - h.min_x) * (static_cast<double>(h.max_y) - h.min_y);
    const double ax = (static_cast<double>(x.max_x) - x.min_x) * (static_cast<double>(x.max_y) - x.min_y);
    return a / ah >= 0.99 && a / ax >= 0.99;
}

bool select_pockets(nfp_hole_finder_t& hf) {
    const pair_outline_t& m = *hf.moving;
    const pair_outline_t& f = *hf.fixed;
    hf.moving_pockets.assign(m.pockets.size(), 0);
    hf.fixed_pockets.assign(f.pockets.size(), 0);
    hf.small = hf.big = nullptr;
    auto narrower_lower = [](const pair_outline_t& a, const pair_outline_t& b) {
        return int64_t{a.max_x} - a.min_x < int64_t{b.max_x} - b.min_x &&
               int64_t{a.max_y} - a.min_y < int64_t{b.max_y} - b.min_y;
    };
    if (narrower_lower(m, f) && f.any_holds_part) {
        hf.small = &m;
        hf.big = &f;
    } else if (narrower_lower(f, m) && m.any_holds_part) {
        hf.small = &f;
        hf.big = &m;
    }
    if (hf.small) {
        std::vector<uint8_t>& bitmap = hf.big == &f ? hf.fixed_pockets : hf.moving_pockets;
        const int64_t w = int64_t{hf.small->max_x} - hf.small->min_x, h = int64_t{hf.small->max_y} - hf.small->min_y;
        for (size_t k = 0; k < hf.big->pockets.size(); ++k) {
            const pocket_t& pk = hf.big->pockets[k];
            if (pk.holds_part && int64_t{pk.max_x} - pk.min_x > w && int64_t{pk.max_y} - pk.min_y > h)
                bitmap[k] = 1;
        }
    }
    if (m.any_large && f.any_large) {
        for (size_t k = 0; k < m.pockets.size(); ++k)
            hf.moving_pockets[k] |= m.pockets[k].large;
        for (size_t k = 0; k < f.pockets.size(); ++k)
            hf.fixed_pockets[k] |= f.pockets[k].large;
    }
    const bool any = any_marked(hf.moving_pockets) || any_marked(hf.fixed_pockets);
    if (!any_marked(hf.moving_pockets))
        hf.moving_pockets.clear();
    if (!any_marked(hf.fixed_pockets))
        hf.fixed_pockets.clear();
    return any;
}

void find_holes(nfp_hole_finder_t& hf) {
    hf.holes.clear();
    hf.seeds.clear();
    hf.seed_list.clear();
    hf.probe_list.clear();
    hf.overlap_copied = false;
    hf.big_built = false;
    index_clear(hf.big_index);
    if (!hf.moving || !hf.fixed || !select_pockets(hf))
        return;
    index_set_t& is = *hf.index_set;
    auto seed = [&](const segment_index_t& index, int32_t chain) {
        for (size_t k = 0; k < index.items.size(); ++k) {
            const index_item_t& it = index.items[k];
            const std::vector<uint8_t>& bitmap = it.tag_kind == tag_moving ? hf.moving_pockets : hf.fixed_pockets;
            if (it.segment->pocket >= 0 && !bitmap.empty() && marked(bitmap, it.segment->pocket))
                hf.seeds.push_back({it.segment, static_cast<int32_t>(k), chain});
        }
    };
    seed(is.main, -1);
    for (size_t c = 0; c < is.chains.size(); ++c)
        seed(is.chains[c].index, static_cast<int32_t>(c));
    if (hf.seeds.empty())
        return;
    hf.box_offset = {diff32(hf.loop0->max_x, hf.fixed->max_x), diff32(hf.loop0->max_y, hf.fixed->max_y)};
    const bool fixed_more = hf.fixed->count() >= hf.moving->count();
    hf.more = fixed_more ? hf.fixed : hf.moving;
    hf.fewer = fixed_more ? hf.moving : hf.fixed;
    hf.more_area = area_of(*hf.more);
    hf.fewer_area = area_of(*hf.fewer);
    nfp_tracer_t& tr = *hf.tracer;
    const int32_t saved_marks = tr.mark_bits;
    const bool saved_visits = tr.record_visits;
    tr.mark_bits = hf.hole_mark;
    tr.record_visits = true;
    for (const trace_ref_t& s : hf.seeds) {
        if (tracer_item_marks(is, s) & hf.hole_mark)
            continue;
        list_crossings(hf, s, hf.seed_list);
        if (hf.found)
            walk_seed_intervals(hf, s);
    }
    tr.mark_bits = saved_marks;
    tr.record_visits = saved_visits;
}

}  // namespace qlk
