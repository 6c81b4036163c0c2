#include "engine/geometry/gap_closer.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

// Squared distance from p to a segment, with the nearest point of an
// oblique segment rounded half away from zero.
uint64_t gap_distance2(const segment_t& s, point_t p) {
    if (s.dx != 0 && s.dy != 0) {
        rational_t t{int64_t{s.dy} * diff32(p.y, s.y1) + int64_t{s.dx} * diff32(p.x, s.x1), s.length2};
        return clamped_point_distance2(s, p, t);
    }
    return point_segment_distance2(s, p);
}

void rebuild_segment(gap_closer_t& c, int i) {
    const int n = c.work.count();
    init_segment_with_length(c.segments[static_cast<size_t>(i)], c.work[i], c.work[(i + 1) % n]);
}

bool find_new_position(const gap_closer_t& c, const gap_pair_t& pair, point_t& out) {
    const int n = c.work.count();
    const int v = pair.vertex;
    const point_t prev = c.work[(v + n - 1) % n], cur = c.work[v], next = c.work[(v + 1) % n];
    point_t corner, b;
    corner_bisector(corner, b, prev, cur, next);
    const double l = std::sqrt(static_cast<double>(distance2(b, cur)));
    if (l == 0)
        return false;
    const double m = std::max(16.0, static_cast<double>(c.target - pair.distance));
    const segment_t& target = c.segments[static_cast<size_t>(pair.segment)];
    for (double d = m; d < m + 64; d += 2) {
        const point_t cand{round_half_away(cur.x + (double(b.x) - cur.x) * d / l),
                           round_half_away(cur.y + (double(b.y) - cur.y) * d / l)};
        // Strictly left of (outside) both edges at the vertex.
        if (orientation_sign(prev, cur, cand) != side_left || orientation_sign(cur, next, cand) != side_left)
            continue;
        if (gap_distance2(target, cand) > static_cast<uint64_t>(c.threshold2)) {
            out = cand;
            return true;
        }
    }
    return false;
}

}  // namespace

void gap_load(gap_closer_t& c, const point_list_t& source) {
    c.source = &source;
    copy_outline(c.work, source);
    build_segments(c.work, 1, c.segments);
    c.pairs.clear();
}

int compare_gap_pairs(const gap_pair_t& a, const gap_pair_t& b) {
    if (a.reflex != b.reflex)
        return a.reflex > b.reflex ? -1 : 1;
    if (a.distance != b.distance)
        return a.distance > b.distance ? -1 : 1;
    if (a.vertex != b.vertex)
        return a.vertex < b.vertex ? -1 : 1;
    return a.segment < b.segment ? -1 : (a.segment > b.segment ? 1 : 0);
}

int gap_pairs_collect(gap_closer_t& c) {
    c.pairs.clear();
    const int n = c.work.count();
    for (int i = 0; i < n; ++i) {
        const point_t p = c.work[i];
        for (int j = 0; j < n; ++j) {
            if (j == i || j == (i + n - 1) % n)
                continue;
            const uint64_t d2 = gap_distance2(c.segments[static_cast<size_t>(j)], p);
            if (d2 > static_cast<uint64_t>(c.threshold2))
                continue;
            const int reflex = orientation_sign_alt(c.work[(i + n - 1) % n], p, c.work[(i + 1) % n]);
            c.pairs.push_back({i, j, static_cast<int32_t>(std::sqrt(static_cast<double>(d2))), reflex});
        }
    }
    std::sort(c.pairs.begin(), c.pairs.end(), [](const gap_pair_t& a, const gap_pair_t& b) { return compare_gap_pairs(a, b) < 0; });
    return static_cast<int>(c.pairs.size());
}

int gap_fix_first(gap_closer_t& c) {
    if (c.pairs.empty())
        return 0;
    const gap_pair_t pair = c.pairs.front();
    point_t moved;
    if (!find_new_position(c, pair, moved))
        return 0;
    const int n = c.work.count();
    const int v = pair.vertex;
    c.work[v] = moved;
    const int before = (v + n - 1) % n;
    rebuild_segment(c, before);
    rebuild_segment(c, v);
    const size_t count = c.pairs.size();
    if (static_cast<size_t>(gap_pairs_collect(c)) >= count)
        return 0;
    if (n > 3) {
        for (const int s : {before, v}) {
            for (int j = 0; j < n; ++j) {
                if (j == s || j == (s + 1) % n || j == (s + n - 1) % n)
                    continue;
                if (segments_intersect(c.segments[static_cast<size_t>(s)], c.segments[static_cast<size_t>(j)]))
                    return 0;
            }
        }
    }
    return 1;
}

bool close_narrow_gaps(gap_closer_t& c, const point_list_t& source) {
    gap_load(c, source);
    if (c.work.count() < 3)
        return false;
    gap_pairs_collect(c);
    while (!c.pairs.empty()) {
        if (!gap_fix_first(c))
            return false;
    }
    compute_bounds(c.work);
    return true;
}

}  // namespace qlk
