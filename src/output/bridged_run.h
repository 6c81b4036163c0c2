#pragma once
// A run cut with a plotter knife, drawn as cut sections and bridges so the
// piece stays held in the sheet at its bridges: bridges on the sharp corners,
// one at each end of an open run, and long stretches divided evenly into cuts
// no longer than the cut length.
#include <vector>

#include "geometry/point.h"
#include "output/pen_path.h"

namespace output {

class BridgedRun {
public:
    // Marks beside the points.
    enum Mark { kCentre = -1, kStart = 0, kEnd = 1, kInside = 2, kPlain = 3 };

    // Lengths in device units; `units_per_mm` sets the corner test's reach.
    BridgedRun(const CPoint* points, int count, double bridge, double cut, double units_per_mm);

    // Draws the run; the caller has dealt with a bridge length of 0.
    void Draw(PenPath& out);

    static int PolylineLength(const CPoint* points, int count);

    bool IsSharpCorner(int v) const;
    // The vertex at signed distance `d` from `v`, inserted when it falls
    // inside a segment (`*inserted_at` is then its index, else -1).
    int PointAtDistance(int v, double d, int* inserted_at = nullptr);
    void PlaceBridge(int centre);
    double LengthToNextBridge(int v) const;

    const std::vector<CPoint>& points() const { return m_pts; }
    const std::vector<int>& marks() const { return m_marks; }
    bool closed() const { return m_closed; }

private:
    int size() const { return static_cast<int>(m_pts.size()); }
    int next(int i) const;  // -1 past the end of an open run
    int prev(int i) const;
    double seg(int a, int b) const;
    void insert(int pos, CPoint p, int mark);
    void prepare();

    std::vector<CPoint> m_pts;
    std::vector<int> m_marks;
    std::vector<char> m_pending;  // corners whose bridge is still to be placed
    bool m_closed = false;
    int m_count;
    double m_D;
    double m_E;
    double m_u;
    double m_length = 0;
};

}  // namespace output
