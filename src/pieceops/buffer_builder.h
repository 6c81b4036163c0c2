#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"

class CPttn;

namespace pieceops {

// Builds the buffer outline of a placed piece for CPttn::BuildBufferOutline:
// the call matches model::BufferOutlineBuilder, the preference rides along.
// Gets the distances per side in hundredths of a millimetre (0 on sides
// switched off) and the side bits; fills `out` with the buffer in marker
// coordinates, a ring clockwise on the screen from its left-most point.
// False (and `out` empty) when no buffer could be built: the piece then keeps
// its outline.
class PttnBufferBuilder {
public:
    explicit PttnBufferBuilder(int32_t right_angle_pref = 0) : m_right_angle(right_angle_pref) {}

    bool operator()(const CPttn& piece, const CRect& distances, int32_t sides, std::vector<CPoint>& out) const;

    // "RightAngleBuffer": 1 the square-cornered construction, else side chains.
    int32_t m_right_angle = 0;
};

}  // namespace pieceops
