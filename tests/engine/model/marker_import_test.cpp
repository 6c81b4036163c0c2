#include "engine/model/marker_import.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/marker_execute.h"

using namespace qlk;

namespace {

// A begun marker with the scratch the shape import needs.
struct Marker {
    marker_t m;
    point_list_t scratch;
    outline_scanner_t scanner;
    Marker() {
        m.begun = 1;
        scanner_init(scanner);
    }
    ~Marker() { marker_release(m); }

    int add_shape(std::vector<point_t> points, int type, int* id = nullptr) {
        scratch.points = std::move(points);
        int ignored = -1;
        return import_add_geometric_shape(m, scratch, scanner, type, id ? id : &ignored);
    }
    std::vector<point_t> stored(int id) const {
        const geometric_shape_t& s = m.geometric.entries[id];
        return {s.points, s.points + s.point_count};
    }
};

const int no_flags[3] = {0, 0, 0};
const int bad_flags[3] = {2, 0, 0};

construction_args plain(int shape_id) {
    return construction_args{shape_id, 0, 0, 0.0, 0, 0, 0, 0, 0, 0, 0, 1.0, 1.0, 0, 0, 0, 0, -1};
}

}  // namespace

TEST(ShapeImport, ClosedOutlinesAreCleanedAndStoredClockwise) {
    struct Row {
        const char* name;
        std::vector<point_t> in;
        int type;
        int status;
        std::vector<point_t> stored;
    };
    const std::vector<point_t> cw{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const Row rows[] = {
        {"counter-clockwise square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 0, cw},
        {"clockwise square", cw, 0, 0, cw},
        {"repeat and collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}, 0, 0, cw},
        {"all collinear", {{0, 0}, {5, 0}, {10, 0}}, 0, 3, {}},
        {"same points as a polyline", {{0, 0}, {5, 0}, {10, 0}}, 1, 0, {{0, 0}, {5, 0}, {10, 0}}},
        {"type 3", {{0, 0}}, 3, 3, {}},
        {"polyline of one point", {{0, 0}}, 1, 3, {}},
        {"single point", {{4, 5}}, 2, 0, {{4, 5}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker k;
        int id = -1;
        EXPECT_EQ(k.add_shape(r.in, r.type, &id), r.status);
        EXPECT_EQ(k.m.sticky_error, r.status ? 1 : 0);
        if (r.status == 0) {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(k.stored(0), r.stored);
        }
    }
}

TEST(ShapeImport, ContainerGrowthAndReservation) {
    Marker k;
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(k.add_shape({{i, i}}, 2), 0);
    EXPECT_EQ(k.m.geometric.capacity, 16);
    ASSERT_EQ(k.add_shape({{0, 0}}, 2), 0);
    EXPECT_EQ(k.m.geometric.capacity, 32);
    EXPECT_EQ(import_reserve_geometric_shapes(k.m, 0), 0);
    EXPECT_EQ(import_reserve_geometric_shapes(k.m, 20), 0);
    EXPECT_EQ(k.m.geometric.capacity, 32);
    EXPECT_EQ(import_reserve_geometric_shapes(k.m, 40), 0);
    EXPECT_EQ(k.m.geometric.capacity, 40);
    EXPECT_EQ(container_growth_step(1023), 16);
    EXPECT_EQ(container_growth_step(1024), 32);
    EXPECT_EQ(container_growth_step(8191), 128);
    EXPECT_EQ(container_growth_step(8192), 256);
    EXPECT_EQ(container_growth_step(16384), 512);

    const int values[] = {3, 1};
    EXPECT_EQ(import_set_geometric_shape_attributes(k.m, 0, values, 2), 0);
    EXPECT_EQ(k.m.geometric.entries[0].attribute_count, 2);
    EXPECT_EQ(import_set_geometric_shape_attributes(k.m, 0, nullptr, 0), 0);
    EXPECT_EQ(k.m.geometric.entries[0].attributes, nullptr);
    EXPECT_EQ(import_set_geometric_shape_attributes(k.m, k.m.geometric.count, values, 2), 3);
    EXPECT_EQ(k.m.sticky_error, 1);
}

TEST(ShapeImport, ShapeCheckOfValidationLevel2) {
    struct Row { const char* name; std::vector<point_t> points; int type; int code; };
    const Row rows[] = {
        {"bow tie", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}, 0, 18},
        {"999,000 square units", {{0, 999}, {1000, 999}, {1000, 0}, {0, 0}}, 0, 19},
        {"one square millimetre", {{0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}, 0, 0},
        {"crossing polyline", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, 18},
        // A sliver one unit wide over the whole int range: some 2^31 square
        // units, which sums of y kept in 32 bits made 0.
        {"sliver across the int range", {{0, INT32_MAX}, {1, INT32_MAX}, {0, INT32_MIN}}, 0, 0},
        {"small outline far out", {{INT32_MAX - 999, INT32_MAX}, {INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX - 998},
                                   {INT32_MAX - 999, INT32_MAX - 998}}, 0, 19},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker k;
        geometric_shape_t shape{r.type, const_cast<point_t*>(r.points.data()), static_cast<int32_t>(r.points.size()),
                                nullptr, 0};
        const geometric_container_t c{&shape, 1, 1};
        EXPECT_EQ(geometric_container_check_shapes(c), r.code);
    }
}

TEST(StencilImport, CountsAnglesAndCursors) {
    struct Row { const char* name; int (*call)(marker_t&); int status; };
    const Row rows[] = {
        {"no instances", [](marker_t& m) { return import_begin_stencil(m, 0); }, 3},
        {"255 instances", [](marker_t& m) { return import_begin_stencil(m, 255); }, 3},
        {"254 instances", [](marker_t& m) { return import_begin_stencil(m, 254); }, 0},
        {"instance before a stencil", [](marker_t& m) { return import_begin_instance(m, 1, 0, 0); }, 1},
        {"angle 360", [](marker_t& m) { import_begin_stencil(m, 1); return import_begin_instance(m, 1, 360.0f, 0); }, 3},
        {"angle 359.99", [](marker_t& m) { import_begin_stencil(m, 1); return import_begin_instance(m, 1, 359.99f, 0); }, 0},
        {"second instance of one", [](marker_t& m) {
             import_begin_stencil(m, 1);
             import_begin_instance(m, 1, 0, 0);
             return import_begin_instance(m, 1, 0, 0);
         }, 1},
        {"65535 shapes", [](marker_t& m) { import_begin_stencil(m, 1); return import_begin_instance(m, 65535, 0, 0); }, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker k;
        EXPECT_EQ(r.call(k.m), r.status);
        EXPECT_EQ(k.m.sticky_error, r.status ? 1 : 0);
    }
    // The stencil appended before a refused count stays in the container.
    Marker k;
    EXPECT_EQ(import_begin_stencil(k.m, 255), 3);
    EXPECT_EQ(k.m.stencils.count, 1);
}

TEST(StencilImport, InstanceShapesAndConstructions) {
    Marker k;
    ASSERT_EQ(import_begin_stencil(k.m, 1), 0);
    ASSERT_EQ(import_begin_instance(k.m, 2, 0, 0), 0);
    EXPECT_EQ(import_set_instance_groups(k.m, nullptr, 0), 0);
    EXPECT_EQ(import_set_instance_groups(k.m, nullptr, 0), 0);
    const int a[3] = {0, 1, 1}, b[3] = {1, 0, 0};
    ASSERT_EQ(import_begin_instance_shape(k.m, 2, a, b, -359.9, 0, 1), 0);
    const instance_shape_t& sh = k.m.stencils.records[0].instances[0].shapes[0];
    EXPECT_EQ(sh.flags_a, 272);
    EXPECT_EQ(sh.flags_b, 1);
    EXPECT_EQ(sh.layer, -1);
    // Slot 23 halves h and k; reals <= 0 are halved and truncated.
    ASSERT_EQ(import_add_instance_shape_construction(k.m, 0, 5, 6, 0.00005, 0, 0, 7, 4, 1, 1.0, 2.5, -3.0, 0.0, -1), 0);
    const geometric_construction_t& c0 = sh.constructions[0];
    EXPECT_EQ(c0.rotation, 1);
    EXPECT_EQ(c0.w1, 3);
    EXPECT_EQ(c0.w2, 3);
    EXPECT_EQ(c0.w3, 2);
    EXPECT_EQ(c0.w4, 2);
    EXPECT_EQ(c0.scale_a, 1000);
    EXPECT_EQ(c0.scale_b, 2500);
    EXPECT_EQ(c0.d1, -1);
    EXPECT_EQ(c0.d2, -1);
    EXPECT_EQ(c0.first, 1);
    ASSERT_EQ(import_add_instance_shape_construction(k.m, 1, 0, 0, -90.0, 1, 0, 0, 0, 0, 1.0, 1.0, 2.5, 1.0, -1), 0);
    const geometric_construction_t& c1 = sh.constructions[1];
    EXPECT_EQ(c1.rotation, -900000);
    EXPECT_EQ(c1.d1, 2500);
    EXPECT_EQ(c1.d3, 1000);
    EXPECT_EQ(c1.d4, 1000);
    EXPECT_EQ(c1.first, 0);
    // The declared two are there: a third is refused with 1.
    EXPECT_EQ(import_add_instance_shape_construction_ex(k.m, plain(0)), 1);

    struct Row { const char* name; int (*call)(marker_t&); int status; };
    const Row rows[] = {
        {"flag block 2", [](marker_t& m) { return import_begin_instance_shape(m, 1, bad_flags, no_flags, 0, 0, 0); }, 3},
        {"angle -360", [](marker_t& m) { return import_begin_instance_shape(m, 1, no_flags, no_flags, -360, 0, 0); }, 3},
        {"no constructions", [](marker_t& m) { return import_begin_instance_shape(m, 0, no_flags, no_flags, 0, 0, 0); }, 3},
        {"scale 0", [](marker_t& m) {
             import_begin_instance_shape(m, 1, no_flags, no_flags, 0, 0, 0);
             construction_args c = plain(0);
             c.scale_a = 0.0;
             return import_add_instance_shape_construction_ex(m, c);
         }, 3},
        {"negative w3", [](marker_t& m) {
             import_begin_instance_shape(m, 1, no_flags, no_flags, 0, 0, 0);
             construction_args c = plain(0);
             c.w3 = -1;
             return import_add_instance_shape_construction_ex(m, c);
         }, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker fresh;
        ASSERT_EQ(import_begin_stencil(fresh.m, 1), 0);
        ASSERT_EQ(import_begin_instance(fresh.m, 1, 0, 0), 0);
        EXPECT_EQ(r.call(fresh.m), r.status);
    }
    Marker twice;
    ASSERT_EQ(import_begin_stencil(twice.m, 1), 0);
    ASSERT_EQ(import_begin_instance(twice.m, 1, 0, 0), 0);
    const int ids[2] = {13, 14};
    EXPECT_EQ(import_set_instance_groups(twice.m, ids, 2), 0);
    EXPECT_EQ(import_set_instance_groups(twice.m, ids, 2), 1);
}

TEST(StencilImport, CheckAtExecute) {
    struct Row { const char* name; void (*build)(marker_t&); int code; };
    const Row rows[] = {
        {"stencil without instances", [](marker_t& m) { import_begin_stencil(m, 2); }, 11},
        {"instance without shapes", [](marker_t& m) {
             import_begin_stencil(m, 1);
             import_begin_instance(m, 1, 0, 0);
         }, 12},
        {"shape without constructions", [](marker_t& m) {
             import_begin_stencil(m, 1);
             import_begin_instance(m, 1, 0, 0);
             import_begin_instance_shape(m, 1, no_flags, no_flags, 0, 0, 0);
         }, 13},
        {"shape id past the shapes", [](marker_t& m) {
             import_begin_stencil(m, 1);
             import_begin_instance(m, 1, 0, 0);
             import_begin_instance_shape(m, 1, no_flags, no_flags, 0, 0, 0);
             import_add_instance_shape_construction_ex(m, plain(1));
         }, 14},
        {"quality 0", [](marker_t& m) {
             import_begin_stencil(m, 1);
             import_begin_instance(m, 1, 0, 0);
             import_begin_instance_shape(m, 1, no_flags, no_flags, 0, 0, 0);
             construction_args c = plain(0);
             c.quality = 0;
             import_add_instance_shape_construction_ex(m, c);
         }, 15},
        {"group id equal to the group count", [](marker_t& m) {
             import_begin_stencil(m, 1);
             import_begin_instance(m, 1, 0, 0);
             const int id[1] = {0};  // no groups in this marker
             import_set_instance_groups(m, id, 1);
             import_begin_instance_shape(m, 1, no_flags, no_flags, 0, 0, 0);
             import_add_instance_shape_construction_ex(m, plain(0));
         }, 16},
        {"well formed", [](marker_t& m) {
             import_begin_stencil(m, 1);
             import_begin_instance(m, 1, 0, 0);
             import_begin_instance_shape(m, 1, no_flags, no_flags, 0, 0, 0);
             import_add_instance_shape_construction_ex(m, plain(0));
         }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker k;
        ASSERT_EQ(k.add_shape({{0, 0}}, 2), 0);
        r.build(k.m);
        EXPECT_EQ(stencil_container_check(k.m), r.code);
        EXPECT_EQ(validate_marker(k.m), r.code);
    }
    Marker empty;
    EXPECT_EQ(validate_marker(empty.m), 5);
}

TEST(FabricImport, SizesTypesAndConstructions) {
    struct Row { const char* name; int (*call)(marker_t&); int status; };
    const Row rows[] = {
        {"width 0", [](marker_t& m) { return import_set_main_fabric(m, 0); }, 3},
        {"length 0", [](marker_t& m) { return import_set_main_fabric_length(m, 0); }, 0},
        {"extent at the limit", [](marker_t& m) { return import_set_main_fabric_extents(m, 1499999999, 0); }, 0},
        {"extent past the limit", [](marker_t& m) { return import_set_main_fabric_extents(m, 1500000000, 0); }, 3},
        {"negative extent", [](marker_t& m) { return import_set_main_fabric_extents(m, -1, 0); }, 3},
        {"type 0, two constructions", [](marker_t& m) { return import_begin_fabric(m, 0, 2, nullptr); }, 3},
        {"type 5, one construction", [](marker_t& m) { return import_begin_fabric(m, 5, 1, nullptr); }, 0},
        {"type 6, two", [](marker_t& m) { return import_begin_fabric(m, 6, 2, nullptr); }, 0},
        {"type 7", [](marker_t& m) { return import_begin_fabric(m, 7, 1, nullptr); }, 3},
        {"type 9", [](marker_t& m) { return import_begin_fabric(m, 9, 1, nullptr); }, 0},
        {"no constructions", [](marker_t& m) { return import_begin_fabric(m, 1, 0, nullptr); }, 3},
        {"construction before a fabric", [](marker_t& m) {
             return import_add_fabric_construction(m, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
         }, 1},
        {"angle 360", [](marker_t& m) {
             import_begin_fabric(m, 1, 1, nullptr);
             return import_add_fabric_construction(m, 0, 0, 0, 360.0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
         }, 3},
        {"negative repeat", [](marker_t& m) {
             import_begin_fabric(m, 1, 1, nullptr);
             return import_add_fabric_construction(m, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0);
         }, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Marker k;
        EXPECT_EQ(r.call(k.m), r.status);
        EXPECT_EQ(k.m.sticky_error, r.status ? 1 : 0);
    }

    Marker k;
    int index = -1;
    ASSERT_EQ(import_reserve_fabrics(k.m, 5), 0);
    EXPECT_EQ(k.m.fabrics.fabrics.capacity, 5);
    ASSERT_EQ(import_reserve_fabrics(k.m, 2), 0);
    EXPECT_EQ(k.m.fabrics.fabrics.capacity, 5);
    for (int expected = 0; expected < 3; ++expected) {
        ASSERT_EQ(import_begin_fabric(k.m, 0, 1, &index), 0);
        EXPECT_EQ(index, expected);
    }
    // A type-0 fabric declared with one construction takes a second one.
    ASSERT_EQ(import_add_fabric_construction(k.m, 1, 2, 3, 12.34567, 0, 1, 7, 0, 0, 1.0, 1.0, 2.5, -3.0, 100, 0), 0);
    ASSERT_EQ(import_add_fabric_construction(k.m, 1, 0, 0, -12.34567, 0, 0, 0, 0, 0, 1.0, 1.0, 0, 0, 0, 0), 0);
    ASSERT_EQ(import_add_fabric_construction(k.m, 1, 0, 0, 359.99995, 0, 0, 0, 0, 0, 1.0, 1.0, 0, 0, 0, 0), 0);
    const fabric_t& f = k.m.fabrics.fabrics.items[2];
    ASSERT_EQ(f.constructions.count, 3);
    const geometric_construction_t& c = f.constructions.items[0];
    EXPECT_EQ(c.rotation, 123457);
    EXPECT_EQ(c.w1, 3);
    EXPECT_EQ(c.d1, 2500);
    EXPECT_EQ(c.d3, -2);
    EXPECT_EQ(c.reserved_1, 100);
    EXPECT_EQ(c.first, 1);
    EXPECT_EQ(c.quality, -1);
    EXPECT_EQ(f.constructions.items[1].rotation, -123457);
    EXPECT_EQ(f.constructions.items[2].rotation, 3600000);
    EXPECT_EQ(f.layer, -1);

    // A refused count still appends a zeroed fabric.
    Marker refused;
    EXPECT_EQ(import_begin_fabric(refused.m, 0, 2, &index), 3);
    EXPECT_EQ(refused.m.fabrics.fabrics.count, 1);
    EXPECT_EQ(refused.m.fabrics.fabrics.items[0].type, 0);
}

TEST(BindImport, MembersAndGrowth) {
    Marker k;
    EXPECT_EQ(import_begin_bind(k.m, 0), 3);
    EXPECT_EQ(k.m.sticky_error, 1);
    Marker b;
    ASSERT_EQ(import_begin_bind(b.m, 2), 0);
    const bind_member_t member{1, 0, 0, 10, 20, 12.5, 1, 0, 3.0};
    EXPECT_EQ(import_add_bind_stencil(b.m, member), 0);
    EXPECT_EQ(import_add_bind_stencil(b.m, member), 0);
    EXPECT_EQ(import_add_bind_stencil(b.m, member), 1);
    EXPECT_EQ(b.m.sticky_error, 0);
    EXPECT_EQ(b.m.binds.items[0].items[1].angle_a, 12.5);
    for (int i = 1; i < 4; ++i)
        ASSERT_EQ(import_begin_bind(b.m, 1), 0);
    EXPECT_EQ(b.m.binds.capacity, 4);
    ASSERT_EQ(import_begin_bind(b.m, 3), 0);
    EXPECT_EQ(b.m.binds.capacity, 8);
    EXPECT_EQ(b.m.binds.items[4].capacity, 3);
    EXPECT_EQ(b.m.binds.items[4].count, 0);
    // Without a bind there is nothing to add to.
    Marker none;
    EXPECT_EQ(import_add_bind_stencil(none.m, member), 1);
}
