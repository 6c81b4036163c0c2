#include "engine/geometry/loop_removal.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "engine/geometry/intersection.h"
#include "engine/geometry/planar_split.h"

namespace qlk {

namespace {

constexpr int max_iterations = 12;
constexpr int pull_apart_iterations = 7;
constexpr double pull_apart_distance = 25.0;

uint64_t point_key(point_t p) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

int clean(loop_remover_t& r, point_list_t& list) {
    const int before = list.count();
    outline_scanner_t& s = r.scanner;
    s.list = &list;
    s.closed = r.options.closed;
    if (scanner_mark_short_edges(s, 0))
        scanner_compact(s);
    if (r.options.remove_collinear)
        scan_outline(s, list, r.options.closed);
    return list.count() != before ? 1 : 0;
}

// The outgoing edge at a node chosen by the turn rule: mode 2 takes the
// sharpest left turn (outermost way of a clockwise outline), mode 1 the
// sharpest right turn. A U-turn is taken only when nothing else leaves.
struct Graph {
    std::vector<point_t> nodes;
    std::vector<int> from, to;
    std::vector<std::vector<int>> out;
};

// Angular class of direction d measured counter-clockwise from reference r:
// 0 in (0, pi), 1 straight on (pi), 2 in (pi, 2 pi), 3 U-turn (0).
int angle_class(int64_t rx, int64_t ry, int64_t dx, int64_t dy) {
    const __int128 c = static_cast<__int128>(rx) * dy - static_cast<__int128>(ry) * dx;
    if (c > 0)
        return 0;
    if (c < 0)
        return 2;
    return rx * dx + ry * dy < 0 ? 1 : 3;
}

// True when d1 lies at a smaller counter-clockwise angle from r than d2.
bool angle_less(int64_t rx, int64_t ry, int64_t d1x, int64_t d1y, int64_t d2x, int64_t d2y) {
    const int c1 = angle_class(rx, ry, d1x, d1y), c2 = angle_class(rx, ry, d2x, d2y);
    if (c1 != c2)
        return c1 < c2;
    const __int128 c = static_cast<__int128>(d1x) * d2y - static_cast<__int128>(d1y) * d2x;
    return c > 0;
}

std::vector<int> next_edges(const Graph& g, int mode) {
    const int m = static_cast<int>(g.from.size());
    std::vector<int> next(static_cast<size_t>(m), -1);
    for (int e = 0; e < m; ++e) {
        const point_t v = g.nodes[static_cast<size_t>(g.to[e])], u = g.nodes[static_cast<size_t>(g.from[e])];
        const int64_t rx = int64_t{u.x} - v.x, ry = int64_t{u.y} - v.y;
        int best = -1;
        int64_t bx = 0, by = 0;
        bool best_uturn = true;
        for (const int f : g.out[static_cast<size_t>(g.to[e])]) {
            const point_t w = g.nodes[static_cast<size_t>(g.to[f])];
            const int64_t dx = int64_t{w.x} - v.x, dy = int64_t{w.y} - v.y;
            const bool uturn = angle_class(rx, ry, dx, dy) == 3;
            bool better;
            if (best < 0)
                better = true;
            else if (uturn != best_uturn)
                better = !uturn;
            else if (uturn)
                better = false;
            else
                better = mode == 1 ? angle_less(rx, ry, dx, dy, bx, by) : angle_less(rx, ry, bx, by, dx, dy);
            if (better) {
                best = f;
                bx = dx;
                by = dy;
                best_uturn = uturn;
            }
        }
        next[static_cast<size_t>(e)] = best;
    }
    return next;
}

Graph build_graph(const std::vector<point_t>& pts, bool closed) {
    Graph g;
    std::unordered_map<uint64_t, int> ids;
    ids.reserve(pts.size() * 2);
    std::vector<int> node_of(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        auto [it, inserted] = ids.try_emplace(point_key(pts[i]), static_cast<int>(g.nodes.size()));
        if (inserted)
            g.nodes.push_back(pts[i]);
        node_of[i] = it->second;
    }
    g.out.resize(g.nodes.size());
    const size_t n = pts.size();
    const size_t m = closed ? n : n - 1;
    for (size_t i = 0; i < m; ++i) {
        const int u = node_of[i], v = node_of[(i + 1) % n];
        if (u == v)
            continue;
        g.out[static_cast<size_t>(u)].push_back(static_cast<int>(g.from.size()));
        g.from.push_back(u);
        g.to.push_back(v);
    }
    return g;
}

// The clockwise cycle of largest area among the cycles of the turn rule.
std::vector<point_t> best_clockwise_cycle(const Graph& g, int mode) {
    const std::vector<int> next = next_edges(g, mode);
    const int m = static_cast<int>(next.size());
    std::vector<int> state(static_cast<size_t>(m), 0);  // 0 new, 1 on the walk, 2 done
    std::vector<point_t> best, cycle;
    int64_t best_sum = 0;
    std::vector<int> walk;
    for (int s = 0; s < m; ++s) {
        if (state[static_cast<size_t>(s)] != 0)
            continue;
        walk.clear();
        int e = s;
        while (e >= 0 && state[static_cast<size_t>(e)] == 0) {
            state[static_cast<size_t>(e)] = 1;
            walk.push_back(e);
            e = next[static_cast<size_t>(e)];
        }
        if (e >= 0 && state[static_cast<size_t>(e)] == 1) {
            cycle.clear();
            const auto first = std::find(walk.begin(), walk.end(), e);
            for (auto it = first; it != walk.end(); ++it)
                cycle.push_back(g.nodes[static_cast<size_t>(g.from[static_cast<size_t>(*it)])]);
            const int64_t sum = shoelace_sum(cycle);
            if (sum < best_sum) {
                best_sum = sum;
                best = cycle;
            }
        }
        for (const int w : walk)
            state[static_cast<size_t>(w)] = 2;
    }
    return best;
}

// Chronological loop erasure: a simple path from the first to the last point.
std::vector<point_t> erase_loops(const std::vector<point_t>& pts) {
    std::vector<point_t> path;
    std::unordered_map<uint64_t, size_t> at;
    for (const point_t p : pts) {
        const auto it = at.find(point_key(p));
        if (it != at.end()) {
            for (size_t k = it->second + 1; k < path.size(); ++k)
                at.erase(point_key(path[k]));
            path.resize(it->second + 1);
            continue;
        }
        at.emplace(point_key(p), path.size());
        path.push_back(p);
    }
    return path;
}

std::vector<int> repeated_vertices(const std::vector<point_t>& loop) {
    std::unordered_map<uint64_t, int> seen;
    for (const point_t p : loop)
        ++seen[point_key(p)];
    std::vector<int> result;
    for (size_t i = 0; i < loop.size(); ++i) {
        if (seen[point_key(loop[i])] > 1)
            result.push_back(static_cast<int>(i));
    }
    return result;
}

// Cuts the corner at every touching vertex so that the two passes separate.
std::vector<point_t> pull_apart(const std::vector<point_t>& loop, const std::vector<int>& touching) {
    const int n = static_cast<int>(loop.size());
    std::vector<char> cut(loop.size(), 0);
    for (const int i : touching)
        cut[static_cast<size_t>(i)] = 1;
    std::vector<point_t> out;
    out.reserve(loop.size() + touching.size());
    for (int i = 0; i < n; ++i) {
        const point_t v = loop[static_cast<size_t>(i)];
        if (!cut[static_cast<size_t>(i)]) {
            out.push_back(v);
            continue;
        }
        const point_t p = loop[static_cast<size_t>(i == 0 ? n - 1 : i - 1)];
        const point_t q = loop[static_cast<size_t>(i + 1 == n ? 0 : i + 1)];
        const double dp = std::min(pull_apart_distance, std::sqrt(double(distance2(v, p))) / 2);
        const double dq = std::min(pull_apart_distance, std::sqrt(double(distance2(v, q))) / 2);
        const point_t a = point_towards(v, p, dp), b = point_towards(v, q, dq);
        out.push_back(a);
        if (b != a)
            out.push_back(b);
    }
    return out;
}

// Splits a loop at its repeated vertices and keeps the clockwise piece of
// largest area.
std::vector<point_t> largest_simple_piece(const std::vector<point_t>& loop) {
    std::vector<point_t> best;
    int64_t best_sum = 0;
    std::vector<std::vector<point_t>> pending{loop};
    while (!pending.empty()) {
        std::vector<point_t> piece = std::move(pending.back());
        pending.pop_back();
        std::unordered_map<uint64_t, size_t> at;
        bool split = false;
        for (size_t j = 0; j < piece.size() && !split; ++j) {
            const auto [it, inserted] = at.try_emplace(point_key(piece[j]), j);
            if (inserted)
                continue;
            const size_t i = it->second;
            std::vector<point_t> inner(piece.begin() + static_cast<std::ptrdiff_t>(i),
                                       piece.begin() + static_cast<std::ptrdiff_t>(j));
            std::vector<point_t> outer(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(i));
            outer.insert(outer.end(), piece.begin() + static_cast<std::ptrdiff_t>(j), piece.end());
            pending.push_back(std::move(inner));
            pending.push_back(std::move(outer));
            split = true;
        }
        if (split || piece.size() < 3)
            continue;
        const int64_t sum = shoelace_sum(piece);
        if (sum < best_sum) {
            best_sum = sum;
            best = std::move(piece);
        }
    }
    return best;
}

}  // namespace

void loop_remover_init(loop_remover_t& remover) {
    remover = loop_remover_t{};
    scanner_init(remover.scanner);
    remover.work.points.reserve(256);
}

int remove_loops(loop_remover_t& r, const point_list_t& list, const loop_removal_options_t& options) {
    r.options = options;
    r.iterations = 0;
    r.changed = 0;
    copy_outline(r.work, list);
    const bool closed = options.closed != 0;
    r.changed |= clean(r, r.work);
    while (r.iterations < max_iterations) {
        ++r.iterations;
        std::vector<point_t>& pts = r.work.points;
        if (pts.size() < (closed ? 3u : 2u))
            break;
        if (!split_at_crossings(pts, closed))
            break;
        r.changed = 1;
        if (!closed) {
            pts = erase_loops(pts);
            clean(r, r.work);
            continue;
        }
        const Graph g = build_graph(pts, true);
        // Either turn rule can miss the largest clockwise loop (a straight
        // continuation into a counter-clockwise lobe), so both are traced.
        std::vector<point_t> loop = best_clockwise_cycle(g, options.mode);
        std::vector<point_t> other = best_clockwise_cycle(g, options.mode == 1 ? 2 : 1);
        if (shoelace_sum(other) < shoelace_sum(loop))
            loop = std::move(other);
        const std::vector<int> touching = repeated_vertices(loop);
        if (!touching.empty()) {
            loop = r.iterations <= pull_apart_iterations ? pull_apart(loop, touching) : largest_simple_piece(loop);
        }
        pts = std::move(loop);
        if (pts.empty())
            break;
        clean(r, r.work);
    }
    if (!r.work.points.empty())
        compute_bounds(r.work);
    return r.changed;
}

}  // namespace qlk
