#pragma once
// The part of the per-marker search state that the problem build reads:
// stencil rows with their instance rows, fabric rows, and the relation
// table between stencil columns. The full search state (variants, links,
// classes) comes with the stencil table; until then
// build_identity_search_state gives every stencil instance one identity
// instance row, which is all the problem build needs of it.
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"
#include "engine/geometry/relation_text.h"
#include "engine/model/marker.h"

namespace qlk {

struct nesting_problem_t;

// One geometric construction of an instance row, as the problem marks it.
struct row_construction_t {
    int32_t entry = -1;       // shape entry of the built construction
    int32_t second_copy = 0;  // 1 for a construction that repeats a primary one
    int32_t spacing = 0;
};

struct instance_row_t {
    packed_orientation orientation = 0;  // identity: below 8 with no mirror bit
    std::vector<row_construction_t> constructions;
};

struct search_stencil_row_t {
    int32_t column = 0;      // stencil column of the relation table
    int32_t representative = 1;  // 1 when the row is its own representative
    std::vector<instance_row_t> instances;
};

struct fabric_row_t {
    int32_t fabric = 0;  // the marker's fabric index
    std::vector<instance_row_t> instances;
};

// Relation kinds of the relation table: relation_inside and
// relation_contains of the relation texts.

struct stencil_relation_t {
    int32_t first_shape = 0;   // primary-construction number in the first column's row
    int32_t second_shape = 0;  // the same in the second column's row
    int32_t kind = 0;
};

struct marker_search_state_t {
    std::vector<search_stencil_row_t> stencil_rows;
    std::vector<fabric_row_t> fabric_rows;
    int32_t column_count = 0;
    // relations[from * column_count + to]: what a shape of column `from`
    // may hold of, or lie inside, a shape of column `to`.
    std::vector<std::vector<stencil_relation_t>> relations;

    const std::vector<stencil_relation_t>* relations_between(int32_t from, int32_t to) const {
        if (from < 0 || to < 0 || from >= column_count || to >= column_count)
            return nullptr;
        return &relations[static_cast<size_t>(from) * static_cast<size_t>(column_count) + static_cast<size_t>(to)];
    }
};

void search_state_clear(marker_search_state_t& state);
// One stencil row per stencil (its own representative, column = stencil
// index) holding one identity instance row per instance, whose
// constructions are those of its instance shapes mapped through the
// problem's shape slots (variant 0); one fabric row per fabric of types 0
// to 5 with its constructions (variant 1). No relations.
void build_identity_search_state(marker_search_state_t& state, const marker_t& m, const nesting_problem_t& problem);

}  // namespace qlk
