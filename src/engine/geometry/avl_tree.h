#pragma once
// Balanced insertion for the engine's keyed binary trees: smaller keys go
// to the first child. The caller's lookup finds the parent of the new node
// and the critical ancestor (the deepest ancestor on the path whose balance
// was non-zero); the fix-up links the node and restores the balance.
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

struct avl_node_t {
    int64_t key = 0;
    avl_node_t* child[2] = {nullptr, nullptr};  // not owned
    int balance = 0;  // height of the second subtree minus the first
};

// side 1 links the node as the parent's first child, 0 as its second.
// critical_link is the link (the root or a child pointer) that holds the
// critical ancestor, or null when no ancestor was unbalanced (then the
// root's link is used). Returns the root of the repaired subtree.
avl_node_t* avl_insert_fixup(avl_node_t* node, avl_node_t** root, avl_node_t* parent, avl_node_t** critical_link,
                             int side);

// Lookup for an insertion: parent, side and the link of the critical ancestor.
void avl_find_insert(avl_node_t** root, int64_t key, avl_node_t*& parent, int& side, avl_node_t**& critical_link);

// target = source[i] for every index i in the list (in list order).
void select_points_by_index(std::vector<point_t>& target, const std::vector<int32_t>& indices,
                            const std::vector<point_t>& source);
// For each own point, the index of the first equal point of the other list,
// each index listed once.
void index_points_by_value(std::vector<int32_t>& indices, const std::vector<point_t>& own,
                           const std::vector<point_t>& other);

}  // namespace qlk
