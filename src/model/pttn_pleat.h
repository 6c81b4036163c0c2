#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_list.h"

// A pleat of kind 1 (11 values, 6 points, 3 point lists, 1 segment list) or
// kind 2 (12 values, 14 points, 7 point lists, 2 segment lists). Values in
// memory order: 0 single-notch flag, 1 notch kind (output type), 2 notch shape,
// 3 notch depth, 4 notch width, 5 variant / three-line flag (kind 2), 6 on the
// outer border, ...; files store the last value first. Points are style units.
class CPttnPleat {
public:
    using Segment = std::pair<CPoint, CPoint>;

    CPttnPleat() = default;
    // An empty pleat of the kind, every value 0; an unknown kind holds nothing.
    explicit CPttnPleat(int32_t kind);

    static bool IsKnownKind(int32_t kind) { return kind == 1 || kind == 2; }

    int32_t m_nKind = 0;
    std::vector<int32_t> m_values;
    std::vector<CPoint> m_points;
    std::vector<CPointList> m_lists;
    std::vector<std::vector<Segment>> m_segments;

    friend bool operator==(const CPttnPleat&, const CPttnPleat&) = default;
};
