#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point_list.h"

// One notch to cut into an outline, laid out as eight int32 values.
struct CNotchRecord {
    int32_t m_shape = 0;
    CPoint m_first;   // the notch point on the outline
    CPoint m_second;  // its direction point; after a cut, the cut's inner point
    int32_t m_width = 0;
    int32_t m_length = 0;
    int32_t m_done = 0;  // 1 once cut
};
static_assert(sizeof(CNotchRecord) == 8 * sizeof(int32_t));

// A closed outline with V-shaped notches cut into it, whatever each notch's
// drawn shape, for cutters that cut notches with the knife.
class CNotchedOutline {
public:
    void RemoveAll() { m_ptList.RemoveAll(); }
    const CPointList& GetPointList() const { return m_ptList; }

    // Copies the closed outline without repeated points, then for each record
    // in order whose first point lies within `tolerance` of the outline:
    // the stretch from half the width before that place to half the width
    // after it becomes one point, the inner point at the record's length from
    // its first point towards its second; the record gets that inner point as
    // its second point and m_done = 1. Outlines of 2 points or fewer are only
    // copied.
    void CutNotches(const CPoint* points, int count, CNotchRecord* records, int record_count, double tolerance);
    void CutNotches(const std::vector<CPoint>& points, std::vector<CNotchRecord>& records, double tolerance) {
        CutNotches(points.data(), static_cast<int>(points.size()), records.data(), static_cast<int>(records.size()),
                   tolerance);
    }

private:
    CPointList m_ptList;
};
