#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "model/pttn.h"

// How far a segment, a piece or a group can move in one direction before it
// touches something, measured on buffer outlines (m_ptsBuffer, clockwise on
// the screen) and buffer rectangles. Integer hundredths of a millimetre,
// never more than the distance to the bounds (left, top, right, bottom; the
// marker's usable rectangle), rounded down so that moving by the answer
// never makes two outlines cross.
//
// Direction codes: 0 left (smaller x), 1 right, 2 up (smaller y), 3 down.
// The across axis is y for 0 and 1, x for 2 and 3; the along axis the other.
// Another code gives 0 (the contour slides: the bound distance). Lists only
// point to the caller's pieces; nothing is moved.
namespace nesting {

inline constexpr int32_t kNoSlideLimit = 2147483647;

// The segment (x0, y0)-(x1, y1) against the buffer outlines of the pieces
// (selected ones skipped with skip_selected) and the bounds; every gap
// counts by its absolute value. A fractional minimum gives up one more unit
// (5.3 -> 4); never below 0.
int32_t CalcSegmentSlideDistance(int32_t dir, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, const std::vector<CPttn*>& pieces,
                                 bool skip_selected);

// The piece against every other piece of the list, edge by edge: the
// smallest non-negative vertex-to-edge gap, truncated. 0 when the piece's
// box already touches or passes the bound.
int32_t CalcPttnSlideDistance(const std::vector<CPttn*>& obstacles, const CPttn& piece, int32_t left, int32_t top,
                              int32_t right, int32_t bottom, int32_t dir);

// CalcPttnSlideDistance against the list without the piece itself, the
// selected pieces (skip_selected) and the pieces whose buffer outline already
// overlaps the piece's (skip_overlapping, tested by CPttn::CheckOverlap with
// `area`, no marker-rectangle test).
int32_t CalcSlideDistance(const std::vector<CPttn*>& pieces, const CPttn& piece, int32_t left, int32_t top,
                          int32_t right, int32_t bottom, int32_t dir, bool skip_selected, bool skip_overlapping,
                          const model::OverlapArea& area);

// The group as one body: the smallest CalcSlideDistance of its pieces
// against the list without the group's members (and, with the flags, the
// selected pieces and those overlapping the group). kNoSlideLimit for an
// empty group.
int32_t CalcGroupSlideDistance(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>& group, int32_t left,
                               int32_t top, int32_t right, int32_t bottom, int32_t dir, bool skip_selected,
                               bool skip_overlapping, const model::OverlapArea& area);

// CalcGroupSlideDistance without filters (never below 0), also stopping
// where a group piece lying in an active inner contour of another piece
// meets that contour, or a piece lying in a group piece's contour meets it.
// `allowance` is the contour test's (maximum overlap x 100).
int32_t CalcGroupSlideDistanceWithContours(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>& group,
                                           int32_t dir, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                           double allowance);

// How far `moving` can go while it lies inside an active contour of `host`
// (the distance of its box to the bound when it lies in none).
int32_t CalcSlideToContourOf(const CPttn& host, const CPttn& moving, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t dir, double allowance);
// How far `moving` can go before one of its own active contours reaches
// `inner`, a piece lying in it (worked out as `inner` moving the other way).
int32_t CalcContourSlideToPttn(const CPttn& inner, const CPttn& moving, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t dir, double allowance);

// The gap ahead, in direction dir, from moving edge a to obstacle edge b:
// false when their across ranges do not overlap strictly, when b is not
// ahead at both ends of the common range, or for a direction code outside
// 0-3 (gap untouched then). `gap` is overwritten, not kept as a minimum.
bool CalcEdgeGapInDirection(int32_t dir, int32_t a0x, int32_t a0y, int32_t a1x, int32_t a1y, int32_t b0x,
                            int32_t b0y, int32_t b1x, int32_t b1y, double& gap);

// The segment (x1, y1)-(x2, y2) against the polyline (edges i to i + 1,
// i < count - 1; pass a closed ring with its first point repeated): the
// smallest CalcEdgeGapInDirection, rounded down as CalcSegmentSlideDistance
// does (12.5 -> 11, 12 -> 12); kNoSlideLimit when nothing blocks.
int32_t MinSlideToPolyline(int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CPoint* points,
                           int32_t count);

}  // namespace nesting
