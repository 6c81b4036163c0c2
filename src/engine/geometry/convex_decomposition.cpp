#include "engine/geometry/convex_decomposition.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/geometry/monotone.h"
#include "engine/geometry/slab_queries.h"

namespace qlk {

namespace {

int wrap(int i, int n) { return ((i % n) + n) % n; }

bool strictly_right(point_t a, point_t b, point_t p) { return orientation_sign(a, b, p) == side_right; }

// A diagonal a -> d leaves both corners into the inside and crosses no edge.
bool usable_diagonal(const std::vector<point_t>& pts, const slab_outline_t& slabs, int a, int d) {
    const int n = static_cast<int>(pts.size());
    const point_t pa = pts[a], pd = pts[d];
    if (!strictly_right(pts[wrap(a - 1, n)], pa, pd) || !strictly_right(pa, pts[wrap(a + 1, n)], pd))
        return false;
    if (!strictly_right(pts[wrap(d - 1, n)], pd, pa) || !strictly_right(pd, pts[wrap(d + 1, n)], pa))
        return false;
    return first_crossing_edge(slabs, make_sweep_edge(pa, pd, 0, 0)) < 0;
}

struct Candidate {
    int a, d;
    int64_t length2;
};

void split_candidates(const sub_polygon_t& part, int a, std::vector<Candidate>& out) {
    const int n = part.outline.count();
    const int r = static_cast<int>(part.listed.size());
    std::vector<char> listed(static_cast<size_t>(n), 0);
    for (const int32_t v : part.listed)
        listed[static_cast<size_t>(v)] = 1;
    int c = 0, e = 1;
    bool entered = false;
    for (int step = 1; step < n; ++step) {
        const int d = (a + step) % n;
        const bool is_listed = listed[static_cast<size_t>(d)] != 0;
        const int g = c + (is_listed ? 0 : 1), h = e + (is_listed ? 1 : 0);
        const double x = (g + 2.0 * h) / (2.0 * (r - e) + n - c - r + 2);
        const bool balanced = x >= 0.9 && x <= 1.1;
        if (balanced)
            entered = true;
        else if (entered)
            break;
        if (balanced && is_listed)
            out.push_back({a, d, distance2(part.outline[a], part.outline[d])});
        if (is_listed)
            ++e;
        else
            ++c;
    }
}

// The part of the ring from vertex i to vertex j, both included.
sub_polygon_t ring_part(const sub_polygon_t& p, int i, int j) {
    const int n = p.outline.count();
    sub_polygon_t out;
    std::vector<int32_t> map(static_cast<size_t>(n), -1);
    for (int k = i;; k = (k + 1) % n) {
        map[static_cast<size_t>(k)] = out.outline.count();
        out.outline.points.push_back(p.outline[k]);
        if (k == j)
            break;
    }
    for (const int32_t v : p.listed) {
        if (map[static_cast<size_t>(v)] >= 0)
            out.listed.push_back(map[static_cast<size_t>(v)]);
    }
    std::sort(out.listed.begin(), out.listed.end());
    // Each part starts at its first listed vertex.
    if (!out.listed.empty() && out.listed.front() != 0) {
        const int32_t s = out.listed.front();
        std::rotate(out.outline.points.begin(), out.outline.points.begin() + s, out.outline.points.end());
        renumber_indices(out.listed, s, out.outline.count());
        std::sort(out.listed.begin(), out.listed.end());
    }
    compute_bounds(out.outline);
    return out;
}

bool split_one(const sub_polygon_t& part, sub_polygon_t& first, sub_polygon_t& second) {
    slab_outline_t slabs;
    slabs.points = part.outline.points;
    monotone_builder_t b;
    b.target = &slabs;
    monotone_build(b);
    std::vector<Candidate> candidates;
    for (const int32_t a : part.listed)
        split_candidates(part, a, candidates);
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) { return x.length2 < y.length2; });
    for (const Candidate& c : candidates) {
        if (!usable_diagonal(part.outline.points, slabs, c.a, c.d))
            continue;
        first = ring_part(part, c.a, c.d);
        second = ring_part(part, c.d, c.a);
        return true;
    }
    return false;
}

bool is_ear(const std::vector<point_t>& pts, const std::vector<int>& ring, int k) {
    const int m = static_cast<int>(ring.size());
    const point_t a = pts[static_cast<size_t>(ring[static_cast<size_t>(wrap(k - 1, m))])];
    const point_t b = pts[static_cast<size_t>(ring[static_cast<size_t>(k)])];
    const point_t c = pts[static_cast<size_t>(ring[static_cast<size_t>(wrap(k + 1, m))])];
    if (orientation_sign(a, b, c) != side_right)
        return false;
    for (int i = 0; i < m; ++i) {
        if (i == k || i == wrap(k - 1, m) || i == wrap(k + 1, m))
            continue;
        const point_t p = pts[static_cast<size_t>(ring[static_cast<size_t>(i)])];
        if (p == a || p == c)
            continue;
        // Inside or on the clockwise triangle a, b, c.
        if (orientation_sign(a, b, p) != side_left && orientation_sign(b, c, p) != side_left &&
            orientation_sign(c, a, p) != side_left)
            return false;
    }
    return true;
}

}  // namespace

void renumber_indices(std::vector<int32_t>& list, int32_t s, int32_t n) {
    for (int32_t& v : list) {
        v -= s;
        if (v < 0)
            v += n;
    }
}

void reverse_indices(std::vector<int32_t>& list, int32_t m) {
    std::reverse(list.begin(), list.end());
    for (int32_t& v : list)
        v = m - v;
}

void points_from_indices(const std::vector<int32_t>& indices, const point_list_t& source, point_list_t& out) {
    out.points.clear();
    for (const int32_t i : indices)
        out.points.push_back(source[i]);
    out.min_x = source.min_x;
    out.min_y = source.min_y;
    out.max_x = source.max_x;
    out.max_y = source.max_y;
}

int presplit_target(int vertices, int listed) {
    const int a = (vertices + listed) / 100;
    if (a < 1)
        return 1;
    if (a <= 2)
        return 2;
    if (a <= 4)
        return 4;
    if (a <= 8)
        return 8;
    if (a <= 16)
        return 16;
    return 32;
}

void split_balanced(convex_decomposer_t& d, const point_list_t& outline, const std::vector<int32_t>& listed, int target) {
    d.parts.clear();
    d.parts.push_back({outline, listed});
    while (static_cast<int>(d.parts.size()) < target) {
        const size_t count = d.parts.size();
        for (size_t i = 0; i < count && static_cast<int>(d.parts.size()) < target; ++i) {
            if (d.parts[i].outline.points.empty())
                continue;
            sub_polygon_t a, b;
            if (split_one(d.parts[i], a, b)) {
                d.parts[i] = std::move(a);
                d.parts.push_back(std::move(b));
            } else {
                d.parts.push_back({});  // stays whole; the count still grows
            }
        }
        if (d.parts.size() == count)
            break;
    }
}

bool decompose_piece(std::vector<std::vector<point_t>>& pieces, const std::vector<point_t>& polygon) {
    const int n = static_cast<int>(polygon.size());
    if (n < 3)
        return false;
    // Triangles by ear clipping, as vertex index triples.
    std::vector<std::array<int, 3>> triangles;
    std::vector<int> ring(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ring[static_cast<size_t>(i)] = i;
    while (ring.size() > 3) {
        const int m = static_cast<int>(ring.size());
        int ear = -1;
        for (int k = 0; k < m && ear < 0; ++k) {
            if (is_ear(polygon, ring, k))
                ear = k;
        }
        if (ear < 0)
            return false;  // not a simple outline
        triangles.push_back({ring[static_cast<size_t>(wrap(ear - 1, m))], ring[static_cast<size_t>(ear)],
                             ring[static_cast<size_t>(wrap(ear + 1, m))]});
        ring.erase(ring.begin() + ear);
    }
    if (orientation_sign(polygon[static_cast<size_t>(ring[0])], polygon[static_cast<size_t>(ring[1])],
                         polygon[static_cast<size_t>(ring[2])]) == side_right)
        triangles.push_back({ring[0], ring[1], ring[2]});
    // Merge across diagonals while the union stays convex.
    std::vector<std::vector<int>> parts;
    for (const auto& t : triangles)
        parts.push_back({t[0], t[1], t[2]});
    std::vector<int> owner(parts.size());
    for (size_t i = 0; i < owner.size(); ++i)
        owner[i] = static_cast<int>(i);
    auto find = [&](int x) {
        while (owner[static_cast<size_t>(x)] != x)
            x = owner[static_cast<size_t>(x)] = owner[static_cast<size_t>(owner[static_cast<size_t>(x)])];
        return x;
    };
    std::map<std::pair<int, int>, int> edge_part;
    std::vector<std::pair<int, int>> diagonals;
    for (int p = 0; p < static_cast<int>(parts.size()); ++p) {
        for (int k = 0; k < 3; ++k) {
            const int u = parts[static_cast<size_t>(p)][static_cast<size_t>(k)];
            const int v = parts[static_cast<size_t>(p)][static_cast<size_t>((k + 1) % 3)];
            if (wrap(v - u, n) == 1)
                continue;  // an outline edge
            const auto key = std::minmax(u, v);
            if (edge_part.count(key) == 0)
                diagonals.push_back(key);
            edge_part[{u, v}] = p;
        }
    }
    for (const auto& [lo, hi] : diagonals) {
        const auto f = edge_part.find({lo, hi}), g = edge_part.find({hi, lo});
        if (f == edge_part.end() || g == edge_part.end())
            continue;
        const int pa = find(f->second), pb = find(g->second);
        if (pa == pb)
            continue;
        std::vector<int>& a = parts[static_cast<size_t>(pa)];
        std::vector<int>& b = parts[static_cast<size_t>(pb)];
        // a holds lo -> hi, b holds hi -> lo; the union walks a from hi round
        // to lo, then b from lo round to hi.
        const auto ia = std::find(a.begin(), a.end(), hi) - a.begin();
        const auto ib = std::find(b.begin(), b.end(), lo) - b.begin();
        std::vector<int> merged;
        for (size_t k = 0; k < a.size() - 1; ++k)
            merged.push_back(a[(static_cast<size_t>(ia) + k) % a.size()]);
        for (size_t k = 0; k < b.size() - 1; ++k)
            merged.push_back(b[(static_cast<size_t>(ib) + k) % b.size()]);
        const int mm = static_cast<int>(merged.size());
        bool convex = true;
        for (int k = 0; k < mm && convex; ++k) {
            convex = orientation_sign(polygon[static_cast<size_t>(merged[static_cast<size_t>(wrap(k - 1, mm))])],
                                      polygon[static_cast<size_t>(merged[static_cast<size_t>(k)])],
                                      polygon[static_cast<size_t>(merged[static_cast<size_t>(wrap(k + 1, mm))])]) != side_left;
        }
        if (!convex)
            continue;
        a = std::move(merged);
        b.clear();
        owner[static_cast<size_t>(pb)] = pa;
        // The merged part now owns b's edges.
        const auto& ring_a = parts[static_cast<size_t>(pa)];
        for (size_t k = 0; k < ring_a.size(); ++k)
            edge_part[{ring_a[k], ring_a[(k + 1) % ring_a.size()]}] = pa;
    }
    for (const auto& p : parts) {
        if (p.size() < 3)
            continue;
        std::vector<point_t> pts;
        for (const int v : p)
            pts.push_back(polygon[static_cast<size_t>(v)]);
        pieces.push_back(std::move(pts));
    }
    return true;
}

void convex_decompose(convex_decomposer_t& d, std::vector<piece_t>& out, point_list_t& outline,
                      std::vector<int32_t>& listed, std::vector<int32_t>& second) {
    out.clear();
    d.pieces.clear();
    const int n = outline.count();
    if (n < 3)
        return;
    if (!listed.empty() && listed.front() != 0) {
        const int32_t s = listed.front();
        std::rotate(outline.points.begin(), outline.points.begin() + s, outline.points.end());
        renumber_indices(listed, s, n);
        renumber_indices(second, s, n);
    }
    const int target = presplit_target(n, static_cast<int>(listed.size()));
    if (target == 1)
        d.parts.assign(1, {outline, listed});
    else
        split_balanced(d, outline, listed, target);
    for (const sub_polygon_t& part : d.parts) {
        if (part.outline.count() < 3)
            continue;
        if (part.listed.empty() && is_convex_clockwise(part.outline))
            d.pieces.push_back(part.outline.points);
        else
            decompose_piece(d.pieces, part.outline.points);
    }
    for (std::vector<point_t>& pts : d.pieces) {
        point_list_t piece;
        piece.points = std::move(pts);
        scan_outline(d.scanner, piece, 1);
        pts = std::move(piece.points);
        if (pts.size() < 3)
            continue;
        piece_t p;
        build_piece_records(p, pts);
        out.push_back(std::move(p));
    }
    std::sort(out.begin(), out.end(), [](const piece_t& a, const piece_t& b) {
        return a.min_x != b.min_x ? a.min_x < b.min_x : a.min_y < b.min_y;
    });
}

}  // namespace qlk
