#include "engine/geometry/convex_decomposition.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/geometry/intersection.h"
#include "engine/geometry/slab_queries.h"

namespace qlk {

namespace {

// Beyond this many table entries a sub-polygon goes to ear clipping: the
// pre-split keeps real outlines far below it, so only an outline the split
// could not cut reaches it.
constexpr int64_t max_table_entries = int64_t{1} << 19;

int wrap(int i, int n) { return ((i % n) + n) % n; }

bool strictly_right(point_t a, point_t b, point_t p) { return orientation_sign(a, b, p) == side_right; }

// Edge segments and the slab outline of a polygon, for the crossing tests
// of candidate diagonals.
void visibility_prepare(const std::vector<point_t>& points, slab_outline_t& slabs, std::vector<segment_t>& edges) {
    const int n = static_cast<int>(points.size());
    edges.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        init_segment(edges[static_cast<size_t>(i)], points[static_cast<size_t>(i)], points[static_cast<size_t>((i + 1) % n)]);
    slabs.points = points;
    monotone_builder_t b;
    b.target = &slabs;
    monotone_build(b);
}

bool crosses_outline(const slab_outline_t& slabs, point_t a, point_t b) {
    return first_crossing_edge(slabs, make_sweep_edge(a, b, 0, 0)) >= 0;
}

// ---- pre-split ----

struct Candidate {
    int a, d;
    int64_t length2;
};

void split_candidates(const sub_polygon_t& part, const std::vector<uint8_t>& listed, int a, std::vector<Candidate>& out) {
    const int n = part.outline.count();
    const int r = static_cast<int>(part.listed.size());
    const std::vector<point_t>& pts = part.outline.points;
    const point_t pa = pts[static_cast<size_t>(a)];
    const point_t before_a = pts[static_cast<size_t>(wrap(a - 1, n))], after_a = pts[static_cast<size_t>(wrap(a + 1, n))];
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
        if (balanced && is_listed) {
            const point_t pd = pts[static_cast<size_t>(d)];
            if (strictly_right(before_a, pa, pd) && strictly_right(pa, after_a, pd) &&
                strictly_right(pts[static_cast<size_t>(wrap(d - 1, n))], pd, pa) &&
                strictly_right(pd, pts[static_cast<size_t>(wrap(d + 1, n))], pa))
                out.push_back({a, d, distance2(pa, pd)});
        }
        if (is_listed)
            ++e;
        else
            ++c;
    }
}

// The part of the ring from vertex i to vertex j, both included, starting
// at its first listed vertex.
sub_polygon_t ring_part(const sub_polygon_t& p, const std::vector<uint8_t>& listed, int i, int j) {
    const int n = p.outline.count();
    sub_polygon_t out;
    for (int k = i;; k = (k + 1) % n) {
        if (listed[static_cast<size_t>(k)])
            out.listed.push_back(out.outline.count());
        out.outline.points.push_back(p.outline[k]);
        if (k == j)
            break;
    }
    if (!out.listed.empty() && out.listed.front() != 0) {
        const int32_t s = out.listed.front();
        std::rotate(out.outline.points.begin(), out.outline.points.begin() + s, out.outline.points.end());
        renumber_indices(out.listed, s, out.outline.count());
        std::sort(out.listed.begin(), out.listed.end());
    }
    compute_bounds(out.outline);
    return out;
}

bool split_one(mcd_state_t& m, const sub_polygon_t& part, sub_polygon_t& first, sub_polygon_t& second) {
    const int n = part.outline.count();
    std::vector<uint8_t> listed(static_cast<size_t>(n), 0);
    for (const int32_t v : part.listed) {
        if (v >= 0 && v < n)
            listed[static_cast<size_t>(v)] = 1;
    }
    visibility_prepare(part.outline.points, m.slabs, m.edges);
    std::vector<Candidate> candidates;
    for (const int32_t a : part.listed) {
        if (a >= 0 && a < n)
            split_candidates(part, listed, a, candidates);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) { return x.length2 < y.length2; });
    for (const Candidate& c : candidates) {
        if (crosses_outline(m.slabs, part.outline[c.a], part.outline[c.d]))
            continue;
        first = ring_part(part, listed, c.a, c.d);
        second = ring_part(part, listed, c.d, c.a);
        return true;
    }
    return false;
}

// ---- ear clipping, the fallback ----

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

// ---- the dynamic programme ----

class Mcd {
public:
    explicit Mcd(mcd_state_t& s) : s_(s) {}

    bool reflex(int i) const { return s_.reflex[static_cast<size_t>(i)] != 0; }
    point_t pt(int i) const { return s_.points[static_cast<size_t>(i)]; }

    // Entry of the pair (i, k), i < k; -1 when neither end is reflex.
    int64_t slot(int i, int k) const {
        const int64_t n = s_.n;
        if (reflex(i))
            return s_.rank[static_cast<size_t>(i)] * n + k;
        if (reflex(k))
            return (s_.reflex_count + s_.rank[static_cast<size_t>(k)]) * n + i;
        return -1;
    }
    int32_t weight(int i, int k) const {
        const int64_t e = slot(i, k);
        return e < 0 ? mcd_invalid : s_.weight[static_cast<size_t>(e)];
    }
    bool valid(int i, int k) const { return weight(i, k) < mcd_invalid; }
    void set_weight(int i, int k, int32_t w) {
        const int64_t e = slot(i, k);
        if (e >= 0)
            s_.weight[static_cast<size_t>(e)] = w;
    }
    pair_deque_t& deque(int i, int k) {
        const int64_t e = slot(i, k);
        return e < 0 ? scratch_ : s_.deques[static_cast<size_t>(e)];
    }

    void tables_init(const std::vector<point_t>& points, const std::vector<int32_t>& listed) {
        const int n = static_cast<int>(points.size());
        s_.n = n;
        s_.points = points;
        s_.reflex.assign(static_cast<size_t>(n), 0);
        for (const int32_t v : listed) {
            if (v >= 0 && v < n)
                s_.reflex[static_cast<size_t>(v)] = 1;
        }
        s_.rank.assign(static_cast<size_t>(n), -1);
        s_.next_reflex.assign(static_cast<size_t>(n), n);
        int r = 0;
        for (int i = 0; i < n; ++i) {
            if (reflex(i))
                s_.rank[static_cast<size_t>(i)] = r++;
        }
        s_.reflex_count = r;
        for (int i = n - 2, next = reflex(n - 1) ? n - 1 : n; i >= 0; --i) {
            s_.next_reflex[static_cast<size_t>(i)] = next;
            if (reflex(i))
                next = i;
        }
        s_.first_reflex = reflex(0) ? 0 : s_.next_reflex[0];
        const size_t entries = static_cast<size_t>(2 * int64_t{r} * n);
        s_.weight.assign(entries, mcd_invalid);
        if (s_.deques.size() < entries)
            s_.deques.resize(entries);
        for (size_t e = 0; e < entries; ++e)
            pair_deque_reset(s_.deques[e]);
        visibility_prepare(s_.points, s_.slabs, s_.edges);
        for (int c = 0; c < n; ++c) {
            if (!reflex(c))
                continue;
            visible_vertices(c);
            for (const int32_t t : s_.visible) {
                if (t != c)
                    set_weight(std::min<int>(c, t), std::max<int>(c, t), mcd_visible);
            }
        }
        for (int c = 0; c < n; ++c) {
            if (!reflex(c))
                continue;
            if (c == 0) {
                set_after(0);
            } else if (c == 1) {
                set_weight(0, 1, 0);
                set_after(1);
            } else if (c < n - 2) {
                set_before(c);
                set_after(c);
            } else if (c == n - 2) {
                set_before(c);
                set_weight(n - 2, n - 1, 0);
            } else {
                set_before(c);
            }
        }
        s_.diagonals.clear();
        s_.diagonals.reserve(static_cast<size_t>(r));
    }

    void main_loop() {
        const int n = s_.n;
        for (int l = 3; l < n; ++l) {
            for (int i = s_.first_reflex; i + l < n; i = s_.next_reflex[static_cast<size_t>(i)]) {
                const int k = i + l;
                if (!valid(i, k))
                    continue;
                pair_deque_reset(deque(i, k));
                if (reflex(k)) {
                    for (int j = i + 1; j < k; ++j)
                        type_a(i, j, k);
                } else {
                    for (int j = s_.next_reflex[static_cast<size_t>(i)]; j < k - 1; j = s_.next_reflex[static_cast<size_t>(j)])
                        type_a(i, j, k);
                    type_a(i, k - 1, k);
                }
            }
            for (int k = l; k < n; ++k) {
                const int i = k - l;
                if (!reflex(k) || reflex(i) || !valid(i, k))
                    continue;
                pair_deque_reset(deque(i, k));
                type_b(i, i + 1, k);
                for (int j = s_.next_reflex[static_cast<size_t>(i + 1)]; j < k; j = s_.next_reflex[static_cast<size_t>(j)])
                    type_b(i, j, k);
            }
        }
    }

    // Restores the deques along the chosen decomposition; false when the
    // budget ran out or the tables hold no decomposition of the chain.
    bool recover_a(int i, int k) {
        while (k - i >= 2) {
            if (s_.budget < 0)
                return false;
            --s_.budget;
            pair_deque_t& d = deque(i, k);
            if (d.empty())
                return fail();
            if (reflex(i)) {
                const int f = d.first[static_cast<size_t>(d.front)], s = d.second[static_cast<size_t>(d.front)];
                if (!(i < f && f <= s && s < k) || !recover_a(s, k))
                    return fail();
                if (f != s) {
                    pair_deque_t& e = deque(i, s);
                    e.front = 0;
                    e.top = e.saved_top;
                    while (e.front <= e.top && e.first[static_cast<size_t>(e.front)] != f)
                        ++e.front;
                    if (e.front > e.top)
                        return fail();
                }
                k = s;
            } else {
                const int f = d.first[static_cast<size_t>(d.top)], s = d.second[static_cast<size_t>(d.top)];
                if (!(i < f && f <= s && s < k) || !recover_a(i, f))
                    return fail();
                if (f != s) {
                    pair_deque_t& e = deque(f, k);
                    e.front = 0;
                    e.top = e.saved_top;
                    while (e.top >= e.front && e.second[static_cast<size_t>(e.top)] != s)
                        --e.top;
                    if (e.top < e.front)
                        return fail();
                }
                i = f;
            }
        }
        return true;
    }

    // Records the diagonals of the chosen decomposition.
    bool recover_b(int i, int k) {
        while (k - i >= 2) {
            if (s_.budget < 0)
                return false;
            --s_.budget;
            pair_deque_t& d = deque(i, k);
            if (d.empty())
                return fail();
            int m;
            if (reflex(i)) {
                const int f = d.first[static_cast<size_t>(d.front)], s = d.second[static_cast<size_t>(d.front)];
                m = s;
                if (f == s)
                    record(i, m);
                record(m, k);
            } else {
                const int f = d.first[static_cast<size_t>(d.top)], s = d.second[static_cast<size_t>(d.top)];
                m = f;
                record(i, m);
                if (f == s)
                    record(m, k);
            }
            if (!(i < m && m < k) || !recover_b(i, m))
                return fail();
            i = m;
        }
        return true;
    }

    // The vertices of Q that make a strict left turn, joined to a vertex of
    // Q that the tables saw as visible from the same reflex vertex of the
    // decomposed sub-polygon. False when there is none.
    bool find_diagonal(const point_list_t& q) {
        const int qn = q.count();
        const int n = s_.n;
        for (int v = 0; v < qn; ++v) {
            if (orientation_sign(q[wrap(v - 1, qn)], q[v], q[wrap(v + 1, qn)]) != side_left)
                continue;
            int j = 0;
            while (j < n && !(reflex(j) && pt(j) == q[v]))
                ++j;
            if (j == n)
                continue;
            for (int m = 0; m < n; ++m) {
                if (m == j || m == wrap(j - 1, n) || m == wrap(j + 1, n))
                    continue;
                if (!valid(std::min(j, m), std::max(j, m)))
                    continue;
                for (int u = 0; u < qn; ++u) {
                    if (u == v || u == wrap(v - 1, qn) || u == wrap(v + 1, qn) || !(q[u] == pt(m)))
                        continue;
                    s_.diagonals.push_back({q[v].x, q[v].y, q[u].x, q[u].y});
                    return true;
                }
            }
        }
        return false;
    }

private:
    bool fail() {
        s_.budget = -1;
        return false;
    }

    void record(int a, int b) {
        const int n = s_.n;
        if (std::abs(a - b) <= 1 || (std::min(a, b) == 0 && std::max(a, b) == n - 1))
            return;
        s_.diagonals.push_back({pt(a).x, pt(a).y, pt(b).x, pt(b).y});
    }

    void set_after(int i) {
        const int n = s_.n;
        if (i + 1 < n)
            set_weight(i, i + 1, 0);
        if (i + 2 < n && valid(i, i + 2)) {
            pair_deque_t& d = deque(i, i + 2);
            pair_deque_reset(d);
            pair_deque_push(d, i + 1, i + 1);
            set_weight(i, i + 2, 0);
        }
    }

    void set_before(int i) {
        if (i - 1 >= 0)
            set_weight(i - 1, i, 0);
        if (i - 2 >= 0 && valid(i - 2, i)) {
            pair_deque_t& d = deque(i - 2, i);
            pair_deque_reset(d);
            pair_deque_push(d, i - 1, i - 1);
            set_weight(i - 2, i, 0);
        }
    }

    // Candidate vertices t for a diagonal from a: the segment leaves a and
    // reaches t through the inside of both corners.
    void cone_candidates(int a) {
        const int n = s_.n;
        s_.candidates.clear();
        const point_t pa = pt(a);
        const point_t before_a = pt(wrap(a - 1, n)), after_a = pt(wrap(a + 1, n));
        for (int step = 2; step <= n - 2; ++step) {
            const int t = (a + step) % n;
            const point_t p = pt(t);
            const bool leaving = strictly_right(p, pt(wrap(t + 1, n)), pa);
            const bool entering = strictly_right(pt(wrap(t - 1, n)), p, pa);
            if (reflex(t) ? !(leaving || entering) : !(leaving && entering))
                continue;
            const bool g = strictly_right(before_a, pa, p), l = strictly_right(pa, after_a, p);
            if (reflex(a) ? !(g || l) : !(g && l))
                continue;
            s_.candidates.push_back(t);
        }
    }

    void visible_vertices(int c) {
        const int n = s_.n;
        cone_candidates(c);
        s_.visible.clear();
        int blocking = -1;
        segment_t diagonal;
        for (const int32_t t : s_.candidates) {
            const bool at_ends = blocking == wrap(c - 1, n) || blocking == c || blocking == wrap(t - 1, n) || blocking == t;
            if (blocking >= 0 && !at_ends) {
                init_segment(diagonal, pt(c), pt(t));
                if (segments_intersect(diagonal, s_.edges[static_cast<size_t>(blocking)]))
                    continue;
            }
            const int e = first_crossing_edge(s_.slabs, make_sweep_edge(pt(c), pt(t), 0, 0));
            if (e >= 0) {
                blocking = e;
                continue;
            }
            s_.visible.push_back(t);
        }
        s_.visible.push_back(wrap(c - 1, n));
        s_.visible.push_back(c);
        s_.visible.push_back(wrap(c + 1, n));
    }

    // W(i, j) + W(j, k) (0 for a ring edge), plus 1 for the side diagonal
    // that stays whether or not the other one is merged away: (j, k) for
    // type A, (i, j) for type B. Invalid when either chain is.
    int32_t joined_weight(int i, int j, int k, bool left_stays) const {
        const int32_t left = j - i > 1 ? weight(i, j) : 0, right = k - j > 1 ? weight(j, k) : 0;
        if (left >= mcd_invalid || right >= mcd_invalid)
            return mcd_invalid;
        return left + right + ((left_stays ? j - i : k - j) > 1 ? 1 : 0);
    }

    void type_a(int i, int j, int k) {
        int32_t w = joined_weight(i, j, k, false);
        if (w >= mcd_invalid)
            return;
        int32_t a = j;
        if (j - i >= 2) {
            pair_deque_t& d = deque(i, j);
            if (d.empty()) {
                ++w;
            } else if (is_right_turn(pt(k), pt(j), pt(d.second[static_cast<size_t>(d.front)]))) {
                ++w;
            } else {
                while (d.front < d.top && !is_right_turn(pt(k), pt(j), pt(d.second[static_cast<size_t>(d.front + 1)])))
                    ++d.front;
                const int32_t f = d.first[static_cast<size_t>(d.front)];
                if (orientation_sign_alt(pt(k), pt(i), pt(f)))
                    ++w;
                else
                    a = f;
            }
        }
        update(i, k, w, a, j);
    }

    void type_b(int i, int j, int k) {
        int32_t w = joined_weight(i, j, k, true);
        if (w >= mcd_invalid)
            return;
        int32_t b = j;
        if (k - j >= 2) {
            pair_deque_t& d = deque(j, k);
            if (d.empty()) {
                ++w;
            } else if (orientation_sign_alt(pt(i), pt(j), pt(d.first[static_cast<size_t>(d.top)]))) {
                ++w;
            } else {
                while (d.top > d.front && !orientation_sign_alt(pt(i), pt(j), pt(d.first[static_cast<size_t>(d.top - 1)])))
                    --d.top;
                const int32_t s = d.second[static_cast<size_t>(d.top)];
                if (is_right_turn(pt(i), pt(k), pt(s)))
                    ++w;
                else
                    b = s;
            }
        }
        update(i, k, w, j, b);
    }

    void update(int i, int k, int32_t w, int32_t a, int32_t b) {
        const int64_t e = slot(i, k);
        if (e < 0)
            return;
        int32_t& current = s_.weight[static_cast<size_t>(e)];
        pair_deque_t& d = s_.deques[static_cast<size_t>(e)];
        if (current < w)
            return;
        if (w < current) {
            pair_deque_reset(d);
            current = w;
        }
        if (!d.empty()) {
            if (d.first[static_cast<size_t>(d.top)] >= a)
                return;
            while (!d.empty() && d.second[static_cast<size_t>(d.top)] >= b)
                --d.top;
        }
        pair_deque_push(d, a, b);
    }

    mcd_state_t& s_;
    pair_deque_t scratch_;
};

// Index of the vertex at p, or -1.
int find_vertex(const point_list_t& list, point_t p) {
    for (int i = 0; i < list.count(); ++i) {
        if (list[i] == p)
            return i;
    }
    return -1;
}

// Cleans a convex part and keeps it when it still has an area.
void emit_piece(convex_decomposer_t& d, point_list_t& part) {
    scan_outline(d.scanner, part, 1);
    if (part.count() >= 3)
        d.pieces.push_back(part.points);
}

int find_edge(const std::vector<point_t>& part, point_t from, point_t to) {
    const size_t m = part.size();
    for (size_t k = 0; k < m; ++k) {
        if (part[k] == from && part[(k + 1) % m] == to)
            return static_cast<int>(k);
    }
    return -1;
}

// The programme assumes no three vertices on a line: a piece whose side
// runs through a further vertex is seen as two. Two convex parts on either
// side of a diagonal whose union is still convex become one.
void merge_across_diagonals(std::vector<std::vector<point_t>>& parts, const std::vector<mcd_diagonal_t>& diagonals) {
    point_list_t merged;
    for (const mcd_diagonal_t& g : diagonals) {
        const point_t p1{g.x1, g.y1}, p2{g.x2, g.y2};
        size_t a = parts.size(), b = parts.size();
        int ea = -1, eb = -1;
        for (size_t k = 0; k < parts.size() && (a == parts.size() || b == parts.size()); ++k) {
            if (a == parts.size() && (ea = find_edge(parts[k], p1, p2)) >= 0)
                a = k;
            else if (b == parts.size() && (eb = find_edge(parts[k], p2, p1)) >= 0)
                b = k;
        }
        if (a == parts.size() || b == parts.size())
            continue;
        // a from p2 round to p1, then b strictly between p1 and p2.
        const std::vector<point_t>& pa = parts[a];
        const std::vector<point_t>& pb = parts[b];
        merged.points.clear();
        for (size_t k = 1; k <= pa.size(); ++k)
            merged.points.push_back(pa[(static_cast<size_t>(ea) + k) % pa.size()]);
        for (size_t k = 2; k < pb.size(); ++k)
            merged.points.push_back(pb[(static_cast<size_t>(eb) + k) % pb.size()]);
        if (!is_convex_clockwise(merged))
            continue;
        parts[a] = merged.points;
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(b));
    }
}

void fall_back(convex_decomposer_t& d, const std::vector<point_t>& polygon) {
    ++d.fallbacks;
    ear_clip_decompose(d.pieces, polygon);
}

// Cuts the remaining parts along diagonals [first, diagonals.size()); each
// part that becomes convex moves to the convex list. Returns the
// number of cuts made.
int mcd_cut(convex_decomposer_t& d, size_t first) {
    mcd_state_t& s = d.mcd;
    int cuts = 0;
    for (size_t g = first; g < s.diagonals.size(); ++g) {
        const point_t p1{s.diagonals[g].x1, s.diagonals[g].y1}, p2{s.diagonals[g].x2, s.diagonals[g].y2};
        for (size_t r = 0; r < s.remaining.size(); ++r) {
            point_list_t& part = s.remaining[r];
            const int ia = find_vertex(part, p1), ib = find_vertex(part, p2);
            if (ia < 0 || ib < 0)
                continue;
            const int lo = std::min(ia, ib), hi = std::max(ia, ib), m = part.count();
            if (hi - lo < 2 || (lo == 0 && hi == m - 1))
                break;  // already an edge of the part
            point_list_t inner;
            inner.points.assign(part.points.begin() + lo, part.points.begin() + hi + 1);
            part.points.erase(part.points.begin() + lo + 1, part.points.begin() + hi);
            compute_bounds(inner);
            compute_bounds(part);
            ++cuts;
            const bool inner_convex = is_convex_clockwise(inner) != 0;
            if (is_convex_clockwise(part)) {
                s.convex.push_back(std::move(part.points));
                s.remaining.erase(s.remaining.begin() + static_cast<std::ptrdiff_t>(r));
            }
            if (inner_convex)
                s.convex.push_back(std::move(inner.points));
            else
                s.remaining.push_back(std::move(inner));
            break;
        }
    }
    return cuts;
}

// The programme on one sub-polygon whose vertex 0 is reflex.
void mcd_run(convex_decomposer_t& d, const std::vector<point_t>& points, const std::vector<int32_t>& reflex) {
    mcd_state_t& s = d.mcd;
    const int n = static_cast<int>(points.size());
    Mcd m(s);
    m.tables_init(points, reflex);
    m.main_loop();
    s.budget = 3 * n;
    const bool restored = m.recover_a(0, n - 1);
    s.budget = 3 * n;
    if (!restored || !m.recover_b(0, n - 1)) {
        fall_back(d, points);
        return;
    }
    s.remaining.clear();
    s.convex.clear();
    s.remaining.emplace_back();
    s.remaining.back().points = points;
    compute_bounds(s.remaining.back());
    if (is_convex_clockwise(s.remaining.back())) {
        emit_piece(d, s.remaining.back());
        return;
    }
    mcd_cut(d, 0);
    // Parts the recorded diagonals left non-convex get one more diagonal at
    // a time; one no diagonal splits is clipped into ears instead.
    while (!s.remaining.empty()) {
        point_list_t& q = s.remaining.front();
        scan_outline(d.scanner, q, 1);
        bool done = q.count() < 3;
        if (!done && is_convex_clockwise(q)) {
            s.convex.push_back(q.points);
            done = true;
        }
        if (!done) {
            compute_bounds(q);
            const size_t first = s.diagonals.size();
            // After a cut the front of the list is looked at again.
            if (m.find_diagonal(q) && mcd_cut(d, first) > 0)
                continue;
            fall_back(d, q.points);
        }
        s.remaining.erase(s.remaining.begin());
    }
    merge_across_diagonals(s.convex, s.diagonals);
    point_list_t piece;
    for (std::vector<point_t>& part : s.convex) {
        piece.points = std::move(part);
        emit_piece(d, piece);
    }
}

}  // namespace

void pair_deque_reset(pair_deque_t& d) {
    d.top = -1;
    d.front = 0;
    d.saved_top = -1;
}

void pair_deque_push(pair_deque_t& d, int32_t a, int32_t b) {
    ++d.top;
    if (static_cast<size_t>(d.top) >= d.first.size()) {
        // Most deques never hold more than a few pairs.
        const size_t capacity = d.first.empty() ? 4 : d.first.size() + 2;
        d.first.resize(capacity);
        d.second.resize(capacity);
    }
    d.first[static_cast<size_t>(d.top)] = a;
    d.second[static_cast<size_t>(d.top)] = b;
    d.saved_top = d.top;
}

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
            if (split_one(d.mcd, d.parts[i], a, b)) {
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

bool ear_clip_decompose(std::vector<std::vector<point_t>>& pieces, const std::vector<point_t>& polygon) {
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

void mcd_piece(convex_decomposer_t& d, const point_list_t& polygon, const std::vector<int32_t>& listed) {
    const int n = polygon.count();
    if (n < 3)
        return;
    mcd_state_t& s = d.mcd;
    std::vector<int32_t> reflex;
    for (const int32_t v : listed) {
        if (v >= 0 && v < n)
            reflex.push_back(v);
    }
    if (reflex.empty() && is_convex_clockwise(polygon)) {
        point_list_t piece = polygon;
        emit_piece(d, piece);
        return;
    }
    std::sort(reflex.begin(), reflex.end());
    reflex.erase(std::unique(reflex.begin(), reflex.end()), reflex.end());
    // The programme closes the whole chain with the edge from n - 1 to 0,
    // which it sees only from a reflex vertex 0.
    std::vector<point_t> points = polygon.points;
    if (!reflex.empty() && reflex.front() != 0) {
        const int32_t first = reflex.front();
        std::rotate(points.begin(), points.begin() + first, points.end());
        renumber_indices(reflex, first, n);
        std::sort(reflex.begin(), reflex.end());
    }
    if (reflex.empty() || 2 * static_cast<int64_t>(reflex.size()) * n > max_table_entries) {
        fall_back(d, points);
        return;
    }
    const size_t before = d.pieces.size();
    mcd_run(d, points, reflex);
    // The programme takes no three vertices to lie on a line. On outlines
    // drawn on a grid it can miss the fewest pieces where clipping ears and
    // merging them finds fewer; those pieces are kept then.
    std::vector<std::vector<point_t>>& ears = s.convex;
    ears.clear();
    if (ear_clip_decompose(ears, points) && ears.size() < d.pieces.size() - before) {
        d.pieces.resize(before);
        for (std::vector<point_t>& piece : ears)
            d.pieces.push_back(std::move(piece));
        ++d.ear_clip_kept;
    }
}

void convex_decompose(convex_decomposer_t& d, std::vector<piece_t>& out, point_list_t& outline,
                      std::vector<int32_t>& listed, std::vector<int32_t>& second) {
    out.clear();
    d.pieces.clear();
    d.fallbacks = 0;
    d.ear_clip_kept = 0;
    const int n = outline.count();
    if (n < 3)
        return;
    if (!listed.empty() && listed.front() > 0 && listed.front() < n) {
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
        if (part.outline.count() >= 3)
            mcd_piece(d, part.outline, part.listed);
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
