#pragma once
// Where the pattern and bridge cutters draw to: the plot job in use, a
// recorder in the tests. Coordinates are the job's input units.
#include "geometry/point.h"

namespace output {

class PenPath {
public:
    virtual ~PenPath() = default;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // As CPlotJob::Arc: from `start` towards decreasing angles to `end`
    // round the circle in the square; equal points draw the whole circle.
    virtual void Arc(int left, int top, int right, int bottom, CPoint start, CPoint end) = 0;
    // Bridged runs switch between the cut and the bridge style; nothing else does.
    virtual void SetBridgeStyle(bool /*bridge*/) {}
};

}  // namespace output
