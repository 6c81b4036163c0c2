#include "exchange/import_geometry.h"

#include <algorithm>

namespace exchange {
namespace {

// Inclusive range test along x, or along y for a vertical segment.
bool within_range(const CImportPoint& p, const CImportPoint& a, const CImportPoint& b) {
    if (a.m_x != b.m_x)
        return p.m_x >= std::min(a.m_x, b.m_x) && p.m_x <= std::max(a.m_x, b.m_x);
    return p.m_y >= std::min(a.m_y, b.m_y) && p.m_y <= std::max(a.m_y, b.m_y);
}

bool boxes_touch(const CImportPoint& a, const CImportPoint& b, const CImportPoint& c,
                 const CImportPoint& d) {
    return std::max(a.m_x, b.m_x) >= std::min(c.m_x, d.m_x) &&
           std::max(c.m_x, d.m_x) >= std::min(a.m_x, b.m_x) &&
           std::max(a.m_y, b.m_y) >= std::min(c.m_y, d.m_y) &&
           std::max(c.m_y, d.m_y) >= std::min(a.m_y, b.m_y);
}

}  // namespace

int SegmentIntersect(const CImportPoint& a, const CImportPoint& b, const CImportPoint& c,
                     const CImportPoint& d) {
    const double a1 = b.m_y - a.m_y, b1 = a.m_x - b.m_x, c1 = b.m_x * a.m_y - b.m_y * a.m_x;
    const double a2 = d.m_y - c.m_y, b2 = c.m_x - d.m_x, c2 = d.m_x * c.m_y - d.m_y * c.m_x;
    const double h = a1 * c.m_x + b1 * c.m_y + c1;
    const double l = a1 * d.m_x + b1 * d.m_y + c1;
    const double u = a2 * a.m_x + b2 * a.m_y + c2;
    const double v = a2 * b.m_x + b2 * b.m_y + c2;
    if (h * l < 0 && u * v < 0)
        return 1;
    if (h * l != 0 && u * v != 0)
        return -1;
    if ((h == 0 && within_range(c, a, b)) || (l == 0 && within_range(d, a, b)) ||
        (u == 0 && within_range(a, c, d)) || (v == 0 && within_range(b, c, d)))
        return 0;
    return -1;
}

int SegmentIntersectEx(const CImportPoint& a, const CImportPoint& b, const CImportPoint& c,
                       const CImportPoint& d) {
    if (!boxes_touch(a, b, c, d))
        return 0;
    const double w = a.m_y - b.m_y, s = b.m_x - a.m_x, t = b.m_y * a.m_x - a.m_y * b.m_x;
    const double w2 = c.m_y - d.m_y, s2 = d.m_x - c.m_x, t2 = d.m_y * c.m_x - c.m_y * d.m_x;
    const double den = w2 * s - w * s2;
    const double e = s * t2 - s2 * t;
    if (den != 0) {
        const CImportPoint p(-e / den, (w * t2 - w2 * t) / den);
        return within_range(p, a, b) && within_range(p, c, d) ? 1 : 0;
    }
    if (e != 0)
        return 0;
    double lo1, hi1, lo2, hi2;
    if (a.m_x != b.m_x) {
        lo1 = std::min(a.m_x, b.m_x), hi1 = std::max(a.m_x, b.m_x);
        lo2 = std::min(c.m_x, d.m_x), hi2 = std::max(c.m_x, d.m_x);
    } else {
        lo1 = std::min(a.m_y, b.m_y), hi1 = std::max(a.m_y, b.m_y);
        lo2 = std::min(c.m_y, d.m_y), hi2 = std::max(c.m_y, d.m_y);
    }
    if (lo2 > hi1 || lo1 > hi2)
        return 0;
    if (lo2 == hi1 || lo1 == hi2)
        return 1;
    return 2;
}

bool IsSelfIntersecting(const CImportPolyline& polyline) {
    const auto& pts = polyline.m_lstPoints;
    const std::size_t n = pts.size();
    if (n < 3)
        return false;
    const std::size_t segments = n - 1;
    auto skipped = [&](std::size_t i) { return pts[i]->IsEqual(*pts[i + 1]); };
    for (std::size_t i = 0; i < segments; ++i) {
        if (skipped(i))
            continue;
        for (std::size_t j = 0; j < segments; ++j) {
            if (j == i || skipped(j))
                continue;
            if ((i + n - 1) % n == j || (i + 1) % n == j)
                continue;
            if ((i == 0 && j == n - 2) || (i == n - 2 && j == 0))
                continue;
            const CImportPoint &a = *pts[i], &b = *pts[i + 1], &c = *pts[j], &d = *pts[j + 1];
            if (!boxes_touch(a, b, c, d))
                continue;
            if (SegmentIntersect(a, b, c, d) >= 0)
                return true;
        }
    }
    return false;
}

bool RectsDisjoint(const CRect& r1, const CRect& r2) {
    return r1.right < r2.left || r1.bottom < r2.top || r1.left > r2.right || r1.top > r2.bottom;
}

}  // namespace exchange
