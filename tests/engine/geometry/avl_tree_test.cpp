#include "engine/geometry/avl_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace qlk;

namespace {

int check(const avl_node_t* n, std::vector<int64_t>& keys) {
    if (!n)
        return 0;
    const int l = check(n->child[0], keys);
    keys.push_back(n->key);
    const int r = check(n->child[1], keys);
    EXPECT_EQ(n->balance, r - l) << "key " << n->key;
    EXPECT_LE(std::abs(r - l), 1);
    return 1 + std::max(l, r);
}

}  // namespace

TEST(AvlTree, InsertionsStayBalanced) {
    for (const int order : {0, 1, 2}) {
        SCOPED_TRACE(order);
        std::vector<int64_t> keys(1000);
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = static_cast<int64_t>(i);
        if (order == 1)
            std::reverse(keys.begin(), keys.end());
        if (order == 2)
            std::shuffle(keys.begin(), keys.end(), std::mt19937(9));
        std::vector<avl_node_t> nodes(keys.size());
        avl_node_t* root = nullptr;
        for (size_t i = 0; i < keys.size(); ++i) {
            nodes[i].key = keys[i];
            avl_node_t* parent;
            int side;
            avl_node_t** critical;
            avl_find_insert(&root, keys[i], parent, side, critical);
            avl_insert_fixup(&nodes[i], &root, parent, critical, side);
        }
        std::vector<int64_t> in_order;
        const int height = check(root, in_order);
        EXPECT_TRUE(std::is_sorted(in_order.begin(), in_order.end()));
        EXPECT_EQ(in_order.size(), keys.size());
        EXPECT_LE(height, 14);  // 1.44 log2(1000)
    }
    avl_node_t only;
    avl_node_t* root = nullptr;
    EXPECT_EQ(avl_insert_fixup(&only, &root, nullptr, nullptr, 0), &only);
    EXPECT_EQ(root, &only);
}

TEST(AvlTree, PointIndexCompanions) {
    const std::vector<point_t> src{{0, 0}, {1, 1}, {2, 2}};
    std::vector<point_t> out;
    select_points_by_index(out, {2, 0, 2}, src);
    EXPECT_EQ(out, (std::vector<point_t>{{2, 2}, {0, 0}, {2, 2}}));
    std::vector<int32_t> idx;
    index_points_by_value(idx, {{2, 2}, {5, 5}, {2, 2}, {0, 0}}, src);
    EXPECT_EQ(idx, (std::vector<int32_t>{2, 0}));
}
