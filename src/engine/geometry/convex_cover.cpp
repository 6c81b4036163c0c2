#include "engine/geometry/convex_cover.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/geometry/relation_work_store.h"

namespace qlk {

namespace {

using wide_t = __int128;

// From this many notches on, pieces are cut at their middle notch so that
// the stack of pieces stays shallow.
constexpr size_t middle_notch_from = 20;

int sign_of(wide_t v) { return (v > 0) - (v < 0); }

int64_t cross_at(point_t o, point_t a, point_t b) {
    return int64_t{diff32(a.x, o.x)} * diff32(b.y, o.y) - int64_t{diff32(a.y, o.y)} * diff32(b.x, o.x);
}

// A positive rational num / den (den > 0).
struct ratio_t {
    wide_t num = 0, den = 1;
};

bool ratio_less(const ratio_t& a, const ratio_t& b) { return a.num * b.den < b.num * a.den; }

struct cover_failed {};

int32_t wrap_index(int32_t i, int32_t n) { return i >= n ? i - n : i < 0 ? i + n : i; }

// The cut of outline edge `b`'s line on outline edge `a`, through the cache.
bool cached_cut(edge_cut_cache_t& cache, const std::vector<point_t>& pts, int32_t a, int32_t b, ratio_t& t) {
    rational_t r{};
    if (edge_cut_get(cache, pts, a, b, r) != 1)
        return false;
    t = {r.num, r.den};
    return true;
}

// Where a ray from the notch first meets the piece's boundary.
struct ray_hit_t {
    bool found = false;
    ratio_t along;            // in units of the ray's direction vector
    int32_t vertex = -1;      // position of a vertex hit, else -1
    int32_t edge = -1;        // position of the edge start when the hit is inside an edge
};

struct ray_t {
    point_t origin;
    int64_t dx = 0, dy = 0;
    // The outline edge whose line carries the ray (its direction or the
    // reverse), -1 for a chord; forward: t = 1 at the origin, else t = 0.
    int32_t edge = -1;
    bool forward = true;
};

void offer_hit(ray_hit_t& best, const ratio_t& along, int32_t vertex, int32_t edge) {
    if (along.num <= 0)
        return;
    if (best.found) {
        if (ratio_less(best.along, along))
            return;
        // At the same distance a vertex wins over the inside of an edge.
        if (!ratio_less(along, best.along) && (best.vertex >= 0 || vertex < 0))
            return;
    }
    best = {true, along, vertex, edge};
}

// Offers the hit of the ray on the piece edge from position i to i + 1.
void ray_meets_edge(const ray_t& ray, const std::vector<point_t>& pts, const std::vector<int32_t>& seq, size_t i,
                    edge_cut_cache_t& cache, ray_hit_t& best) {
    const size_t k = seq.size();
    const size_t j = (i + 1) % k;
    const int32_t ia = seq[i], ib = seq[j];
    const point_t a = pts[static_cast<size_t>(ia)], b = pts[static_cast<size_t>(ib)];
    const point_t v = ray.origin;
    // Sides of the ray's line first: most edges lie on one side and never
    // reach the cache.
    const wide_t sa = wide_t{ray.dx} * diff32(a.y, v.y) - wide_t{ray.dy} * diff32(a.x, v.x);
    const wide_t sb = wide_t{ray.dx} * diff32(b.y, v.y) - wide_t{ray.dy} * diff32(b.x, v.x);
    if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0))
        return;
    const int32_t n = static_cast<int32_t>(pts.size());
    if (sa == 0 && sb == 0) {
        // Along the ray's line: its ends are the hits.
        const wide_t dd = wide_t{ray.dx} * ray.dx + wide_t{ray.dy} * ray.dy;
        const point_t ends[2] = {a, b};
        for (int e = 0; e < 2; ++e) {
            const wide_t dot = wide_t{ray.dx} * diff32(ends[e].x, v.x) + wide_t{ray.dy} * diff32(ends[e].y, v.y);
            offer_hit(best, {dot, dd}, static_cast<int32_t>(e == 0 ? i : j), -1);
        }
        return;
    }
    ratio_t along, s;
    if (ray.edge >= 0 && ib == wrap_index(ia + 1, n)) {
        ratio_t t;
        if (!cached_cut(cache, pts, ray.edge, ia, t) || !cached_cut(cache, pts, ia, ray.edge, s))
            return;
        along = ray.forward ? ratio_t{t.num - t.den, t.den} : ratio_t{-t.num, t.den};
    } else {
        const int64_t ex = diff32(b.x, a.x), ey = diff32(b.y, a.y);
        const int64_t wx = diff32(a.x, v.x), wy = diff32(a.y, v.y);
        wide_t den = wide_t{ray.dx} * ey - wide_t{ray.dy} * ex;
        if (den == 0)
            return;
        wide_t ln = wide_t{wx} * ey - wide_t{wy} * ex;
        wide_t sn = wide_t{wx} * ray.dy - wide_t{wy} * ray.dx;
        if (den < 0) {
            den = -den;
            ln = -ln;
            sn = -sn;
        }
        along = {ln, den};
        s = {sn, den};
    }
    if (s.num < 0 || s.num > s.den)
        return;
    if (s.num == 0)
        offer_hit(best, along, static_cast<int32_t>(i), -1);
    else if (s.num == s.den)
        offer_hit(best, along, static_cast<int32_t>(j), -1);
    else
        offer_hit(best, along, -1, static_cast<int32_t>(i));
}

// Fills the piece's runs from vertex positions from..to (cyclic) of seq.
void piece_from_positions(cover_sub_polygon_t& out, const cover_sub_polygon_t& parent, const std::vector<int32_t>& seq,
                          size_t from, size_t to);

void compute_notches(cover_sub_polygon_t& piece, const std::vector<int32_t>& seq) {
    piece.notches.clear();
    const std::vector<point_t>& pts = *piece.outline;
    const size_t k = seq.size();
    if (k < 3)
        return;
    for (size_t i = 0; i < k; ++i) {
        const point_t a = pts[static_cast<size_t>(seq[(i + k - 1) % k])];
        const point_t b = pts[static_cast<size_t>(seq[i])];
        const point_t c = pts[static_cast<size_t>(seq[(i + 1) % k])];
        if (sign_of(cross_at(a, b, c)) == piece.orientation)
            piece.notches.push_back(seq[i]);
    }
}

void runs_from_sequence(cover_sub_polygon_t& piece, const std::vector<int32_t>& seq) {
    piece.ranges.clear();
    for (const int32_t v : seq) {
        if (!piece.ranges.empty() && piece.ranges.back().hi + 1 == v)
            piece.ranges.back().hi = v;
        else
            piece.ranges.push_back({v, v});
    }
}

void piece_from_positions(cover_sub_polygon_t& out, const cover_sub_polygon_t& parent, const std::vector<int32_t>& seq,
                          size_t from, size_t to) {
    const size_t k = seq.size();
    std::vector<int32_t> part;
    for (size_t i = from;; i = (i + 1) % k) {
        part.push_back(seq[i]);
        if (i == to)
            break;
    }
    out.outline = parent.outline;
    out.first = parent.first;
    out.last = parent.last;
    out.orientation = parent.orientation;
    runs_from_sequence(out, part);
    compute_notches(out, part);
}

wide_t sequence_area2(const std::vector<point_t>& pts, const std::vector<int32_t>& seq) {
    wide_t a = 0;
    const size_t k = seq.size();
    for (size_t i = 0; i < k; ++i) {
        const point_t p = pts[static_cast<size_t>(seq[i])], q = pts[static_cast<size_t>(seq[(i + 1) % k])];
        a += wide_t{p.x} * q.y - wide_t{q.x} * p.y;
    }
    return a;
}

// The partner of the notch at position p of seq: the vertex the chord from
// the notch runs to. The ray continues an outline edge at the notch into
// the piece; where it first meets an edge's inside, the end of that edge on
// the side that straightens the notch is taken, unless a vertex lies in the
// triangle of notch, meeting point and that end: then the one nearest the
// ray's direction (nearest the notch on ties) is, as nothing can hide it.
int32_t notch_partner(const cover_sub_polygon_t& piece, const std::vector<int32_t>& seq, size_t p,
                      edge_cut_cache_t& cache) {
    const std::vector<point_t>& pts = *piece.outline;
    const int32_t n = static_cast<int32_t>(pts.size());
    const size_t k = seq.size();
    const int32_t iu = seq[(p + k - 1) % k], iv = seq[p], ix = seq[(p + 1) % k];
    const point_t u = pts[static_cast<size_t>(iu)], v = pts[static_cast<size_t>(iv)], x = pts[static_cast<size_t>(ix)];
    ray_t ray;
    ray.origin = v;
    if (iv == wrap_index(iu + 1, n) || iv != wrap_index(ix - 1, n)) {
        // The edge that ends at the notch, continued beyond it.
        ray.dx = diff32(v.x, u.x);
        ray.dy = diff32(v.y, u.y);
        ray.edge = iv == wrap_index(iu + 1, n) ? iu : -1;
        ray.forward = true;
    } else {
        // The edge that starts at the notch, continued backwards.
        ray.dx = diff32(v.x, x.x);
        ray.dy = diff32(v.y, x.y);
        ray.edge = iv;
        ray.forward = false;
    }
    ray_hit_t hit;
    for (size_t i = 0; i < k; ++i) {
        const size_t j = (i + 1) % k;
        if (i == p || j == p)
            continue;
        ray_meets_edge(ray, pts, seq, i, cache, hit);
    }
    if (!hit.found)
        return -1;
    if (hit.vertex >= 0)
        return hit.vertex;
    const size_t ea = static_cast<size_t>(hit.edge), eb = (ea + 1) % k;
    const point_t a = pts[static_cast<size_t>(seq[ea])], b = pts[static_cast<size_t>(seq[eb])];
    // The piece that keeps the ray's edge turns at the notch towards the
    // chosen end: convex when it lies against the piece's orientation.
    const auto side_of_ray = [&](point_t w) {
        return sign_of(wide_t{ray.dx} * diff32(w.y, v.y) - wide_t{ray.dy} * diff32(w.x, v.x));
    };
    const int want = ray.forward ? -piece.orientation : piece.orientation;
    size_t e = side_of_ray(a) == want ? ea : eb;
    const point_t ep = pts[static_cast<size_t>(seq[e])];
    const int s_ray = side_of_ray(ep);
    const int s_edge = sign_of(cross_at(a, b, v));
    const int s_back = sign_of(wide_t{diff32(v.x, ep.x)} * ray.dy - wide_t{diff32(v.y, ep.y)} * ray.dx);
    if (s_ray == 0 || s_edge == 0 || s_back == 0)
        return -1;
    size_t best = e;
    for (size_t i = 0; i < k; ++i) {
        if (i == p || i == e)
            continue;
        const point_t w = pts[static_cast<size_t>(seq[i])];
        if (w == v)
            continue;
        if (side_of_ray(w) * s_ray < 0 || sign_of(cross_at(a, b, w)) * s_edge < 0 ||
            sign_of(cross_at(ep, v, w)) * s_back < 0)
            continue;
        const point_t cur = pts[static_cast<size_t>(seq[best])];
        const int turn = sign_of(cross_at(v, cur, w)) * s_ray;
        if (turn < 0 || (turn == 0 && distance2(v, w) < distance2(v, cur)))
            best = i;
    }
    return static_cast<int32_t>(best);
}

// One cover run over chains of one outline: the stack of pieces, the done
// marks of the outline's notches and the pieces emitted.
struct cover_run_t {
    relation_work_store_t& store;
    const std::vector<point_t>& pts;
    std::vector<cover_sub_polygon_t> stack;
    std::vector<uint8_t> done;     // per outline vertex
    std::vector<uint8_t> covered;  // per outline vertex
    bool pocket_mode = false;
    // 1 for a clockwise outline, -1 for a counter-clockwise one (a hole):
    // the pocket walk's side tests are read through it, as on the mirror
    // image of the outline.
    int sense = 1;
};

void mark_covered(cover_run_t& run, const std::vector<int32_t>& seq) {
    if (run.covered.empty())
        return;
    for (const int32_t v : seq)
        run.covered[static_cast<size_t>(v)] = 1;
}

void emit_convex_piece(cover_run_t& run, const cover_sub_polygon_t& piece) {
    std::vector<int32_t> seq;
    cover_sub_polygon_vertices(piece, seq);
    mark_covered(run, seq);
    std::sort(seq.begin(), seq.end());
    // In pocket mode the chain's last vertex starts the next stretch.
    if (run.pocket_mode && seq.size() > 1)
        seq.erase(std::remove(seq.begin(), seq.end(), piece.last), seq.end());
    interval_list_t list;
    int32_t size = 0;
    for (const int32_t v : seq) {
        if (!list.ranges.empty() && list.ranges.back().hi + 1 == v)
            list.ranges.back().hi = v;
        else
            list.ranges.push_back({v, v});
        ++size;
    }
    if (list.ranges.empty())
        return;
    interval_set_reserve(run.store.output);
    run.store.output.lists.push_back(std::move(list));
    run.store.largest_piece = std::max(run.store.largest_piece, size);
}

void emit_single_edge(cover_run_t& run, int32_t first) {
    interval_set_reserve(run.store.output);
    run.store.output.lists.push_back(interval_list_t{{{first, first}}});
    run.store.largest_piece = std::max(run.store.largest_piece, 1);
}

// Replaces the top of the stack, split at its notch v, by the two pieces:
// each is pushed while it has notches, else emitted (a piece of no area
// covers nothing and is dropped).
void replace_top(cover_run_t& run, int32_t v, cover_sub_polygon_t& first, cover_sub_polygon_t& second) {
    run.stack.pop_back();
    // The piece with fewer notches goes on top: it is finished first, which
    // keeps the stack shallow.
    if (first.notches.size() < second.notches.size())
        std::swap(first, second);
    const auto straightened = [v](const cover_sub_polygon_t& s) {
        return std::find(s.notches.begin(), s.notches.end(), v) == s.notches.end();
    };
    if (straightened(first) && straightened(second))
        run.done[static_cast<size_t>(v)] = 1;
    for (cover_sub_polygon_t* piece : {&first, &second}) {
        if (!piece->notches.empty()) {
            run.stack.push_back(std::move(*piece));
            continue;
        }
        std::vector<int32_t> seq;
        cover_sub_polygon_vertices(*piece, seq);
        if (sequence_area2(run.pts, seq) != 0)
            emit_convex_piece(run, *piece);
        else
            mark_covered(run, seq);
    }
}

// Splits the top of the stack at its notch at `position`; a notch without
// partner fails the cover.
void split_at_notch(cover_run_t& run, int32_t position) {
    cover_sub_polygon_t first, second;
    if (!trial_notch_split(run.stack.back(), position, run.store.cuts, first, second))
        throw cover_failed{};
    replace_top(run, run.stack.back().notches[static_cast<size_t>(position)], first, second);
}

void split_stack(cover_run_t& run, bool middle) {
    while (!run.stack.empty()) {
        const size_t count = run.stack.back().notches.size();
        split_at_notch(run, static_cast<int32_t>(middle ? count / 2 : count - 1));
    }
}

// Mode 1 on the chain first..last (the whole outline or a pocket).
void cover_chain(cover_run_t& run, int32_t first, int32_t last) {
    cover_sub_polygon_t whole;
    cover_sub_polygon_from_chain(whole, run.pts, first, last);
    if (whole.notches.empty()) {
        emit_convex_piece(run, whole);
        return;
    }
    const size_t n = run.pts.size();
    run.done.assign(n, 0);
    if (whole.notches.size() < middle_notch_from) {
        // Every notch that no earlier split straightened on both sides
        // starts a cover of its own: more pieces, but larger ones.
        for (size_t j = whole.notches.size(); j-- > 0;) {
            const int32_t v = whole.notches[j];
            if (run.done[static_cast<size_t>(v)])
                continue;
            run.done[static_cast<size_t>(v)] = 1;
            run.stack.push_back(whole);
            split_at_notch(run, static_cast<int32_t>(j));
            split_stack(run, false);
        }
        return;
    }
    run.covered.assign(n, 0);
    std::vector<int32_t> chain;
    cover_sub_polygon_vertices(whole, chain);
    for (const int32_t j : chain) {
        if (run.covered[static_cast<size_t>(j)])
            continue;
        run.stack.push_back(whole);
        // Trial splits at the middle notch and then outwards; the first
        // that splits wins.
        while (!run.stack.empty()) {
            const cover_sub_polygon_t& top = run.stack.back();
            const int32_t count = static_cast<int32_t>(top.notches.size());
            const int32_t m = count / 2;
            int32_t chosen = -1;
            cover_sub_polygon_t a, b;
            // m, m - 1, m + 1, m - 2, ...
            for (int32_t step = 0;; ++step) {
                const int32_t pos = step % 2 == 0 ? m + step / 2 : m - (step + 1) / 2;
                if (pos < 0 || pos >= count)
                    break;
                if (trial_notch_split(top, pos, run.store.cuts, a, b)) {
                    chosen = pos;
                    break;
                }
            }
            if (chosen < 0)
                break;
            replace_top(run, top.notches[static_cast<size_t>(chosen)], a, b);
        }
        split_stack(run, true);
        // Every vertex of the chain lies in some piece now; one that does
        // not would mean the pieces left part of the outline uncovered.
        if (!run.covered[static_cast<size_t>(j)])
            throw cover_failed{};
    }
    run.covered.clear();
}

// Covers the chain from i to k: nothing when empty, its first vertex when
// it is one edge, mode 1 otherwise.
void cover_stretch(cover_run_t& run, int32_t i, int32_t k) {
    const int32_t n = static_cast<int32_t>(run.pts.size());
    const int32_t edges = wrap_index(k - i, n);
    if (edges == 1)
        emit_single_edge(run, i);
    else if (edges > 1)
        cover_chain(run, i, k);
}

int32_t nearest_vertex(const std::vector<point_t>& pts, point_t p) {
    int32_t best = 0;
    int64_t best_d = INT64_MAX;
    for (size_t i = 0; i < pts.size(); ++i) {
        const int64_t d = distance2(pts[i], p);
        if (d < best_d) {
            best_d = d;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

void cover_pockets(cover_run_t& run) {
    const std::vector<point_t>& pts = run.pts;
    const std::vector<point_t>& region = run.store.region->points;
    const int32_t n = static_cast<int32_t>(pts.size());
    const int32_t r = static_cast<int32_t>(region.size());
    if (r < 3)
        throw cover_failed{};
    // Region vertices onto the outline: an exact match searched onwards
    // from the previous one, else the nearest vertex.
    std::vector<int32_t> map(static_cast<size_t>(r));
    for (int32_t j = 0; j < r; ++j) {
        const point_t q = region[static_cast<size_t>(j)];
        int32_t found = -1;
        const int32_t from = j == 0 ? 0 : map[static_cast<size_t>(j - 1)];
        for (int32_t s = 0; s < n && found < 0; ++s)
            if (pts[static_cast<size_t>(wrap_index(from + s, n))] == q)
                found = wrap_index(from + s, n);
        map[static_cast<size_t>(j)] = found >= 0 ? found : nearest_vertex(pts, q);
    }
    std::vector<const point_t*>& assigned = run.store.assignment;
    assigned.assign(static_cast<size_t>(r), nullptr);
    const auto at = [&](int32_t j) { return static_cast<size_t>(wrap_index(j, r)); };
    int32_t i = map[at(r - 1)];
    for (int32_t j = 0; j < r; ++j) {
        const point_t rp = pts[static_cast<size_t>(map[at(j - 1)])];
        const point_t sp = pts[static_cast<size_t>(map[at(j)])];
        const int32_t e = map[at(j)];
        if (e == i)
            continue;  // two region vertices on one outline vertex
        for (int32_t k = wrap_index(i + 1, n); k != e; k = wrap_index(k + 1, n)) {
            const point_t kp = pts[static_cast<size_t>(k)];
            const int64_t c = run.sense * cross_at(sp, rp, kp);
            if (c > 0)
                continue;
            if (c < 0) {
                // Outside the region's edge: the vertex takes the region
                // vertex's place, when that stays consistent.
                if (assigned[at(j)])
                    throw cover_failed{};
                const point_t o = assigned[at(j - 1)] ? *assigned[at(j - 1)] : region[at(j - 1)];
                if (run.sense * cross_at(o, kp, rp) > 0)
                    throw cover_failed{};
                const point_t nx = assigned[at(j + 1)] ? *assigned[at(j + 1)] : region[at(j + 1)];
                if (orientation_sign(sp, nx, kp) == (run.sense > 0 ? side_left : side_right))
                    throw cover_failed{};
                assigned[at(j)] = &pts[static_cast<size_t>(k)];
            }
            cover_stretch(run, i, k);
            i = k;
        }
        cover_stretch(run, i, e);
        i = e;
    }
}

void prune_covered(interval_list_set_t& set) {
    std::vector<interval_list_t> kept;
    kept.reserve(set.lists.size());
    for (interval_list_t& l : set.lists) {
        bool dropped = false;
        for (const interval_list_t& k : kept)
            if (interval_list_covers(k, l)) {
                dropped = true;
                break;
            }
        if (!dropped)
            kept.push_back(std::move(l));
    }
    set.lists = std::move(kept);
}

}  // namespace

void cover_sub_polygon_from_chain(cover_sub_polygon_t& piece, const std::vector<point_t>& outline, int32_t first, int32_t last) {
    const int32_t n = static_cast<int32_t>(outline.size());
    std::vector<int32_t> seq;
    for (int32_t i = first;; i = wrap_index(i + 1, n)) {
        seq.push_back(i);
        if (i == last || static_cast<int32_t>(seq.size()) >= n)
            break;
    }
    piece.outline = &outline;
    piece.first = first;
    piece.last = last;
    piece.orientation = sequence_area2(outline, seq) > 0 ? int8_t{-1} : int8_t{1};
    runs_from_sequence(piece, seq);
    compute_notches(piece, seq);
}

void cover_sub_polygon_vertices(const cover_sub_polygon_t& piece, std::vector<int32_t>& out) {
    out.clear();
    for (const index_range_t& r : piece.ranges)
        for (int32_t v = r.lo; v <= r.hi; ++v)
            out.push_back(v);
}

bool trial_notch_split(const cover_sub_polygon_t& piece, int32_t position, edge_cut_cache_t& cache, cover_sub_polygon_t& first,
                       cover_sub_polygon_t& second) {
    if (position < 0 || static_cast<size_t>(position) >= piece.notches.size() || !piece.outline)
        return false;
    std::vector<int32_t> seq;
    cover_sub_polygon_vertices(piece, seq);
    const int32_t v = piece.notches[static_cast<size_t>(position)];
    const auto it = std::find(seq.begin(), seq.end(), v);
    if (it == seq.end())
        return false;
    const size_t k = seq.size();
    const size_t p = static_cast<size_t>(it - seq.begin());
    const int32_t q = notch_partner(piece, seq, p, cache);
    if (q < 0)
        return false;
    const size_t qs = static_cast<size_t>(q);
    if (qs == p || qs == (p + 1) % k || (qs + 1) % k == p)
        return false;
    // The chord (notch, partner) splits the piece: from the notch on to the
    // partner, and from the partner on back to the notch.
    piece_from_positions(first, piece, seq, p, qs);
    piece_from_positions(second, piece, seq, qs, p);
    return true;
}

void build_loop_cover(relation_work_store_t& store, const std::vector<point_t>& pts,
                      const interval_set_slot_t& slot) {
    if (!store.success)
        return;
    if (pts.size() < 3 || (store.mode == 0 && !store.region)) {
        store.success = 0;
        return;
    }
    // A loop carries one set for good: a cover made earlier (here or by
    // another thread) stands.
    if (slot.get())
        return;
    try {
        interval_set_clear(store.output);
        store.largest_piece = 0;
        edge_cut_cache_reset(store.cuts, static_cast<int32_t>(pts.size()));
        cover_run_t run{store, pts, {}, {}, {}, store.mode == 0};
        if (store.mode == 0) {
            std::vector<int32_t> all(pts.size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = static_cast<int32_t>(i);
            run.sense = sequence_area2(pts, all) > 0 ? -1 : 1;
            cover_pockets(run);
        } else {
            cover_chain(run, 0, static_cast<int32_t>(pts.size()) - 1);
        }
        interval_set_sort(store.output);
        prune_covered(store.output);
        auto copy = std::make_unique<interval_list_set_t>();
        interval_set_copy(*copy, store.output);
        slot.publish(std::move(copy));
    } catch (const cover_failed&) {
        interval_set_clear(store.output);
        store.success = 0;
    } catch (const std::bad_alloc&) {
        interval_set_clear(store.output);
        store.success = 0;
    }
}

void build_convex_cover(relation_work_store_t& store) {
    if (!store.success)
        return;
    if (!store.target) {
        store.success = 0;
        return;
    }
    build_loop_cover(store, store.target->outline.points, store.target->intervals);
}

}  // namespace qlk
