#pragma once
// The knife path of a placed piece. In a cut job (mode 1) it goes to the job
// as knife moves and lines, marked points and notch records in device
// units; on the screen (mode 0) the same geometry is drawn while the
// cutting-order tool is active, with the cut number, the start arrows and
// the symmetric line on top.
//
// A placed piece has one size row: its knife start, end, direction and
// symmetric flag are row 0's cut_start, cut_end, cut_dir and cut_sym, its
// cut number is m_nOutputOrder, and the segment codes sit on the row-0
// outline points (m_arSegCode). The piece-unit outline may hold another
// number of points than the placed one; the start and end then snap to the
// nearest placed vertex.
#include <string>

#include "geometry/point.h"
#include "model/pttn.h"
#include "views/core/draw_output.h"

class CMarkerDoc;

namespace views {

class PttnDrawer;

// Device types whose cutters cut a symmetric piece in two passes from the
// start point to the end point, one each way round.
bool IsTwoPassCutterType(const std::string& type_name);

class PttnCutPath {
public:
    // Reads the drawer's settings, state and style list. The document
    // answers which side of a net line a notch lies on; not owned.
    PttnCutPath(PttnDrawer& drawer, const CMarkerDoc& doc);

    // The outline's path from the knife start point round in the cut
    // direction. Mode 0 walks the placed outline once; mode 1 cuts the
    // segment groups, leaves the fold edge uncut and cuts symmetric pieces in
    // two passes on the cutters that want it. Repairs the piece's start index
    // (an unset start is point 0; a mirrored piece counts its start from the
    // other end, worked out once).
    void BuildPttnCutPath(DrawOutput& out, CPttn& piece);
    // Drill holes and button positions as marked points, notches as notch
    // records (mode 1) or their lines (mode 0).
    void AddPttnCutElems(DrawOutput& out, CPttn& piece);
    void OutputPttnHoleMark(DrawOutput& out, CPttn& piece, const CPttnElement& e);
    void OutputPttnNotchCut(DrawOutput& out, CPttn& piece, const CPttnElement& e);
    // The inner cut contours as closed knife paths; in a cut job with every
    // notch merged into the borders, with the notches on them laid in.
    void OutputPttnInnerCuts(DrawOutput& out, CPttn& piece);

    // Screen only. The cut number on the piece's label point, highlighted
    // when it is the current one of the drawing state.
    void DrawPttnCutNumber(DrawOutput& out, CPttn& piece);
    // An arrow from the start point in the cut direction (a second one the
    // other way for a symmetric cut) and a square on the start point.
    void DrawPttnCutArrows(DrawOutput& out, CPttn& piece);
    // A dotted line from the start point to the symmetric end point.
    void DrawPttnSymLine(DrawOutput& out, CPttn& piece);

    // The piece as the cutting-order tool shows it, in that order.
    void DrawCutOrderPiece(DrawOutput& out, CPttn& piece);

private:
    // The start index after the repair; -1 when the piece has no cutting data.
    int resolve_start(CPttn& piece, int g, int n);
    void notch_lift_check(DrawOutput& out, CPttn& piece, CPoint start) const;

    PttnDrawer& m_drawer;
    const CMarkerDoc& m_doc;
};

// Makes the drawer's cutting-order branch draw through PttnCutPath with the
// document; a null document leaves that branch unset.
void connect_pttn_cut_path(PttnDrawer& drawer, const CMarkerDoc* doc);

}  // namespace views
