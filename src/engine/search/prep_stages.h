#pragma once
// The preparation stages: the outline stage (prepare new parts' outlines),
// the pairwise stage (set up new closed parts' pairwise data) and the
// part-data stage (derived outline data the search asks for). Each stage
// cuts its work into jobs, orders them and runs them on the calling thread
// or dealt over the worker contexts.
#include <cstdint>
#include <vector>

#include "engine/search/nesting_problem.h"

namespace qlk {

// Ranges of fewer jobs than this run on the calling thread.
inline constexpr int32_t jobs_worth_dealing = 8;

// Part-data requests (mask bits of request_part_data).
inline constexpr int32_t data_inflated = 1;
inline constexpr int32_t data_simplified = 2;
inline constexpr int32_t data_inflated_area = 4;
inline constexpr int32_t data_relation_outline = 8;

void stage_outline(nesting_problem_t& p, int32_t first_part);
void stage_pairwise(nesting_problem_t& p, int32_t first_part);
void stage_part_data(nesting_problem_t& p);

void begin_part_data_stage(nesting_problem_t& p, int32_t fixed);
void request_part_data(nesting_problem_t& p, int32_t part, int32_t mask);
void broadcast_inflation(nesting_problem_t& p, int32_t min, int32_t max, int32_t fixed);
// The job list the job builders fill: the main context's own without
// workers, the shared list with them; append numbers the job.
std::vector<prep_job_t>& current_jobs(nesting_problem_t& p);
void append_job(std::vector<prep_job_t>& list, prep_job_t job);
// Runs the context's job list in order; the number of jobs run.
int32_t run_prep_jobs(prep_context_t& c);
void distribute_jobs(nesting_problem_t& p, int32_t from, int32_t to, int32_t kind);
void run_jobs_on_main(nesting_problem_t& p, int32_t from, int32_t to, int32_t kind);

// The thread (0 the caller, 1..W the workers) of each job of a sorted range
// of `count` jobs: all on the caller below 8 jobs, else job q on q mod (W + 1).
std::vector<int32_t> deal_jobs(int32_t count, int32_t workers);
// Orders of the shared job list before a dealt run.
bool heavier_first(const prep_job_t& l, const prep_job_t& r);
bool part_data_before(const prep_job_t& l, const prep_job_t& r);
// The outline jobs from part a on (copies of equal parts get none).
void collect_outline_jobs(nesting_problem_t& p, int32_t first_part, std::vector<prep_job_t>& jobs);
// Fills every part from first_part on that has a base part from it.
void copy_equal_parts(nesting_problem_t& p, int32_t first_part);

// The pairwise job body. The pairwise set-up of a part (pairwise object,
// decomposition, pockets, regions, slots) is not built yet: this does nothing.
void pair_setup_part(prep_context_t& c, int32_t part);

}  // namespace qlk
