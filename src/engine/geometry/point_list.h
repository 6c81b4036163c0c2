#pragma once
// Point lists (closed outlines and open polylines) and prepared polygons.
// Closed engine outlines are clockwise (negative shoelace sum) and do not
// repeat their first vertex. Transforms change points only; the caller
// refreshes the bounds unless a function says otherwise.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

struct point_list_t {
    std::vector<point_t> points;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;

    int count() const { return static_cast<int>(points.size()); }
    point_t& operator[](int i) { return points[static_cast<size_t>(i)]; }
    const point_t& operator[](int i) const { return points[static_cast<size_t>(i)]; }
};

// Prepared polygon: edge i runs from vertex i to vertex i + 1 (the last to
// vertex 0); non-horizontal edges are linked into one cycle by index.
struct edge_list_t {
    std::vector<edge_t> edges;
    int32_t first_linked = -1;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    int64_t area = 0;  // absolute

    int count() const { return static_cast<int>(edges.size()); }
};

struct outline_measures_t {
    int64_t area = 0;
    int64_t diameter2 = 0;
    double diameter = 0;
    int32_t width = 0, height = 0;
    int32_t perimeter = 0;
};

// Shoelace sum: twice the signed area, counter-clockwise positive.
int64_t shoelace_sum(std::span<const point_t> points);

void copy_outline(point_list_t& target, const point_list_t& source);
void remove_point(point_list_t& list, int k);
// The list must hold at least one point.
void compute_bounds(point_list_t& list);
void reverse_points(point_list_t& list);
void translate_outline(point_list_t& list, int32_t dx, int32_t dy);
// Keeps the list clockwise; returns 1 when the order was reversed.
int mirror_outline(point_list_t& list, const orientation_t& o);
void rotate_outline(point_list_t& list, const orientation_t& o);
void quarter_turn_outline(point_list_t& list, const orientation_t& o);
// Truncates toward zero; bounds unchanged.
void scale_outline(point_list_t& list, double pivot_x, double factor_x, double pivot_y, double factor_y);
// Makes a closed outline clockwise without moving its start vertex.
void engine_normalize_polygon_start(std::span<point_t> points);
int is_convex_clockwise(const point_list_t& list);
uint64_t outline_area2(std::span<const point_t> points);
int outline_is_clockwise(std::span<const point_t> points);
double outline_perimeter(std::span<const point_t> points);
void outline_measures(const point_list_t& list, outline_measures_t& out);
// Needs a non-zero perimeter.
point_t point_at_arc_length(double s, const point_list_t& list);

// 0 on the boundary, 1 inside, 2 outside; the list's bounds must be set.
int point_in_polygon(const point_list_t& list, point_t p);
int points_in_polygon(const point_list_t& list, const point_list_t& second);
int outline_self_intersects(std::span<const point_t> points, int with_closing_edge);
// b may be reversed during the comparison; it is restored before returning.
int outlines_match(const point_list_t& a, point_list_t& b, int cyclic, int32_t tolerance);

void build_segments(const point_list_t& list, int closed, std::vector<segment_t>& segments);
// Needs u != w.
void outline_chain_with_cap(point_list_t& out, std::span<const point_t> polygon, int u, int w, point_t a,
                            point_t b, int side);

void copy_polygon(edge_list_t& polygon, std::span<const point_t> points);
// Needs at least one edge with dy != 0.
void polygon_prepare(edge_list_t& polygon);
void polygon_area2(edge_list_t& polygon);
int copy_edge_list(edge_list_t& target, const edge_list_t& source);

}  // namespace qlk
