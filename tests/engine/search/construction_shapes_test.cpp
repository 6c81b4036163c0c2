#include "engine/search/construction_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../geometry/esicup_shapes.h"
#include "problem_fixture.h"

using namespace qlk;
using problem_test::Built;
using problem_test::MarkerBuilder;
using problem_test::rect;

namespace {

constexpr int32_t deg = 10000;

packed_orientation packed(int64_t angle, int mx = 0, int my = 0) {
    packed_orientation w = 0;
    pack_orientation(w, angle, mx, my);
    return w;
}

// An L: no turn or mirror maps it onto itself.
std::vector<point_t> l_shape() {
    return {{0, 0}, {0, 3000}, {1000, 3000}, {1000, 1000}, {2000, 1000}, {2000, 0}};
}

construction_shape_record_t on_entry(int32_t entry, packed_orientation q = 0) {
    construction_shape_record_t c;
    c.shape = entry;
    c.is_entry = 1;
    c.orientation = q;
    return c;
}

struct fixture_t {
    MarkerBuilder mb;
    std::unique_ptr<Built> built;
    construction_builder_t b;
    explicit fixture_t(std::vector<std::vector<point_t>> shapes) {
        for (auto& s : shapes)
            mb.stencil(mb.shape(std::move(s)));
        built = std::make_unique<Built>(mb.m);
        b.problem = &built->p();
    }
    nesting_problem_t& p() { return built->p(); }
    size_t entries() { return p().shape_entries.size(); }
    void run(std::vector<construction_shape_record_t> cs, packed_orientation instance = 0) {
        b.constructions = std::move(cs);
        b.instance_orientation = instance;
        build_construction_shapes(b);
    }
    const construction_placement_t& placement(size_t i) const { return b.constructions[i].placement; }
};

// The source outline under q about the origin, as an entry to compare.
shape_entry_t oriented(nesting_problem_t& p, int32_t entry, packed_orientation q) {
    shape_entry_t e = p.shape_entries[static_cast<size_t>(entry)];
    orientation_t o;
    const auto magnitude = static_cast<int32_t>(q >> 3);
    init_orientation(o, 0, 0, (q & 4) ? -magnitude : magnitude, static_cast<int>(q & 1), static_cast<int>((q >> 1) & 1));
    mirror_outline(e.outline, o);
    rotate_outline(e.outline, o);
    e.match_edges.clear();
    problem_normalise_entry(p, e);
    return e;
}

}  // namespace

TEST(ConstructionShapes, PlainConstructionIsTheIdentity) {
    fixture_t f({rect(0, 0, 3000, 1000)});
    const size_t before = f.entries();
    construction_shape_record_t c = on_entry(0);
    c.dx = 70;
    c.dy = -20;
    f.run({c});
    EXPECT_EQ(f.entries(), before);
    EXPECT_TRUE(f.p().equal_shape_records.empty());
    const construction_placement_t& pl = f.placement(0);
    EXPECT_EQ(pl.entry, 0);
    EXPECT_EQ(pl.offset_x, 70);
    EXPECT_EQ(pl.offset_y, -20);
    EXPECT_EQ(pl.shift_x, 0);
    EXPECT_EQ(pl.buffer, 0);
    EXPECT_EQ(pl.scale_x, 1000);
    EXPECT_EQ(pl.scale_y, 1000);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pl.box[k], 1000);
}

TEST(ConstructionShapes, EqualResultsShareOneEntry) {
    fixture_t f({l_shape()});
    const size_t before = f.entries();
    f.run({on_entry(0, packed(90 * deg)), on_entry(0, packed(90 * deg))});
    EXPECT_EQ(f.entries(), before + 1);
    EXPECT_EQ(f.placement(0).entry, f.placement(1).entry);
    EXPECT_NE(f.placement(0).entry, 0);
    ASSERT_EQ(f.p().equal_shape_records.size(), 2u);
    const equal_shape_record_t& r = f.p().equal_shape_records[0];
    EXPECT_EQ(r.entry_a, 0);
    EXPECT_EQ(r.entry_b, f.placement(0).entry);
    EXPECT_EQ(r.orientation, packed(90 * deg));
    EXPECT_DOUBLE_EQ(r.scale, 1.0);
    EXPECT_EQ(r.offset, 0);
}

TEST(ConstructionShapes, TwoAnglesGiveTwoEntries) {
    fixture_t f({l_shape()});
    const size_t before = f.entries();
    f.run({on_entry(0, packed(90 * deg)), on_entry(0, packed(180 * deg))});
    EXPECT_EQ(f.entries(), before + 2);
    ASSERT_EQ(f.p().equal_shape_records.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(f.p().equal_shape_records[i].entry_a, 0);
        EXPECT_EQ(f.p().equal_shape_records[i].entry_b, f.placement(i).entry);
    }
    EXPECT_EQ(f.p().equal_shape_records[1].orientation, packed(180 * deg));
}

TEST(ConstructionShapes, InstanceOrientationFollowsTheConstructions) {
    fixture_t f({l_shape()});
    f.run({on_entry(0, packed(90 * deg))}, packed(0, 1, 0));
    ASSERT_EQ(f.p().equal_shape_records.size(), 1u);
    packed_orientation q = packed(90 * deg);
    compose_orientation(q, packed(0, 1, 0));
    EXPECT_EQ(f.p().equal_shape_records[0].orientation, q);
    shape_entry_t expect = oriented(f.p(), 0, q);
    EXPECT_EQ(shapes_match(f.p().shape_index, expect, f.p().shape_entries[static_cast<size_t>(f.placement(0).entry)]), 1);
}

TEST(ConstructionShapes, MirrorKeepsMarkedVerticesOnTheirPoints) {
    fixture_t f({l_shape()});
    shape_entry_t& source = f.p().shape_entries[0];
    source.marked_vertices = {1, 2};
    const point_t a = source.outline[1], b = source.outline[2];
    const int64_t cx2 = int64_t{source.outline.min_x} + source.outline.max_x;
    f.run({on_entry(0, packed(0, 1, 0))});
    const shape_entry_t& r = f.b.constructions[0].result;
    ASSERT_EQ(r.marked_vertices.size(), 2u);
    std::vector<point_t> got, want{{static_cast<int32_t>(cx2 / 2 * 2 - a.x), a.y}, {static_cast<int32_t>(cx2 / 2 * 2 - b.x), b.y}};
    for (int32_t i : r.marked_vertices)
        got.push_back(r.outline[i]);
    const auto less = [](point_t u, point_t v) { return u.x != v.x ? u.x < v.x : u.y < v.y; };
    std::sort(got.begin(), got.end(), less);
    std::sort(want.begin(), want.end(), less);
    EXPECT_EQ(got, want);
}

TEST(ConstructionShapes, UnequalScalesMakeNoRecord) {
    fixture_t f({l_shape()});
    construction_shape_record_t c = on_entry(0);
    c.scale_x = 1000;
    c.scale_y = 900;
    f.run({c});
    EXPECT_TRUE(f.p().equal_shape_records.empty());
    const shape_entry_t& r = f.b.constructions[0].result;
    // 1000 / 900 in y about the centre.
    EXPECT_NEAR(r.outline.max_y - r.outline.min_y, 3333, 2);
    EXPECT_EQ(r.outline.max_x - r.outline.min_x, 2000);
}

TEST(ConstructionShapes, RefusedScalesAndFlatBoxGrowthDivideByNothing) {
    MarkerBuilder mb;
    const int shape = mb.shape(l_shape());
    const int flags[3] = {0, 0, 0};
    ASSERT_EQ(import_begin_stencil(mb.m, 1), 0);
    ASSERT_EQ(import_begin_instance(mb.m, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(import_begin_instance_shape(mb.m, 2, flags, flags, 0.0, 0, 0), 0);
    EXPECT_EQ(import_add_instance_shape_construction(mb.m, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 0.0009, 1.0, 0.0, 0.0, -1), 3);
    EXPECT_EQ(import_add_instance_shape_construction(mb.m, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 0.001, 1.0, 0.0, 0.0, -1), 0);

    fixture_t f({l_shape()});
    construction_shape_record_t zero = on_entry(0);
    zero.scale_x = 0;  // never imported; stays unscaled in x
    construction_shape_record_t flat = on_entry(0);
    const int32_t box[4] = {500, 500, 0, 0};  // width doubled, no height ratio
    std::copy(box, box + 4, flat.box);
    f.run({zero, flat});
    const shape_entry_t& r = f.b.constructions[1].result;
    EXPECT_EQ(r.outline.max_y - r.outline.min_y, 3000);
    EXPECT_NEAR(r.outline.max_x - r.outline.min_x, 4000, 2);
    EXPECT_EQ(f.b.constructions[0].result.outline.max_x - f.b.constructions[0].result.outline.min_x, 2000);
}

TEST(ConstructionShapes, EsicupQuarterTurnsMapTheSourceOntoTheResult) {
    auto shapes = esicup::load_shapes(std::filesystem::path(VX_TEST_DATA_DIR) / "esicup" / "shirts.json", 100);
    auto more = esicup::load_shapes(std::filesystem::path(VX_TEST_DATA_DIR) / "esicup" / "jakobs1.json", 100);
    shapes.insert(shapes.end(), more.begin(), more.end());
    ASSERT_FALSE(shapes.empty());
    fixture_t f(shapes);
    const auto sources = static_cast<int32_t>(f.entries());
    int symmetric = 0, turned = 0;
    for (int32_t e = 0; e < sources; ++e) {
        for (const int32_t turn : {90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << "entry " << e << " turn " << turn);
            const packed_orientation q = packed(int64_t{turn} * deg);
            const size_t records = f.p().equal_shape_records.size();
            f.run({on_entry(e, q)});
            const int32_t result = f.placement(0).entry;
            ASSERT_GE(result, 0);
            shape_entry_t expect = oriented(f.p(), e, q);
            if (result == e) {
                ++symmetric;
                EXPECT_EQ(f.p().equal_shape_records.size(), records);
                EXPECT_EQ(shapes_match(f.p().shape_index, expect, f.p().shape_entries[static_cast<size_t>(e)]), 1);
                continue;
            }
            ++turned;
            ASSERT_EQ(f.p().equal_shape_records.size(), records + 1);
            const equal_shape_record_t& r = f.p().equal_shape_records.back();
            EXPECT_EQ(r.entry_a, e);
            EXPECT_EQ(r.entry_b, result);
            EXPECT_EQ(r.orientation, q);
            EXPECT_EQ(shapes_match(f.p().shape_index, expect, f.p().shape_entries[static_cast<size_t>(result)]), 1);
        }
    }
    EXPECT_GT(symmetric, 0);
    EXPECT_GT(turned, 0);
}

TEST(ConstructionShapes, FramePointsFollowTheFirstConstruction) {
    fixture_t f({rect(500, 200, 3000, 1000)});
    f.b.frame_points = {{0, 0}, {3000, 0}};
    construction_shape_record_t c = on_entry(0, packed(180 * deg));
    c.dx = 40;
    f.run({c, on_entry(0, packed(90 * deg))});
    // A half turn about the box centre takes the lower corners to the upper
    // ones; the points stay relative to the result's lower-left corner.
    ASSERT_EQ(f.b.frame_points.size(), 2u);
    EXPECT_EQ(f.b.frame_points[0], (point_t{3000, 1000}));
    EXPECT_EQ(f.b.frame_points[1], (point_t{0, 1000}));
}
