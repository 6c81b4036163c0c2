#pragma once
// The identical-shape search index: every shape entry is filed under four
// size keys (width, height, rounded largest vertex distance, doubled area),
// each level 30 buckets wide; a walk enumerates the entries whose keys lie
// within the key tolerance of a query's, and shapes_match decides equality.
// The index refers to entries by their index in the owner's entry array.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/search/shape_entry.h"

namespace qlk {

inline constexpr int bucket_count = 30;

// Kind 1: 30 buckets over an int32 key; kind 2: over a 64-bit key; kind 3:
// a leaf list of entry indices. Slot 0 takes keys below `low`, slots 1..30
// the buckets, slot 31 keys at or above `high`.
struct bucket_node_t {
    int kind = 0;
    int64_t low = 0;  // range minimum - 1
    int64_t width = 1;
    int64_t high = 0;
    std::array<std::unique_ptr<bucket_node_t>, 32> children;
    std::vector<int32_t> leaf;
};

struct key_range_t {
    int64_t low = 0, high = 0;
};

struct shape_match_index_t {
    bucket_node_t root;
    key_range_t ranges[4];
    int32_t key_tolerance = 1;  // 2 x tolerance + 1
    double area_band = 0.05;
    // Filled by the owner: t, the vertex tolerance of closed outlines and
    // marked points, and that of other kinds.
    int32_t tolerance = 0;
    int32_t closed_tolerance = 0;
    int32_t open_tolerance = 0;
    point_list_t scratch_a, scratch_b;  // marked points of the pair compared
};

// Enumerates candidates depth first. Valid while the index is not changed.
struct shape_walk_t {
    const shape_match_index_t* index = nullptr;
    int64_t from[4] = {}, to[4] = {};  // key bands per level
    const bucket_node_t* nodes[4] = {};
    int slot[4] = {}, end[4] = {};
    const bucket_node_t* leaf = nullptr;
    size_t position = 0;
    int depth = -1;
};

// Empties the index and sets its key ranges from the extremes of the given
// shapes (entries filed later outside them go to the end slots).
void shape_index_set_ranges(shape_match_index_t& index, std::span<const shape_entry_t> shapes);
// Sets the ranges and files every entry (indices 0..n-1).
void build_shape_index(shape_match_index_t& index, std::span<const shape_entry_t> entries);
void shape_index_insert(shape_match_index_t& index, const outline_measures_t& m, int32_t entry);
void shape_index_clear(shape_match_index_t& index);
// Child slot of a key in a bucket node (0..31).
int bucket_slot(const bucket_node_t& node, int64_t key);

void shape_walk_begin(shape_walk_t& walk, const shape_match_index_t& index, const outline_measures_t& query);
// The next candidate's entry index, -1 when the walk is done. Each entry
// comes at most once.
int32_t shape_walk_next(shape_walk_t& walk);

// 1 when the two entries are the same shape within the index's tolerances
// (boxes centred): same variant and kind; width, height and diameter within
// 2t; closed outlines with an area ratio of at least 0.95 and either equal
// vertex by vertex or each within t + 1 of the other's edges; and the same
// marked points. May build the entries' match edges.
int shapes_match(shape_match_index_t& index, shape_entry_t& a, shape_entry_t& b);

// Steps of shapes_match, for the tests that run them one by one.
void build_match_edges(shape_entry_t& shape, int32_t t);
int vertices_near_edges(const shape_entry_t& a, const shape_entry_t& b, int32_t tolerance);
int midpoints_near_edges(const shape_entry_t& a, const shape_entry_t& b, int32_t tolerance);

}  // namespace qlk
