#include "engine/geometry/corner_cutter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

constexpr double reflex_angle = 3.1436;  // slightly above pi: nearly straight counts as reflex

int wrap(int i, int n) { return ((i % n) + n) % n; }

int64_t cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

// Side of p relative to the line through s with direction (dx, dy).
int side_of_line(point_t s, int64_t dx, int64_t dy, point_t p) {
    const int64_t c = cross(dx, dy, diff32(p.x, s.x), diff32(p.y, s.y));
    return c == 0 ? side_on : (c > 0 ? side_left : side_right);
}

point_t start_of(const segment_t& s) { return {s.x1, s.y1}; }
point_t end_of(const segment_t& s) { return {s.x2, s.y2}; }

double interior_angle(point_t prev, point_t v, point_t next) {
    const double a = direction_angle(v, next), b = direction_angle(v, prev);
    return b > a ? 2 * std::numbers::pi - b + a : a - b;
}

void rebuild_segments(corner_cutter_t& c) { build_segments(c.outline, 1, c.segments); }

// Projection parameter of p on the bisector (dot over squared length).
rational_t projection(const segment_t& b, point_t p) {
    return {int64_t{b.dx} * diff32(p.x, b.x1) + int64_t{b.dy} * diff32(p.y, b.y1),
            int64_t{b.dx} * b.dx + int64_t{b.dy} * b.dy};
}

bool collapsed(const segment_t& b) { return b.dx == 0 && b.dy == 0; }

void collapse(segment_t& b) { init_segment(b, start_of(b), start_of(b)); }

void scale_cut_depth(segment_t& b, double t) {
    const point_t c = start_of(b);
    const point_t e{c.x + round_half_away(b.dx * t), c.y + round_half_away(b.dy * t)};
    init_segment(b, c, e);
    if (distance2(c, e) <= 10)
        collapse(b);
}

double as_double(rational_t t) { return static_cast<double>(t.num) / static_cast<double>(t.den); }

void cut_needles(corner_cutter_t& c) {
    const angle_range_t* needle = angle_range_lookup(c.ranges, std::numbers::pi / 180);
    if (!needle)
        return;
    const double l = needle->value;
    std::vector<point_t>& pts = c.outline.points;
    bool removed = false, moved = false;
    for (size_t i = 0; i < pts.size() && pts.size() > 3;) {
        const int n = static_cast<int>(pts.size());
        const point_t prev = pts[static_cast<size_t>(wrap(static_cast<int>(i) - 1, n))];
        const point_t v = pts[i];
        const point_t next = pts[static_cast<size_t>(wrap(static_cast<int>(i) + 1, n))];
        point_t corner, outer;
        corner_bisector(corner, outer, prev, v, next);
        const int64_t ux = int64_t{v.x} - outer.x, uy = int64_t{v.y} - outer.y;
        const bool normal = cross(ux, uy, diff32(prev.x, v.x), diff32(prev.y, v.y)) < 0 &&
                            cross(ux, uy, diff32(next.x, v.x), diff32(next.y, v.y)) > 0;
        if (normal) {
            ++i;
            continue;
        }
        const double f = std::min({std::sqrt(double(distance2(prev, v))), l, std::sqrt(double(distance2(next, v)))});
        if (f > l - 1) {
            const double len = std::sqrt(double(ux) * ux + double(uy) * uy);
            const double s = std::trunc(f) / len;
            pts[i] = {round_half_away(v.x + ux * s), round_half_away(v.y + uy * s)};
            moved = true;
            ++i;
        } else {
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            c.changed = 1;
        }
    }
    if (removed || moved) {
        compute_bounds(c.outline);
        rebuild_segments(c);
    }
    if (removed)
        copy_outline(c.result, c.outline);
}

bool is_excluded(const std::vector<int32_t>& sorted, int32_t v) {
    if (sorted.size() > 4)
        return std::binary_search(sorted.begin(), sorted.end(), v);
    return std::find(sorted.begin(), sorted.end(), v) != sorted.end();
}

void classify_corners(corner_cutter_t& c) {
    c.cuts.clear();
    c.reflex.clear();
    const int n = c.outline.count();
    c.reflex_flags.assign(static_cast<size_t>(n), 0);
    std::sort(c.excluded.begin(), c.excluded.end());
    for (int i = 0; i < n; ++i) {
        const double theta = interior_angle(c.outline[wrap(i - 1, n)], c.outline[i], c.outline[wrap(i + 1, n)]);
        if (theta >= reflex_angle) {
            c.reflex.push_back(i);
            c.reflex_flags[static_cast<size_t>(i)] = 1;
            continue;
        }
        const angle_range_t* r = angle_range_lookup(c.ranges, theta);
        if (r && !is_excluded(c.excluded, i)) {
            corner_cut_t cut;
            cut.vertex = i;
            cut.depth = r->value;
            c.cuts.push_back(cut);
        }
    }
}

// Walks from a neighbour of the corner over vertices on one side of the
// bisector's line; the last of them, or the first reflex vertex met.
int find_limit(const corner_cutter_t& c, const segment_t& b, int from, int step, int side) {
    const int n = c.outline.count();
    int limit = -1;
    for (int k = from, count = 0; count < n - 1; k = wrap(k + step, n), ++count) {
        if (side_of_line(start_of(b), b.dx, b.dy, c.outline[k]) != side)
            break;
        limit = k;
        if (c.reflex_flags[static_cast<size_t>(k)])
            break;
    }
    return limit;
}

bool boxes_meet(const segment_t& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return s.min_x <= x1 && x0 <= s.max_x && s.min_y <= y1 && y0 <= s.max_y;
}

void find_first_end(const corner_cutter_t& c, corner_cut_t& r) {
    const int n = c.outline.count();
    for (int k = wrap(r.vertex - 1, n), count = 0; count < n; k = wrap(k - 1, n), ++count) {
        const segment_t& s = c.segments[static_cast<size_t>(k)];
        rational_t tc, ts;
        if (intersect_edges(r.cut, s, tc, ts) != 1 || !rational_in_unit(tc) || !rational_in_unit(ts))
            continue;
        r.first_edge = k;
        r.first_t = ts;
        if (ts.num != 0)
            return;
        // Through the segment's start: move back over segments lying on
        // the cut line that run toward its start.
        for (int j = wrap(k - 1, n), more = 0; more < n; j = wrap(j - 1, n), ++more) {
            const segment_t& p = c.segments[static_cast<size_t>(j)];
            const bool on_line = engine_point_side(r.cut, start_of(p)) == side_on && engine_point_side(r.cut, end_of(p)) == side_on;
            if (!on_line || distance2(start_of(p), start_of(r.cut)) <= distance2(end_of(p), start_of(r.cut)))
                break;
            r.first_edge = j;
            r.first_t = {0, 1};
        }
        return;
    }
}

void find_second_end(const corner_cutter_t& c, corner_cut_t& r) {
    const int n = c.outline.count();
    for (int k = r.vertex, count = 0; count < n; k = wrap(k + 1, n), ++count) {
        const segment_t& s = c.segments[static_cast<size_t>(k)];
        rational_t tc, ts;
        const int hit = intersect_edges(r.cut, s, tc, ts);
        // After an end fixed at a vertex, only segments along the cut line
        // may still move it; a far crossing of the long cut line may not.
        if (r.second_edge >= 0 && hit != 0)
            return;
        if (hit == 1) {
            if (!rational_in_unit(tc) || !rational_in_unit(ts) || rational_is_one(ts))
                continue;
            r.second_edge = k;
            r.second_t = ts;
            if (ts.num != 0)
                return;
        } else if (hit == 0) {
            if (distance2(end_of(s), end_of(r.cut)) < distance2(start_of(s), end_of(r.cut))) {
                r.second_edge = k;
                r.second_t = {0, 1};
            }
        }
    }
}

void corner_cut_compute(corner_cutter_t& c, corner_cut_t& r) {
    const int n = c.outline.count();
    const point_t corner = c.outline[r.vertex];
    const point_t p = c.outline[wrap(r.vertex - 1, n)], q = c.outline[wrap(r.vertex + 1, n)];
    point_t ignored, outer;
    corner_bisector(ignored, outer, p, corner, q);
    init_segment(r.bisector, corner, {2 * corner.x - outer.x, 2 * corner.y - outer.y});
    extend_segment(r.bisector, r.depth);
    segment_t& b = r.bisector;
    r.previous_limit = side_of_line(corner, b.dx, b.dy, p) == side_right ? find_limit(c, b, wrap(r.vertex - 1, n), -1, side_right) : -1;
    r.next_limit = side_of_line(corner, b.dx, b.dy, q) == side_left ? find_limit(c, b, wrap(r.vertex + 1, n), 1, side_left) : -1;
    if (r.previous_limit < 0 || r.next_limit < 0 || collapsed(b)) {
        collapse(b);
    } else {
        const rational_t tp = projection(b, c.outline[r.previous_limit]);
        if (compare_rationals(tp, {1, 1}) < 0) {
            scale_cut_depth(b, as_double(tp));
            r.first_edge = r.previous_limit;
            r.first_t = {0, 1};
        }
        if (!collapsed(b)) {
            const rational_t tn = projection(b, c.outline[r.next_limit]);
            if (compare_rationals(tn, {1, 1}) < 0) {
                scale_cut_depth(b, as_double(tn));
                r.second_edge = r.next_limit;
                r.second_t = {0, 1};
                r.first_edge = -1;
            }
        }
    }
    if (!collapsed(b) && c.reflex.size() > 2) {
        for (const int32_t v : c.reflex) {
            if (v == r.previous_limit || v == r.next_limit)
                continue;
            const point_t rv = c.outline[v];
            const rational_t t = projection(b, rv);
            if (!(t.num > 0 && compare_rationals(t, {1, 1}) <= 0))
                continue;
            const double td = as_double(t);
            const point_t f{b.x1 + round_half_away(b.dx * td), b.y1 + round_half_away(b.dy * td)};
            const int32_t x0 = std::min(rv.x, f.x), x1 = std::max(rv.x, f.x);
            const int32_t y0 = std::min(rv.y, f.y), y1 = std::max(rv.y, f.y);
            const int side = side_of_line(corner, b.dx, b.dy, rv);
            bool blocked = false;
            if (side != side_on) {
                const int from = side == side_right ? r.previous_limit : r.vertex;
                const int to = side == side_right ? r.vertex : r.next_limit;
                for (int k = from; k != to && !blocked; k = wrap(k + 1, n))
                    blocked = boxes_meet(c.segments[static_cast<size_t>(k)], x0, y0, x1, y1);
            }
            if (!blocked) {
                scale_cut_depth(b, 0.75 * td);
                r.first_edge = r.second_edge = -1;
            }
            if (collapsed(b))
                break;
        }
    }
    if (collapsed(b)) {
        r.first_edge = r.second_edge = cut_invalid;
        init_segment(r.cut, corner, corner);
        return;
    }
    const point_t d = end_of(b);
    init_segment(r.cut, offset_point_left(b, d, c.reach), offset_point_left(b, d, -c.reach));
    if (r.first_edge < 0)
        find_first_end(c, r);
    if (r.second_edge < 0)
        find_second_end(c, r);
    if (r.first_edge < 0 || r.second_edge < 0) {
        r.first_edge = r.second_edge = cut_invalid;
        init_segment(r.cut, corner, corner);
        return;
    }
    const point_t a = edge_point_at(c.segments[static_cast<size_t>(r.first_edge)], r.first_t);
    const point_t e = edge_point_at(c.segments[static_cast<size_t>(r.second_edge)], r.second_t);
    init_segment(r.cut, a, e);
}

// Position of an end along the outline, for interval tests.
double position(int32_t edge, rational_t t) { return edge + as_double(t); }

bool wraps(const corner_cut_t& r) {
    return position(r.first_edge, r.first_t) > position(r.second_edge, r.second_t);
}

bool drop_nested(std::vector<corner_cut_t>& cuts, int n) {
    bool dropped = false;
    const size_t m = cuts.size();
    if (m < 2)
        return false;
    size_t pred = m - 1;
    for (size_t i = 0; i < m; ++i) {
        corner_cut_t& r = cuts[i];
        const corner_cut_t& p = cuts[pred];
        if (r.first_edge == cut_invalid || p.first_edge == cut_invalid || &r == &p) {
            pred = i;
            continue;
        }
        auto offset = [&](double x) {
            const double o = x - position(p.first_edge, p.first_t);
            return o < 0 ? o + n : o;
        };
        const double pe = offset(position(p.second_edge, p.second_t));
        const double rs = offset(position(r.first_edge, r.first_t)), re = offset(position(r.second_edge, r.second_t));
        if (rs <= re && re <= pe) {
            r.first_edge = r.second_edge = cut_invalid;
            dropped = true;
            continue;  // the predecessor stays
        }
        pred = i;
    }
    return dropped;
}

bool cuts_cross(const std::vector<corner_cut_t>& cuts) {
    const size_t m = cuts.size();
    if (m < 2)
        return false;
    for (size_t i = 0; i < m; ++i) {
        const segment_t& a = cuts[(i + m - 1) % m].cut;
        const segment_t& b = cuts[i].cut;
        if (a.max_x < b.min_x || b.max_x < a.min_x || a.max_y < b.min_y || b.max_y < a.min_y)
            continue;
        rational_t ta, tb;
        const int r = intersect_edges(a, b, ta, tb);
        if (r == 1) {
            if (!rational_in_unit(ta) || !rational_in_unit(tb))
                continue;
            const bool shared = (ta.num == 0 && rational_is_one(tb)) || (rational_is_one(ta) && tb.num == 0);
            if (!shared)
                return true;
        } else if (r == 0) {
            if (segments_intersect(a, b) && !(a.min_x == b.max_x && a.min_y == b.max_y) &&
                !(a.max_x == b.min_x && a.max_y == b.min_y))
                return true;
            if (a.min_x == b.min_x && a.min_y == b.min_y)
                return true;
        }
    }
    return false;
}

void apply_direct(corner_cutter_t& c) {
    const int n = c.outline.count();
    std::vector<point_t>& out = c.result.points;
    out.clear();
    auto append = [&](point_t p) {
        if (out.empty() || out.back() != p)
            out.push_back(p);
    };
    const corner_cut_t& last = c.cuts.back();
    int cursor = 0;
    if (wraps(last)) {
        if (!rational_is_one(last.second_t))
            append(edge_point_at(c.segments[static_cast<size_t>(last.second_edge)], last.second_t));
        cursor = last.second_edge + 1;
    }
    for (const corner_cut_t& r : c.cuts) {
        for (; cursor <= r.first_edge && cursor < n; ++cursor)
            append(c.outline[cursor]);
        append(edge_point_at(c.segments[static_cast<size_t>(r.first_edge)], r.first_t));
        if (&r == &last && wraps(r))
            break;
        if (!rational_is_one(r.second_t))
            append(edge_point_at(c.segments[static_cast<size_t>(r.second_edge)], r.second_t));
        cursor = r.second_edge + 1;
    }
    if (!wraps(last)) {
        for (; cursor < n; ++cursor)
            append(c.outline[cursor]);
    }
    if (out.size() > 1 && out.front() == out.back())
        out.pop_back();
}

void apply_by_clipping(corner_cutter_t& c) {
    copy_outline(c.result, c.outline);
    if (!c.clipper)
        return;
    for (const corner_cut_t& r : c.cuts) {
        const segment_t& s = r.cut;
        const double len = std::sqrt(double(s.dx) * s.dx + double(s.dy) * s.dy);
        if (len == 0)
            continue;
        const point_t a{round_half_away(s.x1 - s.dx * 2 / len), round_half_away(s.y1 - s.dy * 2 / len)};
        const point_t b{round_half_away(s.x1 + s.dx * (1 + 2 / len)), round_half_away(s.y1 + s.dy * (1 + 2 / len))};
        if (clip_two(*c.clipper, c.result.points, 1, {a, b}, 0) != 0)
            continue;
        for (const clip_piece_t& piece : c.clipper->pieces) {
            const bool inside = std::any_of(piece.outline.points.begin(), piece.outline.points.end(), [&](point_t v) {
                return engine_point_side(s, v) == side_right && point_segment_distance2(s, v) > 7;
            });
            if (inside) {
                copy_outline(c.result, piece.outline);
                break;
            }
        }
    }
}

}  // namespace

angle_range_t angle_range_from_degrees(double from, double to, int32_t value) {
    auto radians = [](double degrees) { return round_half_away(degrees * 10000) / 10000.0 * std::numbers::pi / 180; };
    return {radians(from), radians(to), value};
}

const angle_range_t* angle_range_lookup(const std::vector<angle_range_t>& table, double angle) {
    if (table.size() <= 4) {
        for (const angle_range_t& r : table) {
            if (r.lower > angle)
                break;
            if (angle < r.upper)
                return &r;
        }
        return nullptr;
    }
    auto it = std::upper_bound(table.begin(), table.end(), angle, [](double x, const angle_range_t& r) { return x < r.lower; });
    if (it == table.begin())
        return nullptr;
    --it;
    return angle < it->upper ? &*it : nullptr;
}

int compare_corner_cuts(const corner_cut_t& a, const corner_cut_t& b) {
    if (a.first_edge != b.first_edge)
        return a.first_edge < b.first_edge ? -1 : 1;
    if (a.first_edge == cut_invalid)
        return 0;
    return compare_rationals(a.first_t, b.first_t);
}

void corner_cutter_load(corner_cutter_t& c, const point_list_t& outline) {
    copy_outline(c.outline, outline);
    if (!c.outline.points.empty())
        compute_bounds(c.outline);
    rebuild_segments(c);
    const double w = double(c.outline.max_x) - c.outline.min_x, h = double(c.outline.max_y) - c.outline.min_y;
    c.reach = static_cast<int32_t>(std::sqrt(w * w + h * h)) + 1;
}

void cut_corners(corner_cutter_t& c) {
    c.changed = 0;
    if (c.ranges.empty() || c.outline.count() <= 2)
        return;
    cut_needles(c);
    if (c.outline.count() <= 2)
        return;
    classify_corners(c);
    for (corner_cut_t& r : c.cuts)
        corner_cut_compute(c, r);
    auto sort_cuts = [&]() {
        std::sort(c.cuts.begin(), c.cuts.end(),
                  [](const corner_cut_t& a, const corner_cut_t& b) { return compare_corner_cuts(a, b) < 0; });
    };
    sort_cuts();
    if (drop_nested(c.cuts, c.outline.count()))
        sort_cuts();
    std::erase_if(c.cuts, [](const corner_cut_t& r) { return r.first_edge == cut_invalid; });
    if (c.cuts.empty())
        return;
    c.changed = 1;
    if (cuts_cross(c.cuts))
        apply_by_clipping(c);
    else
        apply_direct(c);
    if (!c.result.points.empty())
        compute_bounds(c.result);
}

}  // namespace qlk
