#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"

namespace geometry {
// The allowance of the overlap tests, in hundredths of a millimetre, from the
// marker's permitted overlap in millimetres: that overlap plus 21.
int32_t overlap_allowance(double max_overlap_mm);
}  // namespace geometry

// A closed outline (integer marker coordinates) with its bounding box, built
// once and tested against many others.
class COverlapPolygon {
public:
    COverlapPolygon() = default;

    // Copies the points and computes the box; no points leave it empty.
    void SetPoints(const CPoint* points, int count);
    void SetPoints(const std::vector<CPoint>& points) { SetPoints(points.data(), static_cast<int>(points.size())); }
    void Clear();

    int GetCount() const { return static_cast<int>(m_points.size()); }
    const std::vector<CPoint>& GetPoints() const { return m_points; }
    // Smallest and largest coordinates (right and bottom are the largest, not past them).
    const CRect& GetBound() const { return m_rcBound; }

    // Whether the two outlines overlap by more than `allowance` (see
    // geometry::overlap_allowance). When edges cross, only if they still meet
    // after `other` is moved by the allowance in each of the eight directions;
    // otherwise when a vertex of one lies strictly inside the other, or lies on
    // its edge with one of the eight points 2 units around it inside both.
    bool Overlaps(const COverlapPolygon& other, int32_t allowance) const;

    // 1 inside, 0 on an edge or vertex, -1 outside; exact.
    int PtInPolygon(int32_t x, int32_t y) const;

private:
    std::vector<CPoint> m_points;
    CRect m_rcBound;
};
