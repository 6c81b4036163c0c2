#pragma once
// Grows or shrinks clockwise outlines: the parallel offset with mitred
// corners (bevelled beyond 1.25 d), the partial offset that moves only runs
// of convex edges, the bevelled offset of closed outlines and polylines, and
// the rectangular offset (the Minkowski sum with an axis-parallel
// rectangle). A positive distance grows a closed outline. Raw offsets that
// cross themselves are made simple by boundary tracing or loop removal.
// Every sequence leaves its outline in `result`; callers copy it out.
#include <cstdint>
#include <vector>

#include "engine/geometry/boundary_tracer.h"
#include "engine/geometry/loop_removal.h"
#include "engine/geometry/outline_scanner.h"

namespace qlk {

struct outline_offsetter_t {
    point_list_t* source = nullptr;  // not owned; cleaned in place by offset_prepare
    std::vector<segment_t> edges;
    std::vector<int32_t> marks;
    int32_t distance = 0;
    int32_t growth_low = 0, growth_high = 0;
    int64_t mitre_limit2 = 0;
    int closed = 1;
    point_list_t result;
    point_list_t raw;
    point_list_t intermediate;
    outline_scanner_t* scanner = nullptr;  // links to the context's workers, not owned
    boundary_tracer_t* tracer = nullptr;
    loop_remover_t* remover = nullptr;
};

void offsetter_init(outline_offsetter_t& o, outline_scanner_t& scanner, boundary_tracer_t& tracer,
                    loop_remover_t& remover);

void offset_prepare(outline_offsetter_t& o, point_list_t& list);
void offset_all_edges(outline_offsetter_t& o);
void offset_convex_runs(outline_offsetter_t& o);
void offset_join_corners(outline_offsetter_t& o);
void offset_join_plain(outline_offsetter_t& o);
void offset_remove_loops(outline_offsetter_t& o);
void offset_trace_boundary(outline_offsetter_t& o);
void offset_shift_edges_axis(outline_offsetter_t& o, bool along_x);
void offset_connect_edges(outline_offsetter_t& o);

// Parallel offset of a closed outline, corners mitred up to 1.25 d. A
// negative d shrinks through loop removal (the boundary trace serves growth).
void offset_outline(outline_offsetter_t& o, point_list_t& list, int32_t d);
// Moves only runs of convex edges by d; closed outline or open polyline.
void offset_partial(outline_offsetter_t& o, point_list_t& list, int32_t d, int closed);
// Every corner bevelled; closed outline or open polyline.
void offset_bevelled(outline_offsetter_t& o, point_list_t& list, int32_t d, int closed);
// Grows a closed outline by separate amounts towards -x, +x, -y, +y; with
// all four 0 the result is left as it was.
void offset_outline_rect(outline_offsetter_t& o, point_list_t& list, int32_t grow_minus_x, int32_t grow_plus_x,
                         int32_t grow_minus_y, int32_t grow_plus_y);

}  // namespace qlk
