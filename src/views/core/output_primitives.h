#pragma once
// The small output routines every mark of a piece draws with: segments,
// point lists, arcs, circles, crosses and notch shapes, each sent in the form
// the output's mode wants (see draw_output.h). Marker coordinates throughout.
#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "geometry/point_list.h"
#include "geometry/rect.h"
#include "views/core/draw_output.h"

class CPttn;
class CPttnElement;
class CGradedItem;

namespace views {

struct ViewMapping;

// Whether moves and lines reach the output in this mode (0, 1, 3, 4).
bool IsLineMode(int mode);
// A move and a line from the current point, in modes 0, 1, 3 and 4; the
// output keeps its own current point (a printer's apart from the screen's).
void OutputMoveTo(DrawOutput& out, CPoint p);
void OutputLineTo(DrawOutput& out, CPoint p);
// A line with a dotted copy of the output's pen; in a plot a broken line
// type of "DashLength", after which the job's pen is solid again.
void OutputDottedLineTo(DrawOutput& out, CPoint p);
// One segment: a DXF line in mode 2, a move and a line elsewhere.
void OutputSegment(DrawOutput& out, CPoint a, CPoint b);
// The points as they stand: on the screen a figure closed from the last
// point, in a plot one open job polyline (mapped into a copy: the caller's
// array stays in marker units), DXF lines between neighbours; nothing in
// the buffer view or drawn directly, nor for no point.
void OutputPointArray(DrawOutput& out, const CPoint* points, size_t count);
// The points with consecutive repeats dropped, through OutputPointArray.
void OutputPointList(DrawOutput& out, const CPoint* points, size_t count);
void OutputPointList(DrawOutput& out, const CPointList& list);
// The arc of the ellipse in `box` from the direction of `start` to that of
// `end`, in modes 0, 1 and 2.
void OutputArc(DrawOutput& out, const CRect& box, CPoint start, CPoint end);

// A length in the piece's style units in marker units.
int32_t ScaleToPiece(int32_t length, const CPttn& piece);

// A cross of arm `d` at (x, y). On a device the lines end one unit further
// out, since a device line leaves out its last pixel.
void DrawOutputCross(DrawOutput& out, int32_t x, int32_t y, int32_t d);
// A circle of radius r (modes 0, 1, 2).
void DrawCircleMark(DrawOutput& out, int32_t x, int32_t y, int32_t r);
// A closed quadrilateral.
void DrawQuadMark(DrawOutput& out, CPoint p1, CPoint p2, CPoint p3, CPoint p4);

// The point at `distance` from P1 along the bisector of the angle between
// the directions to P2 and P3: towards the middle of P3 and the point as far
// from P1 towards P2 as P3 is.
CPoint BisectorPoint(CPoint p1, CPoint p2, CPoint p3, double distance);
// A cross of arm `size` at `distance` from P1 towards P2.
void OutputCrossTowards(DrawOutput& out, CPoint p1, CPoint p2, double distance, int32_t size);
// A cross of arm `size` on the bisector at P1 (BisectorPoint).
void OutputBisectorCross(DrawOutput& out, CPoint p1, CPoint p2, CPoint p3, double distance, int32_t size);

// Screen outputs: the pixel square of a circle, each side at least two
// pixels; false when it reaches the 16-bit device range, where nothing is drawn.
bool MapScreenCircle(const ViewMapping& map, CPoint centre, int32_t r, CRect& square);
// The pixel box and end points of an arc, always mapped. None when the box
// reaches the 16-bit device range, where a device of that range drops the
// arc; Line when the ends lie within 4 pixels, which a device draws as a
// line there and back.
enum class ScreenArc { None, Line, Arc };
ScreenArc MapScreenArc(const ViewMapping& map, const CRect& box, CPoint start, CPoint end, CRect& pixels,
                       CPoint& pixel_start, CPoint& pixel_end);

// The four corners of the band of `width` centred on P1-P2: c1-c2 and c3-c4
// are its long sides, both running from P1's end to P2's, c1-c2 on the
// left of the direction in a y-up frame.
void MakeLineBand(CPoint p1, CPoint p2, int32_t width, CPoint& c1, CPoint& c2, CPoint& c3, CPoint& c4);
// The nearest point other than P1 where the ray from P1 through P2 crosses
// the piece's placed outline, before or beyond P2; P2 when there is none.
CPoint FindOutlineCrossing(CPttn& piece, CPoint p1, CPoint p2);

// Whether the point lies closer than `tolerance` to an edge of the closed ring.
bool IsPointNearOutline(CPoint p, const CPoint* points, size_t count, double tolerance);

// Notch shapes: 0 T, 1 V, 2 U, 3 slit, 4 box; other codes draw nothing.
inline constexpr int kNotchT = 0;
inline constexpr int kNotchV = 1;
inline constexpr int kNotchU = 2;
inline constexpr int kNotchSlit = 3;
inline constexpr int kNotchBox = 4;
// One notch at P1 pointing towards P2, `depth` deep and `width` wide. A V,
// U or box notch within 2 mm of the piece's placed outline opens along it.
void OutputNotchShape(DrawOutput& out, CPttn& piece, CPoint p1, CPoint p2, int32_t depth, int32_t width, int shape);

// Whether the graded point's row-0 position lies in the box, edges included,
// or in the piece's box (PieceMarkBox).
bool IsGradedPointInPieceBox(const CGradedItem& item, const CRect& box);
bool IsGradedPointInPieceBox(const CGradedItem& item, const CPttn& piece);
// Whether the reference points of a mark element (how many depends on its
// type) lie in the piece's row-0 outline bounds grown by 5 units, in piece
// coordinates. False for types that are not marks.
bool IsElementInPieceBox(const CPttnElement& element, const CPttn& piece);
// The same with the grown box given, for a walk over many elements.
bool IsElementInPieceBox(const CPttnElement& element, const CRect& box);
// The piece's row-0 outline bounds grown by 5 units.
CRect PieceMarkBox(const CPttn& piece);

}  // namespace views
