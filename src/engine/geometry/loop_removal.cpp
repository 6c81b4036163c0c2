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

// Exact angular order of directions around a node, counter-clockwise from
// the positive x axis.
int half_plane(int64_t dx, int64_t dy) { return (dy > 0 || (dy == 0 && dx > 0)) ? 0 : 1; }

bool direction_before(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const int ha = half_plane(ax, ay), hb = half_plane(bx, by);
    if (ha != hb)
        return ha < hb;
    return static_cast<__int128>(ax) * by - static_cast<__int128>(ay) * bx > 0;
}

// The arrangement of a closed outline cut at its crossings: nodes are the
// distinct points, half-edges come in twins (2e: a -> b, 2e + 1: b -> a) and
// carry the net number of times the outline runs along them.
struct Arrangement {
    std::vector<point_t> nodes;
    std::vector<int> head;              // per half-edge: the node it points to
    std::vector<int> net;               // per half-edge: forward minus backward runs
    std::vector<std::vector<int>> out;  // per node: outgoing half-edges, counter-clockwise
    std::vector<int> rank;              // per half-edge: its index in out[tail]

    int tail(int h) const { return head[static_cast<size_t>(h ^ 1)]; }
};

Arrangement build_arrangement(const std::vector<point_t>& pts) {
    Arrangement a;
    std::unordered_map<uint64_t, int> ids;
    ids.reserve(pts.size() * 2);
    std::vector<int> node_of(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        auto [it, inserted] = ids.try_emplace(point_key(pts[i]), static_cast<int>(a.nodes.size()));
        if (inserted)
            a.nodes.push_back(pts[i]);
        node_of[i] = it->second;
    }
    std::unordered_map<uint64_t, int> edge_of;
    edge_of.reserve(pts.size() * 2);
    for (size_t i = 0; i < pts.size(); ++i) {
        const int u = node_of[i], v = node_of[(i + 1) % pts.size()];
        if (u == v)
            continue;
        const int lo = std::min(u, v), hi = std::max(u, v);
        const uint64_t key = (static_cast<uint64_t>(lo) << 32) | static_cast<uint32_t>(hi);
        auto [it, inserted] = edge_of.try_emplace(key, static_cast<int>(a.head.size() / 2));
        if (inserted) {
            a.head.push_back(hi);
            a.head.push_back(lo);
            a.net.push_back(0);
            a.net.push_back(0);
        }
        const int h = 2 * it->second + (u == lo ? 0 : 1);
        ++a.net[static_cast<size_t>(h)];
        --a.net[static_cast<size_t>(h ^ 1)];
    }
    a.out.resize(a.nodes.size());
    for (int h = 0; h < static_cast<int>(a.head.size()); ++h)
        a.out[static_cast<size_t>(a.tail(h))].push_back(h);
    a.rank.resize(a.head.size());
    for (auto& list : a.out) {
        std::sort(list.begin(), list.end(), [&](int x, int y) {
            const point_t o = a.nodes[static_cast<size_t>(a.tail(x))];
            const point_t px = a.nodes[static_cast<size_t>(a.head[static_cast<size_t>(x)])];
            const point_t py = a.nodes[static_cast<size_t>(a.head[static_cast<size_t>(y)])];
            return direction_before(int64_t{px.x} - o.x, int64_t{px.y} - o.y, int64_t{py.x} - o.x, int64_t{py.y} - o.y);
        });
        for (size_t k = 0; k < list.size(); ++k)
            a.rank[static_cast<size_t>(list[k])] = static_cast<int>(k);
    }
    return a;
}

// Half-edge after h along its face (the face on its left): the outgoing
// half-edge just clockwise of h's twin around h's head.
int face_next(const Arrangement& a, int h) {
    const int t = h ^ 1;
    const auto& list = a.out[static_cast<size_t>(a.tail(t))];
    const int k = a.rank[static_cast<size_t>(t)];
    return list[static_cast<size_t>(k == 0 ? static_cast<int>(list.size()) - 1 : k - 1)];
}

// Boundary loops of the region the outline winds clockwise around (winding
// number below zero), with the region on their right. At a node where the
// region touches itself, mode 2 joins the passes across the outside (one
// loop touching itself), mode 1 keeps them apart (separate loops).
std::vector<std::vector<point_t>> clockwise_region_loops(const Arrangement& a, int mode) {
    const int halves = static_cast<int>(a.head.size());
    std::vector<int> face(static_cast<size_t>(halves), -1);
    std::vector<int64_t> face_sum;
    for (int h = 0; h < halves; ++h) {
        if (face[static_cast<size_t>(h)] >= 0)
            continue;
        const int f = static_cast<int>(face_sum.size());
        int64_t sum = 0;
        int g = h;
        do {
            face[static_cast<size_t>(g)] = f;
            const point_t p = a.nodes[static_cast<size_t>(a.tail(g))];
            const point_t q = a.nodes[static_cast<size_t>(a.head[static_cast<size_t>(g)])];
            sum += int64_t{diff32(p.x, q.x)} * (int64_t{p.y} + q.y);
            g = face_next(a, g);
        } while (g != h);
        face_sum.push_back(sum);
    }
    const int faces = static_cast<int>(face_sum.size());
    if (faces == 0)
        return {};
    // The unbounded face of the connected arrangement is the one traced clockwise.
    const int outer = static_cast<int>(std::min_element(face_sum.begin(), face_sum.end()) - face_sum.begin());
    if (face_sum[static_cast<size_t>(outer)] >= 0)
        return {};
    std::vector<std::vector<int>> face_halves(static_cast<size_t>(faces));
    for (int h = 0; h < halves; ++h)
        face_halves[static_cast<size_t>(face[static_cast<size_t>(h)])].push_back(h);
    // The outline's left side winds once more than its right side.
    std::vector<int64_t> winding(static_cast<size_t>(faces), 0);
    std::vector<char> known(static_cast<size_t>(faces), 0);
    std::vector<int> queue{outer};
    known[static_cast<size_t>(outer)] = 1;
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        const int f = queue[qi];
        for (const int h : face_halves[static_cast<size_t>(f)]) {
            const int g = face[static_cast<size_t>(h ^ 1)];
            if (known[static_cast<size_t>(g)])
                continue;
            known[static_cast<size_t>(g)] = 1;
            winding[static_cast<size_t>(g)] = winding[static_cast<size_t>(f)] - a.net[static_cast<size_t>(h)];
            queue.push_back(g);
        }
    }
    auto inside = [&](int f) { return winding[static_cast<size_t>(f)] < 0; };
    std::vector<char> boundary(static_cast<size_t>(halves), 0);
    for (int h = 0; h < halves; ++h)
        boundary[static_cast<size_t>(h)] =
            !inside(face[static_cast<size_t>(h)]) && inside(face[static_cast<size_t>(h ^ 1)]) ? 1 : 0;
    // Around a node the boundary half-edges alternate in and out, so either
    // pairing is a bijection and its passes through a node never cross.
    auto pair = [&](int h) {
        const int t = h ^ 1;
        const auto& list = a.out[static_cast<size_t>(a.tail(t))];
        const int n = static_cast<int>(list.size());
        const int step = mode == 1 ? 1 : n - 1;
        int k = a.rank[static_cast<size_t>(t)];
        for (int i = 0; i < n; ++i) {
            k = (k + step) % n;
            const int g = list[static_cast<size_t>(k)];
            if (boundary[static_cast<size_t>(g)])
                return g;
        }
        return -1;
    };
    std::vector<char> used(static_cast<size_t>(halves), 0);
    std::vector<std::vector<point_t>> loops;
    for (int h = 0; h < halves; ++h) {
        if (!boundary[static_cast<size_t>(h)] || used[static_cast<size_t>(h)])
            continue;
        std::vector<point_t> loop;
        int g = h;
        while (g >= 0 && !used[static_cast<size_t>(g)]) {
            used[static_cast<size_t>(g)] = 1;
            loop.push_back(a.nodes[static_cast<size_t>(a.tail(g))]);
            g = pair(g);
        }
        if (g == h)
            loops.push_back(std::move(loop));
    }
    return loops;
}

std::vector<point_t> largest_clockwise_loop(const std::vector<point_t>& pts, int mode) {
    std::vector<point_t> best;
    int64_t best_sum = 0;
    for (auto& loop : clockwise_region_loops(build_arrangement(pts), mode)) {
        const int64_t sum = shoelace_sum(loop);
        if (sum < best_sum) {
            best_sum = sum;
            best = std::move(loop);
        }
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
        std::vector<point_t> loop = largest_clockwise_loop(pts, options.mode);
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
