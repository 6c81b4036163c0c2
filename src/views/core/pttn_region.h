#pragma once
// Screen regions of a placed piece: polygons in view pixels that the views'
// hit tests and rectangle selections use after a piece moved or changed view.
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"

class CPttn;

namespace views {

struct ViewMapping;

// A union of polygons (each closed, even-odd inside).
struct PttnRegion {
    std::vector<std::vector<CPoint>> polygons;

    bool IsEmpty() const;
    // Inside or on the edge of one of the polygons.
    bool Contains(CPoint p) const;
    // A polygon and the rectangle share a point.
    bool Intersects(const CRect& r) const;
};

// The placed outline mapped into the view's pixels.
PttnRegion GetOutlineRgn(const ViewMapping& map, const CPttn& piece);
// The buffer outline united with the outline, in the view's pixels.
PttnRegion GetBufferRgn(const ViewMapping& map, const CPttn& piece);

// The pixels a repaint of the placed piece must cover on a view: the buffer
// rectangle united with the outline's pixels, one pixel wider on every side
// for the pen. One function serves the marker and the buffer marker view,
// since each passes its own mapping.
CRect GetViewRect(const ViewMapping& map, const CPttn& piece);

}  // namespace views
