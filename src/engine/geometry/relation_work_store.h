#pragma once
// The work area of relation-tree evaluation and of the convex cover of
// no-fit outlines: one for the library, one per evaluation context and one
// per pair precomputation task. A store is never shared between threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/geometry/convolution.h"
#include "engine/geometry/interval_lists.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_result.h"

namespace qlk {

struct pair_builder_t;
struct placement_table_t;
struct relation_desc_t;
struct nesting_problem_t;
struct pair_result_table_t;

inline constexpr int32_t relation_store_list_capacity = 32;
inline constexpr int32_t relation_store_node_limit = 16;
inline constexpr int32_t relation_store_table_size = 128;

struct relation_value_stack_t {
    int64_t value = 0;
    int32_t flag = 0;
    std::vector<int32_t> entries;  // starts with one entry
};

// Where the line of edge b crosses the line of edge a, as t = num / den
// along edge a (0 at vertex a, 1 at its successor); den > 0.
struct edge_cut_t {
    int64_t num = 0, den = 1;
    uint8_t state = 0;  // 1 valid, 2 no crossing (adjacent edges or parallel lines)
};

// Keyed by the ordered edge pair, so memory follows the pairs asked rather
// than the square of the outline's size.
struct edge_cut_cache_t {
    std::unordered_map<uint64_t, edge_cut_t> cuts;
    int32_t used = 0;  // the outline's vertex count
};

struct relation_work_store_t {
    // Relation-tree evaluation.
    const relation_node_t* tree = nullptr;
    std::vector<int32_t> tree_results;
    std::vector<int64_t> values;  // per evaluation
    int32_t success = 0;
    std::vector<const relation_node_t*> nodes;
    int32_t node_limit = relation_store_node_limit;
    relation_value_stack_t stacks[2];
    std::vector<int32_t> lists[2];
    // 128 x 128 cells of two values, and their flags.
    std::vector<int64_t> table_values;
    std::vector<uint8_t> table_flags;
    int32_t table_used = 0;
    std::vector<int32_t> triple;
    // Set by the evaluation before each use.
    const void* unit_base = nullptr;
    const void* evaluation = nullptr;
    const void* classes = nullptr;
    const void* tables[2] = {nullptr, nullptr};

    // Convex cover.
    nfp_t* target = nullptr;
    uint16_t mode = 1;  // 0 pockets against the region, 1 the whole outline
    std::vector<const point_t*> assignment;  // outline point per region vertex
    const convolution_loop_t* region = nullptr;  // region_table's loop, or the caller's
    std::vector<convolution_loop_t> region_table;  // the hulls' combination
    std::vector<piece_t> loops[2];
    std::vector<point_t> hulls[2];
    edge_cut_cache_t cuts;
    interval_list_set_t output;
    int32_t largest_piece = 0;
    pair_builder_t* builder = nullptr;
    const placement_table_t* placements = nullptr;
    relation_desc_t* const* descriptors = nullptr;
    const nesting_problem_t* problem = nullptr;
    pair_result_table_t* pair_results = nullptr;
};

// A store with its lists at their first capacities, stored in slot (a slot
// holding a store keeps it). False when it could not be allocated.
bool relation_work_store_create(std::unique_ptr<relation_work_store_t>& slot);
// Frees everything the store holds and the store; null is ignored.
void free_overlap_context(std::unique_ptr<relation_work_store_t>& store);
// Bytes held, the edge-cut cache by the pairs it holds.
size_t relation_work_store_size(const relation_work_store_t& store);

// Forgets every cut and sizes the cache for an outline of n vertices.
void edge_cut_cache_reset(edge_cut_cache_t& cache, int32_t n);
// The cut of edge b's line on edge a of the closed outline, computed on
// first use: 1 with t set, 2 when the edges are adjacent (or the same) or
// their lines parallel.
int edge_cut_get(edge_cut_cache_t& cache, const std::vector<point_t>& points, int32_t a, int32_t b,
                 rational_t& t);

}  // namespace qlk
