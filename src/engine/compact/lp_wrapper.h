#pragma once
// The thin layer between the compaction passes and the LP solver: a problem
// buffer filled row by row, the solver model made from it, the solve with
// its one retry, and the result with the status words the passes see.
//
// Calling order of a pass: lp_buffer_create, rows (lp_add_row) and column
// data, lp_create, lp_set_deadline, lp_solve; after a successful lp_solve the
// pass reads the solution and releases the holder itself.
//
// Threads: a holder belongs to one placement state and is used by one
// thread. Only the state's stop flag is touched from other threads; the
// solver watches it at every iteration.
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ClpSimplex;

namespace qlk {

struct placement_state_t;
class ClpStopper;

inline constexpr double lp_infinity = 1e30;
inline constexpr double lp_smallest_coef = 1e-6;

// Status words the LP passes leave in the state.
inline constexpr uint16_t lp_status_limit = 256;    // time or iteration limit, or no budget left
inline constexpr uint16_t lp_status_model = 512;
inline constexpr uint16_t lp_status_no_memory = 1024;

// Solver codes as lp_run_solver leaves them in the model.
inline constexpr int lp_solver_optimal = 0;
inline constexpr int lp_solver_infeasible = 1;
inline constexpr int lp_solver_unbounded = 2;
inline constexpr int lp_solver_limit = 3;
inline constexpr int lp_solver_error = 4;
inline constexpr int lp_solver_stopped = 5;

struct lp_buffer_t {
    int32_t row_count = 0;
    int32_t column_count = 0;
    int32_t element_count = 0;
    // A row or a term found no room: the buffer cannot become a model.
    bool full = false;
    std::vector<double> elements;
    std::vector<int32_t> columns;
    std::vector<int32_t> row_starts;
    std::vector<double> row_lower, row_upper;
    std::vector<double> column_lower, column_upper;
    std::vector<double> objective;
};

struct lp_holder_t {
    std::unique_ptr<ClpSimplex> model;
    std::unique_ptr<lp_buffer_t> buffer;
    std::unique_ptr<ClpStopper> stopper;
    // The flag the stopper watches; set by the state that owns the holder.
    const std::atomic<int32_t>* stop = nullptr;
    // Solver clock (seconds) at which the time limit ends; negative: none.
    // The retry gets what is left of it.
    double limit_end = -1;
    int32_t solver_runs = 0;  // solves run since the buffer was made

    lp_holder_t();
    lp_holder_t(const lp_holder_t&) = delete;
    lp_holder_t& operator=(const lp_holder_t&) = delete;
    ~lp_holder_t();
};

// False when memory ran out (the holder then has no buffer).
bool lp_buffer_create(lp_holder_t& holder, int32_t max_rows, int32_t columns, int32_t max_elements);
// False, with `full` set, when the buffer has no room left.
bool lp_begin_row(lp_buffer_t& buffer);
bool lp_add_coef(lp_buffer_t& buffer, int32_t column, double coefficient);
void lp_set_row_bounds(lp_buffer_t& buffer, double lower, double upper);
struct lp_term_t {
    double coefficient;
    int32_t column;
};
bool lp_add_row(lp_buffer_t& buffer, std::initializer_list<lp_term_t> terms, double lower, double upper);

// Closes the buffer and loads it into a new model. False with status 1024
// when the buffer overflowed or memory ran out (the holder is released).
bool lp_create(placement_state_t& state);
bool lp_model_create(lp_holder_t& holder);
void lp_load(lp_holder_t& holder);
// Sets the time limit from the CPU budget (with cpu_check) and solves. With
// the budget spent the solve does not run: status 256, holder released.
void lp_set_deadline(placement_state_t& state);
void lp_run_solver(lp_holder_t& holder, int presolve, int retry);
// Optimal: the objective is recorded, `solution` points at the model's
// column values (valid until the holder is released) and the answer is 1.
// Otherwise the holder is released, the status word set (3 as 256) and the
// answer 0.
int lp_solve(placement_state_t& state, const double*& solution);
void lp_model_release(lp_holder_t& holder);
void lp_holder_release(lp_holder_t& holder);

}  // namespace qlk
