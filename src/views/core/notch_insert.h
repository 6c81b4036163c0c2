#pragma once
// Notches laid into an outline: a pen or knife that follows the outline
// traces each T or slit notch of the piece's notch elements on the way,
// without lifting. The collection finds, for an outline in marker
// coordinates, the notches of the piece that sit on it and the edge each
// sits on; the insertion builds the outline with them laid in. A collected
// element is marked done, so the notch routine does not draw it again on
// the screen or in a plot.
#include <cstddef>
#include <vector>

#include "geometry/point.h"

class CPttn;
class CPttnElement;

namespace views {

class PttnDrawer;

struct NotchInsert {
    CPttnElement* element = nullptr;
    CPoint entry;        // where the notch leaves the outline edge
    CPoint exit;         // where the outline goes on after it (the entry here)
    int edge = 0;        // from points[edge] to points[edge + 1]; the closing edge is count - 1
    int resume_edge = 0;
    // The notch's own points: a T's bottom, the two ends of its bar and the
    // bottom again; a slit's bottom.
    std::vector<CPoint> points;
};

// Adds the inserts of the piece's notches on the outline points[0 .. count)
// to `list`, which stays sorted by edge and, on one edge, from the edge's
// start on. `closed` makes the closing edge a candidate too. Only notches
// within 1 mm of an edge, of shape T or slit, selected by the display items
// ("OutBorderNotch", "NetBorderNotch", "Draw", "Cut", "Drill") and not in a
// cut-piece run are taken. The entry is where the notch's line meets its
// edge's line; a notch running along its edge is left out.
void CollectPieceNotches(const PttnDrawer& drawer, CPttn& piece, const CPoint* points, size_t count, bool closed,
                         std::vector<NotchInsert>& list);
// The same with the entry at the edge's nearest point to the notch point.
void CollectPieceNotchesOrdered(const PttnDrawer& drawer, CPttn& piece, const CPoint* points, size_t count,
                                bool closed, std::vector<NotchInsert>& list);
// The outline with the notches laid in (a T on edge j: points[j], F, E,
// E + n, E - n, E, F, F, points[j + 1]); a copy without `insert`.
std::vector<CPoint> InsertNotchesIntoOutline(const PttnDrawer& drawer, CPttn& piece, const CPoint* points,
                                             size_t count, bool insert);

}  // namespace views
