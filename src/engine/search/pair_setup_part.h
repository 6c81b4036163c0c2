#pragma once
// The pairwise job of a closed part (pair_setup_part, declared with the
// other stage jobs in prep_stages.h) and the pocket acceptance test in its
// two argument forms.
#include <cstdint>

#include "engine/geometry/hull_pockets.h"
#include "engine/search/part_pairwise.h"

namespace qlk {

struct nesting_problem_t;
struct prep_context_t;
struct problem_part_t;

// Smallest doubled search-outline area among the closed parts of the
// stencil rows; 0 when there is none.
int64_t smallest_stencil_part_area2(const nesting_problem_t& p);
// The pocket finder's test (`problem` a nesting_problem_t): 0 when the
// pocket's doubled area is not above the smallest doubled part area;
// otherwise 1 when some part of another entry has a smaller doubled area,
// a height not above the pocket's and a width not above it.
int pocket_accept(int32_t key, const hull_pocket_t& pocket, const void* problem);
// The pair outline's form (`context` a prep_context_t): it is handed the
// plain pocket area, which is doubled before the same test.
int pocket_accept_small(void* context, int32_t key, uint32_t area_low, uint32_t area_high, int32_t width,
                        int32_t height);

// Region set-up of a non-convex part: its outline pockets (hull list B,
// measured against the part's diameter and plain area) as pocket regions.
void setup_part_regions(part_regions_t& out, const problem_part_t& part);

// The matcher's view of a part: metrics, regions and polygons.
pocket_match_part_t pocket_match_part_of(const problem_part_t& part);
// Prepares the secondary polygon from the part's inflated outline (empty
// while the inflated outline is not computed).
void prepare_secondary_polygon(problem_part_t& part);

}  // namespace qlk
