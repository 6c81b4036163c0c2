#pragma once
// Placement repair: before overlap removal moves anything, every part is
// brought inside its placement limits, consecutive sections apart, and every
// repeat-matched part onto its phase (alone, or with its group), cycle after
// cycle until a cycle changes nothing.
#include <cstdint>

#include "engine/compact/placement_state.h"

namespace qlk {

// Leaves 0, 32 (a fixed part would have to move) or 96 (no legal placement:
// a part in two groups of one direction, parts still moving after the first
// cycle, or more than count + 2 cycles) in state.status. Between cycles the
// positions are written back into the state's list and the list reloaded.
uint16_t repair_placement(placement_state_t& state, bool first);

}  // namespace qlk
