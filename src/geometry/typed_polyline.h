#pragma once
// A polyline with a kind, handed in lists between the code that splits lines
// at piece outlines and the code that draws the parts: a non-zero kind is
// drawn (or split), zero is not. The splitting at a piece gives 1 to the
// parts outside it and 0 to those inside.
#include <vector>

#include "geometry/point.h"

struct CTypedPolyline {
    int m_nKind = 0;
    std::vector<CPoint> m_points;

    friend bool operator==(const CTypedPolyline&, const CTypedPolyline&) = default;
};
