#pragma once
// What the pairwise set-up of a closed part leaves on the part for every
// later pair computation with it: the pair outline, the convex pieces of
// its search outline with their pocket marks, its hull pockets, the
// polygons and pocket regions the pocket matcher reads, and slot data.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/convolution.h"
#include "engine/geometry/hull_pockets.h"
#include "engine/geometry/pair_outline.h"
#include "engine/geometry/point_list.h"
#include "engine/search/slot_finder.h"

namespace qlk {

// Region data of a non-convex part (its outline pockets as the matcher's
// pocket regions). `requested` is set by the set-up for every non-convex
// part; the regions themselves come from the outline-pocket analysis.
struct part_regions_t {
    int32_t requested = 0;
    std::vector<pocket_region_t> pockets;
};

struct part_pairwise_t {
    // Read-only once set up, so copies of a part may share it; null when
    // the set-up failed.
    std::shared_ptr<pair_outline_t> pairwise;
    std::vector<piece_t> loops;  // convex pieces of the search outline
    int32_t has_pocket_marks = 0;
    pocket_summary_t pockets;
    part_regions_t regions;
    slot_data_t slots;
    // The matcher's primary polygon (the search outline, prepared) and its
    // secondary one (the inflated outline, once that is computed).
    edge_list_t primary;
    edge_list_t secondary;
};

}  // namespace qlk
