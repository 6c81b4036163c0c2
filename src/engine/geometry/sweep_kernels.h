#pragma once
// Crossing kernels on the left-to-right edges of slab-indexed outlines and
// the axis-parallel probes that collect crossing points for sliding tests.
// Decisions are exact; a crossing coordinate is the quotient n / D formed in
// double, multiplied by the integer extent and truncated toward zero.
// The collinear branches assume the callers found the two boxes to overlap.
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

// An edge running from its left end (dx >= 0); vertical when dx = 0,
// horizontal when dy = 0, slanted otherwise.
struct sweep_edge_t {
    int32_t x = 0, y = 0;  // left end
    int32_t vertex = 0;    // index of the left end in the outline's points
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t min_y = 0, max_x = 0, max_y = 0;
    // Largest absolute cross product (direction x offset from the start)
    // still near the edge: tolerance times length for slanted edges, else 0.
    float threshold = 0;

    bool vertical() const { return dx == 0; }
    bool horizontal() const { return dy == 0; }
    bool slanted() const { return dx != 0 && dy != 0; }
};

sweep_edge_t make_sweep_edge(point_t a, point_t b, int32_t vertex, double tolerance);

// Positions of the output points on one edge: t = offset from the edge's
// start / (dx or dy). second is written only for two-point results.
struct edge_crossing_t {
    rational_t first;
    rational_t second;
};

// Results: 0 no common point, 1 one point, 2 a collinear overlap given by
// its two end points. points (room for two) and the crossings may be null.
int cross_slanted_slanted(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                          edge_crossing_t* on_f);
int cross_horizontal_slanted(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                             edge_crossing_t* on_f);
int cross_horizontal_any(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                         edge_crossing_t* on_f);
int cross_vertical_slanted(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                           edge_crossing_t* on_f);
int cross_vertical_horizontal(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                              edge_crossing_t* on_f);
int cross_vertical_vertical(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                            edge_crossing_t* on_f);
// Any pair of edges, dispatched by kind: 0, 1 or 2 as above.
int cross_sweep_edges(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                      edge_crossing_t* on_f);
int point_near_sweep_edge(int32_t x, const sweep_edge_t& e, int32_t y);
int horizontal_edge_ends(const sweep_edge_t& e, int32_t a, point_t* points, edge_crossing_t* on_e);

struct probe_point_t {
    int32_t x = 0, y = 0;
    const void* tag = nullptr;
};

// Collects probe points; emitted points get the first offset (or, plain,
// the reference point) added.
struct probe_context_t {
    std::vector<probe_point_t> output;
    point_t first_offset;
    point_t reference;
    const void* tag = nullptr;
};

void emit_probe_point(probe_context_t& ctx, int32_t x, int32_t y);
void emit_probe_point_plain(probe_context_t& ctx, int32_t x, int32_t y);
void probe_cross_horizontal(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f);
void probe_overlap_horizontal(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f);
void probe_cross_vertical(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f);
void probe_overlap_vertical(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f);
void probe_cross_slanted(const sweep_edge_t& a, probe_context_t& ctx, const sweep_edge_t& b);
void probe_edge_pair(const sweep_edge_t& a, probe_context_t& ctx, const sweep_edge_t& b);

}  // namespace qlk
