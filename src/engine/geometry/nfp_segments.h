#pragma once
// The reduced convolution of a moving outline M and a fixed outline F (the
// segments on which the no-fit region's boundary lies), grouped in runs, and
// the spatial index through which tracing and the hole search find the
// segments that overlap a box. Only unmarked (convex) vertices act as
// convolution vertices; every edge acts as an edge.
#include <cstdint>
#include <vector>

#include "engine/geometry/pair_outline.h"

namespace qlk {

inline constexpr int32_t tag_moving = 0;  // reversed copy of a moving-outline edge
inline constexpr int32_t tag_fixed = 1;   // copy of a fixed-outline edge

struct segment_tag_t {
    int32_t kind = 0;
    int32_t source = 0;  // edge index in its outline
};

struct run_t {
    int32_t first = 0, last = 0, length = 0;
};

struct run_stats_t {
    int32_t singles = 0;     // runs of exactly one segment
    int32_t long_runs = 0;   // runs of at least the long-run length
    int32_t long_total = 0;  // segments in those long runs
};

// A pair outline of kind 3 whose edges are the segments (no ring links).
struct segment_set_t {
    pair_outline_t segments;
    std::vector<segment_tag_t> tags;
    std::vector<run_t> runs;
    int32_t long_run = 3;
    run_stats_t* stats = nullptr;  // not owned; counted when set
};

void segment_set_reset(segment_set_t& set);
// q moved by -v; tag (fixed, q_index).
void add_fixed_edge_segment(segment_set_t& set, const pair_edge_t& q, int32_t q_index, point_t v);
// s point-reflected and placed at w; tag (moving, s_index).
void add_moving_edge_segment(segment_set_t& set, const pair_edge_t& s, int32_t s_index, point_t w);

// Whether q's direction lies in the turning wedge at the start vertex of
// edge s of its outline (s's previous edge leads in). Exact for vertices
// where the clockwise outline turns right.
bool wedge_contains(const pair_outline_t& outline, int32_t s, const pair_edge_t& q);

void convolve_direct(segment_set_t& set, const pair_outline_t& moving, const pair_outline_t& fixed);
// The run method's two passes: per convex vertex, the matching edges of the
// other outline in index order form runs; a run through the other outline's
// last edge and on into its edge 0 is merged into one.
void convolve_moving_pass(segment_set_t& set, const pair_outline_t& moving, const pair_outline_t& fixed);
void convolve_fixed_pass(segment_set_t& set, const pair_outline_t& moving, const pair_outline_t& fixed);

struct index_item_t {
    const pair_edge_t* segment = nullptr;  // not owned
    int32_t tag_kind = -1;
    int32_t tag_value = -1;
    int32_t marks = 0;  // 1 traversed by the outer tracing, 2 by a hole tracing
};

struct bucket_entry_t {
    const pair_edge_t* segment = nullptr;
    int32_t item = 0;
};

// Ordered by min x ascending, then min y descending; sorted lazily, at the
// first query or the first insertion that asks for its place.
struct index_bucket_t {
    std::vector<bucket_entry_t> entries;
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
    bool sorted = false;
};

struct index_column_t {
    int32_t count = 0;
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
    std::vector<index_bucket_t> by_min_y;
    std::vector<index_bucket_t> by_max_y;
};

struct index_params_t {
    int32_t count = 0;
    int32_t grid_min = 300;  // smallest item count that gets a grid
    int32_t per_cell = 50;   // target items per cell
    int32_t min_cells = 2;   // smallest number of cells per axis
};

struct index_box_t {
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
};

struct segment_index_t {
    int32_t cell_width = 0, cell_height = 0;
    int32_t columns = 0;  // 0: list mode
    int32_t rows = 0;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    index_bucket_t list;
    std::vector<index_column_t> min_x_columns;
    std::vector<index_column_t> max_x_columns;
    std::vector<index_item_t> items;
};

// Where an insertion went, so that it can be undone.
struct index_place_t {
    int32_t item = -1;
    int32_t copies = 0;
    struct copy_t {
        int32_t side = 0;  // bit 0: max-x columns, bit 1: max-y rows; list mode 0
        int32_t column = 0, row = 0;
        index_box_t bucket_box;
        index_box_t column_box;
    } copy[4];
};

void index_clear(segment_index_t& index);
// Grid sizing; false (list mode) when no shape fits.
bool index_build(segment_index_t& index, const index_params_t& params, const index_box_t& box);
int32_t index_insert(segment_index_t& index, const pair_edge_t* segment, int32_t tag_kind, int32_t tag_value,
                     index_place_t* place = nullptr);
// Undoes the latest insertion still present; insertions are undone in reverse.
void index_remove(segment_index_t& index, const index_place_t& place);
int32_t index_column_of(const segment_index_t& index, int32_t x);
int32_t index_row_of(const segment_index_t& index, int32_t y);
void bucket_sort(index_bucket_t& bucket);

inline bool boxes_overlap(const index_box_t& a, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y) {
    return a.min_x <= max_x && min_x <= a.max_x && a.min_y <= max_y && min_y <= a.max_y;
}

namespace detail {
template <class Visit>
void scan_bucket(index_bucket_t& b, const index_box_t& box, const pair_edge_t* self, Visit& visit) {
    if (b.entries.empty() || !boxes_overlap(box, b.min_x, b.min_y, b.max_x, b.max_y))
        return;
    if (!b.sorted)
        bucket_sort(b);
    for (const bucket_entry_t& e : b.entries) {
        const pair_edge_t* s = e.segment;
        if (s->min_x > box.max_x)
            break;
        if (s == self)
            continue;
        if (boxes_overlap(box, s->min_x, s->min_y, s->max_x, s->max_y))
            visit(s, e.item);
    }
}
}  // namespace detail

// Visits (segment, item index) of every segment whose box overlaps box
// (closed intervals), each once; self (the querying segment) is skipped.
template <class Visit>
void index_query(segment_index_t& index, const index_box_t& box, const pair_edge_t* self, Visit&& visit) {
    if (index.columns == 0) {
        detail::scan_bucket(index.list, box, self, visit);
        return;
    }
    const int32_t i = index_column_of(index, box.min_x);
    const int32_t d = index_column_of(index, box.max_x);
    const int32_t l = index_row_of(index, box.min_y);
    const int32_t o = index_row_of(index, box.max_y);
    const bool by_min_x = d < index.columns - i;
    const bool by_min_y = index.rows - l >= o + 1;
    const int32_t c0 = by_min_x ? 0 : i, c1 = by_min_x ? d : index.columns - 1;
    const int32_t r0 = by_min_y ? 0 : l, r1 = by_min_y ? o : index.rows - 1;
    std::vector<index_column_t>& cols = by_min_x ? index.min_x_columns : index.max_x_columns;
    for (int32_t c = c0; c <= c1; ++c) {
        index_column_t& col = cols[static_cast<size_t>(c)];
        if (col.count == 0 || !boxes_overlap(box, col.min_x, col.min_y, col.max_x, col.max_y))
            continue;
        std::vector<index_bucket_t>& rows = by_min_y ? col.by_min_y : col.by_max_y;
        for (int32_t r = r0; r <= r1; ++r)
            detail::scan_bucket(rows[static_cast<size_t>(r)], box, self, visit);
    }
}

struct chain_t {
    int32_t first = 0, last = 0, length = 0;  // segment indices in the set
    index_box_t box;
    segment_index_t index;
};

struct index_set_t {
    segment_set_t* set = nullptr;  // not owned
    int32_t count = 0;
    segment_index_t main;
    std::vector<chain_t> chains;  // by (origin x ascending, origin y descending)
    index_box_t chains_box;
};

// Chains when the runs flag is set and long runs hold at least the long-run
// share of the segments; otherwise one main index over all segments.
void index_set_build(index_set_t& set, segment_set_t& segments, const index_params_t& params,
                     const run_stats_t& stats, bool runs, int32_t long_run, double long_share);

}  // namespace qlk
