#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"

// An inner cut contour of one size row: a closed path kept in two variants
// (the cut line and the net line), each with one code per point. Points are
// style units.
class CPttn;

class CPttnContour {
public:
    // The current variant in marker coordinates by the piece's pose, starting
    // at its left-most point and running counter-clockwise on the screen.
    std::vector<CPoint> ToMarkerPolygon(const CPttn& piece) const;

    struct Variant {
        std::vector<CPoint> points;
        std::vector<int32_t> codes;  // -1 where the file carried none
        friend bool operator==(const Variant&, const Variant&) = default;
    };

    const Variant& Current() const { return m_variants[m_current == 1 ? 1 : 0]; }
    Variant& Current() { return m_variants[m_current == 1 ? 1 : 0]; }

    int32_t m_second_variant = 0;  // 1 when m_variants[1] holds the net variant
    int32_t m_group = 0;           // element group index of the style file
    int32_t m_current = 0;         // 0 or 1
    int32_t m_nState = 1;          // 0: skipped by contour slides and drawing
    Variant m_variants[2];

    friend bool operator==(const CPttnContour&, const CPttnContour&) = default;
};
