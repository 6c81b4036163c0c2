#pragma once
// The marks of a placed piece: drill holes, button positions, slits,
// buttonholes, dart and pleat marks, notches, and the darts of its dart
// lists, drawn for every output (see draw_output.h) with the settings and
// view state of the piece drawing.
//
// A mark element's items are read from size row 0: as points (piece units
// taken to the marker by the piece's pose) or as values (x, a length in
// piece units turned into marker units). An item's code holds the output
// attribute in bits 8-11 (0 cut, 1 draw, 2 drill, 3 and 4 further drill
// kinds, 5 and above a drill symbol of the style) and the notch shape in
// bits 24-26. An element with fewer items than its type reads draws nothing.
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_list.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"
#include "views/core/draw_output.h"
#include "views/core/view_settings.h"

namespace views {

class PttnDrawer;
struct PttnDrawState;

// The attribute and the notch shape of an item code.
constexpr int MarkAttribute(int32_t code) { return static_cast<int>((static_cast<uint32_t>(code) >> 8) & 0xF); }
constexpr int MarkNotchKind(int32_t code) { return static_cast<int>((static_cast<uint32_t>(code) >> 24) & 0x7); }

class PttnMarks {
public:
    // Reads the drawer's settings and state; draws lines through its polyline
    // routine. Cheap to make for each call.
    explicit PttnMarks(PttnDrawer& drawer);

    // Every mark of the piece present in its size and inside its box, by
    // type. With `flag` set (one plot routine) notches are drawn only in a
    // cutter job.
    void DrawPttnMarks(DrawOutput& out, CPttn& piece, int flag);

    // Types 2 (gated by "Hole") and 4 (by "Button"): P with the attribute,
    // radius and angle, width and height, an optional direction point. With
    // `flag` set (cut output) only cut circles and drill symbols are drawn.
    void DrawPttnDrillHole(DrawOutput& out, const CPttn& piece, const CPttnElement& e, int flag);
    // Type 5 (gated by "CutLine"): from P1 a line of length L towards P2.
    void DrawPttnSlit(DrawOutput& out, const CPttn& piece, const CPttnElement& e);

    // A drill symbol of the style moved from its reference point R1 onto P
    // (piece units) and turned by the angle from R1->R2 to P->Q; `angle`
    // gets it in degrees.
    static void PlaceDrillShape(CPoint p, CPoint q, const CDrillShape& shape, std::vector<CPointList>& lines,
                                double& angle);
    // Placed symbol lines (piece units) on the screen or in a plot.
    void DrawDrillShape(DrawOutput& out, const CPttn& piece, const std::vector<CPointList>& lines);

    // Darts of types 20 to 24 (gated by "Dart"); `flag` set in the cut
    // output, which wants cut notches only.
    void DrawPttnDart20(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag);
    void DrawPttnDart21(DrawOutput& out, CPttn& piece, const CPttnElement& e);
    void DrawPttnDart22(DrawOutput& out, CPttn& piece, const CPttnElement& e);
    void DrawPttnDart23(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag);
    void DrawPttnDart24(DrawOutput& out, CPttn& piece, const CPttnElement& e);
    // Pleat marks: type 7 (notch depth and width, then point pairs) and
    // types 26 to 29 (pleat lines with notches at their ends); gated by "Pleat".
    void DrawPttnPleatMark(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag);
    void DrawPttnPleatLines(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag);

    // A notch element (type 13): P, Q, depth, width. One already merged into
    // the outline is left to it on the screen and in a plot.
    void DrawPttnNotch(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag);
    // 1 when the marker point lies within `limit` of the placed outline or of
    // an inner contour, or the piece has no net line; else 0.
    int IsNotchOnBorder(const CPttn& piece, CPoint p, double limit) const;

    // Buttonholes (gated by "ButtonEye"): type 3, a slit of the third item's
    // length centred between P0 and P1 with a bar across each end; types 30
    // to 38, fixed figures of segments, circles and arcs through their points.
    void DrawButtonholeType3(DrawOutput& out, const CPttn& piece, const CPttnElement& e);
    void DrawButtonholeType30(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType31(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType32(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType33(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType34(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType35(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType36(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType37(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }
    void DrawButtonholeType38(DrawOutput& out, const CPttn& piece, const CPttnElement& e) { figure(out, piece, e); }

    // The darts of the piece's row-0 dart list (gated by "Dart"): legs,
    // drill holes, notches. Kinds 1 and 4 hold a version on the net line
    // (first group) and one on the cut outline (second group).
    void DrawPttnElementsC(DrawOutput& out, CPttn& piece);
    void DrawDartLegs(DrawOutput& out, const CPttnDart& dart, const CPttn& piece);
    void DrawDartDrills(DrawOutput& out, const CPttnDart& dart, const CPttn& piece);
    void DrawDartNotches(DrawOutput& out, const CPttnDart& dart, CPttn& piece);
    void DrawDartPointList(DrawOutput& out, const CPttn& piece, const CPointList& list, int style);
    // Drill holes placed from a dart's reference points (piece units), drawn
    // as a drill-hole element of the hole type (its low four bits as the
    // attribute) and size would be: one at `distance` from P3 towards the
    // middle of P1 and P2; two at `distance` inside both ends of P1-P2 (P3
    // unused). A direction of no length leaves the hole on its reference point.
    void OutputHoleTowardsMidpoint(DrawOutput& out, const CPttn& piece, CPoint p1, CPoint p2, CPoint p3,
                                   double distance, int32_t type, int32_t size);
    void OutputHolesInsideSegment(DrawOutput& out, const CPttn& piece, CPoint p1, CPoint p2, CPoint p3,
                                  double distance, int32_t type, int32_t size);
    // The hole element those two draw at P: the position with the type in
    // bits 8-11, code 120 with the size, code 111 with "NotchWidth" and
    // "NotchLength" in piece units.
    CPttnElement MakeHoleElement(const CPttn& piece, CPoint p, int32_t type, int32_t size) const;

    // The marks a plot or cut job takes from a placed piece, each by its
    // type's routine in the cut pass: drill holes and buttons of the cut
    // attribute (when the job's driver plots element marks), pleats,
    // notches, darts 20 and 23 and pleat lines; the outer-border notches
    // after everything else.
    void OutputElementMarks(DrawOutput& out, CPttn& piece);
    // The notches of a kind-1 dart's net version, at the first point of its
    // two leg lists pointing to their last.
    void OutputDartNotchPair(DrawOutput& out, const CPttnDart& dart, CPttn& piece);

private:
    // "Draw" passes attribute 1, "Cut" 0, "Drill" 2 (and 3 with `with3`).
    bool passes(int attribute, bool with3 = false) const;
    // The pose of the piece, read once for all its marks.
    const model::PttnToMarker& pose(const CPttn& piece);
    // A drill hole or button position at P (marker) with its attribute and
    // radius; Q and P in piece units place a drill symbol.
    void drill_hole(DrawOutput& out, const CPttn& piece, CPoint p, CPoint p_piece, CPoint q_piece, int attribute,
                    int32_t r, int flag);
    void figure(DrawOutput& out, const CPttn& piece, const CPttnElement& e);
    void dart_notches(DrawOutput& out, const CPttnDart& dart, CPttn& piece, size_t list1, size_t list2);
    void legs(DrawOutput& out, const CPttn& piece, const CPoint* points, size_t count);

    PttnDrawer& m_drawer;
    const ViewSettings& m_settings;
    const PttnDrawState& m_state;
    const CPttn* m_pose_piece = nullptr;
    std::optional<model::PttnToMarker> m_pose;
};

}  // namespace views
