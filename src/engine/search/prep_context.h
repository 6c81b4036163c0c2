#pragma once
// The per-thread working context of the problem preparation: every scratch
// object an outline, pairwise or part-data job needs, created once and
// reused, and the context's job list. The calling thread's context has
// number 0, worker contexts 1..W. A context is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/boundary_tracer.h"
#include "engine/geometry/defect_repair.h"
#include "engine/geometry/offset.h"
#include "engine/geometry/outline_processor.h"
#include "engine/geometry/outline_request.h"
#include "engine/geometry/polygon_clipper.h"
#include "engine/geometry/resampler.h"
#include "engine/search/shape_entry.h"

namespace qlk {

struct nesting_problem_t;
struct problem_part_t;
struct pair_scratch_t;  // pair_setup_part.cpp

// Job kinds of a context.
inline constexpr int32_t job_outline = 0;
inline constexpr int32_t job_pairwise = 1;
inline constexpr int32_t job_part_data = 2;

struct prep_job_t {
    int32_t sequence = 0;  // index in the list it was first appended to
    int32_t part = -1;     // index into the problem's parts
    int32_t weight = 0;
    int32_t request = 0;   // part data: 1 inflated data, 2 simplified data, 4 inflated area, 8 relation outline
    int32_t other = -1;    // part data: -1 compute, else the equal part copied (request 8: the relation request)
};

// Tilt range of the straightening, in radians.
struct tilt_range_radians_t {
    double from = 0, to = 0;
    int32_t steps = 0;
};

// Input and result of the straightening of a stencil outline by the tilt
// ranges. The straightening itself is not built yet: it reports no success
// and the outline is prepared as it is; the ranges are kept for it.
struct straightening_t {
    point_list_t source;
    int32_t diagonal = 0;
    std::vector<segment_t> edges;
    std::vector<int32_t> marked_vertices;
    std::vector<tilt_range_radians_t> ranges;
    point_list_t result;
    int32_t success = 0;
};

// The inflation range of the part-data stage and the values that steer the
// part-data bodies.
struct part_data_worker_t {
    int32_t part = -1;
    int32_t request = 0;
    int32_t other = -1;
    int32_t inflation_min = 2147483647;
    int32_t inflation_max = -2147483647 - 1;
    int32_t fixed_inflation = 0;
    int32_t enabled = 1;
    double size_steps[7][2] = {{5.0, 2.0}, {10.0, 3.0}, {20.0, 4.0}, {30.0, 5.0}, {50.0, 6.0}, {90.0, 9.0}, {130.0, 11.0}};
    double ratio_steps[4][2] = {{0.3, 0.4}, {0.5, 0.3}, {0.7, 0.1}, {0.8, 0.05}};
    double base_pair[2] = {1.0, 2.5};
};

struct prep_context_t {
    int32_t id = -1;
    int32_t thread = -1;
    nesting_problem_t* problem = nullptr;  // owner; not owned
    std::vector<prep_job_t> jobs;
    int32_t jobs_run = 0;
    int32_t kind = job_outline;
    point_list_t scratch;

    outline_scanner_t scanner;
    loop_remover_t remover;  // the self-intersection cleanup
    boundary_tracer_t tracer;
    outline_offsetter_t offsetter;
    outline_resampler_t resampler;
    outline_processor_t processor;
    section_processor_t sections;
    polygon_clipper_t clipper;
    frame_clipper_t frame;
    defect_repair_t repair;
    // Loop set of the decomposition (filled by the pairwise set-up); trimmed
    // by the problem when it holds more than 1 MiB.
    std::vector<point_list_t> loop_set;
    int32_t min_area_percent = 10;
    int32_t important_area_percent = 33;
    part_data_worker_t part_data;
    straightening_t straightening;
    shape_entry_t source;  // the straightened source of the current job
    // Decomposer, pocket finder and slot finder of the pairwise jobs; made
    // on the context's first pairwise job.
    std::shared_ptr<pair_scratch_t> pair_scratch;

    prep_context_t() = default;
    prep_context_t(const prep_context_t&) = delete;
    prep_context_t& operator=(const prep_context_t&) = delete;
};

// Links the scratch objects; thread numbers -1, kind 0, thresholds 10 and 33.
void prep_context_init(prep_context_t& c, nesting_problem_t* problem);
void prep_context_free(prep_context_t& c);

// Replaces every context's tilt ranges with the marker's, in radians.
void convert_tilt_ranges(nesting_problem_t& problem);

// The outline job: the part's search outline (which = 1) and fine outline
// (which = 0) from its shape entry, or from its straightened outline.
void prepare_part_outline(prep_context_t& c, int32_t part);
void prepare_outline_variant(prep_context_t& c, problem_part_t& part, const shape_entry_t& source, int which);

// Hull data of a closed part from its search outline: list B the indices
// of the convex-hull vertices in outline order (exact, collinear points
// left out; outline_hull_indices is the one hull routine), list A the
// vertices at which the outline does not turn right (the marked vertices of
// the pair outline, where the decomposition starts), and the reference area
// the search outline's own area (plain; pocket shares are measured on it,
// doubled where the pocket areas are doubled). Indices are 32-bit.
void compute_part_hulls(problem_part_t& part);

}  // namespace qlk
