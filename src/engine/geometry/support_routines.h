#pragma once
// Small routines the whole engine shares: a packed array of small values,
// breadth-first walks over an adjacency list, an integer sort, the orders
// the engine's sorts use, and orientation cache slots.
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

// Values of `bits` bits each, most significant bit first, starting at the
// most significant bit of the first byte. With a largest value of 1 it is a bitset.
struct packed_bits_t {
    int32_t bits = 0;
    int32_t count = 0;
    uint32_t top_mask = 0;
    int32_t length = 0;  // bytes in use
    std::vector<uint8_t> data;
};

int packed_bits_init(packed_bits_t& array, int32_t count, uint32_t largest);
uint32_t packed_bits_get(const packed_bits_t& array, int32_t index);
void packed_bits_set(packed_bits_t& array, int32_t index, uint32_t value);

struct adjacency_t {
    std::vector<std::vector<int32_t>> neighbours;
    int32_t count() const { return static_cast<int32_t>(neighbours.size()); }
};

// Breadth-first component walker: each graph_walk visits the component of
// the first node not yet visited.
struct graph_walker_t {
    const adjacency_t* graph = nullptr;
    std::vector<uint8_t> marks;
    std::vector<int32_t> order;       // visit order of the last walk
    std::vector<int32_t> number;      // 1-based order number per node, 0 unvisited
    std::vector<int32_t> candidates;  // start candidates, in their old order
    std::vector<int32_t> queue;
    // Start-node search state of graph_next.
    int32_t start = -1;
    int32_t current = -1;
    int32_t found = -1;
    size_t head = 0;
};

void graph_init(graph_walker_t& walker, const adjacency_t& graph);
int graph_walk(graph_walker_t& walker);
// The start-node search: for each start node s in turn, processes the nodes
// reachable from s breadth first; answers 1 for every processed node that
// has no edge back to s (walker.current, with walker.found the first
// neighbour already done or -1), 0 when every start node is exhausted.
int graph_next(graph_walker_t& walker);
int graph_step(graph_walker_t& walker);

void selection_sort_ints(int32_t* first, int32_t* last);
void sort_int_range(int32_t* first, int32_t count);

// Comparators for qsort-style sorts: -1, 0, 1.
int compare_int_pairs(const int32_t a[2], const int32_t b[2]);
int compare_two_scores_desc(const double a[2], const double b[2]);
int compare_score_asc(double a, double b);
int compare_count_desc(int32_t a, int32_t b);
int compare_count_asc(int32_t a, int32_t b);

int pair_sign_state(int32_t first, int32_t second);
// 0 (neutral) for kind 0 with three zero words or kind 1000 with three
// words of 1000; 1 otherwise.
int construction_scale_neutral(const int32_t block[4]);

struct orientation_slot_t {
    packed_orientation orientation = 0;
    void* data = nullptr;
};

// Fixed slots for angles that are multiples of the step, a list for others.
struct orientation_slot_table_t {
    int32_t step = 900000;
    std::vector<orientation_slot_t> fixed;
    std::vector<orientation_slot_t> others;
};

// The slot of a packed orientation; slot indices of the fixed part are
// (mirror x) + 2 (mirror y) + 4 a with a = 2k - (negative), k = angle / step.
orientation_slot_t& orientation_slot(orientation_slot_table_t& table, packed_orientation f);
int orientation_slot_index(const orientation_slot_table_t& table, packed_orientation f);

}  // namespace qlk
