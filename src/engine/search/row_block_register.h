#pragma once
// Registers a part-table row block with the problem (the geometry store):
// every construction group of every shape list, not only the first
// variant the search-state view carries, so that variants the row builder
// made for further orientations have their shape entries prepared too.
#include <cstdint>

#include "engine/search/nesting_problem.h"
#include "engine/search/part_table.h"

namespace qlk {

// Marks the shape entries of every variant of every shape list of the
// block as needed, for stencil column `column` (-1 for a fabric entry: no
// relations). `flag` set marks them as entries of a fabric row, as the
// instance marking does for fixed rows.
void row_block_register(const stencil_row_t& block, int32_t flag, nesting_problem_t& p, int32_t column = -1);

}  // namespace qlk
