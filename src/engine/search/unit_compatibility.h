#pragma once
// Compatibility numbers of the placement units: units whose shapes look
// alike (levels 1 to 3 of the similarity classing) and the run class they
// fall in. Units of one stencil instance share the numbers of the unit its
// first entry names; fabric units keep -1.
#include <cstdint>

#include "engine/search/placement_table.h"

namespace qlk {

// The orientations the classing may try: every eighth turn, no tilt.
inline constexpr int32_t compatibility_angle_step = 450000;
inline constexpr int32_t compatibility_tilt_max_step = 10000;

// Writes unit.compat[0..3] (levels 1, 2, 3 and the run class) of every
// classed unit and the table's compatibility group count.
void classify_unit_compatibility(placement_table_t& table);

}  // namespace qlk
