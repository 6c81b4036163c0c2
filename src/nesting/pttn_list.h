#pragma once
#include <vector>

#include "geometry/rect.h"
#include "model/pttn.h"

// Lists of placed pieces; they only point to the caller's pieces.
namespace nesting {

// Union of the pieces' buffer rectangles; (0, 0, 0, 0) for an empty list.
CRect GetPttnListBoundRect(const std::vector<CPttn*>& pieces);

}  // namespace nesting
