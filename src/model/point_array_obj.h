#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"

// A tagged polyline of one size row (stitch and quilting lines). Points are
// style units; the tag is the line style.
class CPointArrayObj {
public:
    int32_t m_nTag = 0;
    std::vector<CPoint> m_points;

    friend bool operator==(const CPointArrayObj&, const CPointArrayObj&) = default;
};
