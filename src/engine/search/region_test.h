#pragma once
// The region test of a candidate offset against one no-fit record of a pair
// result, with the record's overlap lanes.
#include <cstdint>

#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_result.h"
#include "engine/geometry/relation_tests.h"

namespace qlk {

// 1 when (x, y) of the region's frame lies inside the region: more than
// t + 1 inside the outer loop and its box, outside every hole whose box holds
// the point, and (with lanes) in no band of the outer loop's lanes or of a
// hole's lanes. Touching positions are free.
int position_in_region(position_test_t& test, const nfp_t& region, const lane_set_t* lanes, int32_t x, int32_t y);

}  // namespace qlk
