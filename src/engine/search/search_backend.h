#pragma once
// What the interface needs of the search and the compaction: building the
// nesting problem of an executed marker, background runs and the synchronous
// passes. create_search_backend gives the engine's own: execute builds the
// problem; until the search exists it starts no run and runs no pass.
#include <cstdint>
#include <memory>

#include "engine/model/marker.h"
#include "engine/model/marker_execute.h"
#include "engine/model/run_context.h"

namespace qlk {

struct callback_table_t;
struct nesting_context_t;
struct nesting_problem_t;
struct parameter_holder;

// The block of the nesting context through which a run reads its parameters.
struct run_settings {
    int32_t untimed = 0;
    int32_t mode = 0;
    double seconds = 0;
    int32_t timed = 0;
    int32_t target_active = 0;
    int32_t target_value = 0;
    int32_t target_count = 0;
    uint64_t threshold = 0;
};

// Synchronous passes of the run slots.
enum class pass_kind { auxiliary, single_0, single_1, compact_axis_0, compact_axis_1, improve, improve_timed, lp,
                       moves };

struct pass_request {
    pass_kind kind = pass_kind::auxiliary;
    double angle = 0;       // direction compaction, degrees
    double parameter = 0;   // improvement parameter
    int32_t seconds = 0;
    const int32_t* lists[4] = {};  // moves: (stencil row, instance) twice
    int32_t count = 0;
    int32_t flags[4] = {};
};

struct execute_setup_t;

class SearchBackend {
public:
    virtual ~SearchBackend() = default;
    // Turns the validated marker into the nesting problem; false when the
    // set-up failed (execute then answers 1). Throws std::bad_alloc when
    // memory ran out (execute then answers 2).
    virtual bool build_problem(marker_t& marker) = 0;
    // The nesting problem of the last build; null when there is none.
    virtual const nesting_problem_t* problem() const { return nullptr; }
    // What execute built beside the problem (tables of units, groups and
    // pair results); null when the backend keeps none.
    virtual execute_setup_t* execute_state() { return nullptr; }
    // How far the last build got: 0 the problem was never built, 1 its check
    // failed, 2 after it.
    virtual int setup_stage() const { return 2; }
    // The engine's parameter records; null when the search keeps none.
    virtual parameter_holder* parameters() { return nullptr; }
    // The sizes of the problem just built, for the buffer scaling; false
    // when the search has none to give.
    virtual bool problem_size(problem_size_t& size) const = 0;
    // Starts a background run; false when no run was started.
    virtual bool start_run(const run_settings& settings, const callback_table_t& callbacks) = 0;
    // Asks a running search to stop; any thread, returns at once.
    virtual void signal_stop() = 0;
    // Returns once no run is going any more.
    virtual void wait_for_run() = 0;
    // Runs a synchronous pass on the caller's thread; 0 on success, else the
    // pass's failure status (moves: 2..5 as the moves status).
    virtual int run_pass(const pass_request& request, run_context_t& rows) = 0;
    virtual int32_t max_workers() const = 0;
    virtual int32_t workers_in_use() const = 0;
    virtual void set_workers_in_use(int32_t n) = 0;
    // The best result of the current run, read through the result slots.
    virtual run_context_t& best_result() = 0;
    // The context the runs work on; null when the search keeps none.
    virtual const nesting_context_t* nesting_context() const { return nullptr; }
};

std::unique_ptr<SearchBackend> create_search_backend(int32_t worker_count);

}  // namespace qlk
