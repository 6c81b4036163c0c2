#include "engine/search/line_family.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/geometry/primitives.h"

namespace qlk {

namespace {

// Coordinates along and across the lines.
struct axes_t {
    bool along_y = false;
    int64_t along(point_t p) const { return along_y ? p.y : p.x; }
    int64_t across(point_t p) const { return along_y ? p.x : p.y; }
};

point_t at(const line_family_t& f, int32_t line, int32_t index) {
    return f.lines[static_cast<size_t>(line)].points[static_cast<size_t>(index)];
}

// Greatest i in [0, count) with key(i) <= value; -1 when none.
template <class Key>
int32_t greatest_at_most(int32_t count, int64_t value, Key key) {
    int32_t lo = 0, hi = count;  // answer + 1 lies in [lo, hi]
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (key(mid) <= value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

__int128 cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return static_cast<__int128>(ax) * by - static_cast<__int128>(ay) * bx;
}

int32_t half_up_truncated(double v) {
    const double r = std::trunc(v + 0.5);
    if (!(r > -2147483649.0))
        return INT32_MIN;
    if (r >= 2147483648.0)
        return INT32_MAX;
    return static_cast<int32_t>(r);
}

// Coordinates moved far out stop at the int32 range.
int32_t moved_by(int32_t a, int32_t d) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + d, INT32_MIN, INT32_MAX));
}

void margin_pair(int32_t margin, int32_t& low, int32_t& high) {
    if (margin >= 0) {
        low = margin;
        high = -margin - 1;
    } else {
        low = -margin;
        high = 1 - margin;
    }
}

int32_t spacing(const line_family_t& family, bool across_y) {
    if (!line_family_usable(family))
        return 0;
    const size_t n = family.lines[0].points.size();
    double total = 0;
    for (size_t l = 0; l + 1 < family.lines.size(); ++l) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const point_t a = family.lines[l].points[i], b = family.lines[l + 1].points[i];
            sum += std::fabs(across_y ? double(b.y) - a.y : double(b.x) - a.x);
        }
        total += sum / static_cast<double>(n);
    }
    return round_half_away(total / static_cast<double>(family.lines.size() - 1));
}

}  // namespace

bool line_family_usable(const line_family_t& family) {
    if (family.lines.size() < 2 || family.lines.size() > static_cast<size_t>(INT32_MAX))
        return false;
    const size_t n = family.lines[0].points.size();
    if (n < 2 || n > static_cast<size_t>(INT32_MAX))
        return false;
    for (const family_line_t& l : family.lines)
        if (l.points.size() != n)
            return false;
    return true;
}

double line_family_parameter(const line_family_t& family, point_t p, int32_t row, int32_t column) {
    if (!line_family_usable(family) || row < 0 || column < 0 ||
        static_cast<size_t>(row) + 1 >= family.lines.size() ||
        static_cast<size_t>(column) + 1 >= family.lines[0].points.size())
        return -1;
    const point_t r0 = at(family, row, column), r1 = at(family, row, column + 1);
    const point_t s0 = at(family, row + 1, column), s1 = at(family, row + 1, column + 1);
    // P on the segment from r0 + t (s0 - r0) to r1 + t (s1 - r1):
    // cross(A + t B, W - t E) = 0 with A = r1 - r0, B = (s1 - r1) - (s0 - r0),
    // E = s0 - r0, W = P - r0.
    const int64_t ax = int64_t{r1.x} - r0.x, ay = int64_t{r1.y} - r0.y;
    const int64_t ex = int64_t{s0.x} - r0.x, ey = int64_t{s0.y} - r0.y;
    const int64_t bx = (int64_t{s1.x} - r1.x) - ex, by = (int64_t{s1.y} - r1.y) - ey;
    const int64_t wx = int64_t{p.x} - r0.x, wy = int64_t{p.y} - r0.y;
    const auto a = static_cast<double>(-cross(bx, by, ex, ey));
    const auto b = static_cast<double>(cross(bx, by, wx, wy) - cross(ax, ay, ex, ey));
    const auto k = static_cast<double>(cross(ax, ay, wx, wy));
    if (a != 0) {
        const double h = b / 2;
        const double d = h * h - a * k;
        if (std::fabs(d) <= 0.0001)
            return -h / a;
        if (d < 0)
            return -1;
        const double root = std::sqrt(d);
        const double t1 = (-h - root) / a, t2 = (root - h) / a;
        if ((t1 < 0 && t2 < 0) || (t1 > 1 && t2 > 1))
            return std::fabs(t2) > std::fabs(t1) ? t1 : t2;
        return t1 >= 0 && (t2 < 0 || t1 < t2) ? t1 : t2;
    }
    if (b != 0)
        return -k / b;
    return -1;
}

int line_family_through_point(outline_list_t& out, const line_family_t& family, point_t point, point_t origin,
                              bool along_y, int32_t margin, bool inverted) {
    if (!line_family_usable(family))
        return 0;
    const auto lines = static_cast<int32_t>(family.lines.size());
    const auto n = static_cast<int32_t>(family.lines[0].points.size());
    const axes_t ax{along_y};
    const point_t pp{static_cast<int32_t>(int64_t{point.x} - origin.x), static_cast<int32_t>(int64_t{point.y} - origin.y)};

    const point_t q[4] = {at(family, 0, 0), at(family, 0, 1), at(family, 1, 1), at(family, 1, 0)};
    const int64_t area = shoelace_sum(q);
    const int sense = area > 0 ? 1 : -1;

    // Window of columns: per line the last point not beyond P along it.
    int32_t first_column = n, last_column = -1;
    for (int32_t l = 0; l < lines; ++l) {
        const int32_t i = greatest_at_most(n, ax.along(pp), [&](int32_t k) { return ax.along(at(family, l, k)); });
        first_column = std::min(first_column, i);
        last_column = std::max(last_column, i);
    }
    first_column = std::clamp(first_column, 0, n - 2);
    last_column = std::min(last_column, n - 2);
    // Window of rows: per column the last line not beyond P across. Both
    // ends of a cell's column count, so a slanted cell stays in the window.
    int32_t first_row = lines, last_row = -1;
    for (int32_t c = first_column; c <= last_column; ++c)
        for (const int32_t k : {c, c + 1}) {
            const int32_t i =
                greatest_at_most(lines, ax.across(pp), [&](int32_t l) { return ax.across(at(family, l, k)); });
            first_row = std::min(first_row, i);
            last_row = std::max(last_row, i);
        }
    first_row = std::clamp(first_row, 0, lines - 2);
    last_row = std::min(last_row, lines - 2);

    int32_t row = -1, column = -1;
    for (int32_t r = first_row; r <= last_row && row < 0; ++r)
        for (int32_t c = first_column; c <= last_column; ++c) {
            const point_t corner[4] = {at(family, r, c), at(family, r, c + 1), at(family, r + 1, c + 1), at(family, r + 1, c)};
            bool inside = true;
            for (int e = 0; e < 4 && inside; ++e) {
                const point_t u = corner[e], v = corner[(e + 1) % 4];
                const __int128 s = cross(int64_t{v.x} - u.x, int64_t{v.y} - u.y, int64_t{pp.x} - u.x, int64_t{pp.y} - u.y);
                inside = sense > 0 ? s >= 0 : s <= 0;
            }
            if (inside) {
                row = r;
                column = c;
                break;
            }
        }
    if (row < 0)
        return 0;
    double t = line_family_parameter(family, pp, row, column);
    if (inverted && t > 0 && t < 1)
        t = 1 - t;
    outline_list_free(out);
    out.outlines.resize(static_cast<size_t>(lines - 1));
    std::vector<point_t> curve(static_cast<size_t>(n));
    for (int32_t i = 0; i + 1 < lines; ++i) {
        for (int32_t k = 0; k < n; ++k) {
            const point_t a = at(family, i, k), b = at(family, i + 1, k);
            curve[static_cast<size_t>(k)] = {half_up_truncated(a.x * (1 - t) + b.x * t),
                                             half_up_truncated(a.y * (1 - t) + b.y * t)};
        }
        curve_outline_from_points(out.outlines[static_cast<size_t>(i)], curve, margin);
    }
    return 1;
}

void curve_outline_from_points(curve_outline_t& outline, const std::vector<point_t>& points, int32_t margin) {
    outline = curve_outline_t{};
    margin_pair(margin, outline.margin_low, outline.margin_high);
    if (points.empty())
        return;
    int32_t x0 = points[0].x, y0 = points[0].y;
    for (const point_t& q : points) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
    }
    outline.offset_x = x0;
    outline.offset_y = y0;
    outline.points = points;
    outline.min_x = outline.min_y = INT32_MAX;
    outline.max_x = outline.max_y = INT32_MIN;
    for (point_t& q : outline.points) {
        q.x = diff32(q.x, x0);
        q.y = diff32(q.y, y0);
        widen_box(outline, q);
    }
}

void curve_outlines_from_family(outline_list_t& out, const line_family_t& family, int32_t margin) {
    outline_list_free(out);
    if (family.lines.empty() || !line_family_usable(family))
        return;
    out.outlines.resize(family.lines.size());
    for (size_t l = 0; l < family.lines.size(); ++l) {
        const family_line_t& line = family.lines[l];
        curve_outline_t& o = out.outlines[l];
        margin_pair(margin, o.margin_low, o.margin_high);
        o.offset_x = line.offset_x;
        o.offset_y = line.offset_y;
        o.points = line.points;
        o.min_x = o.min_y = INT32_MAX;
        o.max_x = o.max_y = INT32_MIN;
        for (point_t& q : o.points) {
            q.x = diff32(q.x, line.offset_x);
            q.y = diff32(q.y, line.offset_y);
            widen_box(o, q);
        }
    }
}

int32_t line_family_spacing_y(const line_family_t& family) {
    return spacing(family, true);
}

int32_t line_family_spacing_x(const line_family_t& family) {
    return spacing(family, false);
}

void line_family_free(line_family_t& family) {
    family.lines.clear();
    family.lines.shrink_to_fit();
}

void family_line_translate(family_line_t& line, int32_t dx, int32_t dy) {
    line.offset_x = moved_by(line.offset_x, dx);
    line.offset_y = moved_by(line.offset_y, dy);
    for (point_t& p : line.points)
        p = {moved_by(p.x, dx), moved_by(p.y, dy)};
}

void line_family_translate(line_family_t& family, int32_t dx, int32_t dy) {
    for (family_line_t& line : family.lines)
        family_line_translate(line, dx, dy);
}

void outline_list_copy(outline_list_t& target, const outline_list_t& source) {
    if (&target == &source)
        return;
    target.outlines = source.outlines;
    target.processed = source.processed;
}

void outline_list_free(outline_list_t& list) {
    list.outlines.clear();
    list.outlines.shrink_to_fit();
    list.processed = 0;
}

void line_constraint_prepare(line_constraint_t& constraint) {
    if (constraint.state)
        outline_list_free(constraint.state->curves);
    constraint.periodic = constraint.source ? constraint.source->periodic : 0;
    constraint.state = std::make_unique<line_state_t>();
}

void line_constraints_free(line_constraint_list_t& list) {
    list.items.clear();
    list.items.shrink_to_fit();
    list.count = 0;
    list.processed = 0;
}

void line_constraints_resize(line_constraint_list_t& list, int32_t n) {
    if (n < 0)
        n = 0;
    list.items.resize(static_cast<size_t>(n));
    list.items.shrink_to_fit();
    list.count = std::min(list.count, n);
    list.processed = std::min(list.processed, n);
}

void line_constraints_rebase(line_constraint_list_t& list, int32_t first, int32_t flag) {
    (void)flag;
    for (int32_t i = std::max(first, 0); i < list.count && static_cast<size_t>(i) < list.items.size(); ++i) {
        line_constraint_t& c = list.items[static_cast<size_t>(i)];
        if (!c.state)
            continue;
        if (c.periodic) {
            const int32_t f = c.source ? c.source->first : 0, r = c.source ? c.source->repeat : 0;
            c.state->limit = static_cast<int32_t>(int64_t{c.state->base} + f - r);
        } else {
            c.state->curves.processed = 0;
        }
    }
}

}  // namespace qlk
