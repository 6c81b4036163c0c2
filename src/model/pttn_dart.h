#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_list.h"

// A dart of kind 1, 2, 4, 8 or 16. Its integers, points and point lists are
// kept in declaration order in three vectors; Layout() gives the order in which
// files interleave them, so a reader or writer walks it and takes the next
// value of each vector. Points are style units.
//
// Integer roles (all kinds start with drill type and drill radius); kind 1:
// notch output type (0 cut, 1 draw, 2 drill), notch shape, notch depth, notch
// width, ..., drill distance, line selector; the two points groups of kinds 1
// and 4 are the net-line and outline notch lines.
class CPttnDart {
public:
    enum class Field { Ints, Points, Lists };
    struct Run {
        Field field;
        int count;
    };

    CPttnDart() = default;
    // An empty dart of the kind with every value 0; an unknown kind holds nothing.
    explicit CPttnDart(int32_t kind);

    static bool IsKnownKind(int32_t kind);
    // Runs in file order for a kind (empty for an unknown kind).
    static const std::vector<Run>& Layout(int32_t kind);

    int32_t m_nKind = 0;
    std::vector<int32_t> m_values;
    std::vector<CPoint> m_points;
    std::vector<CPointList> m_lists;

    friend bool operator==(const CPttnDart&, const CPttnDart&) = default;
};
