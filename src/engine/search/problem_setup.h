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

namespace qlk {

struct problem_setup_t {
    std::unique_ptr<nesting_problem_t> problem;
    overlap_parameters_t overlap;
    geom_params_t geom;
    marker_search_state_t search_state;
};

// Creates the problem with its worker contexts and the default parameters.
void problem_setup_init(problem_setup_t& s, int32_t worker_count);
// Builds the problem of a validated marker. Throws std::bad_alloc when
// memory ran out (the execute slot answers 2); the problem is then cleared.
void problem_setup_build(problem_setup_t& s, const marker_t& m);

}  // namespace qlk
