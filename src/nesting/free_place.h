#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/pttn.h"

// Free room near a piece that landed on others: a point of its buffer
// rectangle no other piece covers, then the largest rectangle up to the
// piece's size grown around it. Marker coordinates.
namespace nesting {

// 1 and the free rectangle (never larger than the piece's buffer rectangle,
// inside the bounds); 0, `out` unwritten, when no probe point is free.
int32_t SearchFreePlaceForPttn(const CPttn& piece, const std::vector<CPttn*>& pieces, int32_t left, int32_t top,
                               int32_t right, int32_t bottom, CRect& out);

// The centre of the piece's buffer rectangle, else the first free of its eight
// quarter points (x outer, y inner); 0 when all nine are covered.
int32_t FindFreePointInRect(const CPttn& piece, const std::vector<CPttn*>& pieces, CPoint& out);

// 1 when the point lies inside or on a listed piece's buffer outline and not
// strictly inside one of that piece's inner contours.
int32_t PointInAnyPttn(int32_t x, int32_t y, const std::vector<CPttn*>& pieces);

// Both normalised; 1 when a lies inside b, edges may coincide.
int32_t RectInsideRect(CRect a, CRect b);

}  // namespace nesting
