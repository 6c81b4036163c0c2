#include "geometry/clip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "geometry/edge_sweep.h"
#include "geometry/exact.h"
#include "geometry/polyline.h"

namespace geometry {
namespace {

struct Split {
    double t;
    CDblPoint point;
};

struct Piece {
    CDblPoint from, to;
    bool fresh;  // starts where the other outline's boundary is met
};

// Per ring: the splits of each edge, and which vertices lie on the other
// outline's boundary. Between such places the inside/outside status of the
// ring's boundary cannot change, so one test serves a whole run of pieces.
struct Contacts {
    std::vector<std::vector<Split>> splits;
    std::vector<bool> touched;
    explicit Contacts(std::size_t n) : splits(n), touched(n, false) {}
};

std::vector<CPoint> positive_ring(const std::vector<CPoint>& in) {
    std::vector<CPoint> v;
    for (CPoint p : in) {
        if (v.empty() || v.back() != p)
            v.push_back(p);
    }
    while (v.size() > 1 && v.front() == v.back())
        v.pop_back();
    if (PolygonArea(v) < 0)
        std::reverse(v.begin(), v.end());
    return v;
}

double param_of(CPoint a, CPoint b, CPoint p) {
    return std::abs(b.x - int64_t{a.x}) >= std::abs(b.y - int64_t{a.y}) ? (double(p.x) - a.x) / (double(b.x) - a.x)
                                                                         : (double(p.y) - a.y) / (double(b.y) - a.y);
}

// Splits both rings' edges where they meet.
void find_splits(const std::vector<CPoint>& a, const std::vector<CPoint>& b, Contacts& ca, Contacts& cb) {
    auto& sa = ca.splits;
    auto& sb = cb.splits;
    const std::size_t na = a.size(), nb = b.size();
    detail::any_edge_pair(detail::sweep_edges(a), detail::sweep_edges(b), [&](uint32_t i, uint32_t j) {
        const CPoint a0 = a[i], a1 = a[(i + 1) % na], b0 = b[j], b1 = b[(j + 1) % nb];
        const exact::Wide den = exact::cross_dir(a0, a1, b0, b1);
        if (den != 0) {
            const exact::Wide tn = exact::cross_dir(a0, b0, b0, b1);
            const exact::Wide un = exact::cross_dir(a0, b0, a0, a1);
            if (!exact::unit_fraction(tn, den) || !exact::unit_fraction(un, den))
                return false;
            const double t = static_cast<double>(tn) / static_cast<double>(den);
            const double u = static_cast<double>(un) / static_cast<double>(den);
            CDblPoint x(exact::lerp(a0.x, a1.x, tn, den), exact::lerp(a0.y, a1.y, tn, den));
            if (un == 0)
                x = CDblPoint(b0);
            else if (un == den)
                x = CDblPoint(b1);
            if (tn != 0 && tn != den)
                sa[i].push_back({t, x});
            else
                ca.touched[tn == 0 ? i : (i + 1) % na] = true;
            if (un != 0 && un != den)
                sb[j].push_back({u, x});
            else
                cb.touched[un == 0 ? j : (j + 1) % nb] = true;
            return false;
        }
        if (exact::cross(a0, a1, b0) != 0)
            return false;
        // Collinear: each end strictly inside the other edge splits it.
        for (CPoint p : {b0, b1}) {
            if (p != a0 && p != a1 && exact::on_segment(p, a0, a1))
                sa[i].push_back({param_of(a0, a1, p), CDblPoint(p)});
        }
        for (CPoint p : {a0, a1}) {
            if (p != b0 && p != b1 && exact::on_segment(p, b0, b1))
                sb[j].push_back({param_of(b0, b1, p), CDblPoint(p)});
        }
        const std::size_t a_ends[2] = {i, (i + 1) % na};
        const std::size_t b_ends[2] = {j, (j + 1) % nb};
        for (int k = 0; k < 2; ++k) {
            if (exact::on_segment(a[a_ends[k]], b0, b1))
                ca.touched[a_ends[k]] = true;
            if (exact::on_segment(b[b_ends[k]], a0, a1))
                cb.touched[b_ends[k]] = true;
        }
        return false;
    });
}

std::vector<Piece> pieces_of(const std::vector<CPoint>& v, Contacts& contacts) {
    std::vector<Piece> out;
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto& s = contacts.splits[i];
        std::sort(s.begin(), s.end(), [](const Split& l, const Split& r) { return l.t < r.t; });
        CDblPoint from(v[i]);
        bool fresh = contacts.touched[i] || i == 0;
        for (const Split& split : s) {
            if (split.point == from)
                continue;
            out.push_back({from, split.point, fresh});
            from = split.point;
            fresh = true;
        }
        const CDblPoint to(v[(i + 1) % n]);
        if (!(from == to))
            out.push_back({from, to, fresh});
    }
    return out;
}



// 1 inside, 0 on the boundary with the same direction, 2 on it against, -1 outside.
int classify(const Piece& piece, const std::vector<CPoint>& ring) {
    const CDblPoint m((piece.from.x + piece.to.x) / 2, (piece.from.y + piece.to.y) / 2);
    const double ux = piece.to.x - piece.from.x, uy = piece.to.y - piece.from.y;
    const std::size_t n = ring.size();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint a = ring[i], b = ring[(i + 1) % n];
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double len = std::hypot(dx, dy);
        const double along = ((m.x - a.x) * dx + (m.y - a.y) * dy) / (len * len);
        const double off = ((m.y - a.y) * dx - (m.x - a.x) * dy) / len;
        if (std::fabs(off) < 1e-7 && along >= 0 && along <= 1)
            return ux * dx + uy * dy > 0 ? 0 : 2;
        if ((a.y > m.y) != (b.y > m.y)) {
            const double xc = a.x + (m.y - a.y) * dx / dy;
            if (xc > m.x)
                inside = !inside;
        }
    }
    return inside ? 1 : -1;
}

// Classifies each piece, testing only where a new run begins.
std::vector<int> classify_runs(const std::vector<Piece>& pieces, const std::vector<CPoint>& other) {
    std::vector<int> status(pieces.size());
    int current = -1;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].fresh)
            current = classify(pieces[k], other);
        status[k] = current;
    }
    return status;
}

bool same(const CDblPoint& p, const CDblPoint& q) {
    return p.x == q.x && p.y == q.y;
}

}  // namespace

std::vector<std::vector<CDblPoint>> intersect_outlines(const std::vector<CPoint>& a_in, const std::vector<CPoint>& b_in) {
    const std::vector<CPoint> a = positive_ring(a_in), b = positive_ring(b_in);
    if (a.size() < 3 || b.size() < 3)
        return {};
    Contacts ca(a.size()), cb(b.size());
    find_splits(a, b, ca, cb);
    std::vector<Piece> kept;
    const auto pa = pieces_of(a, ca);
    const auto status_a = classify_runs(pa, b);
    for (std::size_t k = 0; k < pa.size(); ++k) {
        if (status_a[k] == 1 || status_a[k] == 0)
            kept.push_back(pa[k]);
    }
    const auto pb = pieces_of(b, cb);
    const auto status_b = classify_runs(pb, a);
    for (std::size_t k = 0; k < pb.size(); ++k) {
        if (status_b[k] == 1)
            kept.push_back(pb[k]);
    }
    std::multimap<std::pair<double, double>, std::size_t> starts;
    for (std::size_t i = 0; i < kept.size(); ++i)
        starts.emplace(std::pair{kept[i].from.x, kept[i].from.y}, i);
    std::vector<bool> used(kept.size(), false);
    std::vector<std::vector<CDblPoint>> regions;
    for (std::size_t first = 0; first < kept.size(); ++first) {
        if (used[first])
            continue;
        std::vector<CDblPoint> loop;
        std::size_t cur = first;
        while (true) {
            used[cur] = true;
            loop.push_back(kept[cur].from);
            if (same(kept[cur].to, kept[first].from))
                break;
            auto [lo, hi] = starts.equal_range({kept[cur].to.x, kept[cur].to.y});
            auto next = std::find_if(lo, hi, [&](const auto& e) { return !used[e.second]; });
            if (next == hi) {
                loop.clear();  // an open chain: numerical noise, not a region
                break;
            }
            cur = next->second;
        }
        if (loop.size() >= 3)
            regions.push_back(std::move(loop));
    }
    return regions;
}

}  // namespace geometry
