#pragma once
// The execute steps of the search side, in their order: the overlap
// parameters from the marker, the shape build, the per-marker search state,
// the stage operations, the part build and the part-row bookkeeping. The
// set-up owns what these steps need that has no other home yet.
#include <cstdint>
#include <memory>

#include "engine/model/marker.h"
#include "engine/model/overlap_parameters.h"
#include "engine/search/marker_search_state.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/part_table.h"

namespace qlk {

struct problem_setup_t {
    std::unique_ptr<nesting_problem_t> problem;
    overlap_parameters_t overlap;
    geom_params_t geom;
    marker_search_state_t search_state;
    // Built at every execute; the problem reads its rows through the
    // search state view. The builder is the identity one until a variant
    // builder is set.
    part_table_t part_table;
    identity_row_builder_t identity_builder;
    row_builder_t* row_builder = &identity_builder;
};

// Builds the part table of the marker from the problem's shapes and gives
// the problem its view of the rows. Throws std::bad_alloc like the build.
void build_part_table(problem_setup_t& s, const marker_t& m);

// Creates the problem with its worker contexts and the default parameters.
void problem_setup_init(problem_setup_t& s, int32_t worker_count);
// Builds the problem of a validated marker. Throws std::bad_alloc when
// memory ran out (the execute slot answers 2); the problem is then cleared.
void problem_setup_build(problem_setup_t& s, const marker_t& m);

}  // namespace qlk
