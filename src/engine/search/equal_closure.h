#pragma once
// Entries that are one shape under different orientations share their
// prepared outlines. The construction pass only notes the relations it
// happens to see; the closure groups the entries into components, derives
// the relation between every two members by composing known ones, and gives
// each needed part its equal parts with the orientation onto each.
#include <cstdint>
#include <vector>

#include "engine/geometry/support_routines.h"
#include "engine/search/nesting_problem.h"

namespace qlk {

inline constexpr int32_t orientation_unset = -8;

struct equal_relation_t {
    int32_t from = -1;
    int32_t to = -1;
    int32_t offset = 0;
    double scale = 1.0;
    int32_t orientation = orientation_unset;  // packed; negative when not set
};

struct equal_closure_t {
    adjacency_t entry_graph;
    graph_walker_t components;  // order: the members; number: position + 1
    adjacency_t member_graph;
    std::vector<equal_relation_t> table;  // member_count x member_count, row major
    int32_t member_count = 0;
    std::vector<equal_shape_record_t> records;  // still to be used
    std::vector<equal_shape_record_t> carried;
    std::vector<int32_t> scratch;
    nesting_problem_t* problem = nullptr;
};

// Inverse and composition of relation cells (a cell maps `from` onto `to`).
equal_relation_t equal_relation_inverse(const equal_relation_t& r);
equal_relation_t equal_relation_compose(const equal_relation_t& rp, const equal_relation_t& pc);
// Set, offset 0, scale within 0.001 of 1 and not the identity.
bool equal_relation_usable(const equal_relation_t& r);

void equal_closure_build_graph(equal_closure_t& c);
// Sizes the table to the current component (identity diagonal, other cells
// unset) and empties the member graph.
void equal_closure_begin_component(equal_closure_t& c);
int equal_closure_add_records(equal_closure_t& c);
void equal_closure_close(equal_closure_t& c);
void equal_closure_publish(equal_closure_t& c);
equal_relation_t& equal_closure_cell(equal_closure_t& c, int32_t row, int32_t column);

// The whole closure over the problem's equal-shape records, which it takes
// and leaves empty.
void group_equal_parts(nesting_problem_t& p);

}  // namespace qlk
