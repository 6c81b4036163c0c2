#pragma once
// The pockets of a non-convex part outline: the regions between two
// consecutive convex-hull vertices and the outline chain that joins them.
// A pocket is kept when it is large or deep enough compared with the part.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

struct outline_pocket_t {
    edge_list_t polygon;  // the chain, reversed (its last edge starts at the hull vertex it leaves)
    int64_t depth = 0;    // largest distance of the chain from its hull edge
    int64_t area = 0;
    double significance = 0;
};

// Kept from this significance on.
inline constexpr double outline_pocket_threshold = 1.06;

struct outline_pocket_input_t {
    const point_list_t* outline = nullptr;
    std::span<const int32_t> hull;  // hull vertex indices in outline order
    double depth_scale = 0;  // the part's size
    double area_scale = 0;   // the part's plain area
};

// Replaces `out` with the kept pockets. Areas are plain areas throughout, a
// pocket's as its part's: a hull of one vertex makes the whole outline one
// pocket of the outline's own area. A pocket whose hull edge has no length,
// or a part with a zero scale, has no measure and is skipped.
void outline_pockets(std::vector<outline_pocket_t>& out, const outline_pocket_input_t& in);

}  // namespace qlk
