#include "engine/geometry/outline_scanner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/loop_removal.h"

namespace qlk {

namespace {

bool collinear_at(point_t prev, point_t cur, point_t next) {
    return int64_t{diff32(next.x, prev.x)} * diff32(cur.y, prev.y) ==
           int64_t{diff32(next.y, prev.y)} * diff32(cur.x, prev.x);
}

void clear_marks(outline_scanner_t& s, int n) {
    scanner_reserve(s, n);
    std::fill(s.marks.begin(), s.marks.begin() + n, 0);
}

// Marks vertices where the outline runs within angle_tolerance of straight.
int mark_nearly_straight(outline_scanner_t& s, double angle_tolerance) {
    constexpr double pi = std::numbers::pi;
    point_list_t& l = *s.list;
    const int n = l.count();
    clear_marks(s, n);
    int marked = 0;
    for (int i = 0; i < n; ++i) {
        const point_t cur = l[i], prev = l[i == 0 ? n - 1 : i - 1], next = l[i + 1 == n ? 0 : i + 1];
        double theta = direction_angle(next, cur) - direction_angle(prev, cur);
        if (theta < 0)
            theta += 2 * pi;
        if (std::fabs(theta - pi) <= angle_tolerance) {
            s.marks[static_cast<size_t>(i)] = 1;
            ++marked;
        }
    }
    return marked;
}

}  // namespace

void scanner_init(outline_scanner_t& scanner) {
    scanner = outline_scanner_t{};
    scanner.buffer.resize(256);
    scanner.marks.resize(256);
}

void scanner_reserve(outline_scanner_t& scanner, int n) {
    if (static_cast<int>(scanner.marks.size()) >= n)
        return;
    const auto capacity = static_cast<size_t>((n / 16 + 1) * 16);
    scanner.buffer.resize(capacity);
    scanner.marks.resize(capacity);
}

bool points_collinear(point_t a, point_t b, point_t c) {
    return int64_t{diff32(b.y, a.y)} * diff32(c.x, a.x) == int64_t{diff32(b.x, a.x)} * diff32(c.y, a.y);
}

int scanner_mark_collinear(outline_scanner_t& scanner) {
    point_list_t& l = *scanner.list;
    const int n = l.count();
    if (n < 3)
        return 0;
    clear_marks(scanner, n);
    scanner.marked_count = 0;
    const int first = scanner.closed ? 0 : 1;
    const int last = scanner.closed ? n - 1 : n - 2;
    for (int i = first; i <= last; ++i) {
        if (collinear_at(l[i == 0 ? n - 1 : i - 1], l[i], l[i + 1 == n ? 0 : i + 1])) {
            scanner.marks[static_cast<size_t>(i)] = 1;
            ++scanner.marked_count;
        }
    }
    // A fully collinear closed outline keeps its first and last vertex.
    if (scanner.marked_count == n) {
        scanner.marks[0] = 0;
        scanner.marks[static_cast<size_t>(n - 1)] = 0;
        scanner.marked_count -= 2;
    }
    return scanner.marked_count;
}

int scanner_mark_short_edges(outline_scanner_t& scanner, int64_t tolerance2) {
    point_list_t& l = *scanner.list;
    const int n = l.count();
    if (n <= 1)
        return 0;
    const int start = scanner.closed ? 0 : 1;
    int budget = n + start - 3;
    if (budget <= 0)
        return 0;
    clear_marks(scanner, n);
    int anchor = 0;
    for (int i = start; i < n; ++i) {
        if (distance2(l[i == 0 ? n - 1 : i - 1], l[i]) > tolerance2) {
            anchor = i;
            break;
        }
    }
    // Distances run from the last kept vertex, so a chain of short steps goes
    // only while it stays within the tolerance of the vertex where it began.
    const int walk_start = anchor;
    int result = 0;
    for (int v = walk_start + 1 == n ? 0 : walk_start + 1; v != walk_start; v = v + 1 == n ? 0 : v + 1) {
        if (!scanner.closed && v == 0) {
            anchor = 0;
        } else if (distance2(l[anchor], l[v]) > tolerance2) {
            anchor = v;
        } else {
            scanner.marks[static_cast<size_t>(v)] = 1;
            result = 1;
            if (--budget == 0)
                break;
        }
    }
    return result;
}

void scanner_mark_collinear_kept(outline_scanner_t& scanner, point_list_t& list, const int32_t* initial_marks) {
    const int n = list.count();
    scanner.list = &list;
    clear_marks(scanner, n);
    if (initial_marks)
        std::copy(initial_marks, initial_marks + n, scanner.marks.begin());
    bool changed = initial_marks != nullptr;
    auto marked = [&](int i) { return scanner.marks[static_cast<size_t>(i)] != 0; };
    auto next_unmarked = [&](int i) {
        do
            i = i + 1 == n ? 0 : i + 1;
        while (marked(i) && i != 0);
        return i;
    };
    int a = 1;
    while (a < n && marked(a))
        ++a;
    int prev = 0;
    for (int v = a; v != 0 && v < n; v = next_unmarked(v)) {
        const int q = next_unmarked(v);
        if (collinear_at(list[prev], list[v], list[q])) {
            scanner.marks[static_cast<size_t>(v)] = 1;
            changed = true;
        } else {
            prev = v;
        }
    }
    int d = 1;
    while (d < n && marked(d))
        ++d;
    int c = n - 1;
    while (c > 0 && marked(c))
        --c;
    if (d < n && c > 0 && points_collinear(list[c], list[d], list[0])) {
        scanner.marks[0] = 1;
        changed = true;
    }
    if (changed)
        scanner_compact(scanner);
}

point_list_t& scanner_compact(outline_scanner_t& scanner) {
    point_list_t& l = *scanner.list;
    size_t kept = 0;
    for (size_t i = 0; i < l.points.size(); ++i) {
        if (scanner.marks[i] == 0)
            l.points[kept++] = l.points[i];
    }
    l.points.resize(kept);
    return l;
}

void rotate_point_list(outline_scanner_t& scanner, std::vector<point_t>& points, int n) {
    scanner_reserve(scanner, n);
    std::rotate(points.begin(), points.begin() + n, points.end());
}

int scan_outline(outline_scanner_t& scanner, point_list_t& list, int closed) {
    for (;;) {
        scanner.list = &list;
        scanner.closed = closed;
        if (scanner_mark_short_edges(scanner, 0))
            scanner_compact(scanner);
        if (scanner_mark_collinear(scanner) == 0)
            break;
        scanner_compact(scanner);
    }
    return 0;
}

void scan_outline_with_tolerance(int closed, int64_t tolerance2, int repair, double angle_tolerance,
                                 outline_scanner_t& scanner, point_list_t& list) {
    const int input_count = list.count();
    scanner.list = &list;
    scanner.closed = closed;
    if (repair == 1)
        copy_outline(scanner.backup, list);
    for (;;) {
        if (scanner_mark_short_edges(scanner, tolerance2))
            scanner_compact(scanner);
        if (list.count() < 3)
            break;
        bool compacted = false;
        while (mark_nearly_straight(scanner, angle_tolerance) > 0) {
            scanner_compact(scanner);
            compacted = true;
        }
        if (!compacted)
            break;
    }
    if (repair == 1 && scanner.repair) {
        loop_removal_options_t options;
        options.closed = closed;
        options.mode = 2;
        if (remove_loops(*scanner.repair, list, options)) {
            point_list_t result = scanner.repair->work;
            scan_outline(scanner, result, closed);
            bool accepted = false;
            if (result.count() >= 3) {
                const double a = static_cast<double>(outline_area2(list.points));
                const double b = static_cast<double>(outline_area2(result.points));
                const double larger = std::max(a, b);
                accepted = larger > 0 && std::min(a, b) / larger >= 0.98;
            }
            if (accepted) {
                list.points = std::move(result.points);
            } else {
                // The repair failed: the simplification is undone as well.
                copy_outline(list, scanner.backup);
                scan_outline(scanner, list, closed);
            }
        }
        scanner.list = &list;
    }
    if (list.count() != input_count && list.count() > 0)
        compute_bounds(list);
}

}  // namespace qlk
