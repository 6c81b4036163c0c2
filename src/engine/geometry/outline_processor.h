#pragma once
// Simplification of part outlines before nesting: a chord from vertex i to
// vertex j may replace the vertices between them when each lies within a
// tolerance of the chord (the concave tolerance on the inner side, where the
// chord bridges a dent; the convex tolerance on the outer side, where it cuts
// off a bump). Dynamic programming around the outline picks the cycle of
// chords that skips the most vertices. One processor per worker context.
#include <cstdint>
#include <vector>

#include "engine/geometry/loop_removal.h"
#include "engine/geometry/offset.h"
#include "engine/geometry/resampler.h"

namespace qlk {

struct outline_entry_t {
    point_list_t* outline = nullptr;
    int32_t closed = 1;
    int32_t kind = 0;  // 0 plain, 1 partial offset then simplification, 3 local
    int32_t convex_tolerance = 0;
    int32_t concave_tolerance = 0;
    int32_t keep = 0;  // no resampling, score mode 0
    int32_t resampling_step = -1;
    int32_t resampling_target = -1;
    int64_t resampling_tolerance2 = 10000;
    double resampling_angle = 0.000174532925199;
    int32_t score_mode = 1;  // 0 none, 1 sum of margins, 2 least margin
};

struct shortcut_t {
    int32_t from = 0;
    int32_t to = 0;  // to + n when the chord wraps past vertex 0
    int32_t score = 0;
};

struct outline_processor_t {
    int closed = 1;
    int mode = 0;  // 0 global chords, 1 local (spike) chords
    double t1 = 0, t2 = 0;
    int pre_clean = 1;
    int accept_check = 1;
    int new_vertex_flags = 0;
    int score_mode = 0;
    const point_list_t* reference = nullptr;  // for the new-vertex flags
    const std::vector<int32_t>* same_edge = nullptr;  // resampled: source edge per point
    point_list_t result;
    point_list_t work;
    std::vector<shortcut_t> shortcuts;
    std::vector<int32_t> is_new;
    outline_scanner_t* scanner = nullptr;  // links to the context's workers, not owned
    loop_remover_t* remover = nullptr;
    outline_offsetter_t* offsetter = nullptr;
    outline_resampler_t* resampler = nullptr;
};

void outline_processor_init(outline_processor_t& p, outline_scanner_t& scanner, loop_remover_t& remover,
                            outline_offsetter_t& offsetter, outline_resampler_t& resampler);
// 1 when p.result holds a simplified outline, 0 when it holds a copy of the
// source (other kinds: nothing done, 0).
int process_outline_entry(outline_processor_t& p, const outline_entry_t& entry);
int simplify_outline(outline_processor_t& p, const point_list_t& outline, int closed, int mode, double t1, double t2);
// Accepted when the result has no more vertices than the source and, for a
// closed outline, more than 2 vertices and at least 0.7 of its area; a
// rejection puts a copy of the source in the result.
bool accept_simplified(outline_processor_t& p, const point_list_t& source);
// Pulls result vertices toward their nearest source vertices within the
// tolerances; true when anything moved.
bool refine_toward_source(outline_processor_t& p, const point_list_t& source);

}  // namespace qlk
