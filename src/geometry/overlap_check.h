#pragma once
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"

// How far one outline overlaps others and leaves the marker. The piece
// library loads it from a placed piece (its buffer outline or its outline, as
// the overlap setting says) and the other placed pieces; this class sees only
// their outlines in marker coordinates.
class COverlapCheck {
public:
    static constexpr int kCovered = -1;   // another outline lies wholly over this one
    static constexpr int kNoRegion = -2;  // edges cross but no common region came out

    void SetOutlines(std::vector<CPoint> outline, std::vector<std::vector<CPoint>> others, CRect marker);

    // The largest of `start`, each overlap depth with another outline (the
    // smaller side of the bounding box of each common region) and the distance
    // the outline's box leaves `marker` on any side, in the points' unit; or
    // kCovered / kNoRegion.
    int FindOverlapRegions(int start) const;

private:
    std::vector<CPoint> m_outline;
    std::vector<std::vector<CPoint>> m_others;
    CRect m_rcMarker;
};
