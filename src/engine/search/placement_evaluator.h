#pragma once
// The evaluator set of one search task: the evaluation contexts that bring
// every marked placement step up to date after a part was placed, the pool
// that runs them, and the grid of the parts already placed.
//
// A sweep hands every step of the step list to exactly one context. With one
// context it runs on the calling thread; with n contexts the first runs on
// the calling thread and n - 1 pool workers run the others, each taking the
// next step from the list's shared cursor.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/search/cell_grid.h"
#include "engine/support/worker_pool.h"

namespace qlk {

struct placement_step_t;
struct placement_evaluator_t;
struct search_context_t;
struct nesting_context_t;
struct placement_table_t;
struct pair_result_table_t;
struct placement_unit_t;
struct nesting_problem_t;

// What a sweep reads of the step set: the steps in order, their marks and the
// cursor the contexts share.
struct sweep_step_list_t {
    placement_step_t* const* steps = nullptr;
    int32_t count = 0;
    // Whether a step takes part in this cycle; none: every step does.
    int32_t (*is_marked)(const placement_step_t& step) = nullptr;
    std::atomic<int32_t> cursor{-1};  // the last step taken
    int64_t total = 0;                // steps swept, over all sweeps; the sweeping thread's
};

// Pass settings a context's pair builder takes from refresh_context_settings.
struct eval_builder_settings_t {
    int32_t last_flag = 0;
    const pool_thread_t* charge_thread = nullptr;  // whose CPU time pair builds charge; with last_flag
    int32_t mode = 0;
    int32_t first_flag = 0;
    int32_t second_flag = 0;
};

// The part of an evaluation context the set drives; the candidate work of a
// step lives with the step operation. The record is a work item of the pool:
// run is the step loop.
struct eval_context_t : pool_work_item {
    int32_t id = -1;  // n * s + k for context k of set s with n contexts
    pool_thread_t* worker = nullptr;  // the pool record it runs on
    int32_t steps_fetched = 0;        // marked or not
    placement_evaluator_t* eval_set = nullptr;
    sweep_step_list_t* step_list = nullptr;
    eval_builder_settings_t builder;
};

using eval_step_operation = void (*)(eval_context_t& context, placement_step_t& step);

// One placed member of the unit being registered.
struct placed_member_t {
    int32_t part = -1;
    int32_t x = 0;
    int32_t y = 0;
};

// A level entry of a placed unit as the grid needs it: the part, its offset
// from the unit's origin and the part's three grid offsets.
struct member_grid_view_t {
    int32_t part = -1;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t x_offset = 0;     // from the position to the column reference (far x)
    int32_t low_y_offset = 0;
    int32_t high_y_offset = 0;
};

struct evaluator_setup_t {
    sweep_step_list_t* steps = nullptr;  // not owned; outlives the set
    int32_t search_id = 0;               // s
    int32_t context_count = 1;           // n, at least 1
    int32_t column_value = 1;            // the search context's cell width proposal
    int32_t fabric_width = 0;
    int32_t position_margin = 0;         // the overlap tolerance t
    int32_t largest_level_count = 1;     // over all units
    int32_t first_processor = 0;         // ranges of the pool's threads
    int32_t processor_span = 1;
    eval_step_operation step_operation = nullptr;
    // Not read by the set; kept for the step operations.
    search_context_t* search = nullptr;
    nesting_context_t* context = nullptr;
    const placement_table_t* units = nullptr;
    pair_result_table_t* pairs = nullptr;
};

struct placement_evaluator_t {
    search_context_t* search = nullptr;
    sweep_step_list_t* steps = nullptr;
    nesting_context_t* context = nullptr;
    const placement_table_t* units = nullptr;
    pair_result_table_t* pairs = nullptr;
    cell_geometry_t cells;                  // cell width, band height, fabric width
    cell_range_t unit_range;                // of the unit registered last
    placed_grid_t grid;
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    placed_member_t first_member;
    engine_array<placed_member_t> members;  // further members of the unit registered last
    engine_array<member_grid_view_t> level_views;  // scratch of register_unit_levels
    int32_t current_placement = 0;          // id filed with every placed shape
    int32_t context_count = 0;
    int32_t worker_count = 0;               // context_count - 1 while the pool runs
    std::unique_ptr<eval_context_t[]> contexts;
    eval_context_t* first = nullptr;
    pool_thread_t caller_record;            // the pool's controller: the thread that sweeps
    worker_pool_t pool;
    bool pool_started = false;
    int32_t (*sweep)(placement_evaluator_t& set) = nullptr;
    eval_step_operation step_operation = nullptr;
    int32_t last_flag = 0;

    placement_evaluator_t() = default;
    placement_evaluator_t(const placement_evaluator_t&) = delete;
    placement_evaluator_t& operator=(const placement_evaluator_t&) = delete;
};

// Evaluation thread count / group divisor, at least 1: the contexts of a set.
int32_t evaluation_context_count(int32_t thread_count, int32_t divisor);
// The most level entries of any unit of the table; 0 for a table without
// units. A set keeps room for the members of a unit beyond its first.
int32_t largest_unit_level_count(const placement_table_t& table);
// The set-up of search s from its run context: n contexts for the context's
// evaluation threads over its divisor (one per parallel task, every thread
// for a single task), the fabric width, the position margin, the tables and
// the largest level count of their units; processors from s * n.
evaluator_setup_t evaluator_setup_from_context(nesting_context_t& context, search_context_t* search,
                                               sweep_step_list_t* steps, int32_t search_id, int32_t column_value,
                                               eval_step_operation step_operation);

// Fills a zeroed set. When a worker thread cannot be made the set runs one
// context with the serial sweep. False when memory ran out (the set is then
// freed).
bool create_placement_evaluator(placement_evaluator_t& set, const evaluator_setup_t& setup);
// Stops and destroys the pool (when it has workers) and frees the grid, the
// member records and the contexts. Safe on a set that was never created.
void free_placement_evaluator(placement_evaluator_t& set);

// Files the unit at origin (X, Y) with its level entries (the first, then the
// others in order) into the grid and sets the unit's column and band ranges.
// False when memory ran out.
bool register_placed_unit(placement_evaluator_t& set, int32_t x, int32_t y, const member_grid_view_t* members,
                          int32_t count);

// The grid's view of a unit's level entries: a level's offsets place its
// part's outline coordinates, so the part's box reaches from the outline's
// minimum to its maximum there; the column goes by the far x. Entries whose
// part the problem lacks are left out. False when memory ran out.
bool unit_grid_members(const placement_unit_t& unit, const nesting_problem_t& problem,
                       engine_array<member_grid_view_t>& out);
// register_placed_unit with the unit's level entries; false when memory ran out.
bool register_unit_levels(placement_evaluator_t& set, const placement_unit_t& unit, const nesting_problem_t& problem,
                          int32_t x, int32_t y);

// Runs the sweep; returns the number of steps of the list.
int32_t run_evaluation_sweep(placement_evaluator_t& set);

// The pass settings the contexts' pair builders follow.
struct pass_builder_settings_t {
    int32_t mode = 0;
    int32_t first_option = 0;
    int32_t second_option = 0;
};
void refresh_context_settings(placement_evaluator_t& set, const pass_builder_settings_t& settings, bool preference);

// The pool's work item of a context: takes steps from the shared cursor
// until none is left.
void eval_step_loop(pool_work_item* item);

}  // namespace qlk
