#pragma once
// Similarity classes of the marker's instance groups: parts that look alike
// (equal up to scale within a small outline distance) can stand in for each
// other in the search. Level 1 groups alike shapes, level 2 joins level-1
// classes that match after an orientation the parts may take, level 3
// splits level-2 classes by size and merges them down to at most ten.
#include <cstdint>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

// One orientation of the run's list: angle in 1/10000 degree, counted the
// other way round when `negative` is set, and the mirror flags.
struct orientation_choice_t {
    int32_t angle = 0;
    int32_t negative = 0;
    int32_t mirror_x = 0, mirror_y = 0;
};

// One instance of the run, as the set-up prepared it.
struct class_instance_t {
    int32_t group = 0;  // instance group
    const point_list_t* outline = nullptr;  // closed, bounds set
    int64_t area = 0;
    int64_t size = 0;  // normalisation of the squared outline distance; 0 takes the area
    double weight = 0;
    int32_t level[3] = {-1, -1, -1};
    int32_t run_class = -1;
};

struct class_item_t {
    int32_t instance = -1;  // the group's first instance
    point_list_t outline;
    int64_t area = 0, size = 0;
    int32_t width = 0, height = 0;
    int32_t level[3] = {-1, -1, -1};
};

struct shape_class_t {
    std::vector<int32_t> members;  // items
    double mean_weight = 0;
    double mean_area = 0;
    int32_t weight_count = 0;
    int32_t representative = -1;  // an item
};

// An edge of the working outline.
struct distance_edge_t {
    point_t start;
    int32_t dx = 0, dy = 0;
    int64_t length2 = 0;
};

struct class_context_t {
    std::vector<class_instance_t> instances;
    std::vector<orientation_choice_t> orientations;  // the run's list
    std::vector<class_item_t> items;
    std::vector<shape_class_t> classes[3];
    int32_t run_class_count = 0;
    // The pair test's working state: the normalisation value g and the
    // threshold u of the last shapes_alike.
    double g = 1;
    int64_t u = 0;
};

// Largest smallest squared distance from a vertex of `from` to the edges of
// `to`, divided by g; 1.0 as soon as a vertex lies farther than u.
double outline_distance(const point_list_t& from, const point_list_t& to, const std::vector<distance_edge_t>& edges,
                        int64_t u, double g);
void build_distance_edges(const point_list_t& outline, std::vector<distance_edge_t>& edges);
// Exact squared distance of p to the segment, rounded down.
int64_t point_segment_distance2(point_t p, const distance_edge_t& e);

int shapes_alike(class_context_t& c, const class_item_t& a, const class_item_t& b, double loose, double tight,
                 double* distance);
// Angle (0 .. 3599999) of the item's orientation that makes it alike with
// `other` at the smallest distance, -1 when none.
int32_t best_orientation(class_context_t& c, const class_item_t& item, double* distance, double factor,
                         const class_item_t& other);
int classes_alike(class_context_t& c, const shape_class_t& a, const shape_class_t& b, int32_t angle);
void classify_shapes(class_context_t& c);

// Greedy size banding of areas sorted largest first: band start indices.
std::vector<int32_t> greedy_bands(const std::vector<int64_t>& descending, double x);
// The level-3 split of one level-2 class given its member areas in
// ascending order: the band ends (last index of each band), ascending.
std::vector<int32_t> split_by_size(const std::vector<int64_t>& ascending);

// Candidate arrays of the set-up: records with two owned buffers.
struct candidate_record_t {
    std::vector<int32_t> first;
    std::vector<int32_t> second;
};
void candidate_array_set_capacity(std::vector<candidate_record_t>& a, size_t n);
void free_candidate_array(std::vector<candidate_record_t>& a);
void candidate_record_reset(candidate_record_t& r, size_t count, bool with_second);
void candidate_record_copy(candidate_record_t& to, const candidate_record_t& from);

// A placed arrangement the search compares.
struct candidate_entry_t {
    int32_t shape = -1;
    int64_t size = 0;
    int32_t x = 0, y = 0;
    int32_t offset_x = 0, offset_y = 0;  // the shape's offsets
    int32_t pairs[3][2] = {};
    int32_t tag = 0;
};
struct candidate_t {
    std::vector<candidate_entry_t> entries;
    int32_t ref_x = 0, ref_y = 0;
    int32_t flags = 0;
};
int candidates_match(const candidate_t& a, double value_tolerance, int32_t position_tolerance, const candidate_t& b);

}  // namespace qlk
