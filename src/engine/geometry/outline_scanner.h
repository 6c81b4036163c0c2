#pragma once
// Removes redundant vertices from point lists in place: repeated points,
// exactly collinear vertices, vertices within a distance tolerance of the
// last kept vertex and (with a tolerance) vertices where the outline runs
// nearly straight. A marking pass sets marks, compaction drops them.
// One scanner per thread; it never owns the lists it works on.
#include <cstdint>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

struct loop_remover_t;

struct outline_scanner_t {
    point_list_t* list = nullptr;
    int closed = 1;
    std::vector<point_t> buffer;
    std::vector<int32_t> marks;
    int marked_count = 0;
    point_list_t backup;
    loop_remover_t* repair = nullptr;  // not owned; needed only for repair
};

void scanner_init(outline_scanner_t& scanner);
void scanner_reserve(outline_scanner_t& scanner, int n);
int scanner_mark_collinear(outline_scanner_t& scanner);
// tolerance2 is a squared distance.
int scanner_mark_short_edges(outline_scanner_t& scanner, int64_t tolerance2);
// initial_marks may be null; the list keeps vertex 0 and at least one more.
void scanner_mark_collinear_kept(outline_scanner_t& scanner, point_list_t& list, const int32_t* initial_marks);
point_list_t& scanner_compact(outline_scanner_t& scanner);
// Moves the first n points to the end.
void rotate_point_list(outline_scanner_t& scanner, std::vector<point_t>& points, int n);
bool points_collinear(point_t a, point_t b, point_t c);
int scan_outline(outline_scanner_t& scanner, point_list_t& list, int closed);
// tolerance2 is a squared distance; angle_tolerance in radians. With repair
// set, scanner.repair must point at a loop remover.
void scan_outline_with_tolerance(int closed, int64_t tolerance2, int repair, double angle_tolerance,
                                 outline_scanner_t& scanner, point_list_t& list);

}  // namespace qlk
