#pragma once
// The free part of the marker between two profiles: P1 where the free area
// begins (the frontier of what lies to the left, or above) and P2 where it
// ends. Side profiles run by y, edge profiles by x; both are expected to
// cover the usable rectangle A without gaps. Pure: nothing is changed.
#include <cstdint>

#include "geometry/rect.h"
#include "nesting/nest_records.h"

namespace nesting {

enum FreeDirection { kFreeLeft = 0, kFreeRight = 1, kFreeUp = 2, kFreeDown = 3 };

// 1 when a rectangle of size's width and height fits between the profiles
// somewhere (only A.left and A.bottom of the usable rectangle are used).
int CanRectFitBetweenProfiles(const CRect& usable, const CSideRunArray& p1, const CSideRunArray& p2, const CRect& size);
int CanRectFitBetweenEdgeProfiles(const CRect& usable, const CEdgeRunArray& p1, const CEdgeRunArray& p2,
                                  const CRect& size);

// How far the rectangle can grow in a direction before it meets a profile or
// the usable rectangle; never negative.
int32_t SideProfileFreeDistance(int direction, const CRect& usable, const CSideRunArray& p1, const CSideRunArray& p2,
                                const CRect& r);
int32_t EdgeProfileFreeDistance(int direction, const CRect& usable, const CEdgeRunArray& p1, const CEdgeRunArray& p2,
                                const CRect& r);

// Grows the central half of `start` towards the wanted size (inflated by 1),
// at most 8 rounds; may stay smaller when the space is not there.
CRect GrowFreeRect(const CRect& usable, const CSideRunArray& p1, const CSideRunArray& p2, const CRect& start,
                   const CRect& wanted);
CRect GrowFreeRectEdge(const CRect& usable, const CEdgeRunArray& p1, const CEdgeRunArray& p2, const CRect& start,
                       const CRect& wanted);

}  // namespace nesting
