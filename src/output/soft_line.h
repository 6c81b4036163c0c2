#pragma once
// Line types drawn by the program for plotters that draw dashes badly: a
// polyline cut into the drawn and blank elements of its pattern.
#include <array>
#include <cstddef>
#include <vector>

#include "geometry/point.h"
#include "output/pen_path.h"

namespace output {

// Element lengths in device units; 0 and 2 are drawn, 1 and 3 blank.
struct SoftLinePattern {
    std::array<double, 4> element{};
};

// `u` units a millimetre; the lengths in millimetres as the job keeps them.
SoftLinePattern soft_line_pattern(int line_type, double u, double soft_dash, double soft_gap, double dash_length);

// The point `distance` along `list` from `start` (backwards for a negative
// distance). 1 with the point; 0 with the list's end point when the list ends
// first; 0 and no point for a list of fewer than 2 points.
int PointAlongList(const std::vector<CPoint>& list, size_t start, double distance, CPoint* out);

// Mode 1 draws each drawn element along the polyline, any other mode a small
// octagon at its middle.
void SoftLinePolyline(const CPoint* points, int count, const SoftLinePattern& pattern, int mode, PenPath& out);

}  // namespace output
