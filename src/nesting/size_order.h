#pragma once
// The order in which a super-nesting run takes the placed pieces: by the
// size row each copy came from. The direction is the queue parameter
// "SizeOrderByUpToDown", passed in by the run that read it.
#include "document/marker.h"

class CPttn;

namespace nesting {

// 1 when `a` belongs behind `b`: with size_order_by_up_to_down 0 when a's
// size row is below b's (highest row first), otherwise when it is above
// (row 0 first). Equal rows answer 0.
int ComparePttnSizeRow(const CPttn& a, const CPttn& b, int size_order_by_up_to_down);

// Re-orders the placed list by size row; pieces of one row keep their order.
void SortPttnsBySizeRow(CMarker::PttnList& placed, int size_order_by_up_to_down);

}  // namespace nesting
