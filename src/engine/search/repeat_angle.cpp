#include "engine/search/repeat_angle.h"

#include <cmath>
#include <numbers>

#include "engine/geometry/intersection.h"

namespace qlk {

void repeat_table_build(repeat_table_t& table, int32_t evaluator_count, const repeat_description_t& description) {
    free_eval_table(table);
    table.description = description;
    if (!description.regular) {
        if (!description.lines)
            table.lines = std::make_unique<line_family_t>();
        table.description.lines = description.lines ? description.lines : table.lines.get();
    }
    table.records.resize(static_cast<size_t>(evaluator_count > 0 ? evaluator_count : 0));
    for (repeat_record_t& r : table.records)
        r.repeat = &table.description;
}

void repeat_line_table_add(line_family_t& lines, const std::vector<point_t>& outline, int32_t dx, int32_t dy) {
    family_line_t line;
    line.offset_x = dx;
    line.offset_y = dy;
    line.points.reserve(outline.size());
    for (const point_t& p : outline)
        line.points.push_back({p.x + dx, p.y + dy});
    lines.lines.push_back(std::move(line));
}

void free_eval_table(repeat_table_t& table) {
    table.records.clear();
    table.lines.reset();
    table.description = repeat_description_t{};
}

int line_family_point_on_line(const line_family_t& lines, int32_t index, point_t p, point_t& on_line,
                              int64_t& distance2_out) {
    if (index < 0 || index >= static_cast<int32_t>(lines.lines.size()))
        return 0;
    const std::vector<point_t>& pts = lines.lines[static_cast<size_t>(index)].points;
    if (pts.empty())
        return 0;
    if (pts.size() == 1) {
        on_line = pts[0];
        distance2_out = distance2(p, pts[0]);
        return 1;
    }
    bool found = false;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        segment_t s;
        init_segment_with_length(s, pts[i], pts[i + 1]);
        point_t at = pts[i];
        int64_t d2 = 0;
        if (s.dx == 0 && s.dy == 0) {
            d2 = distance2(p, at);
        } else {
            rational_t t{0, 1};
            point_segment_distance2(s, p, &t);
            rational_numerator_nonneg(t);
            at = edge_point_at_ratio(s, t);
            d2 = distance2(p, at);
        }
        if (!found || d2 < distance2_out) {
            found = true;
            distance2_out = d2;
            on_line = at;
        }
    }
    return 1;
}

int line_family_nearest_line(const line_family_t& lines, point_t p, int32_t& index, point_t& on_line,
                             int64_t& distance2_out) {
    bool found = false;
    for (int32_t k = 0; k < static_cast<int32_t>(lines.lines.size()); ++k) {
        point_t at;
        int64_t d2 = 0;
        if (!line_family_point_on_line(lines, k, p, at, d2))
            continue;
        if (!found || d2 < distance2_out) {
            found = true;
            index = k;
            on_line = at;
            distance2_out = d2;
        }
    }
    return found ? 1 : 0;
}

namespace {

// The point on line `index` for a measuring point.
bool line_point(const repeat_description_t& d, int32_t index, point_t p, point_t& at, int64_t& d2) {
    if (d.regular) {
        const int64_t y = int64_t{index} * d.step + d.offset;
        at = {p.x, static_cast<int32_t>(y)};
        d2 = (int64_t{p.y} - y) * (int64_t{p.y} - y);
        return true;
    }
    return d.lines && line_family_point_on_line(*d.lines, index, p, at, d2);
}

bool nearest_on_side(const repeat_description_t& d, int32_t index, const std::vector<point_t>& side, point_t& best) {
    bool found = false;
    int64_t best_d2 = 0;
    for (const point_t& p : side) {
        point_t at;
        int64_t d2 = 0;
        if (!line_point(d, index, p, at, d2))
            continue;
        if (!found || d2 < best_d2) {
            found = true;
            best_d2 = d2;
            best = at;
        }
    }
    return found;
}

}  // namespace

int32_t repeat_line_angle(repeat_record_t& r) {
    r.line = -1;
    if (!r.repeat)
        return repeat_angle_none;
    const repeat_description_t& d = *r.repeat;
    // 1. The nearest line to the part's reference points.
    bool found = false;
    int64_t best = 0;
    for (const point_t& p : r.reference) {
        int32_t index = -1;
        point_t at;
        int64_t d2 = 0;
        if (d.regular) {
            // A step that does not advance has no lines to walk.
            if (d.step <= 0)
                return repeat_angle_none;
            int64_t b = d.offset;
            int64_t k = 0;
            if (b < 0) {
                const int64_t up = (-b + d.step - 1) / d.step;
                b += up * d.step;
                k += up;
            }
            int64_t nearest = -1, nearest_b = 0, nearest_gap = 0;
            for (;;) {
                const int64_t gap = std::llabs(int64_t{p.y} - b);
                if (nearest < 0 || gap < nearest_gap) {
                    nearest = k;
                    nearest_b = b;
                    nearest_gap = gap;
                }
                if (b + d.step > d.last)
                    break;
                b += d.step;
                ++k;
            }
            if (nearest > INT32_MAX || nearest_b > INT32_MAX)
                continue;
            index = static_cast<int32_t>(nearest);
            at = {p.x, static_cast<int32_t>(nearest_b)};
            d2 = nearest_gap * nearest_gap;
        } else if (!d.lines || !line_family_nearest_line(*d.lines, p, index, at, d2)) {
            continue;
        }
        if (!found || d2 < best) {
            found = true;
            best = d2;
            r.line = index;
            r.on_line = at;
        }
    }
    if (!found)
        return repeat_angle_none;
    // 2. The line's point nearest to each side.
    if (r.first_side.empty() || r.second_side.empty())
        return repeat_angle_none;
    point_t a0, a1;
    if (!nearest_on_side(d, r.line, r.first_side, a0) || !nearest_on_side(d, r.line, r.second_side, a1))
        return repeat_angle_none;
    // 3. The first side must lie left of the second.
    if (a0.x >= a1.x)
        return repeat_angle_none;
    // 4. Segment A along the line, segment B the box diagonal.
    segment_t sa, sb;
    init_segment(sa, a0, a1);
    if (r.x0 < r.x1)
        init_segment(sb, {r.x0, r.y0}, {r.x1, r.y1});
    else
        init_segment(sb, {r.x1, r.y1}, {r.x0, r.y0});
    // 5. The angle between their far halves at the crossing.
    double a = 0;
    rational_t ta, tb;
    if (segments_cross(sa, sb, ta, tb)) {
        const double fa = static_cast<double>(ta.num) / static_cast<double>(ta.den);
        const double fb = static_cast<double>(tb.num) / static_cast<double>(tb.den);
        const double px = sa.x1 + fa * sa.dx, py = sa.y1 + fa * sa.dy;
        const double ax = fa < 0.5 ? sa.x2 : sa.x1, ay = fa < 0.5 ? sa.y2 : sa.y1;
        const double bx = fb < 0.5 ? sb.x2 : sb.x1, by = fb < 0.5 ? sb.y2 : sb.y1;
        a = std::atan2(ay - py, ax - px) - std::atan2(by - py, bx - px);
        if (a < 0)
            a += 2 * std::numbers::pi;
        if (a > std::numbers::pi)
            a = 2 * std::numbers::pi - a;
        if (a > std::numbers::pi / 2)
            a = std::numbers::pi - a;
    }
    // 6. 1/1000 degree, halves away from zero.
    return round_half_away(a * 180.0 / std::numbers::pi * 1000.0);
}

}  // namespace qlk
