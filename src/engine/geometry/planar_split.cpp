#include "engine/geometry/planar_split.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

constexpr int max_split_rounds = 40;
constexpr double pull_apart_distance = 25.0;

struct Cut {
    rational_t t;
    point_t p;
};

struct Edge {
    segment_t s;
    std::vector<Cut> cuts;
};

void add_cut(Edge& e, rational_t t, point_t p) {
    if (p == point_t{e.s.x1, e.s.y1} || p == point_t{e.s.x2, e.s.y2})
        return;
    e.cuts.push_back({t, p});
}

// Records the meeting of two non-neighbour edges; true when they meet.
bool meet(Edge& a, Edge& b) {
    rational_t ta, tb;
    const int r = intersect_edges(a.s, b.s, ta, tb);
    if (r == 1) {
        if (!rational_in_unit(ta) || !rational_in_unit(tb))
            return false;
        point_t p;
        if (ta.num == 0)
            p = {a.s.x1, a.s.y1};
        else if (ta.num == ta.den)
            p = {a.s.x2, a.s.y2};
        else if (tb.num == 0)
            p = {b.s.x1, b.s.y1};
        else if (tb.num == tb.den)
            p = {b.s.x2, b.s.y2};
        else
            p = edge_point_at(a.s, ta);
        add_cut(a, ta, p);
        add_cut(b, tb, p);
        return true;
    }
    if (r != 0)
        return false;
    // One line: the end points of each edge that lie on the other cut it.
    bool touching = false;
    auto on = [&](Edge& e, point_t p) {
        const rational_t t = edge_parameter_of_point(e.s, p);
        if (!rational_in_unit(t))
            return;
        touching = true;
        add_cut(e, t, p);
    };
    on(a, {b.s.x1, b.s.y1});
    on(a, {b.s.x2, b.s.y2});
    on(b, {a.s.x1, a.s.y1});
    on(b, {a.s.x2, a.s.y2});
    return touching;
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

}  // namespace

split_result_t split_paths(const std::vector<split_path_t>& paths) {
    split_result_t result;
    struct Slot {
        int path;
        int index;
    };
    std::vector<Edge> edges;
    std::vector<Slot> slots;
    std::vector<int> order;
    for (int round = 0; round < max_split_rounds; ++round) {
        edges.clear();
        slots.clear();
        for (int pi = 0; pi < static_cast<int>(paths.size()); ++pi) {
            const std::vector<point_t>& pts = *paths[static_cast<size_t>(pi)].points;
            const int n = static_cast<int>(pts.size());
            const int m = paths[static_cast<size_t>(pi)].closed ? (n >= 2 ? n : 0) : std::max(n - 1, 0);
            for (int i = 0; i < m; ++i) {
                Edge e;
                init_segment(e.s, pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % n)]);
                edges.push_back(std::move(e));
                slots.push_back({pi, i});
            }
        }
        order.resize(edges.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int x, int y) { return edges[static_cast<size_t>(x)].s.min_x < edges[static_cast<size_t>(y)].s.min_x; });
        auto neighbours = [&](int x, int y) {
            const Slot& sx = slots[static_cast<size_t>(x)];
            const Slot& sy = slots[static_cast<size_t>(y)];
            if (sx.path != sy.path)
                return false;
            const split_path_t& p = paths[static_cast<size_t>(sx.path)];
            const int n = static_cast<int>(p.points->size());
            const int m = p.closed ? n : n - 1;
            const int d = sx.index > sy.index ? sx.index - sy.index : sy.index - sx.index;
            return d == 1 || (p.closed && d == m - 1);
        };
        for (size_t oi = 0; oi < order.size(); ++oi) {
            Edge& ea = edges[static_cast<size_t>(order[oi])];
            for (size_t oj = oi + 1; oj < order.size(); ++oj) {
                Edge& eb = edges[static_cast<size_t>(order[oj])];
                if (eb.s.min_x > ea.s.max_x)
                    break;
                if (eb.s.min_y > ea.s.max_y || eb.s.max_y < ea.s.min_y)
                    continue;
                if (neighbours(order[oi], order[oj]))
                    continue;
                if (meet(ea, eb)) {
                    if (slots[static_cast<size_t>(order[oi])].path == slots[static_cast<size_t>(order[oj])].path)
                        result.self = true;
                    else
                        result.across = true;
                }
            }
        }
        bool inserted = false;
        size_t k = 0;
        for (const split_path_t& p : paths) {
            std::vector<point_t>& pts = *p.points;
            const int n = static_cast<int>(pts.size());
            const int m = p.closed ? (n >= 2 ? n : 0) : std::max(n - 1, 0);
            std::vector<point_t> out;
            out.reserve(pts.size() * 2);
            for (int i = 0; i < m; ++i, ++k) {
                Edge& e = edges[k];
                out.push_back(pts[static_cast<size_t>(i)]);
                std::sort(e.cuts.begin(), e.cuts.end(),
                          [](const Cut& x, const Cut& y) { return compare_rationals(x.t, y.t) < 0; });
                for (const Cut& c : e.cuts) {
                    if (c.p != out.back()) {
                        out.push_back(c.p);
                        inserted = true;
                    }
                }
            }
            if (m == 0)
                continue;
            if (!p.closed)
                out.push_back(pts.back());
            pts = std::move(out);
        }
        if (!inserted)
            break;
    }
    return result;
}

bool split_at_crossings(std::vector<point_t>& points, bool closed) {
    return split_paths({{&points, closed}}).self;
}

bool build_arrangement(arrangement_t& a, const std::vector<point_t>& pts) {
    return build_arrangement(a, {{&pts, true, 0}});
}

bool build_arrangement(arrangement_t& a, const std::vector<arrangement_input_t>& inputs) {
    a = arrangement_t{};
    std::unordered_map<uint64_t, int> ids;
    std::unordered_map<uint64_t, int> edge_of;
    for (const arrangement_input_t& in : inputs) {
        const std::vector<point_t>& pts = *in.points;
        std::vector<int> node_of(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            auto [it, inserted] = ids.try_emplace(point_key(pts[i]), static_cast<int>(a.nodes.size()));
            if (inserted)
                a.nodes.push_back(pts[i]);
            node_of[i] = it->second;
        }
        const size_t m = in.closed ? pts.size() : (pts.empty() ? 0 : pts.size() - 1);
        for (size_t i = 0; i < m; ++i) {
            const int u = node_of[i], v = node_of[(i + 1) % pts.size()];
            if (u == v)
                continue;
            const int lo = std::min(u, v), hi = std::max(u, v);
            const uint64_t key = (static_cast<uint64_t>(lo) << 32) | static_cast<uint32_t>(hi);
            auto [it, inserted] = edge_of.try_emplace(key, static_cast<int>(a.head.size() / 2));
            if (inserted) {
                a.head.push_back(hi);
                a.head.push_back(lo);
                for (int k = 0; k < 2; ++k) {
                    a.net.push_back(0);
                    a.net_b.push_back(0);
                    a.cut.push_back(0);
                }
            }
            const int h = 2 * it->second + (u == lo ? 0 : 1);
            if (!in.closed) {
                a.cut[static_cast<size_t>(h)] = a.cut[static_cast<size_t>(h ^ 1)] = 1;
                continue;
            }
            std::vector<int>& net = in.operand == 0 ? a.net : a.net_b;
            ++net[static_cast<size_t>(h)];
            --net[static_cast<size_t>(h ^ 1)];
        }
    }
    a.out.resize(a.nodes.size());
    const int halves = static_cast<int>(a.head.size());
    for (int h = 0; h < halves; ++h)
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
    a.face.assign(static_cast<size_t>(halves), -1);
    for (int h = 0; h < halves; ++h) {
        if (a.face[static_cast<size_t>(h)] >= 0)
            continue;
        const int f = static_cast<int>(a.face_sum.size());
        int64_t sum = 0;
        int g = h;
        do {
            a.face[static_cast<size_t>(g)] = f;
            const point_t p = a.nodes[static_cast<size_t>(a.tail(g))];
            const point_t q = a.nodes[static_cast<size_t>(a.head[static_cast<size_t>(g)])];
            sum += int64_t{diff32(p.x, q.x)} * (int64_t{p.y} + q.y);
            g = face_next(a, g);
        } while (g != h);
        a.face_sum.push_back(sum);
    }
    const int faces = static_cast<int>(a.face_sum.size());
    if (faces == 0)
        return false;
    // The unbounded face of the connected arrangement is the one traced clockwise.
    a.outer = static_cast<int>(std::min_element(a.face_sum.begin(), a.face_sum.end()) - a.face_sum.begin());
    if (a.face_sum[static_cast<size_t>(a.outer)] >= 0) {
        a.outer = -1;
        return false;
    }
    std::vector<std::vector<int>> face_halves(static_cast<size_t>(faces));
    for (int h = 0; h < halves; ++h)
        face_halves[static_cast<size_t>(a.face[static_cast<size_t>(h)])].push_back(h);
    // The outline's left side winds once more than its right side.
    a.winding.assign(static_cast<size_t>(faces), 0);
    a.winding_b.assign(static_cast<size_t>(faces), 0);
    std::vector<char> known(static_cast<size_t>(faces), 0);
    std::vector<int> queue{a.outer};
    known[static_cast<size_t>(a.outer)] = 1;
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        const int f = queue[qi];
        for (const int h : face_halves[static_cast<size_t>(f)]) {
            const int g = a.face[static_cast<size_t>(h ^ 1)];
            if (known[static_cast<size_t>(g)])
                continue;
            known[static_cast<size_t>(g)] = 1;
            a.winding[static_cast<size_t>(g)] = a.winding[static_cast<size_t>(f)] - a.net[static_cast<size_t>(h)];
            a.winding_b[static_cast<size_t>(g)] = a.winding_b[static_cast<size_t>(f)] - a.net_b[static_cast<size_t>(h)];
            queue.push_back(g);
        }
    }
    return true;
}

int face_next(const arrangement_t& a, int h) {
    // The outgoing half-edge just clockwise of h's twin around h's head.
    const int t = h ^ 1;
    const auto& list = a.out[static_cast<size_t>(a.tail(t))];
    const int k = a.rank[static_cast<size_t>(t)];
    return list[static_cast<size_t>(k == 0 ? static_cast<int>(list.size()) - 1 : k - 1)];
}

std::vector<std::vector<point_t>> region_boundary_loops(const arrangement_t& a,
                                                        const std::function<bool(int64_t)>& inside, bool join) {
    return region_boundary_loops(a, [&](int64_t w, int64_t) { return inside(w); }, join, false);
}

std::vector<std::vector<point_t>> region_boundary_loops(const arrangement_t& a,
                                                        const std::function<bool(int64_t, int64_t)>& inside,
                                                        bool join, bool cuts_are_walls) {
    if (a.outer < 0)
        return {};
    const int halves = static_cast<int>(a.head.size());
    auto in = [&](int f) { return inside(a.winding[static_cast<size_t>(f)], a.winding_b[static_cast<size_t>(f)]); };
    std::vector<char> boundary(static_cast<size_t>(halves), 0);
    for (int h = 0; h < halves; ++h) {
        const bool right = in(a.face[static_cast<size_t>(h ^ 1)]);
        const bool left = in(a.face[static_cast<size_t>(h)]);
        boundary[static_cast<size_t>(h)] = right && (!left || (cuts_are_walls && a.cut[static_cast<size_t>(h)]));
    }
    // Around a node the boundary half-edges alternate in and out, so either
    // pairing is a bijection and its passes through a node never cross.
    auto pair = [&](int h) {
        const int t = h ^ 1;
        const auto& list = a.out[static_cast<size_t>(a.tail(t))];
        const int n = static_cast<int>(list.size());
        const int step = join ? n - 1 : 1;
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

std::vector<point_t> face_boundary(const arrangement_t& a, int face) {
    std::vector<point_t> loop;
    if (face < 0)
        return loop;
    const int halves = static_cast<int>(a.head.size());
    int start = -1;
    for (int h = 0; h < halves && start < 0; ++h) {
        if (a.face[static_cast<size_t>(h)] == face)
            start = h;
    }
    int g = start;
    do {
        loop.push_back(a.nodes[static_cast<size_t>(a.tail(g))]);
        g = face_next(a, g);
    } while (g != start);
    return loop;
}

std::vector<point_t> outer_face_boundary(const arrangement_t& a) { return face_boundary(a, a.outer); }

int leftmost_outer_face(const arrangement_t& a) {
    if (a.nodes.empty())
        return -1;
    size_t left = 0;
    for (size_t i = 1; i < a.nodes.size(); ++i) {
        const point_t p = a.nodes[i], q = a.nodes[left];
        if (p.x < q.x || (p.x == q.x && p.y > q.y))
            left = i;
    }
    // Every component has one face traced clockwise, its outer face, and
    // the leftmost node lies on it.
    for (const int h : a.out[left]) {
        for (const int g : {h, h ^ 1}) {
            const int f = a.face[static_cast<size_t>(g)];
            if (a.face_sum[static_cast<size_t>(f)] < 0)
                return f;
        }
    }
    return -1;
}

bool has_repeated_vertex(const std::vector<point_t>& loop) { return !repeated_vertices(loop).empty(); }

bool pull_apart_touching(std::vector<point_t>& loop) {
    const std::vector<int> touching = repeated_vertices(loop);
    if (touching.empty())
        return false;
    loop = pull_apart(loop, touching);
    return true;
}

}  // namespace qlk
