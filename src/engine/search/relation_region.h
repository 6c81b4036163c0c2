#pragma once
// The convex region a pocket cover compares a no-fit outline with: the
// no-fit region of the convex hulls of the two parts whose no-fit record
// the outline is. The parts are found through the pair result of the two
// instances a shape-relation node names.
#include <cstdint>

#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_result.h"
#include "engine/geometry/relation_text.h"
#include "engine/geometry/relation_work_store.h"
#include "engine/search/pair_builder.h"
#include "engine/search/placement_unit.h"

namespace qlk {

// A shape-relation node that asks for a cover: its two instances as packed
// references into their stencil rows.
struct relation_region_node_t {
    int32_t ref_a = 0, ref_b = 0;
    const stencil_row_t* row_a = nullptr;
    const stencil_row_t* row_b = nullptr;
};

// How find_relation_pair ended.
inline constexpr int relation_pair_none = 0;
inline constexpr int relation_pair_found = 1;
// The target is a containment's box: a success that yields no pair.
inline constexpr int relation_pair_box = 2;

// Walks the relation items of the descriptor together with the result's
// relation nodes for the leaf whose entry holds `target`; builder.a and
// builder.b must be the result's two units. The pair found is given as
// member-record indices (builder.a's, builder.b's).
int find_relation_pair(const pair_builder_t& builder, const pair_result_t& result, const relation_item_t& item,
                       const relation_node_t& node, const nfp_t* target, member_pair_t& pair);

// Builds the region for `target` into store.region (translated so that its
// box starts at the origin) and sets store.success: 1 with a region, 0 when
// a unit, the pair result or a matching pair is missing, or when the target
// is a containment's box (it has no outline to cover). Uses the store's
// placement table, pair-result table and pair builder.
void build_relation_region(const relation_region_node_t& node, relation_work_store_t& store, const nfp_t* target);

}  // namespace qlk
