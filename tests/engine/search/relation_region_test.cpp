#include "engine/search/relation_region.h"

#include <gtest/gtest.h>

#include "engine/geometry/convex_cover.h"
#include "engine/geometry/loop_chains.h"
#include "engine/geometry/pair_outline.h"
#include "engine/search/placement_table.h"
#include "engine/search/shape_variants.h"
#include "pair_fixture.h"

using namespace qlk;
using pair_test::World;

namespace {

// The units of a world behind one stencil row: instance 0, shape 0,
// variant i names unit i.
struct RegionSetup {
    World& w;
    stencil_row_t row;
    placement_table_t table;
    pair_result_table_t results;
    pair_builder_t builder;
    std::unique_ptr<relation_work_store_t> store;

    explicit RegionSetup(World& world) : w(world) {
        for (problem_part_t& p : w.problem->parts)
            p.hull_b = outline_hull_indices(p.search_outline.points);
        table.unit_pointers = w.unit_pointers();
        row.lists = std::make_shared<std::vector<orientation_list_t>>(1);
        orientation_list_t& list = (*row.lists)[0];
        list.shapes.resize(1);
        list.links.resize(1);
        for (size_t i = 0; i < table.unit_pointers.size(); ++i)
            list.shapes[0].variants.emplace_back().unit = static_cast<int32_t>(i);
        pair_result_table_setup(results, table.unit_pointers, nullptr);
        w.init_builder(builder);
        relation_work_store_create(store);
        store->builder = &builder;
        store->placements = &table;
        store->problem = w.problem.get();
        store->pair_results = &results;
    }
    ~RegionSetup() { pair_result_table_clear(results); }

    relation_region_node_t node(int32_t unit_a, int32_t unit_b) {
        relation_region_node_t n;
        EXPECT_TRUE(pack_variant_ref(0, 0, unit_a, n.ref_a));
        EXPECT_TRUE(pack_variant_ref(0, 0, unit_b, n.ref_b));
        n.row_a = n.row_b = &row;
        return n;
    }
};

int64_t cross3(point_t o, point_t a, point_t b) {
    return int64_t{a.x - o.x} * (b.y - o.y) - int64_t{a.y - o.y} * (b.x - o.x);
}

// The region is convex and clockwise, starts at the origin and holds every
// vertex of the record it was built for.
void expect_region_holds(const convolution_loop_t& region, const nfp_t& record, const char* what) {
    const std::vector<point_t>& r = region.points;
    ASSERT_GE(r.size(), 3u) << what;
    EXPECT_EQ(region.min_x, 0) << what;
    EXPECT_EQ(region.min_y, 0) << what;
    EXPECT_EQ(region.max_x, record.width()) << what;
    EXPECT_EQ(region.max_y, record.height()) << what;
    const size_t k = r.size();
    for (size_t i = 0; i < k; ++i)
        for (const point_t p : record.outline.points)
            ASSERT_LE(cross3(r[i], r[(i + 1) % k], p), 0) << what << ": " << p.x << "," << p.y << " outside";
}

// The region's corners: its vertices where it turns, as a sorted set.
std::vector<std::pair<int32_t, int32_t>> corners(const std::vector<point_t>& r) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const size_t k = r.size();
    for (size_t i = 0; i < k; ++i)
        if (cross3(r[(i + k - 1) % k], r[i], r[(i + 1) % k]) != 0)
            out.emplace_back(r[i].x, r[i].y);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The pocket chains made without the units (the hull of the record's own
// loop, see loop_chains.h) stand against the same region as the relation
// gives: the no-fit region of the parts' hulls is the hull of their no-fit
// region.
TEST(RelationRegion, IsTheHullOfTheRecordsLoop) {
    struct Case {
        const char* name;
        std::vector<std::vector<point_t>> parts;
    };
    std::vector<Case> cases = {
        {"L against C", {{{0, 0}, {0, 300}, {100, 300}, {100, 100}, {250, 100}, {250, 0}},
                         nfp_test::c_shape(200, 160, 40, 80)}},
    };
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        const auto shapes = esicup::load_shapes(esicup::data_dir() / (std::string(name) + ".json"), 100.0);
        ASSERT_GE(shapes.size(), 3u) << name;
        cases.push_back({name, {shapes[0], shapes[1], shapes[2]}});
    }
    for (const Case& c : cases) {
        World w;
        for (const std::vector<point_t>& p : c.parts)
            w.add_part(p);
        w.finish_parts();
        w.relation("0o0");
        for (int32_t i = 0; i < static_cast<int32_t>(c.parts.size()); ++i)
            w.unit({World::member(i)});
        RegionSetup s(w);
        const auto n = static_cast<int32_t>(c.parts.size());
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = 0; b < n; ++b) {
                // The result of (B, A): B's part moves against A's.
                const nfp_t* target = nfp_cache_get(w.cache, s.builder.nfp, b, a);
                ASSERT_TRUE(target) << c.name;
                build_relation_region(s.node(a, b), *s.store, target);
                ASSERT_EQ(s.store->success, 1) << c.name << " " << a << "," << b;
                convolution_loop_t hull;
                ASSERT_TRUE(loop_hull_region(target->outline.points, hull));
                EXPECT_EQ(corners(hull.points), corners(s.store->region->points)) << c.name << " " << a << "," << b;
                EXPECT_EQ(std::tie(hull.min_x, hull.min_y, hull.max_x, hull.max_y),
                          std::tie(s.store->region->min_x, s.store->region->min_y, s.store->region->max_x,
                                   s.store->region->max_y))
                    << c.name;
            }
    }
}

TEST(RelationRegion, DirectPairGivesTheHullsNoFitRegion) {
    World w;
    // An L against a C: both no-fit outlines have pockets.
    const int32_t l = w.add_part({{0, 0}, {0, 300}, {100, 300}, {100, 100}, {250, 100}, {250, 0}});
    const int32_t c = w.add_part(nfp_test::c_shape(200, 160, 40, 80));
    w.finish_parts();
    w.relation("0o0");
    placement_unit_t& ua = w.unit({World::member(l)});
    placement_unit_t& ub = w.unit({World::member(c)});
    RegionSetup s(w);
    // The result of (B, A): B's part moves against A's.
    const nfp_t* target = nfp_cache_get(w.cache, s.builder.nfp, c, l);
    ASSERT_TRUE(target);
    build_relation_region(s.node(0, 1), *s.store, target);
    ASSERT_EQ(s.store->success, 1);
    ASSERT_TRUE(s.store->region);
    expect_region_holds(*s.store->region, *target, "direct");
    EXPECT_EQ(find_pair_result(s.results, ub.table_index, ua.table_index) != nullptr, true);

    // The pockets against that region.
    nfp_t copy;
    nfp_copy(copy, *target);
    s.store->target = &copy;
    s.store->mode = 0;
    build_convex_cover(*s.store);
    EXPECT_EQ(s.store->success, 1);
    ASSERT_TRUE(copy.intervals.get());
    EXPECT_FALSE(copy.intervals.get()->lists.empty());

    // A record the pair does not use gives no region.
    const nfp_t* other = nfp_cache_get(w.cache, s.builder.nfp, l, l);
    build_relation_region(s.node(0, 1), *s.store, other);
    EXPECT_EQ(s.store->success, 0);
    EXPECT_EQ(s.store->region, nullptr);
}

TEST(RelationRegion, ContainmentFindsComplementPairsAndNotTheBox) {
    World w;
    const int32_t outer = w.add_part(nfp_test::rect(0, 0, 300, 300));
    const int32_t left = w.add_part(nfp_test::rect(0, 0, 50, 300));
    const int32_t right = w.add_part({{0, 0}, {0, 300}, {60, 300}, {60, 150}, {30, 120}, {60, 90}, {60, 0}});
    const int32_t inner = w.add_part(nfp_test::rect(0, 0, 100, 100));
    w.finish_parts();
    member_record_t container = World::member(outer);
    container.complement_link = 1;
    // Unit 0 holds the container: with A = unit 1 the result is that of
    // (B = unit 0, A = unit 1), and B contains A.
    w.unit({container, World::member(left), World::member(right, 240)});
    w.unit({World::member(inner)});
    w.relation("(0c0)*(0o0)");
    RegionSetup s(w);
    const relation_region_node_t node = s.node(1, 0);
    struct Case {
        const char* name;
        const nfp_t* target;
        int success;
    } cases[] = {
        {"first complement", nfp_cache_get(w.cache, s.builder.nfp, left, inner), 1},
        {"second complement", nfp_cache_get(w.cache, s.builder.nfp, right, inner), 1},
        {"the outside leaf", nfp_cache_get(w.cache, s.builder.nfp, outer, inner), 1},
        {"a record of no leaf", nfp_cache_get(w.cache, s.builder.nfp, left, right), 0},
    };
    for (const Case& c : cases) {
        build_relation_region(node, *s.store, c.target);
        EXPECT_EQ(s.store->success, c.success) << c.name;
        if (c.success)
            expect_region_holds(*s.store->region, *c.target, c.name);
    }
    // The box of the containment has no outline: no region.
    const pair_result_t* result = find_pair_result(s.results, 1, 2);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->header);
    const relation_node_t& contains = result->header->root.children[0];
    ASSERT_EQ(contains.children.size(), 3u);
    const nfp_t* box = result->header->entries[static_cast<size_t>(contains.children[0].entry)].record;
    ASSERT_TRUE(box);
    build_relation_region(node, *s.store, box);
    EXPECT_EQ(s.store->success, 0);
    EXPECT_EQ(s.store->region, nullptr);
}
