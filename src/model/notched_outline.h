#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"

// A notch to cut into an outline: its line runs from P (on or inside the
// outline) to Q (outside); shape 0 T, 1 V, 2 U, 3 I, 4 box; width and depth in
// the outline's units. The cut stores the slit's two ends on the outline.
struct NotchCut {
    CPoint p;
    CPoint q;
    int32_t shape = 0;
    int32_t width = 0;
    int32_t depth = 0;
    bool cut = false;  // the line met the outline
    CPoint slit_a;
    CPoint slit_b;
};

// An outline with notch slits cut into it.
class CNotchedOutline {
public:
    void RemoveAll() { m_points.clear(); }

    // Copies the closed outline (dropping repeated points) and, for every notch
    // in order whose line meets it, cuts a slit where it meets the first edge:
    // T and I as a cut of no width to the depth, V as a wedge, U and box as a
    // rectangle of the notch width, never wider than `max_width`. A notch
    // without depth reaches to P.
    void CutNotches(const std::vector<CPoint>& outline, std::vector<NotchCut>& notches, double max_width);

    std::vector<CPoint> m_points;
};
