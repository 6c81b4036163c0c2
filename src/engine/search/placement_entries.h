#pragma once
// Placement entries (one per variant of every shape the search can place),
// the outline copies of fabric constructions kept beside placed shapes, and
// the small containers the similarity classes and the edge-pair geometry
// use.
#include <cstdint>
#include <vector>

#include "engine/geometry/point_list.h"
#include "engine/search/part_table.h"

namespace qlk {

struct placement_entry_t {
    variant_record_t* group = nullptr;  // its unit word is set to -1
    const shape_variants_t* shape_list = nullptr;
    const orientation_list_t* orientation_list = nullptr;
    const stencil_row_t* row = nullptr;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    int32_t width = 0, height = 0;
    int32_t main_construction = -1;
};

void make_shape_entry(const part_table_t& t, placement_entry_t& out, variant_record_t& group,
                      const shape_variants_t& shape_list, const orientation_list_t& orientation_list,
                      const stencil_row_t& row);
// Index of the non-inner construction with the largest area (the first on
// ties), -1 when every construction is inner.
int32_t main_construction(const part_table_t& t, const shape_variants_t& shape_list);
// Appends one entry per variant of every shape of every instance of the
// row. The row's lists must be its own (a primary row or a fabric block).
void append_row_shape_entries(const part_table_t& t, stencil_row_t& row, std::vector<placement_entry_t>& list);

// An own copy is an outline set; a shared copy only keeps where the placed
// shape falls on the fabric's repeat.
struct outline_copy_t {
    const fabric_entry_t* entry = nullptr;
    int32_t shared = 0;
    std::vector<point_list_t> outlines;  // own copy
    int32_t repeat_length = 0, phase = 0;  // shared copy
};

void outline_copy_init(outline_copy_t& copy);
void copy_fabric_outlines(const part_table_t& t, outline_copy_t& copy, int32_t dx, int32_t dy);
void outline_copies_free(std::vector<outline_copy_t>& copies);

// Scratch pair of the edge-pair geometry: 128 records and 128 ints.
struct edge_pair_record_t {
    int32_t a = 0, b = 0;
    int64_t key = 0;
};
struct edge_pair_scratch_t {
    std::vector<edge_pair_record_t> records;
    std::vector<int32_t> ints;
};
inline constexpr int32_t edge_pair_scratch_capacity = 128;
void edge_pair_scratch_reset(edge_pair_scratch_t& s);
void edge_pair_scratch_free(edge_pair_scratch_t& s);

// Partial lists of the level-3 split search of the similarity classes: an
// int list and a 64-bit list sharing one capacity and used count, a second
// int list of its own, and two further words.
struct partial_list_t {
    std::vector<int32_t> members;
    std::vector<int64_t> values;
    std::vector<int32_t> second;
    int64_t word_a = 0;
    int32_t word_b = 0;
};
std::vector<partial_list_t> partial_lists_create();
void partial_lists_free(std::vector<partial_list_t>& lists);
void partial_list_copy(partial_list_t& to, const partial_list_t& from);

}  // namespace qlk
