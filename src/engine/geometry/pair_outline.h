#pragma once
// A part outline prepared once per part and orientation for all its no-fit
// pairings: an edge ring with derived fields, the convex (unmarked) and
// marked vertex lists, the convex-hull vertices, the pockets between hull
// vertices and the prepared polygon that overlap areas are measured on.
// Outlines are clockwise with y up. Once prepared a pair outline is
// read-only and may be shared by every worker.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

// Direction classes of pair edges, from the signs of (dx, dy).
int pair_direction_class(int32_t dx, int32_t dy);

struct pair_edge_t {
    point_t start, end;
    int32_t dx = 0, dy = 0;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    double length = 0;
    int32_t direction = 0;
    int32_t reversed = 0;
    uint8_t vertex_mark = 0;  // set: the start vertex is no convolution vertex
    int32_t previous = -1, next = -1;  // ring links by edge index; -1 in a segment set
    int32_t pocket = -1;
};

// Recomputes box, length and both classes from start, end and deltas.
void edge_refresh(pair_edge_t& e);

struct pocket_t {
    int32_t first = 0;  // hull vertex where the pocket begins
    int32_t last = 0;   // next hull vertex
    uint64_t area = 0;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // vertices first .. last - 1
    uint8_t holds_part = 0;
    uint8_t large = 0;
};

inline constexpr uint8_t pair_kind_empty = 0;
inline constexpr uint8_t pair_kind_closed = 1;
inline constexpr uint8_t pair_kind_segments = 3;

inline constexpr uint8_t pair_flag_derived = 1;
inline constexpr uint8_t pair_flag_ring = 2;
inline constexpr uint8_t pair_flag_vertex_lists = 4;
inline constexpr uint8_t pair_flag_hull = 8;
inline constexpr uint8_t pair_flag_pockets = 16;
inline constexpr uint8_t pair_flag_area_polygon = 32;

inline constexpr uint64_t pair_area_unknown = ~uint64_t{0};

struct pair_outline_t {
    uint8_t kind = pair_kind_empty;
    uint8_t flags = 0;
    std::vector<pair_edge_t> edges;
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
    uint64_t area = pair_area_unknown;
    // Edge indices; 32-bit so that long outlines cannot wrap them.
    std::vector<int32_t> convex_list;
    std::vector<int32_t> marked_list;
    std::vector<int32_t> hull_list;
    uint64_t reference_area = pair_area_unknown;
    std::vector<pocket_t> pockets;
    uint8_t any_holds_part = 0;
    uint8_t any_large = 0;
    edge_list_t area_polygon;

    int count() const { return static_cast<int>(edges.size()); }
};

// Answers nonzero when some other part fits into a pocket of this area
// (two 32-bit words, low first) and box size.
using pocket_callback_t = int (*)(void* user, int32_t part_key, uint32_t area_low, uint32_t area_high,
                                  int32_t width, int32_t height);

// What the search's pocket callback knows of the problem: the smallest
// pocket worth filling and each part's area and box size.
struct pocket_part_t {
    int32_t key = 0;
    uint64_t area = 0;
    int32_t width = 0, height = 0;
};

struct pocket_problem_t {
    uint64_t min_pocket_area = 0;
    std::vector<pocket_part_t> parts;
};

// The search's pocket_callback_t, with a pocket_problem_t as user data:
// nonzero when the pocket is above the minimum pocket area and some other
// part is strictly smaller in area and no wider and no higher than it.
int pocket_callback(void* problem, int32_t part_key, uint32_t area_low, uint32_t area_high, int32_t width,
                    int32_t height);

struct pair_setup_t {
    pair_outline_t* target = nullptr;
    int32_t part_key = 0;
    std::span<const point_t> points;
    std::span<const point_t> area_points;  // closed, at least one non-horizontal edge
    std::span<const int32_t> marked;       // vertices where the outline does not turn right
    std::span<const int32_t> hull;         // convex-hull vertices in outline order
    uint64_t reference_area = 0;
    double small_fraction = 0.1;
    double large_fraction = 0.33;
    pocket_callback_t pocket_callback = nullptr;
    void* user = nullptr;
};

void pair_outline_init(pair_outline_t& outline);
// False with fewer than 3 points; the caller then keeps no outline for the part.
bool pair_setup(const pair_setup_t& setup);
// Twice the signed area of the chain a .. b closed by the chord b -> a;
// a = b sums the whole ring.
int64_t chain_area2(const pair_outline_t& outline, int a, int b);
// The stored area, computed on first request.
uint64_t pair_outline_area(pair_outline_t& outline);

// Vertex editing (used by the segment set and the tracer).
void outline_append_vertex(pair_outline_t& outline, point_t p);
bool outline_close(pair_outline_t& outline);
bool outline_delete_vertex(pair_outline_t& outline, int i);
void outline_clear(pair_outline_t& outline, uint8_t kind);
// Copies edges, box, area and kind; lists, pockets and the area polygon only
// where the source's flags say they exist.
void pair_outline_copy(pair_outline_t& target, const pair_outline_t& source);

// Inputs of pair_setup for a plain clockwise outline: the vertices where it
// does not turn right, and its convex-hull vertices in outline order.
std::vector<int32_t> outline_marked_vertices(std::span<const point_t> points);
std::vector<int32_t> outline_hull_indices(std::span<const point_t> points);

// Steps of pair_setup, for the tests that run them one by one.
bool pocket_classify(const pair_setup_t& setup, pair_outline_t& outline, int a, int b);

}  // namespace qlk
