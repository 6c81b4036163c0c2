#pragma once
// Boundary chains of a no-fit record's loops: the convex cover of each loop,
// published once into the loop's slot (loop 0: nfp_t::intervals; hole i:
// holes[i].intervals) so that any thread may compute them lazily.
//
// Mode 1 covers the whole loop. Mode 0 covers the pockets of the loop
// against its convex region: the convex hull of the loop's own vertices.
// For loop 0 that is the region the pair's relation gives (the no-fit
// region of the two parts' hulls: the hull of a Minkowski sum is the sum of
// the hulls), found without the units the relation names, so chains can be
// made wherever a record is met. For a hole it is the hole's hull, taken
// the hole's way round.
#include <cstdint>
#include <memory>

#include "engine/geometry/convolution.h"
#include "engine/geometry/interval_lists.h"
#include "engine/geometry/nfp_record.h"

namespace qlk {

struct relation_work_store_t;

// The mode-0 region of a loop: its hull vertices in the loop's own order
// (collinear points left out), box set. False with fewer than three.
bool loop_hull_region(const std::vector<point_t>& points, convolution_loop_t& region);
// The outline of loop `loop` (0 the outer loop, i + 1 hole i); null when
// the record has no such loop.
const slab_outline_t* record_loop_outline(const nfp_t& record, int32_t loop);
// The slot of loop `loop` (0 the outer loop, i + 1 hole i); null when the
// record has no such loop.
const interval_set_slot_t* loop_chain_slot(const nfp_t& record, int32_t loop);
// The published, non-empty chains of the loop, or null.
const interval_list_set_t* published_loop_chains(void* user, const nfp_t& record, int32_t loop);
// Computes the chains of the loop in `mode` unless a set is published; 1
// when a set is there afterwards. `store` is a relation_work_store_t of the
// calling thread, or null for a fresh one for this call. A loop that cannot
// be covered (too few vertices, a cover that fails) publishes nothing and
// answers 0.
int cover_loop_chains(void* store, const nfp_t& record, int32_t loop, int32_t mode);

}  // namespace qlk
