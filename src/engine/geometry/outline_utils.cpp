#include "engine/geometry/outline_utils.h"

#include <algorithm>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

int next_index(int i, int n) {
    return i + 1 == n ? 0 : i + 1;
}

// i advanced by step, kept in [0, n).
int advance(int i, int step, int n) {
    const int64_t k = (int64_t{i} + step) % n;
    return static_cast<int>(k < 0 ? k + n : k);
}

}  // namespace

void set_points(point_list_t& list, std::span<const point_t> points) {
    list.points.assign(points.begin(), points.end());
    if (!list.points.empty())
        compute_bounds(list);
}

int64_t outline_area_left_of(const point_list_t& outline, int32_t a) {
    const int n = outline.count();
    int64_t s = 0;
    for (int i = 0; i < n; ++i) {
        const point_t p = outline[i], q = outline[next_index(i, n)];
        const int64_t xp = std::min(p.x, a), xq = std::min(q.x, a);
        if (xp == xq)
            continue;
        s += (xp - xq) * (int64_t{p.y} + q.y);
    }
    return s > 0 ? s / 2 : s / -2;
}

bool first_crossing_edge(const point_list_t& outline, int start, int end, int step, const segment_t& line,
                         chain_hit_t& hit) {
    const int n = outline.count();
    if (n < 2 || step == 0)
        return false;
    for (int i = start; i != end; i = advance(i, step, n)) {
        segment_t edge;
        init_segment(edge, outline[i], outline[next_index(i, n)]);
        rational_t te, tl;
        if (intersect_edges(edge, line, te, tl) != 1)
            continue;
        if (!rational_in_unit(te) || rational_is_one(te))
            continue;
        hit.edge = i;
        hit.point = te.num == 0 ? outline[i] : edge_point_at_ratio(edge, te);
        return true;
    }
    return false;
}

bool nearest_point_on_chain(const point_list_t& outline, int start, int end, int step, point_t p, chain_hit_t& hit) {
    const int n = outline.count();
    if (start == end || n < 2 || step == 0)
        return false;
    int64_t best = INT64_MAX;
    for (int i = start; i != end; i = advance(i, step, n)) {
        const point_t a = outline[i], b = outline[next_index(i, n)];
        point_t q;
        if (a.x == b.x) {
            q = {a.x, std::clamp(p.y, std::min(a.y, b.y), std::max(a.y, b.y))};
        } else if (a.y == b.y) {
            q = {std::clamp(p.x, std::min(a.x, b.x), std::max(a.x, b.x)), a.y};
        } else {
            const int64_t ex = diff32(b.x, a.x), ey = diff32(b.y, a.y);
            const int64_t u = int64_t{diff32(p.x, a.x)} * ex + int64_t{diff32(p.y, a.y)} * ey;
            const int64_t l = ex * ex + ey * ey;
            if (u >= l) {
                q = b;
            } else if (u != 0 && (u > 0) == (l > 0)) {
                const double f = static_cast<double>(u) / static_cast<double>(l);
                q = {static_cast<int32_t>(a.x + f * static_cast<double>(ex)),
                     static_cast<int32_t>(a.y + f * static_cast<double>(ey))};
            } else {
                q = a;
            }
        }
        const int64_t d = distance2(p, q);
        if (d <= best) {
            best = d;
            hit.edge = i;
            hit.point = q;
        }
    }
    return true;
}

}  // namespace qlk
