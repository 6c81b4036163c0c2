#pragma once
// Turns an outline that crosses or touches itself into a simple one: edges
// are cut at their exact crossings, loops are traced through the crossing
// nodes and the clockwise loop of largest area is kept (for an open polyline
// a loop-free path from its first to its last point). Points where the kept
// loop touches itself are pulled apart by 25 units.
#include <cstdint>
#include <vector>

#include "engine/geometry/outline_scanner.h"
#include "engine/geometry/point_list.h"

namespace qlk {

struct loop_removal_options_t {
    int closed = 1;
    int remove_collinear = 1;  // 0 removes only repeated points while cleaning
    // 2 follows the outermost way at every node (simplification, positive
    // offsets); 1 the innermost (negative offsets).
    int mode = 2;
};

struct loop_remover_t {
    loop_removal_options_t options;
    int changed = 0;
    outline_scanner_t scanner;
    point_list_t work;  // the result of the last call
    int iterations = 0;
};

void loop_remover_init(loop_remover_t& remover);
// Returns 1 when the outline was changed (points removed while cleaning or
// crossings resolved). The result is remover.work, empty when no clockwise
// loop exists; the input is not changed.
int remove_loops(loop_remover_t& remover, const point_list_t& list, const loop_removal_options_t& options);

}  // namespace qlk
