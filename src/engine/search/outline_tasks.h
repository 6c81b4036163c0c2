#pragma once
// Outline preparation of one shape: its simplification tolerance, the
// simplified and coarse outlines, and the buffered outline grown by the
// shape's buffer distances. Each task works on its own shape and lists, so
// shapes can be prepared on different workers; only the smallest and
// largest tolerance are shared, and the buffered outlines read them after
// every simplification ran.
#include <cstdint>
#include <functional>

#include "engine/geometry/point_list.h"
#include "engine/search/prep_context.h"

namespace qlk {

struct table_point_t {
    double x = 0, y = 0;
};

// The run's outline settings as far as the tasks use them.
struct outline_settings_t {
    int32_t adaptive = 1;
    int32_t fixed_tolerance = 0;
    // Fill table: four (fill ratio, value) points, then the tolerance factor
    // and the largest allowed area growth ratio.
    table_point_t fill[4] = {{0.3, 0.4}, {0.5, 0.3}, {0.7, 0.1}, {0.8, 0.05}};
    double tolerance_factor = 1.0;
    double growth_ratio = 2.5;
    // Size table: (size in units of 10000, value); lengths are micrometres,
    // so the unit is a centimetre.
    table_point_t size[7] = {{5.0, 2.0}, {10.0, 3.0}, {20.0, 4.0}, {30.0, 5.0}, {50.0, 6.0}, {90.0, 9.0}, {130.0, 11.0}};
    int32_t area_check = 1;
    int32_t smoothing_method = 1;
    int32_t smoothing_limits[2] = {0, 0};
    int32_t coarse_method = 1;
    int32_t coarse_limits[2] = {0, 0};
    int32_t remove_collinear = 1;
};

// Smallest and largest tolerance over the shapes, shared by the tasks.
struct tolerance_range_t {
    int32_t smallest = INT32_MAX;
    int32_t largest = INT32_MIN;
    int32_t clamp = 0;
};

// Smoothing kernel: method, the two limits; false when it failed (the list
// is then left as it was).
using smoothing_fn = std::function<bool(point_list_t& list, int32_t method, int32_t limit_a, int32_t limit_b)>;

struct outline_task_t {
    const point_list_t* outline = nullptr;  // closed, bounds set
    int64_t area = 0;         // of the outline
    int64_t second_area = 0;  // the fill ratio's reference (e.g. the box)
    int32_t width = 0, height = 0;
    int32_t tolerance = 0;
    point_list_t simplified;
    point_list_t coarse;
    const outline_settings_t* settings = nullptr;
    tolerance_range_t* range = nullptr;
    prep_context_t* context = nullptr;  // scanner and offsetter of the worker
    smoothing_fn smooth;  // empty: the context's tolerance scan
};

// The buffered outline of one buffer entry.
struct buffer_entry_t {
    int32_t distances[2] = {};
    int32_t used[2] = {};  // the distances after the shrink factor
    point_list_t outline;
    uint64_t area2 = 0;
};

// The part-data worker's tables into the settings (its first int is the
// adaptive flag).
void outline_settings_from_worker(const part_data_worker_t& w, outline_settings_t& s);

void shape_tolerance(outline_task_t& task);
void prepare_simplified_outline(outline_task_t& task);
void prepare_coarse_outline(outline_task_t& task);
void prepare_buffered_outline(outline_task_t& task, buffer_entry_t& entry);
// The shrink factor of the buffer distances for a tolerance.
double buffer_shrink_factor(const tolerance_range_t& range, int32_t tolerance);

// The part-data worker's bodies over a part's search outline. Lengths are
// the engine's micrometres, so the size table's unit of 10000 is a
// centimetre and a tolerance is in micrometres like the outline.
//
// The inflation of a part is its shape tolerance, clamped to the worker's
// range while the range is fixed. Parts without area (open shapes) get
// inflation 0 and their outline as their data.
void choose_part_inflation(prep_context_t& c, problem_part_t& part);
// The inflated data: the outline simplified at the part's inflation (it
// covers the shape), and its area as the part's plain area; the inflation
// becomes the tolerance after the area check and widens the context's
// range unless the range is fixed.
void compute_inflated_data(prep_context_t& c, problem_part_t& part);
// The simplified data: the coarse outline, which keeps every real corner.
void compute_simplified_data(prep_context_t& c, problem_part_t& part);

}  // namespace qlk
