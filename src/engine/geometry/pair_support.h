#pragma once
// Services around the pairwise computations: the sliding context that
// collects candidate contact points and dispatches the touching-offset
// kernels, the pair-loop cache shared by the workers, the mapping of points
// onto outline edges, and the storage of loop records.
//
// The touching-offset kernels and the pair computations themselves belong
// to the search side; they are reached through the two interfaces below,
// which that side implements and hands in.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/geometry/avl_tree.h"
#include "engine/geometry/nfp_builder.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/slab_queries.h"

namespace qlk {

// A part outline that has sub-outlines: each record keeps two boxes as
// corner pairs (first box low, high; second box low, high).
struct sub_outline_t {
    point_t corners[4];
    slab_outline_t outline;
};

struct sliding_outline_t {
    slab_outline_t outline;
    std::vector<int32_t> marked;  // 32-bit: long outlines must not wrap it
    std::vector<sub_outline_t> subs;
    int32_t extents[2] = {0, 0};
};

struct sliding_context_t;

class touching_kernels_t {
public:
    virtual ~touching_kernels_t() = default;
    virtual void collect_sub_outline_points(sliding_context_t& ctx) = 0;
    virtual void probe_window(sliding_context_t& ctx, const slab_outline_t& outline, const void* data, int32_t dy1,
                              int32_t dx, int32_t dy2) = 0;
    virtual void compute_touching_offsets(sliding_context_t& ctx, const slab_outline_t& first, point_t first_offset,
                                          const slab_outline_t& second, point_t second_offset) = 0;
    virtual void compute_touching_offsets_multi(sliding_context_t& ctx, const sliding_outline_t& moving,
                                                const void* moving_data, int32_t ox, int32_t oy) = 0;
};

// Defined in sliding_context.h, which holds its candidate-point operations.

void collect_candidate_edges(sliding_context_t& ctx);
void test_offset_against_parts(sliding_context_t& ctx, int32_t y1, int32_t x, int32_t y2);
void test_offset_simple(sliding_context_t& ctx, const sliding_outline_t& moving, const void* moving_data, int32_t ox,
                        int32_t oy);

// The no-fit records of ordered part pairs, computed through a source that
// the search side implements: from scratch, or from the stored record of the
// reversed pair.
struct pair_cache_outline_t;

class pair_result_source_t {
public:
    virtual ~pair_result_source_t() = default;
    virtual std::unique_ptr<nfp_t> compute_from_scratch(const pair_cache_outline_t& a,
                                                        const pair_cache_outline_t& b) = 0;
    virtual std::unique_ptr<nfp_t> derive_from_reverse(const pair_cache_outline_t& a, const pair_cache_outline_t& b,
                                                       const nfp_t& reverse) = 0;
};

// A tree node exists only once its record is built.
struct pair_tree_node_t : avl_node_t {
    std::unique_ptr<nfp_t> record;
};

// One part's slot of the cache: the records of (A, this part) keyed by A's
// id, in a balanced tree or in a row with one entry per part.
struct pair_cache_outline_t {
    int32_t id = 0;
    bool tree = false;
    avl_node_t* root = nullptr;
    std::vector<std::unique_ptr<pair_tree_node_t>> nodes;
    std::vector<std::unique_ptr<nfp_t>> by_partner;
};

struct pair_cache_owner_t {
    std::mutex lock;
    bool shared = false;  // more than one thread uses the cache
    int32_t outline_count = 0;  // row length of rows made on first use
};

// The record of (a, b), built outside the lock when missing (from the
// reversed pair's record when that one has points). When two threads build
// one pair at once the first store wins and both callers receive it; only a
// built record is ever stored, so no caller sees an empty one. Records live
// until the cache frees them, so callers may read them without the lock.
const nfp_t* get_or_build_pair_loops(pair_cache_owner_t& owner, pair_cache_outline_t& a, pair_cache_outline_t& b,
                                     pair_result_source_t& source);
std::unique_ptr<nfp_t> pair_compute_with_hint(pair_result_source_t& source, const pair_cache_outline_t& a,
                                              const pair_cache_outline_t& b, const nfp_t* reverse);
pair_tree_node_t* pair_tree_find(const pair_cache_outline_t& outline, int32_t key);
// The stored record of (a, b) or null, without building.
const nfp_t* pair_cache_find(const pair_cache_outline_t& a, const pair_cache_outline_t& b);

struct tree_walk_t {
    std::vector<avl_node_t*> stack;
    avl_node_t* root = nullptr;
};
// 0 for an empty tree; else 1 with the root's children on the emptied stack.
int tree_walk_start(tree_walk_t& walk, avl_node_t* root);

// Per point index, the outline edge the point lies on (within 2 units).
struct edge_map_context_t {
    point_distance_context_t distance;
    std::vector<point_t> points;          // the points being mapped
    std::vector<point_t> outline_points;  // vertices of the outline
    std::vector<int32_t> edge;            // -2 not yet computed, -1 not on the outline
    std::vector<uint8_t> at_vertex;
};

inline constexpr int32_t edge_unknown = -2;
inline constexpr int32_t edge_none = -1;

void edge_map_reset(edge_map_context_t& ctx);
// Edge index, or -1 when the point is more than 2 units from the outline.
// At a vertex v the answer is the edge ending there (v - 1; the last edge
// for v = 0), or with the flag the edge starting there.
int32_t point_on_outline_edge(int32_t i, edge_map_context_t& ctx, bool flag);

// Builds the main slab outline and every sub-outline's, moving the
// sub-outlines' stored corners by the builder's origin.
void build_slab_outlines(monotone_builder_t& builder, sliding_outline_t& outline);

// Loop records: a point list and seven ints.
struct loop_record_t {
    point_list_t points;
    int32_t values[7] = {0, 0, 0, 0, 0, 0, 0};
};

struct loop_store_t {
    int32_t count = 0;
    std::vector<loop_record_t> records;
};

// With the empty flag the store notes n and allocates nothing (0).
int loop_store_init(loop_store_t& store, int32_t n, bool empty);
// Appends a record whose point list holds n points (reserved in steps of 16).
loop_record_t& loop_record_append(std::vector<loop_record_t>& records, int32_t n);
void free_point_list_array(std::vector<std::unique_ptr<point_list_t>>& lists);

}  // namespace qlk
