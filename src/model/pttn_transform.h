#pragma once
#include <cstdint>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/point.h"
#include "geometry/rect.h"

class CPttn;

// Piece coordinates (style units, row 0) to marker coordinates and back, by
// the piece's pose and its style's resolution (100 when it has no style).
// No mirror is applied forwards: a mirrored piece's rows already hold mirrored
// geometry; backwards the mirror is undone across the row-0 outline's x span.
namespace model {

int32_t StyleResolution(const CPttn& piece);
CPoint PttnPointToMarker(const CPttn& piece, int32_t x, int32_t y);
// PttnPointToMarker for many points of one piece: the pose is read once.
// Gives the same points; the piece's pose must not change meanwhile.
class PttnToMarker {
public:
    explicit PttnToMarker(const CPttn& piece);
    CPoint operator()(int32_t x, int32_t y) const;

private:
    double m_resolution;
    double m_sin = 0.0;
    double m_cos = 1.0;
    double m_offset_x;
    double m_offset_y;
};
CPoint MarkerPointToPttn(const CPttn& piece, int32_t x, int32_t y);

// Radians of a two-point grain line from its first to its last point at size
// row 0, in the piece's own coordinates or taken to the marker by its pose;
// 0 when the grain line does not have exactly two points.
double GrainLineDirection(const CPttn& piece, bool on_marker);

// How far a placed piece's grain line is turned against its style piece's, in
// quarter turns of the positive angle direction: 1 the same direction, 2, 3
// and 4 about 90, 180 and 270 degrees. A grain line without exactly two points
// counts as direction 0; so does a missing style piece.
int32_t GetGrainLineTurn(const CPttn& piece);

// (x, y) turned about (cx, cy) by `angle` radians, counter-clockwise on a
// screen whose y grows downwards; each coordinate rounded with RoundToInt.
CPoint RotatePointAbout(int32_t cx, int32_t cy, int32_t x, int32_t y, double angle);

// Starts a closed ring at its left-most point (the top-most of equal ones)
// and orients it: direction 1 clockwise on the screen (y down), 0
// counter-clockwise. A repeated closing point is dropped. Fewer than 2 points
// are left alone.
void NormalizePointRing(int direction, std::vector<CPoint>& points);

// Two of the points equal, or the three on one line; exact comparisons.
bool ArePointsCollinear(CDblPoint a, CDblPoint b, CDblPoint c);

// Bounds with right and bottom being the largest coordinates themselves;
// (0, 0, 0, 0) for no points.
CRect PointsBoundRect(const std::vector<CPoint>& points);

// A sum or difference of a few coordinates, computed in 64 bits, brought back
// into the 32-bit range by saturation: stored coordinates come from files and
// may lie anywhere in that range.
int32_t SatCoord(int64_t v);
// The point moved by (dx, dy), each coordinate saturated.
CPoint SatOffset(CPoint p, int64_t dx, int64_t dy);

}  // namespace model

namespace model {
// A piece point measured under the old shrinkage percentages moved to the new
// ones, in the frame turned by `angle` (radians; the grain direction), each
// coordinate rounded with RoundToInt. Unchanged when old and new are equal.
CPoint ApplyShrinkageToPoint(int32_t x, int32_t y, double angle, double old_x, double old_y,
                             double new_x, double new_y);
}  // namespace model
