#pragma once
// Runs the preparation's context job lists as one cycle of the problem's
// worker pool: the main context on the pool's controller thread, worker
// context i on worker i.
#include "engine/search/nesting_problem.h"

namespace qlk {

// False when the problem has no started pool fitting its worker contexts;
// the caller then runs the lists itself.
bool run_contexts_on_pool(nesting_problem_t& p);

}  // namespace qlk
