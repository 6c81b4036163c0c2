#include "nesting/side_gaps.h"

#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"
#include "model/pttn.h"

namespace nesting {

namespace {

// x of the line through p and q at height y (p.y != q.y).
double x_at(CPoint p, CPoint q, double y) {
    return p.x + (y - p.y) * (double(q.x) - p.x) / (double(q.y) - p.y);
}

double y_at(CPoint p, CPoint q, double x) {
    return p.y + (x - p.x) * (double(q.y) - p.y) / (double(q.x) - p.x);
}

}  // namespace

int32_t CalcSegmentToOutlineGap(const CPttn& piece, int32_t a, int32_t b, int32_t c, int32_t d) {
    const CRect& box = piece.m_rcBuffer;
    const bool vertical = b != d;
    int kind = 0;
    if (vertical) {
        kind = a < box.left ? 1 : 0;
        if (b > d)
            std::swap(b, d);
    } else {
        kind = b < box.top ? 3 : 2;
        if (a > c)
            std::swap(a, c);
    }
    const CPoint s0(a, b);
    const CPoint s1(c, d);
    const auto& ring = piece.m_ptsBuffer;
    const size_t n = ring.size();
    double best = kNoFacingEdge;
    bool counted = false;
    // The distance across the segment's axis from a probe to the other line.
    auto probe = [&](CPoint at, bool on_outline, CPoint e0, CPoint e1) {
        double dist;
        if (kind <= 1) {
            const double other = on_outline ? double(a) : x_at(e0, e1, at.y);
            dist = std::abs(other - at.x);
        } else {
            const double other = on_outline ? double(b) : y_at(e0, e1, at.x);
            dist = std::abs(other - at.y);
        }
        best = std::min(best, dist);
    };
    for (size_t i = 0; i < n; ++i) {
        const CPoint p = ring[i];
        const CPoint q = ring[(i + 1) % n];
        switch (kind) {
        case 0:
            if (!(p.y < q.y) || !(p.y < d && b < q.y))
                continue;
            b < p.y ? probe(p, true, p, q) : probe(s0, false, p, q);
            q.y < d ? probe(q, true, p, q) : probe(s1, false, p, q);
            break;
        case 1:
            if (!(q.y < p.y) || !(q.y < d && b < p.y))
                continue;
            b < q.y ? probe(q, true, p, q) : probe(s0, false, p, q);
            p.y < d ? probe(p, true, p, q) : probe(s1, false, p, q);
            break;
        case 2:
            if (!(q.x < p.x) || !(q.x < c && a < p.x))
                continue;
            a < q.x ? probe(q, true, p, q) : probe(s0, false, p, q);
            p.x < c ? probe(p, true, p, q) : probe(s1, false, p, q);
            break;
        default:
            if (!(p.x < q.x) || !(p.x < c && a < q.x))
                continue;
            a < p.x ? probe(p, true, p, q) : probe(s0, false, p, q);
            q.x < c ? probe(q, true, p, q) : probe(s1, false, p, q);
            break;
        }
        counted = true;
    }
    if (!counted)
        return kNoFacingEdge;
    return std::max(0, geometry::TruncToIntSat(best));
}

void ComputePttnSideGaps(CPttn& piece, int n, CPttnSideGaps& record) {
    record.m_y_bands.clear();
    record.m_x_bands.clear();
    record.m_pttn = &piece;
    record.m_left = record.m_right = record.m_top = record.m_bottom = 0.0;
    if (n < 1)
        return;
    const CRect box = piece.m_rcBuffer;
    const int32_t w = box.Width();
    const int32_t h = box.Height();
    // A band with nothing facing the probe is empty across the whole box
    // (probe line to far edge) rather than 2147483647, which would swamp the areas.
    auto gap = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t extent) {
        const int32_t g = CalcSegmentToOutlineGap(piece, x0, y0, x1, y1);
        return g == kNoFacingEdge ? extent + 1 : g;
    };
    int32_t prev = box.top;
    for (int i = 1; i <= n; ++i) {
        const int32_t y = i == n ? box.bottom : geometry::RoundToInt(box.top + double(i) * h / n);
        const int32_t e = gap(box.left - 1, prev, box.left - 1, y, w);
        const int32_t g = gap(box.right + 1, prev, box.right + 1, y, w);
        record.m_left += e;
        record.m_right += g;
        record.m_y_bands.emplace_back(box.left + e - 1, prev, box.right - g + 1, y);
        prev = y;
    }
    record.m_left = record.m_left / n * h;
    record.m_right = record.m_right / n * h;
    prev = box.left;
    for (int i = 1; i <= n; ++i) {
        const int32_t x = i == n ? box.right : geometry::RoundToInt(box.left + double(i) * w / n);
        const int32_t f = gap(prev, box.top - 1, x, box.top - 1, h);
        const int32_t g = gap(prev, box.bottom + 1, x, box.bottom + 1, h);
        record.m_top += f;
        record.m_bottom += g;
        record.m_x_bands.emplace_back(prev, box.top + f - 1, x, box.bottom - g + 1);
        prev = x;
    }
    record.m_top = record.m_top / n * w;
    record.m_bottom = record.m_bottom / n * w;
}

void ListRectsBetweenProfiles(std::vector<CRect>& out, const CSideRunArray& p1, const CSideRunArray& p2) {
    size_t i = 0, j = 0;
    if (p1.empty() || p2.empty())
        return;
    int32_t y = p1[0].y0;
    const int32_t end = p1.back().y1;
    while (i < p1.size() && j < p2.size()) {
        const int32_t bottom = std::min(p1[i].y1, p2[j].y1);
        out.emplace_back(p1[i].x, y, p2[j].x, bottom);
        if (bottom >= end)
            break;
        const bool next1 = p1[i].y1 == bottom;
        const bool next2 = p2[j].y1 == bottom;
        i += next1;
        j += next2;
        y = bottom;
    }
}

void ListRectsBetweenEdgeProfiles(std::vector<CRect>& out, const CEdgeRunArray& p1, const CEdgeRunArray& p2) {
    size_t i = 0, j = 0;
    if (p1.empty() || p2.empty())
        return;
    int32_t x = p1[0].x0;
    const int32_t end = p1.back().x1;
    while (i < p1.size() && j < p2.size()) {
        const int32_t right = std::min(p1[i].x1, p2[j].x1);
        out.emplace_back(x, p1[i].y, right, p2[j].y);
        if (right >= end)
            break;
        i += p1[i].x1 == right;
        j += p2[j].x1 == right;
        x = right;
    }
}

}  // namespace nesting
