#pragma once
// Convex cover of a no-fit outline: convex pieces over the outline's own
// vertices (no vertex is added), each an interval list of vertex indices,
// so that a point can be placed against the outline by testing convex
// pieces only. Pieces may overlap: the result covers, it does not partition.
//
// Two modes. Mode 1 covers the whole outline, cutting it at its notches
// (left turns of the clockwise outline). Mode 0 compares the outline with a
// convex region that contains it: stretches that run along the region's
// boundary become single-edge pieces (the list holds the edge's first
// vertex) and each pocket, a stretch that leaves the boundary closed by the
// chord along it, is covered as in mode 1; a pocket's piece leaves out the
// pocket's last vertex, which starts the next stretch.
//
// Coordinates are assumed within +-2^29 so that edge crossings compare
// exactly in 128 bits.
#include <cstdint>
#include <vector>

#include "engine/geometry/interval_lists.h"
#include "engine/geometry/primitives.h"

namespace qlk {

struct relation_work_store_t;
struct edge_cut_cache_t;

// A piece under construction: the outline vertices it runs through, in its
// cyclic order, as runs of consecutive indices (a run never wraps past the
// outline's last vertex); consecutive vertices of one run are joined by an
// outline edge, the others by chords.
struct cover_sub_polygon_t {
    std::vector<index_range_t> ranges;
    std::vector<int32_t> notches;  // notch vertices, in the piece's order
    const std::vector<point_t>* outline = nullptr;
    // The chain the piece was cut from (the whole outline: 0 and count - 1).
    int32_t first = 0, last = 0;
    // 1 when the chain, closed by its chord, runs clockwise; -1 otherwise
    // (a pocket read in the outline's order). Notches are the turns against it.
    int8_t orientation = 1;
};

// The chain first..last of the outline (wrapping past its last vertex),
// closed by the chord from last back to first, with its notches.
void cover_sub_polygon_from_chain(cover_sub_polygon_t& piece, const std::vector<point_t>& outline, int32_t first,
                            int32_t last);
// The piece's vertices in its cyclic order.
void cover_sub_polygon_vertices(const cover_sub_polygon_t& piece, std::vector<int32_t>& out);

// The two pieces that splitting `piece` at the notch at `position` of its
// notch list gives, built aside (the piece is left as it is): the notch's
// partner is the vertex the split's chord runs to, found from where the
// extension of an edge at the notch first meets the piece's boundary. False
// when the position names no notch or no partner exists.
bool trial_notch_split(const cover_sub_polygon_t& piece, int32_t position, edge_cut_cache_t& cache, cover_sub_polygon_t& first,
                       cover_sub_polygon_t& second);

// Covers store.target in store.mode (mode 0 against store.region) when the
// success flag is set. On success the pieces are sorted and pruned (a list
// covered by an earlier kept one is dropped) and a copy is published as the
// target's interval-list set; a target that already has one keeps it. On
// failure (a notch without partner, an inconsistent region, a failed
// allocation) the flag is cleared and nothing is stored.
void build_convex_cover(relation_work_store_t& store);
// The same for one loop given by its points (a record's loop 0 or a hole),
// published into `slot`. In mode 0 store.region must run the loop's way
// round: clockwise for loop 0, counter-clockwise for a hole.
void build_loop_cover(relation_work_store_t& store, const std::vector<point_t>& points,
                      const interval_set_slot_t& slot);

}  // namespace qlk
