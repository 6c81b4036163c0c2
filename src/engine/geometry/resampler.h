#pragma once
// Evenly spaced points along a simplified copy of an outline: edges longer
// than the step are cut into equal pieces. Every output point remembers the
// edge of the simplified outline it lies on; runs of edges remember the
// range of output points they produced.
#include <cstdint>
#include <vector>

#include "engine/geometry/outline_scanner.h"

namespace qlk {

struct resample_run_t {
    int32_t first_vertex = 0;
    int32_t last_vertex = 0;
    int32_t long_run = 0;
    int32_t first_output = 0;
    int32_t end_output = 0;
};

struct outline_resampler_t {
    const point_list_t* source = nullptr;  // not owned
    int closed = 1;
    point_list_t work;
    int64_t tolerance2 = 0;
    double angle_tolerance = 0;
    // Below 0 one run, 0 one run per edge, above 0 the length that separates
    // short edges (grouped) from long ones (a run each).
    int32_t run_mode = -1;
    int32_t step = 1;
    int32_t target_count = -1;
    std::vector<point_t> points;
    std::vector<int32_t> sources;  // per output point: the work copy's edge
    std::vector<double> edge_lengths;
    std::vector<int32_t> edge_starts;
    std::vector<resample_run_t> runs;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    outline_scanner_t* scanner = nullptr;  // not owned
};

// Set source, closed, run mode, step, target count and the tolerances first.
int resample_outline(outline_resampler_t& r);
void resampler_build_runs(outline_resampler_t& r);

}  // namespace qlk
