#include "engine/geometry/avl_tree.h"

#include <algorithm>

namespace qlk {

namespace {

avl_node_t* rotate(avl_node_t* x, int dir) {
    // dir 0: the first child rises; dir 1: the second child rises.
    avl_node_t* y = x->child[dir];
    x->child[dir] = y->child[1 - dir];
    y->child[1 - dir] = x;
    return y;
}

}  // namespace

avl_node_t* avl_insert_fixup(avl_node_t* node, avl_node_t** root, avl_node_t* parent, avl_node_t** critical_link,
                             int side) {
    node->child[0] = node->child[1] = nullptr;
    node->balance = 0;
    if (!*root) {
        *root = node;
        return node;
    }
    parent->child[side == 1 ? 0 : 1] = node;
    avl_node_t** link = critical_link ? critical_link : root;
    avl_node_t* critical = *link;
    for (avl_node_t* x = critical; x != node;) {
        const int dir = node->key < x->key ? 0 : 1;
        x->balance += dir == 0 ? -1 : 1;
        x = x->child[dir];
    }
    if (critical->balance == -2 || critical->balance == 2) {
        const int dir = critical->balance < 0 ? 0 : 1;
        const int sign = dir == 0 ? -1 : 1;
        avl_node_t* c = critical->child[dir];
        if (c->balance == sign) {
            // The child leans the same way: a single rotation.
            *link = rotate(critical, dir);
            critical->balance = c->balance = 0;
        } else {
            avl_node_t* g = c->child[1 - dir];
            critical->child[dir] = rotate(c, 1 - dir);
            *link = rotate(critical, dir);
            critical->balance = g->balance == sign ? -sign : 0;
            c->balance = g->balance == -sign ? sign : 0;
            g->balance = 0;
        }
    }
    return *link;
}

void avl_find_insert(avl_node_t** root, int64_t key, avl_node_t*& parent, int& side, avl_node_t**& critical_link) {
    parent = nullptr;
    side = 0;
    critical_link = nullptr;
    avl_node_t** link = root;
    while (*link) {
        if ((*link)->balance != 0)
            critical_link = link;
        parent = *link;
        side = key < parent->key ? 1 : 0;
        link = &parent->child[side == 1 ? 0 : 1];
    }
}

void select_points_by_index(std::vector<point_t>& target, const std::vector<int32_t>& indices,
                            const std::vector<point_t>& source) {
    target.clear();
    for (const int32_t i : indices)
        target.push_back(source[static_cast<size_t>(i)]);
}

void index_points_by_value(std::vector<int32_t>& indices, const std::vector<point_t>& own,
                           const std::vector<point_t>& other) {
    indices.clear();
    for (const point_t p : own) {
        const auto it = std::find(other.begin(), other.end(), p);
        if (it == other.end())
            continue;
        const auto i = static_cast<int32_t>(it - other.begin());
        if (std::find(indices.begin(), indices.end(), i) == indices.end())
            indices.push_back(i);
    }
}

}  // namespace qlk
