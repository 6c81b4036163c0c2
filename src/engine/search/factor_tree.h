#pragma once
// The factor tree: a search over the selection weights of the part kinds.
// A node stands for a chain of adjustments (multiply the weights of class i
// by a factor), one per level; the adjustments come from the class table's
// candidates. A node is expanded on its first run, its run scores averaged,
// and nodes whose class-pair picture is the same share a duplicate group so
// that one situation reached along two paths is explored once.
#include <cstdint>

#include "engine/search/eval_containers.h"
#include "engine/search/search_strategy.h"

namespace qlk {

// Nodes live in the tree's node array and refer to each other by index (the
// node id); ratio rows and class bytes lie in two arrays of n x n per node.
struct factor_node_t {
    int32_t owner_id = 0;
    double mean = 0;  // running mean of the node's run scores
    int32_t runs = 0;
    int32_t depth = -1;
    int32_t group = -1;
    int32_t id = 0;
    int32_t first_child = -1;  // children are created together, ids in a row
    int32_t child_count = 0;
    int32_t parent = -1;
    int32_t candidate_score = 0;  // millionths
    int32_t class_i = 0;
    int32_t class_j = 0;
    int32_t factor = 0;  // millionths
    double priority = 0;
};

struct run_sizes_t {
    int32_t final_size = 0;        // Q
    int32_t calibration_size = 0;  // R
    int32_t calibration_passes = 0;  // S
};

// Run sizes after n runs; from 50 runs on Q grows by steps of 10 % and is
// lowered to keep_size when larger.
run_sizes_t run_size_table(int32_t runs, int32_t keep_size);

// Band of class-pair ratios that ends a calibration.
inline constexpr double calibration_low = 0.98492;
inline constexpr double calibration_high = 1.01746;
inline constexpr double candidate_floor = 0.001;

struct factor_tree_t : search_strategy_t {
    engine_array<factor_node_t> nodes;
    engine_array<int32_t> node_ratios;  // n x n per node, millionths
    engine_array<uint8_t> node_bytes;   // n x n per node, ratio_class
    engine_array<int32_t> roots;
    list_of_lists_t groups;             // duplicate groups of node ids
    walk_queue_t<int32_t> queue;
    engine_array<uint8_t> visited;
    int32_t n = 0;
    engine_array<uint8_t> pair_mask;
    engine_array<double> class_factors;
    engine_array<double> base_factors;
    double margin = 0;
    double walk_margin = 0;
    double best_ancestor = 0;
    int32_t top_score = 0;
    int32_t final_run_size = 0;
    int32_t calibration_run_size = 0;
    int32_t calibration_passes = 0;
    double band_low = calibration_low;
    double band_high = calibration_high;
    int32_t out_of_memory = 0;  // a growth failed; the next step answers 0

    factor_tree_t();
    ~factor_tree_t() override;
    void reset() override;
    int prepare() override;
    void start() override;
    void propose() override;
    int step() override;
    void destroy() override;

    // Called by the context during the run set-up, after prepare.
    void set_run_sizes(int32_t runs_so_far);

    // Pieces of the operations, for the tests that drive them one by one.
    void clear_tree();
    void evaluate();
    void expand(int32_t node);
    // Visits every node reached from the node's duplicate group through
    // parents (and their groups) that has a parent.
    template <class Visitor>
    void walk(int32_t node, Visitor&& visit);
    void dedupe(int32_t node);
    // Class factors of a node's chain: base factors times factor / 1e6 of
    // the node and each ancestor below the root.
    void chain_factors(int32_t node);
    int32_t* ratios_of(int32_t node) { return node_ratios.items + static_cast<int64_t>(node) * n * n; }
    uint8_t* bytes_of(int32_t node) { return node_bytes.items + static_cast<int64_t>(node) * n * n; }
    int32_t group_count() const { return groups.count; }
    std::span<const int32_t> group(int32_t g) const {
        return {groups.items[g].items, static_cast<size_t>(groups.items[g].count)};
    }

private:
    int32_t new_node(int32_t parent);
};

template <class Visitor>
void factor_tree_t::walk(int32_t node, Visitor&& visit) {
    for (int32_t k = 0; k < visited.count; ++k)
        visited.items[k] = 0;
    queue.items.count = 0;
    queue.head = 0;
    auto enqueue_group = [&](int32_t g) {
        for (int32_t m : group(g)) {
            if (!queue_push(queue, m, 1024)) {
                out_of_memory = 1;
                return;
            }
            visited.items[m] = 1;
        }
    };
    enqueue_group(nodes.items[node].group);
    int32_t at = 0;
    while (queue_pop(queue, &at)) {
        const int32_t parent = nodes.items[at].parent;
        if (parent < 0)
            continue;
        visit(at);
        if (!visited.items[parent])
            enqueue_group(nodes.items[parent].group);
    }
}

}  // namespace qlk
