#include "engine/geometry/outline_request.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/geometry/intersection.h"
#include "engine/geometry/outline_utils.h"

namespace qlk {

namespace {

int wrap_index(int64_t i, int n) {
    const int64_t k = i % n;
    return static_cast<int>(k < 0 ? k + n : k);
}

double turn_angle(point_t a, point_t b, point_t c) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
    const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
    return std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

// Squared distance of p to the segment a-b, 64-bit where exact.
double segment_distance2(point_t p, point_t a, point_t b) {
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double px = double(p.x) - a.x, py = double(p.y) - a.y;
    const double l = ex * ex + ey * ey;
    double f = l > 0 ? (px * ex + py * ey) / l : 0;
    f = std::clamp(f, 0.0, 1.0);
    const double dx = px - f * ex, dy = py - f * ey;
    return dx * dx + dy * dy;
}

// The points a chord from a to b would cut off (on its right, the inside of
// a clockwise outline's walk) stay within the convex tolerance of it.
bool section_within_tolerance(const point_list_t& collected, point_t a, point_t b, int32_t tolerance) {
    const double limit = double(tolerance) * tolerance;
    for (const point_t c : collected.points)
        if (point_side_of_line(a, b, c.x, c.y) == side_right && segment_distance2(c, a, b) > limit)
            return false;
    return true;
}

point_t lerp_point(point_t a, point_t b, double t) {
    return {round_half_away(a.x + t * (double(b.x) - a.x)), round_half_away(a.y + t * (double(b.y) - a.y))};
}

// Largest t in [0, 1] (to within 0.001) for which the inner vertex slid from
// `inner` toward `towards` keeps the collected points within tolerance of the
// chord from `end`.
double slide_parameter(const point_list_t& collected, point_t end, point_t inner, point_t towards, int32_t tolerance,
                       bool end_first) {
    auto ok = [&](double t) {
        const point_t q = lerp_point(inner, towards, t);
        return end_first ? section_within_tolerance(collected, end, q, tolerance)
                         : section_within_tolerance(collected, q, end, tolerance);
    };
    if (ok(1))
        return 1;
    double lo = 0, hi = 1;
    while (hi - lo > 0.001) {
        const double mid = (lo + hi) / 2;
        (ok(mid) ? lo : hi) = mid;
    }
    return lo;
}

void split_free_section(section_processor_t& sp, int32_t start, int32_t end, double length,
                        std::vector<section_t>& out) {
    const int n = sp.work.count();
    const int32_t pieces = section_piece_count(length, sp.target_length);
    if (pieces <= 1) {
        out.push_back({start, end, 0, 0});
        return;
    }
    const double t = length / pieces;
    const edge_analysis_t& a = sp.analysis;
    int32_t piece_start = start;
    double sum = 0;
    int32_t previous_group = -1;
    for (int32_t v = start;;) {
        const int32_t g = a.group_of[static_cast<size_t>(v)];
        if (g != previous_group) {
            sum += a.group_length[static_cast<size_t>(g)];
            previous_group = g;
        }
        const int32_t next = wrap_index(int64_t{v} + 1, n);
        if (next == end) {
            out.push_back({piece_start, end, 0, 0});
            return;
        }
        if (sum > t || std::fabs(sum - t) < 0.001) {
            out.push_back({piece_start, next, 0, 0});
            piece_start = next;
            sum = 0;
            previous_group = -1;
        }
        v = next;
    }
}

// The walk of step b over one free analysed section: pieces end at breaks
// and at the analysed end; each group's length counts once.
void walk_free_section(section_processor_t& sp, int32_t start, int32_t end, std::vector<section_t>& out) {
    const int n = sp.work.count();
    const edge_analysis_t& a = sp.analysis;
    int32_t piece_start = start;
    double sum = 0;
    int32_t previous_group = -1;
    for (int32_t v = start;;) {
        const int32_t g = a.group_of[static_cast<size_t>(v)];
        if (g != previous_group) {
            sum += a.group_length[static_cast<size_t>(g)];
            previous_group = g;
        }
        const int32_t next = wrap_index(int64_t{v} + 1, n);
        if (next == end) {
            split_free_section(sp, piece_start, end, sum, out);
            return;
        }
        if (a.is_break[static_cast<size_t>(next)]) {
            split_free_section(sp, piece_start, next, sum, out);
            piece_start = next;
            sum = 0;
            previous_group = -1;
        }
        v = next;
    }
}

void collect_section_points(const section_processor_t& sp, const section_t& s, point_list_t& out) {
    const int n = sp.work.count();
    out.points.clear();
    out.points.push_back(sp.work[s.start]);
    int32_t previous_group = sp.analysis.group_of[static_cast<size_t>(s.start)];
    for (int32_t v = wrap_index(int64_t{s.start} + 1, n); v != s.end; v = wrap_index(int64_t{v} + 1, n)) {
        const int32_t g = sp.analysis.group_of[static_cast<size_t>(v)];
        if (g != previous_group)
            out.points.push_back(sp.work[v]);
        previous_group = g;
    }
    out.points.push_back(sp.work[s.end]);
    compute_bounds(out);
}

// Simplifies an open polyline keeping its two ends; false leaves it as it was.
bool simplify_open(outline_processor_t& p, point_list_t& line, double t1, double t2) {
    if (line.count() <= 2)
        return false;
    const point_t first = line.points.front(), last = line.points.back();
    if (!simplify_outline(p, line, 0, 0, t1, t2) || p.result.count() < 2 || p.result.points.front() != first ||
        p.result.points.back() != last)
        return false;
    line.points = p.result.points;
    compute_bounds(line);
    return true;
}

}  // namespace

outline_entry_t outline_entry_of(const outline_request_t& r, point_list_t& outline) {
    outline_entry_t e;
    e.outline = &outline;
    e.closed = r.closed_flag;
    e.kind = r.mode == request_mode_spikes ? 3 : 1;
    e.convex_tolerance = r.convex_tol;
    e.concave_tolerance = r.concave_tol;
    e.keep = r.analysis_keep;
    e.resampling_step = r.analysis_limit;
    e.resampling_target = r.analysis_count;
    e.resampling_tolerance2 = r.analysis_distance;
    e.resampling_angle = r.angle_tol;
    e.score_mode = r.final_flag;
    return e;
}

void analyse_edges(edge_analysis_t& a, const point_list_t& outline, double angle_tolerance) {
    const int n = outline.count();
    a.group_of.assign(static_cast<size_t>(n), 0);
    a.is_break.assign(static_cast<size_t>(n), 0);
    a.group_length.clear();
    a.sections.clear();
    if (n < 3)
        return;
    std::vector<double> turn(static_cast<size_t>(n));
    int first_turn = -1;
    for (int i = 0; i < n; ++i) {
        turn[static_cast<size_t>(i)] = turn_angle(outline[wrap_index(i - 1, n)], outline[i], outline[wrap_index(i + 1, n)]);
        if (first_turn < 0 && turn[static_cast<size_t>(i)] >= angle_tolerance)
            first_turn = i;
        a.is_break[static_cast<size_t>(i)] = turn[static_cast<size_t>(i)] > section_break_angle ? 1 : 0;
    }
    corner_detector_t& d = a.corners;
    d.window = section_corner_window;
    d.threshold = section_corner_bend;
    d.iterations = 5;
    d.closed = 1;
    d.outline = outline.points;
    detect_corners(d);
    for (int i = 0; i < n; ++i)
        if (d.corner[static_cast<size_t>(i)])
            a.is_break[static_cast<size_t>(i)] = 1;
    d.outline = {};
    if (first_turn < 0)
        first_turn = 0;
    int32_t group = -1;
    for (int k = 0; k < n; ++k) {
        const int i = wrap_index(first_turn + k, n);
        if (k == 0 || turn[static_cast<size_t>(i)] >= angle_tolerance) {
            ++group;
            a.group_length.push_back(0);
        }
        a.group_of[static_cast<size_t>(i)] = group;
        a.group_length.back() += std::sqrt(static_cast<double>(distance2(outline[i], outline[wrap_index(i + 1, n)])));
    }
    std::vector<int32_t> breaks;
    for (int i = 0; i < n; ++i)
        if (a.is_break[static_cast<size_t>(i)])
            breaks.push_back(i);
    if (breaks.empty())
        breaks.push_back(0);
    for (size_t k = 0; k < breaks.size(); ++k) {
        analysed_section_t s;
        s.start = breaks[k];
        s.end = breaks[(k + 1) % breaks.size()];
        // One group from start to end: a straight run between two corners.
        bool one_group = breaks.size() > 1;
        for (int v = s.start; one_group && wrap_index(v + 1, n) != s.end; v = wrap_index(v + 1, n))
            one_group = a.group_of[static_cast<size_t>(wrap_index(v + 1, n))] == a.group_of[static_cast<size_t>(s.start)];
        s.fixed = one_group ? 1 : 0;
        a.sections.push_back(s);
    }
}

int32_t section_piece_count(double length, double target_length) {
    if (!(target_length > 0))
        return 1;
    const double n = std::trunc(length + 0.5);
    return static_cast<int32_t>(std::min(n / target_length, 1e9)) + 1;
}

void build_sections(section_processor_t& sp) {
    sp.sections.clear();
    const size_t wanted = std::max<size_t>(2, std::bit_ceil(sp.analysis.sections.size()));
    sp.sections.reserve(wanted);
    for (const analysed_section_t& as : sp.analysis.sections) {
        if (as.fixed)
            sp.sections.push_back({as.start, as.end, 1, 0});
        else
            walk_free_section(sp, as.start, as.end, sp.sections);
    }
    if (sp.sections.size() < 2)
        return;
    const section_t first = sp.sections.front(), last = sp.sections.back();
    if (first.fixed || last.fixed || sp.analysis.is_break[static_cast<size_t>(last.end)])
        return;
    // The last section runs on into the first: one walk across vertex 0.
    const int n = sp.work.count();
    double length = 0;
    int32_t previous_group = -1;
    for (int32_t v = last.start; v != first.end; v = wrap_index(int64_t{v} + 1, n)) {
        const int32_t g = sp.analysis.group_of[static_cast<size_t>(v)];
        if (g != previous_group)
            length += sp.analysis.group_length[static_cast<size_t>(g)];
        previous_group = g;
    }
    std::vector<section_t> joined;
    split_free_section(sp, last.start, first.end, length, joined);
    sp.sections.pop_back();
    sp.sections.erase(sp.sections.begin());
    sp.sections.insert(sp.sections.begin(), joined.begin(), joined.end());
}

void process_sections(section_processor_t& sp) {
    outline_processor_t& p = *sp.processor;
    const size_t count = sp.sections.size();
    sp.section_outlines.resize(count);
    sp.collected.resize(count);
    for (size_t k = 0; k < count; ++k) {
        section_t& s = sp.sections[k];
        point_list_t& out = sp.section_outlines[k];
        point_list_t& collected = sp.collected[k];
        s.moved = 0;
        if (s.fixed) {
            set_points(out, std::vector<point_t>{sp.work[s.start], sp.work[s.end]});
            collected = out;
            continue;
        }
        collect_section_points(sp, s, collected);
        out = collected;
        if (out.count() == 2)
            continue;
        if (sp.presimplify)
            simplify_open(p, out, sp.concave_tol, sp.concave_tol);
        const double convex = sp.convex_tol + (sp.presimplify ? sp.concave_tol : 0);
        simplify_open(p, out, convex, sp.concave_tol);
    }
}

void repair_section_corners(section_processor_t& sp) {
    const int n = sp.work.count();
    const size_t count = sp.sections.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t pk = k == 0 ? count - 1 : k - 1;
        point_list_t& P = sp.section_outlines[pk];
        point_list_t& S = sp.section_outlines[k];
        const int m = P.count(), q = S.count();
        if (m <= 3 || q <= 3)
            continue;
        const int32_t vi = sp.sections[k].start;
        const point_t v = sp.work[vi];
        const point_t before = sp.work[wrap_index(int64_t{vi} - 1, n)], after = sp.work[wrap_index(int64_t{vi} + 1, n)];
        if (is_right_turn(P[m - 3], P[m - 2], P[m - 1]) || is_right_turn(S[0], S[1], S[2]) ||
            is_right_turn(before, v, after) || !is_right_turn(P[m - 2], v, S[1]))
            continue;
        point_t corner, direction;
        corner_bisector(corner, direction, before, v, after);
        segment_t line;
        init_segment(line, v, {v.x - (direction.y - v.y), v.y + (direction.x - v.x)});
        chain_hit_t hp, hs;
        if (!first_crossing_edge(P, m - 3, m - 1, -1, line, hp) || !first_crossing_edge(S, 1, q - 1, 1, line, hs))
            continue;
        if (!section_within_tolerance(sp.collected[pk], hp.point, v, sp.convex_tol) ||
            !section_within_tolerance(sp.collected[k], v, hs.point, sp.convex_tol))
            continue;
        S[1] = hs.point;
        P[m - 2] = hp.point;
        sp.sections[k].moved = 1;
    }
}

void extend_section_ends(section_processor_t& sp) {
    const size_t count = sp.sections.size();
    for (size_t k = 0; k < count; ++k) {
        const section_t& s = sp.sections[k];
        const section_t& next = sp.sections[(k + 1) % count];
        point_list_t& O = sp.section_outlines[k];
        const int m = O.count();
        if (s.fixed || m <= 2 || (s.moved && next.moved))
            continue;
        const point_list_t& collected = sp.collected[k];
        double t_start = 0, t_end = 0;
        point_t start_point = O[1], end_point = O[m - 2];
        if (!s.moved && m >= 3 && !is_right_turn(O[0], O[1], O[2])) {
            t_start = slide_parameter(collected, O[0], O[1], O[2], sp.convex_tol, true);
            start_point = lerp_point(O[1], O[2], t_start);
        }
        if (!next.moved && m >= 3 && !is_right_turn(O[m - 3], O[m - 2], O[m - 1])) {
            t_end = slide_parameter(collected, O[m - 1], O[m - 2], O[m - 3], sp.convex_tol, false);
            end_point = lerp_point(O[m - 2], O[m - 3], t_end);
        }
        if (m == 4 && t_start > 0 && t_end > 0 && t_end > 1 - t_start) {
            segment_t a, b;
            init_segment(a, O[0], start_point);
            init_segment(b, end_point, O[3]);
            point_t meet;
            rational_t ta, tb;
            if (edge_intersection_point(a, b, meet, ta, tb) != 1)
                meet = {static_cast<int32_t>((int64_t{start_point.x} + end_point.x) >> 1),
                        static_cast<int32_t>((int64_t{start_point.y} + end_point.y) >> 1)};
            start_point = end_point = meet;
        }
        O[1] = start_point;
        O[m - 2] = end_point;
    }
}

int process_outline_sections(section_processor_t& sp, const outline_request_t& r) {
    outline_processor_t& p = *sp.processor;
    sp.convex_tol = r.convex_tol;
    sp.concave_tol = r.concave_tol;
    sp.presimplify = r.presimplify;
    sp.target_length = double(r.section_factor) * r.section_base;
    if (!r.source || r.source->count() < 3)
        return 0;
    copy_outline(sp.work, *r.source);
    analyse_edges(sp.analysis, sp.work, r.angle_tol);
    build_sections(sp);
    if (sp.sections.size() < 2)
        return 0;
    process_sections(sp);
    if (r.corner_mode) {
        if (r.corner_cross)
            repair_section_corners(sp);
        extend_section_ends(sp);
    }
    point_list_t joined;
    for (const point_list_t& o : sp.section_outlines)
        joined.points.insert(joined.points.end(), o.points.begin(), o.points.end() - 1);
    if (joined.points.empty())
        return 0;
    compute_bounds(joined);
    scan_outline(*p.scanner, joined, 1);
    loop_removal_options_t o;
    o.closed = 1;
    o.remove_collinear = 1;
    o.mode = 2;
    if (joined.count() >= 3 && remove_loops(*p.remover, joined, o) && p.remover->work.count() >= 3) {
        joined.points = p.remover->work.points;
        scan_outline(*p.scanner, joined, 1);
    }
    if (joined.count() < 3)
        return 0;
    compute_bounds(joined);
    p.result = std::move(joined);
    return 1;
}

int process_outline_request(section_processor_t& sp, const outline_request_t& request) {
    outline_request_t r = request;
    if (r.mode == request_mode_sections) {
        if (const int done = process_outline_sections(sp, r))
            return done;
        r.mode = request_mode_standard;
    }
    point_list_t source = *r.source;
    return process_outline_entry(*sp.processor, outline_entry_of(r, source));
}

void clip_outline_to_frame(frame_clipper_t& c, const point_list_t& outline, const point_list_t& frame) {
    copy_outline(c.outline, outline);
    if (outline.count() < 3)
        return;
    const int64_t x0 = frame.min_x, y0 = frame.min_y, x1 = frame.max_x, y1 = frame.max_y;
    const int64_t wide_x0 = 2 * x0 - x1, wide_x1 = 2 * x1 - x0, wide_y0 = 2 * y0 - y1, wide_y1 = 2 * y1 - y0;
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    for (int side = 0; side < 4; ++side) {
        point_list_t& o = c.outline;
        int64_t bx0, bx1, by0, by1;
        bool beyond;
        switch (side) {
        case 0:
            beyond = x0 - o.min_x > c.margin;
            bx0 = wide_x0, bx1 = x0, by0 = wide_y0, by1 = wide_y1;
            break;
        case 1:
            beyond = o.max_x - x1 > c.margin;
            bx0 = x1, bx1 = wide_x1, by0 = wide_y0, by1 = wide_y1;
            break;
        case 2:
            beyond = y0 - o.min_y > c.margin;
            bx0 = wide_x0, bx1 = wide_x1, by0 = wide_y0, by1 = y0;
            break;
        default:
            beyond = o.max_y - y1 > c.margin;
            bx0 = wide_x0, bx1 = wide_x1, by0 = y1, by1 = wide_y1;
            break;
        }
        if (!beyond)
            continue;
        // The box reaches at least the margin past the outline, so every
        // point beyond the side lies inside it.
        bx0 = std::min(bx0, int64_t{o.min_x} - 1);
        bx1 = std::max(bx1, int64_t{o.max_x} + 1);
        by0 = std::min(by0, int64_t{o.min_y} - 1);
        by1 = std::max(by1, int64_t{o.max_y} + 1);
        if (side == 0)
            bx1 = x0;
        else if (side == 1)
            bx0 = x1;
        else if (side == 2)
            by1 = y0;
        else
            by0 = y1;
        set_points(c.box, std::vector<point_t>{{clamp32(bx0), clamp32(by0)},
                                               {clamp32(bx0), clamp32(by1)},
                                               {clamp32(bx1), clamp32(by1)},
                                               {clamp32(bx1), clamp32(by0)}});
        if (clip_two(*c.clipper, o.points, 1, c.box.points, 1) != 0 || c.clipper->pieces.empty())
            continue;
        const clip_piece_t* best = nullptr;
        uint64_t best_area = 0;
        for (const clip_piece_t& piece : c.clipper->pieces) {
            const uint64_t a = outline_area2(piece.outline.points);
            if (piece.closed && piece.outline.count() >= 3 && (!best || a > best_area)) {
                best = &piece;
                best_area = a;
            }
        }
        if (!best)
            continue;
        o.points = best->outline.points;
        scan_outline_with_tolerance(1, 0, 0, request_angle_tolerance, *c.scanner, o);
        if (o.count() < 3) {
            copy_outline(c.outline, outline);
            return;
        }
        compute_bounds(o);
    }
}

void normalize_orientation_pair(packed_orientation pair[2], packed_orientation q) {
    const int64_t magnitude = q >> 3;
    const int64_t a = (q & 4) ? -magnitude : magnitude;
    const int64_t b = a > 0 ? a - 1800000 : a + 1800000;
    const packed_orientation opposite = static_cast<packed_orientation>(((b < 0 ? -b : b) << 3) | (b < 0 ? 4 : 0) |
                                                                        ((q & 3) ^ 3));
    pair[0] = q;
    pair[1] = opposite;
    if ((q & 3) != 0 && ((q & 3) == 3 || (a >= 1800000 && b < 1800000)))
        std::swap(pair[0], pair[1]);
}

}  // namespace qlk
