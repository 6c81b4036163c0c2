#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>

#include "engine/geometry/relation_tests.h"
#include "pair_fixture.h"

using namespace qlk;
using pair_test::World;

namespace {

int32_t refs(const nfp_t* r) { return r ? r->references.load() : -1; }

// Entry records of a result's leaves, in tree order.
void leaves(const relation_node_t& n, std::vector<const relation_node_t*>& out) {
    if (n.children.empty() && (n.kind == pair_node_nfp || n.kind == pair_node_box))
        out.push_back(&n);
    for (const relation_node_t& c : n.children)
        leaves(c, out);
}

}  // namespace

TEST(PairResult, NoRelationGivesTheEmptyResult) {
    World w;
    const int32_t p = w.add_part(nfp_test::rect(0, 0, 100, 50));
    w.finish_parts();
    placement_unit_t& a = w.unit({World::member(p)});
    placement_unit_t& b = w.unit({World::member(p)});
    placement_unit_t& fabric_b = w.unit({World::member(p)}, {0}, false, 3);
    pair_builder_t builder;
    w.init_builder(builder);  // the zeroed descriptor: no items
    for (const placement_unit_t* partner : {&b, &fabric_b}) {
        auto r = w.build(a, *partner, builder);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->entry_count, 0);
        EXPECT_EQ(r->single, 1);
        EXPECT_EQ(r->built, 1);
        EXPECT_EQ(r->primary, nullptr);
        EXPECT_EQ(r->header, nullptr);
    }
    // A unit without a class and with a non-zero key has no relation even
    // when the descriptor has one.
    w.relation("0o0");
    w.init_builder(builder);
    auto r = w.build(a, fabric_b, builder);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->entry_count, 0);
    EXPECT_EQ(r->primary, nullptr);
}

TEST(PairResult, DirectRelationStoresTheCacheRecordAlone) {
    World w;
    const int32_t pa = w.add_part(nfp_test::rect(0, 0, 100, 50));
    const int32_t pb = w.add_part(nfp_test::rect(0, 0, 70, 40));
    w.finish_parts();
    placement_unit_t& a = w.unit({World::member(pa)});
    placement_unit_t& b = w.unit({World::member(pb, 10, 20)});
    w.relation("0o0");
    pair_builder_t builder;
    w.init_builder(builder);
    auto r = w.build(a, b, builder);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->single, 1);
    EXPECT_EQ(r->entry_count, 1);
    ASSERT_NE(r->primary, nullptr);
    EXPECT_EQ(r->primary, nfp_cache_get(w.cache, builder.nfp, pa, pb));
    // The record spans both boxes; B's box maximum less the union's.
    EXPECT_EQ(r->primary->width(), 170);
    const int32_t dx = b.min_x + 70 + 10 - 0 - 170;
    EXPECT_EQ(r->slack_x, b.max_x - (dx + 170));
    EXPECT_EQ(refs(r->primary), 0);  // references come with the table's store
}

TEST(PairResult, EqualSpacingsAndPartsGiveTwoPairsUnderAnAllNode) {
    World w;
    const int32_t spaced = w.add_part(nfp_test::rect(0, 0, 120, 80));
    const int32_t plain = w.add_part(nfp_test::rect(0, 0, 100, 60));
    w.finish_parts();
    // Each unit: the spaced outline, then the same outline without spacing.
    placement_unit_t& a = w.unit({World::member(spaced, 0, 0, 10), World::member(plain, 10, 10)});
    placement_unit_t& b = w.unit({World::member(spaced, 0, 0, 10), World::member(plain, 10, 10)});
    w.relation("0o0");
    pair_builder_t builder;
    w.init_builder(builder);
    builder.spacing_max = true;
    auto r = w.build(a, b, builder);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->single, 0);
    ASSERT_EQ(r->entry_count, 2);
    const pair_header_t& h = *r->header;
    EXPECT_EQ(h.root.kind, pair_node_all);
    ASSERT_EQ(h.root.children.size(), 2u);
    EXPECT_EQ(h.root.children[0].entry, 0);
    EXPECT_EQ(h.root.children[1].entry, 1);
    // (a, b') and (a', b): the spaced against the plain outline both ways.
    EXPECT_EQ(h.entries[0].record, nfp_cache_get(w.cache, builder.nfp, spaced, plain));
    EXPECT_EQ(h.entries[1].record, nfp_cache_get(w.cache, builder.nfp, plain, spaced));
    // Offsets normalised: the union box starts at 0 and has the header's size.
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
    for (const pair_entry_t& e : h.entries) {
        min_x = std::min(min_x, e.dx);
        min_y = std::min(min_y, e.dy);
        max_x = std::max(max_x, e.dx + e.record->width());
        max_y = std::max(max_y, e.dy + e.record->height());
    }
    EXPECT_EQ(min_x, 0);
    EXPECT_EQ(min_y, 0);
    EXPECT_EQ(h.width, max_x);
    EXPECT_EQ(h.height, max_y);
}

TEST(PairResult, SpacingSelectionTable) {
    struct Row {
        int32_t spacing_a, spacing_b;
        int32_t part_a, part_b;  // parts of the spaced records
        int32_t expect_a, expect_b;  // member indices of the one pair
    };
    World w;
    std::vector<int32_t> p;
    for (int32_t i = 0; i < 4; ++i)
        p.push_back(w.add_part(nfp_test::rect(0, 0, 50 + 10 * i, 40)));
    w.finish_parts();
    for (const Row& r : {Row{20, 10, 0, 1, 0, 1}, Row{10, 20, 0, 1, 1, 0}, Row{10, 10, 0, 1, 0, 1},
                         Row{10, 10, 1, 0, 1, 0}}) {
        SCOPED_TRACE(r.spacing_a * 100 + r.spacing_b);
        placement_unit_t& a = w.unit({World::member(p[r.part_a], 0, 0, r.spacing_a), World::member(p[2])});
        placement_unit_t& b = w.unit({World::member(p[r.part_b], 0, 0, r.spacing_b), World::member(p[3])});
        pair_builder_t builder;
        w.init_builder(builder);
        builder.a = &a;
        builder.b = &b;
        builder.spacing_max = true;
        member_pair_t pairs[3];
        ASSERT_EQ(select_sub_outline_pairs(builder, 0, 0, pairs), 1);
        EXPECT_EQ(pairs[0].a, r.expect_a);
        EXPECT_EQ(pairs[0].b, r.expect_b);
        // Without the flag the spaced records face each other.
        builder.spacing_max = false;
        ASSERT_EQ(select_sub_outline_pairs(builder, 0, 0, pairs), 1);
        EXPECT_EQ(pairs[0].a, 0);
        EXPECT_EQ(pairs[0].b, 0);
    }
}

TEST(PairResult, ContainmentBoxesAndNeverNodes) {
    struct Row {
        int32_t container_w, inner_w;
        bool never;
    };
    for (const Row& r : {Row{300, 100, false}, Row{100, 100, true}, Row{100, 101, true}}) {
        SCOPED_TRACE(r.inner_w);
        World w;
        const int32_t outer = w.add_part(nfp_test::rect(0, 0, r.container_w, 300));
        const int32_t inner = w.add_part(nfp_test::rect(0, 0, r.inner_w, 100));
        w.finish_parts();
        placement_unit_t& a = w.unit({World::member(outer)});
        placement_unit_t& b = w.unit({World::member(inner)});
        w.relation("(0c0)*(0o0)");  // not direct: the relation path
        pair_builder_t builder;
        w.init_builder(builder);
        auto res = w.build(a, b, builder);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->single, 0);
        const relation_node_t& contains = res->header->root.children[0];
        EXPECT_EQ(builder.never, r.never ? 1 : 0);
        EXPECT_EQ(res->never, r.never ? 1 : 0);
        if (r.never) {
            EXPECT_EQ(contains.kind, pair_node_never);
            EXPECT_TRUE(contains.children.empty());
            EXPECT_EQ(res->entry_count, 1);  // the outside entry alone
            continue;
        }
        ASSERT_EQ(contains.kind, pair_node_all);
        ASSERT_EQ(contains.children.size(), 1u);  // no complement records
        const pair_entry_t& box = res->header->entries[static_cast<size_t>(contains.children[0].entry)];
        ASSERT_NE(box.box, nullptr);
        EXPECT_EQ(box.record->width(), r.container_w - r.inner_w);
        EXPECT_EQ(box.record->height(), 200);
        EXPECT_EQ(box.record->outline.max_x_margin, r.container_w - r.inner_w + 31);
        EXPECT_EQ(box.record->point_count(), 0);
    }
}

TEST(PairResult, ContainmentUsesTheContainersComplementRecords) {
    World w;
    const int32_t outer = w.add_part(nfp_test::rect(0, 0, 300, 300));
    const int32_t left = w.add_part(nfp_test::rect(0, 0, 50, 300));
    const int32_t right = w.add_part(nfp_test::rect(0, 0, 60, 300));
    const int32_t inner = w.add_part(nfp_test::rect(0, 0, 100, 100));
    w.finish_parts();
    member_record_t container = World::member(outer);
    container.complement_link = 1;
    placement_unit_t& a = w.unit({World::member(inner)});
    placement_unit_t& b = w.unit({container, World::member(left), World::member(right, 240)});
    w.relation("(0i0)*(0o0)");
    pair_builder_t builder;
    w.init_builder(builder);
    auto res = w.build(a, b, builder);
    ASSERT_TRUE(res);
    const relation_node_t& inside = res->header->root.children[0];
    ASSERT_EQ(inside.children.size(), 3u);
    EXPECT_EQ(inside.children[0].kind, pair_node_box);
    EXPECT_EQ(inside.children[1].kind, pair_node_nfp);
    EXPECT_EQ(res->header->entries[static_cast<size_t>(inside.children[1].entry)].record,
              nfp_cache_get(w.cache, builder.nfp, inner, left));
    EXPECT_EQ(res->header->entries[static_cast<size_t>(inside.children[2].entry)].record,
              nfp_cache_get(w.cache, builder.nfp, inner, right));
}

TEST(PairResult, ThreeChosenPairsGiveThreeLeaves) {
    World w;
    const int32_t spaced = w.add_part(nfp_test::rect(0, 0, 120, 80));
    const int32_t plain = w.add_part(nfp_test::rect(0, 0, 100, 60));
    const int32_t further = w.add_part(nfp_test::rect(0, 0, 90, 50));
    w.finish_parts();
    auto unit_members = [&] {
        member_record_t p = World::member(plain, 10, 10);
        p.alternative_link = 2;
        return std::vector<member_record_t>{World::member(spaced, 0, 0, 10), p, World::member(further, 15, 15)};
    };
    placement_unit_t& a = w.unit(unit_members());
    placement_unit_t& b = w.unit(unit_members());
    w.relation("(0o0)*(0o0)");
    pair_builder_t builder;
    w.init_builder(builder);
    builder.spacing_max = true;
    builder.link_extra = true;
    member_pair_t pairs[3];
    builder.a = &a;
    builder.b = &b;
    ASSERT_EQ(select_sub_outline_pairs(builder, 0, 0, pairs), 3);
    EXPECT_EQ(pairs[2].a, 2);  // the plain records' further outlines
    EXPECT_EQ(pairs[2].b, 2);
    auto res = w.build(a, b, builder);
    ASSERT_TRUE(res);
    const relation_node_t& root = res->header->root;
    ASSERT_EQ(root.children.size(), 2u);
    for (const relation_node_t& sep : root.children) {
        EXPECT_EQ(sep.kind, pair_node_all);
        EXPECT_EQ(sep.children.size(), 3u);
    }
    EXPECT_EQ(res->entry_count, 6);
    std::vector<const relation_node_t*> l;
    leaves(root, l);
    std::set<int32_t> entries;
    for (const relation_node_t* n : l)
        entries.insert(n->entry);
    EXPECT_EQ(entries.size(), 6u);
}

TEST(PairResult, ReleaseDropsOneReferencePerRecordAndFreesBoxes) {
    World w;
    const int32_t outer = w.add_part(nfp_test::rect(0, 0, 300, 300));
    const int32_t inner = w.add_part(nfp_test::rect(0, 0, 100, 100));
    w.finish_parts();
    placement_unit_t& a = w.unit({World::member(outer), World::member(inner, 400, 0)}, {0, 1});
    placement_unit_t& b = w.unit({World::member(inner)});
    w.relation("(0c0)*(1o0)*(0o0)");
    pair_builder_t builder;
    w.init_builder(builder);
    auto res = w.build(a, b, builder);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->entry_count, 3);
    const nfp_t* r_outer = nfp_cache_get(w.cache, builder.nfp, outer, inner);
    const nfp_t* r_inner = nfp_cache_get(w.cache, builder.nfp, inner, inner);
    pair_result_retain(*res);
    pair_result_retain(*res);
    EXPECT_EQ(refs(r_outer), 2);
    EXPECT_EQ(refs(r_inner), 2);
    EXPECT_GT(pair_result_size(*res), sizeof(pair_result_t) + sizeof(pair_header_t));
    pair_result_release(*res);
    EXPECT_EQ(refs(r_outer), 1);
    EXPECT_EQ(refs(r_inner), 1);
    EXPECT_EQ(res->header, nullptr);  // the box went with it (ASan checks the free)
    EXPECT_EQ(nfp_cache_record_count(w.cache), 2);  // the cache keeps its records
}

// Parts whose outlines do not start at their origin, in units built as
// execute builds them (member offsets from the box minimum, the box from
// each member's outline box): the result's frame point of a placement is
// inside the record exactly when the two placed outlines overlap.
TEST(PairResult, FrameFollowsThePartBoxesWhereverOutlinesStart) {
    World w;
    const int32_t pa = w.add_part(nfp_test::rect(0, 0, 100, 50));
    const int32_t pb = w.add_part(nfp_test::rect(0, 0, 80, 60));
    w.finish_parts();
    const point_t start[2] = {{-300, 200}, {40, -70}};
    std::vector<placement_unit_t*> units;
    for (int32_t p : {pa, pb}) {
        point_list_t& o = w.problem->parts[static_cast<size_t>(p)].search_outline;
        for (point_t& q : o.points)
            q = {q.x + start[p].x, q.y + start[p].y};
        compute_bounds(o);
        placement_unit_t& u = w.unit({World::member(p, -start[p].x, -start[p].y)});
        u.min_x = start[p].x;
        u.min_y = start[p].y;
        u.max_x = o.max_x;
        u.max_y = o.max_y;
        units.push_back(&u);
    }
    w.relation("0o0");
    pair_builder_t builder;
    w.init_builder(builder);
    auto r = w.build(*units[0], *units[1], builder);  // a moves against b
    ASSERT_TRUE(r);
    ASSERT_EQ(r->single, 1);
    position_test_t test;
    position_test_create(test, w.tolerance);
    struct Row {
        point_t offset;  // a's box minimum relative to b's
        bool overlap;
    };
    for (const Row& row : {Row{{10, 10}, true}, Row{{-60, -10}, true}, Row{{40, 20}, true}, Row{{81, 0}, false},
                           Row{{-101, 0}, false}, Row{{40, 61}, false}, Row{{0, -51}, false}}) {
        SCOPED_TRACE(testing::Message() << row.offset.x << "," << row.offset.y);
        const int32_t x = r->primary->width() + r->slack_x - 80 + row.offset.x;
        const int32_t y = r->primary->height() + r->slack_y - 60 + row.offset.y;
        EXPECT_EQ(pair_result_holds(test, *r, x, y) == 0, row.overlap);
    }
    position_test_destroy(test);
}
