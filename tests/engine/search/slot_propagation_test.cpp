#include "engine/search/slot_propagation.h"

#include <gtest/gtest.h>

using namespace qlk;

namespace {

slot_record_t rec(int32_t v0, int32_t v1, int32_t s0, int32_t s1) {
    slot_record_t r;
    r.value[0] = v0;
    r.value[1] = v1;
    r.state[0] = s0;
    r.state[1] = s1;
    return r;
}

// Items of one element, each with one slot record, and groups likewise.
struct World {
    std::vector<slot_holder_t> item_holders;
    std::vector<slot_holder_t> groups;
    std::vector<slot_item_t> items;
    slot_propagation_t c;

    void item(int32_t owner, slot_record_t r, std::vector<int32_t> groups_of) {
        item_holders.push_back({r});
        items.push_back({owner, nullptr, std::move(groups_of)});
    }
    void run(int32_t elements) {
        for (size_t i = 0; i < items.size(); ++i)
            items[i].holder = &item_holders[i];
        c.items = &items;
        c.groups = &groups;
        c.element_count = elements;
        propagate_all(c);
    }
    int32_t state(size_t i, int32_t p = 0) const { return item_holders[i][0].state[p]; }
};

}  // namespace

TEST(SlotPropagation, ConfirmedGroupsConfirmTheirComponentOnly) {
    World w;
    // g0 confirmed, g1 pending, g2 unset.
    w.groups = {{rec(7, -1, 2, 0)}, {rec(7, -1, 1, 0)}, {rec(7, -1, 0, 0)}};
    w.item(0, rec(7, -1, 2, 0), {0});     // A
    w.item(0, rec(7, -1, 1, 0), {0, 2});  // B: with A through g0
    w.item(0, rec(7, -1, 1, 0), {2, 1});  // C: only an unset group joins it to B
    w.item(0, rec(7, -1, 1, 0), {1});     // D: with C through g1
    w.item(1, rec(7, -1, 1, 0), {0});     // another element
    w.run(2);
    EXPECT_EQ(w.state(1), 2);
    EXPECT_EQ(w.state(2), 1);
    EXPECT_EQ(w.state(3), 1);
    // Element 1 sees only g0: without a pending group among its groups
    // there is nothing to propagate, confirmed as g0 is.
    EXPECT_EQ(w.state(4), 1);
}

TEST(SlotPropagation, WithoutUnsetGroupsEveryPendingItemConfirms) {
    World w;
    w.groups = {{rec(3, 4, 2, 1)}, {rec(3, 4, 1, 1)}};
    w.item(0, rec(3, 4, 1, 1), {0});
    w.item(0, rec(3, 4, 1, 1), {1});
    w.item(0, rec(3, 4, 0, 1), {1});
    w.run(1);
    EXPECT_EQ(w.state(0), 2);
    EXPECT_EQ(w.state(1), 2);
    EXPECT_EQ(w.state(2), 0);  // unset stays unset
    // Position 1 has no confirmed group: nothing changes there.
    EXPECT_EQ(w.state(0, 1), 1);
    EXPECT_EQ(w.state(1, 1), 1);
}

TEST(SlotPropagation, PendingAndUnsetAloneOrNoActivePositionChangeNothing) {
    World w;
    w.groups = {{rec(3, -1, 1, 0)}, {rec(3, -1, 0, 0)}};
    w.item(0, rec(3, -1, 1, 0), {0, 1});
    w.item(0, rec(3, -1, 2, 0), {0});
    w.run(1);
    EXPECT_EQ(w.state(0), 1);
    // Value 0 negative: no active position, never propagated.
    World v;
    v.groups = {{rec(-1, 3, 2, 2)}, {rec(-1, 3, 1, 1)}};
    v.item(0, rec(-1, 3, 1, 1), {0});
    v.item(0, rec(-1, 3, 2, 2), {1});
    v.run(1);
    EXPECT_EQ(v.state(0), 1);
    EXPECT_EQ(v.state(0, 1), 1);
}

TEST(SlotPropagation, RecordOperations) {
    slot_record_t r = rec(5, 9, 1, 0);
    std::vector<int32_t> set = {9};
    slot_add_values(r, set);
    EXPECT_EQ(set, (std::vector<int32_t>{9, 5}));
    slot_add_values(rec(-1, 4, 1, 1), set);
    EXPECT_EQ(set.size(), 2u);
    slot_confirm(r, 0);
    slot_confirm(r, 1);
    EXPECT_EQ(r.state[0], 2);
    EXPECT_EQ(r.state[1], 0);
    slot_set(r, 1, 11, 1);
    EXPECT_EQ(r.value[1], 11);
    EXPECT_EQ(r.state[1], 1);
    slot_record_t a = rec(5, 11, 0, 2);
    EXPECT_EQ(slot_merge(a, r), 1);
    EXPECT_EQ(a.state[0], 2);
    EXPECT_EQ(a.state[1], 2);
    EXPECT_EQ(slot_merge(a, rec(5, 12, 2, 2)), 0);
    EXPECT_EQ(slot_any_active({rec(5, -1, 2, 1), rec(-1, 5, 1, 1)}), 0);
    EXPECT_EQ(slot_any_active({rec(5, 6, 2, 1)}), 1);
    range_list_t x{1, {{0, 0, 5, 1}, {10, 0, 2, 8}}, 4};
    range_list_t y{1, {{0, 0, 3, 3}, {10, 0, 7, 1}}, 9};
    EXPECT_EQ(range_list_merge(x, y), 1);
    EXPECT_EQ(x.ranges[0], (std::array<int32_t, 4>{0, 0, 5, 3}));
    EXPECT_EQ(x.ranges[1], (std::array<int32_t, 4>{10, 0, 7, 8}));
    EXPECT_EQ(x.maximum, 9);
    y.ranges[1][1] = 1;
    EXPECT_EQ(range_list_merge(x, y), 0);
}
