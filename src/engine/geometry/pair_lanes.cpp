#include "engine/geometry/pair_lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/geometry/relation_text.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/pair_builder.h"

namespace qlk {

namespace {

using i128 = __int128;

struct vec_t {
    int64_t x = 0, y = 0;
};

vec_t vec_between(point_t from, point_t to) { return {int64_t{to.x} - from.x, int64_t{to.y} - from.y}; }

i128 cross_of(vec_t u, vec_t v) { return static_cast<i128>(u.x) * v.y - static_cast<i128>(u.y) * v.x; }

int sign_of(i128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// +1 when p lies left of the directed line a -> b, -1 right, 0 on it.
int side_of(point_t a, point_t b, point_t p) { return sign_of(cross_of(vec_between(a, b), vec_between(a, p))); }

// Half up: floor, not truncation, so that a coordinate the step does not
// move stays where it is on the negative side too.
int32_t round_half_up(double v) {
    const double r = std::floor(v + 0.5);
    return static_cast<int32_t>(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

point_t moved_by(point_t p, point_t d) { return {p.x + d.x, p.y + d.y}; }

// Whether the chain segment u-w, reaching to the outer side of the edge's
// supporting line, crosses the edge p1-p2 anywhere but at p1 or p2.
bool chain_crosses_edge(point_t u, point_t w, point_t p1, point_t p2) {
    const int su = side_of(p1, p2, u), sw = side_of(p1, p2, w);
    if (su <= 0 && sw <= 0)
        return false;  // nothing on the outer (left) side
    if (su > 0 && sw > 0)
        return false;  // never reaches the line
    // One end outside, the other on or beyond the line: where does it meet it?
    const int t1 = side_of(u, w, p1), t2 = side_of(u, w, p2);
    if (t1 != 0 && t1 == t2)
        return false;  // the line is met beyond the edge's ends
    const point_t inner = su > 0 ? w : u;
    if ((inner.x == p1.x && inner.y == p1.y) || (inner.x == p2.x && inner.y == p2.y))
        return false;  // the chain merely arrives at the edge's own vertex
    return true;
}

int32_t wrap_vertex(int64_t i, int32_t n) { return static_cast<int32_t>(((i % n) + n) % n); }

// The tangent end beyond the hull vertex `hull_vertex` seen from `from`:
// walks the chain between them (forward from `first` for `count` vertices)
// and keeps the vertex farthest to the outer side. False when the chain
// crosses the edge p1-p2 on its outer side.
bool tangent_walk(const lane_part_t& part, int32_t first, int32_t count, point_t from, bool before, point_t p1,
                  point_t p2, point_t& end) {
    const int32_t n = static_cast<int32_t>(part.points.size());
    for (int32_t k = 0; k < count; ++k) {
        const point_t v = part.points[static_cast<size_t>(wrap_vertex(int64_t{first} + k, n))];
        const point_t w = part.points[static_cast<size_t>(wrap_vertex(int64_t{first} + k + 1, n))];
        if (chain_crosses_edge(v, w, p1, p2))
            return false;
        if (k == 0)
            continue;  // the hull vertex itself is the starting end
        // For P0 the line runs end -> from, for P3 from -> end; outside is left.
        const int s = before ? side_of(end, from, v) : side_of(from, end, v);
        if (s > 0)
            end = v;
    }
    return true;
}

void polyline_box(lane_polyline_t& p) {
    p.min_x = p.min_y = std::numeric_limits<int32_t>::max();
    p.max_x = p.max_y = std::numeric_limits<int32_t>::min();
    for (point_t q : p.points) {
        p.min_x = std::min(p.min_x, q.x);
        p.min_y = std::min(p.min_y, q.y);
        p.max_x = std::max(p.max_x, q.x);
        p.max_y = std::max(p.max_y, q.y);
    }
}

double length_of(vec_t v) { return std::hypot(double(v.x), double(v.y)); }

// Moves the polyline's first point d along its first segments; false when
// the polyline is used up.
bool trim_front(std::vector<point_t>& pts, double d) {
    double left = d;
    while (pts.size() >= 2) {
        const vec_t v = vec_between(pts[0], pts[1]);
        const double len = length_of(v);
        if (len < left) {
            left -= len;
            pts.erase(pts.begin());
            continue;
        }
        if (len > 0 && left > 0) {
            const double k = left / len;
            pts[0] = {round_half_up(pts[0].x + k * double(v.x)), round_half_up(pts[0].y + k * double(v.y))};
        }
        return true;
    }
    return false;
}

bool trim_back(std::vector<point_t>& pts, double d) {
    std::reverse(pts.begin(), pts.end());
    const bool kept = trim_front(pts, d);
    std::reverse(pts.begin(), pts.end());
    return kept;
}

void merge_close_points(std::vector<point_t>& pts) {
    if (pts.empty())
        return;
    size_t kept = 1;
    for (size_t i = 1; i < pts.size(); ++i) {
        const vec_t v = vec_between(pts[kept - 1], pts[i]);
        const i128 d2 = static_cast<i128>(v.x) * v.x + static_cast<i128>(v.y) * v.y;
        if (d2 < lane_merge_distance * lane_merge_distance)
            continue;
        pts[kept++] = pts[i];
    }
    pts.resize(kept);
}

void drop_repeats(std::vector<point_t>& pts) {
    pts.erase(std::unique(pts.begin(), pts.end(), [](point_t l, point_t r) { return l.x == r.x && l.y == r.y; }),
              pts.end());
}

i128 line_side(const lane_cut_line_t& l, point_t p) {
    return cross_of({l.dx, l.dy}, vec_between(l.point, p));
}

// Cuts the polyline at every crossing of the line; pieces go to out.
void split_at_line(std::vector<point_t> pts, const lane_cut_line_t& line, std::vector<std::vector<point_t>>& out) {
    for (;;) {
        size_t k = 0;
        i128 s0 = 0, s1 = 0;
        for (; k + 1 < pts.size(); ++k) {
            s0 = line_side(line, pts[k]);
            s1 = line_side(line, pts[k + 1]);
            if ((s0 > 0 && s1 < 0) || (s0 < 0 && s1 > 0))
                break;
        }
        if (k + 1 >= pts.size()) {
            out.push_back(std::move(pts));
            return;
        }
        const double t = double(s0) / (double(s0) - double(s1));
        const vec_t v = vec_between(pts[k], pts[k + 1]);
        const point_t x{round_half_up(pts[k].x + t * double(v.x)), round_half_up(pts[k].y + t * double(v.y))};
        std::vector<point_t> head(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(k + 1));
        head.push_back(x);
        out.push_back(std::move(head));
        std::vector<point_t> rest;
        rest.push_back(x);
        rest.insert(rest.end(), pts.begin() + static_cast<std::ptrdiff_t>(k + 1), pts.end());
        pts = std::move(rest);
    }
}

// The vertex of the part with the largest x * dy - y * dx.
point_t extreme_vertex(std::span<const point_t> pts, vec_t d) {
    point_t best = pts.front();
    i128 best_value = std::numeric_limits<int64_t>::min();
    bool first = true;
    for (point_t p : pts) {
        const i128 v = static_cast<i128>(p.x) * d.y - static_cast<i128>(p.y) * d.x;
        if (first || v > best_value) {
            best = p;
            best_value = v;
            first = false;
        }
    }
    return best;
}

// The cut lines of an edge pair, in the builder's frame: where the other
// part's outermost vertex passes a corner's side line.
void add_cut_lines(lane_builder_t& b, const lane_corner_polyline_t& ca, const lane_corner_polyline_t& cb) {
    if (ca.has_corner) {
        const vec_t u{ca.corner_dir.x, ca.corner_dir.y};
        const point_t v = extreme_vertex(b.b.points, u);
        lane_cut_line_t l;
        l.point = moved_by({v.x - ca.corner.x, v.y - ca.corner.y}, b.offset);
        l.dx = -u.x;
        l.dy = -u.y;
        b.lines.push_back(l);
    }
    if (cb.has_corner) {
        const vec_t u{cb.corner_dir.x, cb.corner_dir.y};
        const point_t v = extreme_vertex(b.a.points, u);
        lane_cut_line_t l;
        l.point = moved_by({cb.corner.x - v.x, cb.corner.y - v.y}, b.offset);
        l.dx = u.x;
        l.dy = u.y;
        b.lines.push_back(l);
    }
}

// Every per-segment column present, and the order a permutation of them.
bool slot_table_usable(const slot_data_t* s) {
    if (!s || !s->valid)
        return false;
    const size_t n = s->segments.size();
    if (s->directions.size() != n || s->dx.size() != n || s->dy.size() != n || s->order.size() != n)
        return false;
    for (int32_t k : s->order)
        if (k < 0 || static_cast<size_t>(k) >= n)
            return false;
    return true;
}

bool has_previous(const lane_corner_polyline_t& c) { return c.first > 0; }
bool has_next(const lane_corner_polyline_t& c) { return c.first + 2 < c.count; }
vec_t previous_edge(const lane_corner_polyline_t& c) {
    return vec_between(c.points[c.first - 1], c.points[c.first]);
}
vec_t next_edge(const lane_corner_polyline_t& c) {
    return vec_between(c.points[c.first + 1], c.points[c.first + 2]);
}

// Rationals of the band clipping, kept wide until stored.
struct wide_ratio_t {
    i128 num = 0, den = 1;  // den > 0
};

bool ratio_less(wide_ratio_t a, wide_ratio_t b) { return a.num * b.den < b.num * a.den; }

i128 abs128(i128 v) { return v < 0 ? -v : v; }

i128 gcd128(i128 a, i128 b) {
    a = abs128(a);
    b = abs128(b);
    while (b != 0) {
        const i128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

rational_t narrowed(wide_ratio_t r) {
    const i128 g = gcd128(r.num, r.den);
    if (g > 1) {
        r.num /= g;
        r.den /= g;
    }
    const i128 limit = std::numeric_limits<int64_t>::max();
    while (abs128(r.num) > limit || r.den > limit) {
        // Beyond 64 bits only for coordinates far outside any marker.
        r.num /= 2;
        r.den /= 2;
        if (r.den == 0)
            r.den = 1;
    }
    return {static_cast<int64_t>(r.num), static_cast<int64_t>(r.den)};
}

struct band_quad_t {
    point_t q[4];
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    int orientation = 0;  // -1 clockwise, +1 counter-clockwise, 0 degenerate
};

// Clips the sweep edge to the convex quad; false when less than a stretch
// of it lies inside.
bool clip_edge_to_quad(const sweep_edge_t& e, const band_quad_t& quad, wide_ratio_t& lo, wide_ratio_t& hi) {
    lo = {0, 1};
    hi = {1, 1};
    const vec_t d{e.dx, e.dy};
    const point_t s{e.x, e.y};
    for (int i = 0; i < 4; ++i) {
        const point_t a = quad.q[i], b = quad.q[(i + 1) % 4];
        const vec_t qe = vec_between(a, b);
        // Inside lies right of a clockwise quad's edges, left of a
        // counter-clockwise one's: g(t) = g0 + t g1 <= 0.
        const i128 g0 = -quad.orientation * cross_of(qe, vec_between(a, s));
        const i128 g1 = -quad.orientation * cross_of(qe, d);
        if (g1 == 0) {
            if (g0 > 0)
                return false;
            continue;
        }
        if (g1 > 0) {
            const wide_ratio_t bound{-g0, g1};
            if (ratio_less(bound, hi))
                hi = bound;
        } else {
            const wide_ratio_t bound{g0, -g1};
            if (ratio_less(lo, bound))
                lo = bound;
        }
        if (!ratio_less(lo, hi))
            return false;
    }
    return ratio_less(lo, hi);
}

void collect_spans(const slab_outline_t& loop, const band_quad_t& quad, std::vector<lane_span_t>& spans) {
    for (const slab_t& slab : loop.slabs) {
        if (slab.edges.empty() || slab.max_x < quad.min_x || slab.min_x > quad.max_x || slab.max_y < quad.min_y ||
            slab.min_y > quad.max_y)
            continue;
        const auto first = std::partition_point(slab.edges.begin(), slab.edges.end(),
                                                [&](const sweep_edge_t& e) { return e.max_x < quad.min_x; });
        for (auto it = first; it != slab.edges.end() && it->x <= quad.max_x; ++it) {
            if (it->max_y < quad.min_y || it->min_y > quad.max_y)
                continue;
            wide_ratio_t lo, hi;
            if (!clip_edge_to_quad(*it, quad, lo, hi))
                continue;
            lane_span_t span;
            span.start_strip = span.end_strip = &slab;
            span.start_edge = span.end_edge = static_cast<int32_t>(it - slab.edges.begin());
            span.start_at_edge_start = span.end_at_edge_end = 1;
            const rational_t l = narrowed(lo), h = narrowed(hi);
            span.start_num = l.num;
            span.start_den = l.den;
            span.end_num = h.num;
            span.end_den = h.den;
            spans.push_back(span);
        }
    }
}

band_quad_t make_band_quad(point_t p0, point_t p1, int32_t spacing) {
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
    const double len = std::hypot(dx, dy);
    const auto offset = [&](double k) {
        return point_t{-round_half_up(dy * k), round_half_up(dx * k)};
    };
    const point_t outer = offset((double(spacing) + lane_band_half_width) / len);
    const point_t inner = offset((double(spacing) - lane_band_half_width) / len);
    band_quad_t quad;
    quad.q[0] = moved_by(p0, outer);
    quad.q[1] = moved_by(p1, outer);
    quad.q[2] = moved_by(p1, inner);
    quad.q[3] = moved_by(p0, inner);
    quad.min_x = quad.max_x = quad.q[0].x;
    quad.min_y = quad.max_y = quad.q[0].y;
    i128 area2 = 0;
    for (int i = 0; i < 4; ++i) {
        const point_t a = quad.q[i], b = quad.q[(i + 1) % 4];
        quad.min_x = std::min(quad.min_x, a.x);
        quad.min_y = std::min(quad.min_y, a.y);
        quad.max_x = std::max(quad.max_x, a.x);
        quad.max_y = std::max(quad.max_y, a.y);
        area2 += static_cast<i128>(a.x) * b.y - static_cast<i128>(b.x) * a.y;
    }
    quad.orientation = sign_of(area2);
    return quad;
}

lane_t make_lane(point_t p0, point_t p1, int32_t tolerance) {
    if (p1.x < p0.x)
        std::swap(p0, p1);
    lane_t lane;
    lane.left = p0;
    lane.dx = diff32(p1.x, p0.x);
    lane.dy = diff32(p1.y, p0.y);
    lane.y_min = std::min(p0.y, p1.y);
    lane.x_max = p1.x;
    lane.y_max = std::max(p0.y, p1.y);
    lane.threshold = static_cast<float>(tolerance * std::hypot(double(lane.dx), double(lane.dy)));
    return lane;
}

bool ratio_is_zero(int64_t num) { return num == 0; }
bool ratio_is_one(int64_t num, int64_t den) { return num == den; }

template <class Span>
bool span_fields_hold(const Span& s, int32_t k, rational_t p) {
    const int32_t f = s.start_edge, l = s.end_edge;
    const rational_t pf{s.start_num, s.start_den}, pl{s.end_num, s.end_den};
    if (f < k && k < l)
        return true;
    if (k == f && f == l)
        return compare_rationals(p, pf) >= 0 && compare_rationals(p, pl) <= 0;
    if (k == f && f < l)
        return compare_rationals(p, pf) >= 0;
    if (f < k && k == l)
        return compare_rationals(p, pl) <= 0;
    if (k == l + 1 && s.end_at_edge_end)
        return ratio_is_zero(p.num) && ratio_is_one(s.end_num, s.end_den);
    if (k == f - 1 && s.start_at_edge_start)
        return ratio_is_one(p.num, p.den) && ratio_is_zero(s.start_num);
    return false;
}

const problem_part_t* problem_part_of(const pair_builder_t& b, const member_record_t* m) {
    if (!m || !b.problem || m->part < 0 || static_cast<size_t>(m->part) >= b.problem->parts.size())
        return nullptr;
    return &b.problem->parts[static_cast<size_t>(m->part)];
}

bool spaced(const placement_unit_t& u, int32_t index) {
    const member_record_t* m = unit_member_record(u, index);
    return m && m->spacing != 0 && unit_member_record(u, index + 1);
}

lane_part_t lane_part_of(const problem_part_t& p) {
    lane_part_t l;
    l.points = p.search_outline.points;
    l.slots = &p.pair.slots;
    l.hull = p.hull_b;
    return l;
}

// Where along p0 -> p1 (0 .. 1) a span's ends lie.
void span_projection(const lane_span_t& s, point_t p0, point_t p1, double& lo, double& hi) {
    const sweep_edge_t& e = static_cast<const slab_t*>(s.start_strip)->edges[static_cast<size_t>(s.start_edge)];
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y, l2 = dx * dx + dy * dy;
    const auto along = [&](int64_t num, int64_t den) {
        const double t = double(num) / double(den);
        const double x = e.x + t * e.dx - p0.x, y = e.y + t * e.dy - p0.y;
        return std::clamp((x * dx + y * dy) / l2, 0.0, 1.0);
    };
    lo = along(s.start_num, s.start_den);
    hi = along(s.end_num, s.end_den);
    if (hi < lo)
        std::swap(lo, hi);
}

// The lanes of one polyline segment against one loop: the stretches of the
// segment that have the loop's boundary beside them, each with its spans.
// A stretch without it lies deeper in the region, where other parts of the
// two outlines meet (a wall beside the facing edges, a piece beyond a cut
// line): a lane there would let the parts overlap. False when none.
bool lanes_beside_spans(point_t p0, point_t p1, int32_t tolerance, std::vector<lane_span_t>& spans,
                        std::vector<lane_t>& out) {
    if (spans.empty())
        return false;
    struct piece_t {
        double lo, hi;
        size_t span;
    };
    std::vector<piece_t> pieces;
    pieces.reserve(spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        double lo, hi;
        span_projection(spans[i], p0, p1, lo, hi);
        pieces.push_back({lo, hi, i});
    }
    std::sort(pieces.begin(), pieces.end(), [](const piece_t& l, const piece_t& r) { return l.lo < r.lo; });
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
    const double unit = 1.0 / std::hypot(dx, dy);  // one length unit along the segment
    const auto at = [&](double t) { return point_t{round_half_up(p0.x + t * dx), round_half_up(p0.y + t * dy)}; };
    bool made = false;
    for (size_t i = 0; i < pieces.size();) {
        double lo = pieces[i].lo, hi = pieces[i].hi;
        size_t j = i + 1;
        while (j < pieces.size() && pieces[j].lo <= hi + unit)
            hi = std::max(hi, pieces[j++].hi);
        const point_t a = at(lo), b = at(hi);
        if (a.x != b.x || a.y != b.y) {
            lane_t lane = make_lane(a, b, tolerance);
            for (size_t k = i; k < j; ++k)
                lane.spans.push_back(spans[pieces[k].span]);
            out.push_back(std::move(lane));
            made = true;
        }
        i = j;
    }
    return made;
}

}  // namespace

bool lane_corner_polyline(const lane_part_t& part, int32_t edge, lane_corner_polyline_t& out) {
    out = lane_corner_polyline_t{};
    const slot_data_t* s = part.slots;
    const int32_t n = static_cast<int32_t>(part.points.size());
    const int32_t h = static_cast<int32_t>(part.hull.size());
    if (!s || !s->valid || edge < 0 || static_cast<size_t>(edge) >= s->segments.size() || n < 3 || h < 3)
        return false;
    const slot_segment_t& seg = s->segments[static_cast<size_t>(edge)];
    if (seg.start < 0 || seg.start >= n || seg.end < 0 || seg.end >= n || seg.start == seg.end)
        return false;
    for (int32_t v : part.hull)
        if (v < 0 || v >= n)
            return false;
    const point_t p1 = part.points[static_cast<size_t>(seg.start)];
    const point_t p2 = part.points[static_cast<size_t>(seg.end)];
    const auto hull_at = [&](int32_t k) { return part.hull[static_cast<size_t>(wrap_vertex(k, h))]; };

    // P0: the hull vertex at or before the start, then the tangent of the
    // chain from it to P1.
    const int32_t before = static_cast<int32_t>(std::upper_bound(part.hull.begin(), part.hull.end(), seg.start) -
                                                part.hull.begin()) - 1;
    const int32_t hb = before < 0 ? h - 1 : before;
    point_t p0;
    if (hull_at(hb) == seg.start) {
        p0 = part.points[static_cast<size_t>(hull_at(hb - 1))];
    } else {
        p0 = part.points[static_cast<size_t>(hull_at(hb))];
        const int32_t count = wrap_vertex(int64_t{seg.start} - hull_at(hb), n);
        if (!tangent_walk(part, hull_at(hb), count, p1, true, p1, p2, p0))
            return false;
    }
    // P3: the hull vertex at or after the end, then the tangent of the chain
    // from P2 to it.
    const int32_t after = static_cast<int32_t>(std::lower_bound(part.hull.begin(), part.hull.end(), seg.end) -
                                               part.hull.begin());
    const int32_t ha = after >= h ? 0 : after;
    point_t p3;
    if (hull_at(ha) == seg.end) {
        p3 = part.points[static_cast<size_t>(hull_at(ha + 1))];
    } else {
        p3 = part.points[static_cast<size_t>(hull_at(ha))];
        const int32_t count = wrap_vertex(int64_t{hull_at(ha)} - seg.end, n);
        if (!tangent_walk(part, seg.end, count, p2, false, p1, p2, p3))
            return false;
    }

    // A convex turn before the edge, a turn outward after it.
    const bool first_corner = orientation_sign(p0, p1, p2) == side_right;
    const bool second_corner = orientation_sign(p1, p2, p3) == side_left;
    if (first_corner && second_corner)
        return false;
    if (first_corner) {
        out.points[0] = p1;
        out.points[1] = p2;
        out.points[2] = p3;
        out.count = 3;
        out.first = 0;
        out.has_corner = true;
        out.corner = p0;
        out.corner_dir = {p1.x - p0.x, p1.y - p0.y};
    } else if (second_corner) {
        out.points[0] = p0;
        out.points[1] = p1;
        out.points[2] = p2;
        out.count = 3;
        out.first = 1;
        out.has_corner = true;
        out.corner = p2;
        out.corner_dir = {p3.x - p2.x, p3.y - p2.y};
    } else {
        out.points[0] = p0;
        out.points[1] = p1;
        out.points[2] = p2;
        out.points[3] = p3;
        out.count = 4;
        out.first = 1;
    }
    return true;
}

void lane_add_edge_pair(lane_builder_t& b, int32_t, const lane_corner_polyline_t& ca, int32_t,
                        const lane_corner_polyline_t& cb) {
    if (ca.first < 0 || cb.first < 0 || ca.first + 1 >= ca.count || cb.first + 1 >= cb.count)
        return;
    add_cut_lines(b, ca, cb);
    const point_t a_start = ca.points[ca.first], b_start = cb.points[cb.first];
    const vec_t a = vec_between(a_start, ca.points[ca.first + 1]);
    const vec_t bv = vec_between(b_start, cb.points[cb.first + 1]);
    const i128 c = static_cast<i128>(bv.x) * a.y - static_cast<i128>(bv.y) * a.x;

    std::vector<point_t> pts;
    bool trim_start = false, trim_end = false;
    const vec_t minus_a{-a.x, -a.y};
    if (c == 0) {
        pts = {{0, 0}, {static_cast<int32_t>(bv.x - a.x), static_cast<int32_t>(bv.y - a.y)}};
        trim_start = trim_end = true;
    } else {
        vec_t first, second;
        bool keep_first, keep_second;
        if (c < 0) {
            first = minus_a;
            second = bv;
            keep_first = !(has_previous(cb) && cross_of(previous_edge(cb), a) < 0);
            keep_second = !(has_next(ca) && cross_of(next_edge(ca), bv) > 0);
        } else {
            first = bv;
            second = minus_a;
            keep_first = !(has_previous(ca) && cross_of(previous_edge(ca), bv) < 0);
            keep_second = !(has_next(cb) && cross_of(next_edge(cb), a) > 0);
        }
        point_t p{0, 0};
        if (keep_first) {
            pts.push_back(p);
            p = {static_cast<int32_t>(first.x), static_cast<int32_t>(first.y)};
            pts.push_back(p);
        } else {
            p = {static_cast<int32_t>(first.x), static_cast<int32_t>(first.y)};
            pts.push_back(p);
        }
        if (keep_second)
            pts.push_back({static_cast<int32_t>(p.x + second.x), static_cast<int32_t>(p.y + second.y)});
        trim_start = keep_first;
        trim_end = keep_second;
    }
    if (pts.size() < 2) {
        b.lines.clear();
        return;
    }
    // Into the builder's frame: A's segment start on B's.
    const point_t shift = moved_by({b_start.x - a_start.x, b_start.y - a_start.y}, b.offset);
    for (point_t& p : pts)
        p = moved_by(p, shift);
    if (pts.size() == 3 && side_of(pts[0], pts[1], pts[2]) == 0) {
        pts.erase(pts.begin() + 1);
        trim_start = trim_end = true;
    }
    bool kept = true;
    if (trim_start)
        kept = trim_front(pts, b.trim);
    if (kept && trim_end)
        kept = trim_back(pts, b.trim);
    if (kept)
        merge_close_points(pts);
    if (!kept || pts.size() < 2) {
        b.lines.clear();
        return;
    }
    std::vector<std::vector<point_t>> pieces{std::move(pts)};
    for (const lane_cut_line_t& line : b.lines) {
        std::vector<std::vector<point_t>> next;
        for (std::vector<point_t>& piece : pieces)
            split_at_line(std::move(piece), line, next);
        pieces = std::move(next);
    }
    for (std::vector<point_t>& piece : pieces) {
        drop_repeats(piece);
        if (piece.size() < 2)
            continue;
        lane_polyline_t& out = b.polylines.emplace_back();
        out.points = std::move(piece);
        polyline_box(out);
    }
    b.lines.clear();
}

void lane_line_search(lane_builder_t& b) {
    const slot_data_t* sa = b.a.slots;
    const slot_data_t* sb = b.b.slots;
    if (!slot_table_usable(sa) || !slot_table_usable(sb))
        return;
    const size_t nb = sb->order.size();
    const auto angle_of = [&](int32_t k) { return sb->directions[static_cast<size_t>(k)]; };
    // B's segments sorted by angle, as angles, for the window search.
    std::vector<double> sorted(nb);
    for (size_t k = 0; k < nb; ++k)
        sorted[k] = angle_of(sb->order[k]);
    const auto visit = [&](int32_t i, const lane_corner_polyline_t& ca, size_t from, size_t to) {
        const vec_t av{sa->dx[static_cast<size_t>(i)], sa->dy[static_cast<size_t>(i)]};
        for (size_t k = from; k < to; ++k) {
            const int32_t j = sb->order[k];
            if (!sb->segments[static_cast<size_t>(j)].has_slot)
                continue;
            const vec_t bv{sb->dx[static_cast<size_t>(j)], sb->dy[static_cast<size_t>(j)]};
            const i128 dot = static_cast<i128>(av.x) * bv.x + static_cast<i128>(av.y) * bv.y;
            if (dot >= 0)
                continue;
            const double cross = std::fabs(double(av.x) * double(bv.y) - double(av.y) * double(bv.x));
            if (cross > lane_lateral_limit * length_of(av) || cross > lane_lateral_limit * length_of(bv))
                continue;
            lane_corner_polyline_t cb;
            if (!lane_corner_polyline(b.b, j, cb))
                continue;
            lane_add_edge_pair(b, i, ca, j, cb);
        }
    };
    for (size_t i = 0; i < sa->segments.size(); ++i) {
        if (!sa->segments[i].has_slot)
            continue;
        lane_corner_polyline_t ca;
        if (!lane_corner_polyline(b.a, static_cast<int32_t>(i), ca))
            continue;
        double v = sa->directions[i] - lane_angle_window, w = sa->directions[i] + lane_angle_window;
        const bool wraps = v < 0 || w >= 180;
        if (v < 0)
            v += 180;
        if (w >= 180)
            w -= 180;
        const auto above = [&](double x) {
            return static_cast<size_t>(std::upper_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
        };
        const auto below = [&](double x) {
            return static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
        };
        if (!wraps) {
            visit(static_cast<int32_t>(i), ca, above(v), below(w));
        } else {
            visit(static_cast<int32_t>(i), ca, above(v), nb);
            visit(static_cast<int32_t>(i), ca, 0, below(w));
        }
    }
}

bool build_lane_set(std::span<const lane_polyline_t> polylines, point_t shift, const nfp_t& record,
                    int32_t spacing, int32_t tolerance, lane_set_t& out) {
    lane_set_release(out);
    std::vector<std::vector<lane_t>> holes(record.holes.size());
    bool any_hole = false;
    std::vector<lane_span_t> spans;
    for (const lane_polyline_t& poly : polylines) {
        for (size_t k = 0; k + 1 < poly.points.size(); ++k) {
            const point_t p0 = moved_by(poly.points[k], shift), p1 = moved_by(poly.points[k + 1], shift);
            if (p0.x == p1.x && p0.y == p1.y)
                continue;
            const band_quad_t quad = make_band_quad(p0, p1, spacing);
            if (quad.orientation == 0)
                continue;
            spans.clear();
            collect_spans(record.outline, quad, spans);
            lanes_beside_spans(p0, p1, tolerance, spans, out.lanes);
            for (size_t h = 0; h < record.holes.size(); ++h) {
                spans.clear();
                collect_spans(record.holes[h].outline, quad, spans);
                any_hole |= lanes_beside_spans(p0, p1, tolerance, spans, holes[h]);
            }
        }
    }
    if (any_hole)
        out.holes = std::move(holes);
    return !out.lanes.empty();
}

bool lane_span_holds(const lane_span_t& span, const void* strip, int32_t edge, rational_t p) {
    return span.start_strip == strip && span_fields_hold(span, edge, p);
}

int32_t lane_span_contains(std::span<const lane_t> lanes, const void* strip, int32_t edge, rational_t p,
                           int32_t base, std::vector<int32_t>& out) {
    int32_t added = 0;
    for (size_t i = 0; i < lanes.size(); ++i)
        for (const lane_span_t& s : lanes[i].spans)
            if (lane_span_holds(s, strip, edge, p)) {
                out.push_back(base + static_cast<int32_t>(i));
                ++added;
                break;
            }
    return added;
}

int lane_key_contains(std::span<const lane_keyed_span_t> spans, int32_t key, int32_t edge, rational_t p) {
    for (const lane_keyed_span_t& s : spans)
        if (s.key == key && span_fields_hold(s.span, edge, p))
            return 1;
    return 0;
}

void build_pair_lanes(pair_builder_t& bd, pair_result_t& result) {
    result.lanes.clear();
    if (!bd.a || !bd.b || !bd.problem || !bd.descriptors)
        return;
    const int32_t ka = bd.a->key, kb = bd.b->key;
    if (ka < 0 || kb < 0 || ka >= bd.descriptor_size || kb >= bd.descriptor_size || !bd.descriptors[ka])
        return;
    const relation_desc_t& desc = bd.descriptors[ka][kb];
    if (desc.item_count != 1 || !desc.direct || !desc.items)
        return;
    const placement_unit_t& ua = *bd.a;
    const placement_unit_t& ub = *bd.b;
    const int32_t a = unit_primary_member(ua, desc.items[0].a_index);
    const int32_t b = unit_primary_member(ub, desc.items[0].b_index);
    member_pair_t pairs[3];
    const int32_t n = select_sub_outline_pairs(bd, a, b, pairs);
    if (n != result.entry_count || n < 1)
        return;
    const bool a_spaced = spaced(ua, a), b_spaced = spaced(ub, b);
    if (!a_spaced && !b_spaced)
        return;
    const int32_t sa = a_spaced ? unit_member_record(ua, a)->spacing : 0;
    const int32_t sb = b_spaced ? unit_member_record(ub, b)->spacing : 0;
    const int32_t s = bd.spacing_max ? std::max(sa, sb) : sa + sb;
    const int32_t a_plain = a_spaced ? a + 1 : a, b_plain = b_spaced ? b + 1 : b;
    const member_record_t* ma = unit_member_record(ua, a_plain);
    const member_record_t* mb = unit_member_record(ub, b_plain);
    const problem_part_t* pa = problem_part_of(bd, ma);
    const problem_part_t* pb = problem_part_of(bd, mb);
    if (!pa || !pb || !pa->pair.slots.valid || !pb->pair.slots.valid)
        return;

    try {
        lane_builder_t lb;
        lb.a = lane_part_of(*pa);
        lb.b = lane_part_of(*pb);
        lb.spacing = s;
        lb.trim = std::max(0, bd.tolerance);
        lane_line_search(lb);
        if (lb.polylines.empty())
            return;
        // A relative unit position D puts the plain parts at translation
        // T = D + (A's offset - B's offset) - A's box min + B's box min, and
        // is tested in entry i's record at D + (A's offset - B's offset) +
        // the width of A's outline there.
        const int64_t tx = int64_t{ma->offset_x} - mb->offset_x - pa->search_outline.min_x + pb->search_outline.min_x;
        const int64_t ty = int64_t{ma->offset_y} - mb->offset_y - pa->search_outline.min_y + pb->search_outline.min_y;
        result.lanes.resize(static_cast<size_t>(n));
        bool any = false;
        for (int32_t i = 0; i < n; ++i) {
            const nfp_t* record = result.single ? result.primary
                                 : result.header && static_cast<size_t>(i) < result.header->entries.size()
                                     ? result.header->entries[static_cast<size_t>(i)].record
                                     : nullptr;
            const member_record_t* ea = unit_member_record(ua, pairs[i].a);
            const member_record_t* eb = unit_member_record(ub, pairs[i].b);
            const problem_part_t* epa = problem_part_of(bd, ea);
            if (!record || !ea || !eb || !epa || record->outline.points.empty())
                continue;
            const int64_t rx = int64_t{ea->offset_x} - eb->offset_x + epa->search_outline.max_x - epa->search_outline.min_x;
            const int64_t ry = int64_t{ea->offset_y} - eb->offset_y + epa->search_outline.max_y - epa->search_outline.min_y;
            const point_t shift{static_cast<int32_t>(rx - tx), static_cast<int32_t>(ry - ty)};
            auto set = std::make_unique<lane_set_t>();
            if (build_lane_set(lb.polylines, shift, *record, s, bd.tolerance, *set)) {
                result.lanes[static_cast<size_t>(i)] = std::move(set);
                any = true;
            }
        }
        if (!any)
            result.lanes.clear();
    } catch (const std::bad_alloc&) {
        // Lanes only widen what is allowed: a result without them stays sound.
        result.lanes.clear();
    }
}

}  // namespace qlk
