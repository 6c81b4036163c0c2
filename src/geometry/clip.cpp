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
void find_splits(const std::vector<CPoint>& a, const std::vector<CPoint>& b, std::vector<std::vector<Split>>& sa,
                 std::vector<std::vector<Split>>& sb) {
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
            if (un != 0 && un != den)
                sb[j].push_back({u, x});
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
        return false;
    });
}

std::vector<Piece> pieces_of(const std::vector<CPoint>& v, std::vector<std::vector<Split>>& splits) {
    std::vector<Piece> out;
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto& s = splits[i];
        std::sort(s.begin(), s.end(), [](const Split& l, const Split& r) { return l.t < r.t; });
        CDblPoint from(v[i]);
        for (const Split& split : s) {
            if (split.point == from)
                continue;
            out.push_back({from, split.point});
            from = split.point;
        }
        const CDblPoint to(v[(i + 1) % n]);
        if (!(from == to))
            out.push_back({from, to});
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

bool same(const CDblPoint& p, const CDblPoint& q) {
    return p.x == q.x && p.y == q.y;
}

}  // namespace

std::vector<std::vector<CDblPoint>> intersect_outlines(const std::vector<CPoint>& a_in, const std::vector<CPoint>& b_in) {
    const std::vector<CPoint> a = positive_ring(a_in), b = positive_ring(b_in);
    if (a.size() < 3 || b.size() < 3)
        return {};
    std::vector<std::vector<Split>> sa(a.size()), sb(b.size());
    find_splits(a, b, sa, sb);
    std::vector<Piece> kept;
    for (const Piece& p : pieces_of(a, sa)) {
        const int c = classify(p, b);
        if (c == 1 || c == 0)
            kept.push_back(p);
    }
    for (const Piece& p : pieces_of(b, sb)) {
        if (classify(p, a) == 1)
            kept.push_back(p);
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
