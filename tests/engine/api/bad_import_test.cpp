#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine_library.h"

namespace {

const int no_flags[3] = {0, 0, 0};

// One stencil whose instance shape holds the shape `shape`, in `groups`.
int add_piece(const EngineLibrary& lib, int shape, const int* groups = nullptr, int group_count = 0) {
    int status = lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1);
    status |= lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f);
    status |= lib.call<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, groups, group_count);
    status |= lib.call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, no_flags, no_flags, 0.0, 0, 0);
    status |= lib.call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape, 0, 0, 0.0, 0, 0,
                                                0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1);
    return status;
}

int add_outline(const EngineLibrary& lib, std::initializer_list<int> xy, int type = 0) {
    const std::vector<int> points(xy);
    int id = -1;
    const int status = lib.call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, points.data(),
                                                      static_cast<int>(points.size() / 2), type, &id);
    return status == 0 ? id : -status;
}

int square(const EngineLibrary& lib) {
    return add_outline(lib, {0, 0, 0, 10000, 10000, 10000, 10000, 0});
}

std::string last_error(const EngineLibrary& lib) {
    char text[200] = {};
    int size = sizeof(text);
    lib.call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, text, &size);
    return text;
}

}  // namespace

TEST(BadImport, RefusedWithTheirCodes) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    struct Row {
        const char* name;
        int validation_level;
        // The import; answers the status of the call that must fail, or of execute.
        std::function<int()> import;
        int status;
        const char* error;  // the last-error text after a refused execute
    };
    const Row rows[] = {
        {"stencil of 255 instances", 1, [&] { return lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 255); }, 3, nullptr},
        {"outline of collinear points (no area)", 1,
         [&] { return -add_outline(lib, {0, 0, 5000, 0, 10000, 0}); }, 3, nullptr},
        {"negative point count", 1,
         [&] {
             int id;
             return lib.call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, nullptr, -1, 0, &id);
         },
         3, nullptr},
        {"points missing for a count", 1,
         [&] {
             int id;
             return lib.call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, nullptr, 4, 0, &id);
         },
         3, nullptr},
        {"value group on an unknown fabric", 1,
         [&] {
             int group = -1;
             lib.call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, 5, &group);
             add_piece(lib, square(lib), &group, 1);
             lib.call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 100000);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "A instance references a invalid group (see set_instance_groups)."},
        {"lane list on an unknown fabric", 1,
         [&] {
             int group = -1;
             const int lanes[1] = {0};
             lib.call<qlk_add_list_group_fn>(QLK_ADD_LIST_GROUP, 1, lanes, 1, &group);
             add_piece(lib, square(lib), &group, 1);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "A instance references a invalid group (see set_instance_groups)."},
        {"fabric construction on a missing shape", 1,
         [&] {
             add_piece(lib, square(lib));
             int fabric = -1;
             lib.call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 0, 1, &fabric);
             lib.call<qlk_add_fabric_construction_simple_fn>(QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION_SIMPLE, 9, 0, 0, 0, 0);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3,
         "A geometric construction of a fabric references a invalid geometric shape (see "
         "add_fabric_geometric_construction)."},
        {"bind to a missing member", 1,
         [&] {
             add_piece(lib, square(lib));
             lib.call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, 2);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 3, 0, 0, 500, 0, 0.0, 0.0, 0, 0);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "A bind member references an invalid stencil, instance or instance shape (see add_bind_stencil)."},
        {"bind turning a piece that may not turn", 1,
         [&] {
             const int shape = square(lib);
             int fixed = -1;  // rotation class 0, linked: only 0 degrees
             lib.call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, 0, &fixed);
             add_piece(lib, shape, &fixed, 1);
             add_piece(lib, shape, &fixed, 1);
             lib.call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, 2);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 1, 0, 0, 10000, 0, 90.0, 0.0, 0, 0);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "No error."},
        {"construction on a missing shape", 1,
         [&] {
             square(lib);
             add_piece(lib, 1);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3,
         "A geometric construction of an instance shape references a invalid geometric shape (see "
         "add_instance_shape_geometric_construction)."},
        // Validation level 0 skips the rules and sets no error code, but the
        // bind step still refuses a reference it would follow out of bounds.
        {"bind to a missing member at level 0", 0,
         [&] {
             add_piece(lib, square(lib));
             lib.call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, 2);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 0, 4, 0, 500, 0, 0.0, 0.0, 0, 0);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "No error."},
        {"bound piece on a missing shape at level 0", 0,
         [&] {
             add_piece(lib, square(lib));
             add_piece(lib, 7);
             lib.call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, 2);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 1, 0, 0, 10000, 0, 0.0, 0.0, 0, 0);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "No error."},
        {"bound piece in a missing group at level 0", 0,
         [&] {
             const int shape = square(lib);
             const int missing[1] = {40};
             add_piece(lib, shape, missing, 1);
             add_piece(lib, shape);
             lib.call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, 2);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0);
             lib.call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, 1, 0, 0, 10000, 0, 0.0, 0.0, 0, 0);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         0, nullptr},
        {"odd quality passes at level 0", 0,
         [&] {
             const int shape = square(lib);
             lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1);
             lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f);
             lib.call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, no_flags, no_flags, 0.0, 0, 0);
             lib.call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape, 0, 0, 0.0, 0, 0,
                                               0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0);
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         0, nullptr},
        {"self-crossing outline at level 2", 2,
         [&] {
             add_piece(lib, add_outline(lib, {0, 0, 10000, 10000, 10000, 0, 0, 10000}));
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "A geometric shape has self intersections (see add_geometric_shape_...)."},
        {"outline under 1 mm2 at level 2", 2,
         [&] {
             add_piece(lib, add_outline(lib, {0, 0, 0, 999, 1000, 999, 1000, 0}));
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         3, "A geometric shape is too small (under 1 square mm)(see add_geometric_shape_...)."},
        {"self-crossing outline at level 1 passes", 1,
         [&] {
             add_piece(lib, add_outline(lib, {0, 0, 10000, 10000, 10000, 0, 0, 10000}));
             return lib.call<qlk_void_fn>(QLK_EXECUTE);
         },
         0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(lib.call<qlk_int_fn>(QLK_SET_VALIDATION_LEVEL, r.validation_level), 0);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        EXPECT_EQ(r.import(), r.status);
        if (r.error) {
            EXPECT_EQ(last_error(lib), r.error);
        }
        if (r.status != 0) {
            // Refused: every import now answers 1 ...
            EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 1000), 1);
            EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 1);
        }
        // ... until the marker is begun again, which leaves the engine usable.
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        EXPECT_EQ(last_error(lib), "No error.");
        EXPECT_EQ(add_piece(lib, square(lib)), 0);
        EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);
    }
}

// A NaN or an infinity is refused with 3 wherever a coordinate, a scale or an
// angle comes in, and so is a point count whose doubled value does not fit an
// int. Each is refused by the call that carries it, and sticks as the others do.
TEST(BadImport, NonFiniteValuesAndHugeCountsAreRefused) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float nan_f = std::numeric_limits<float>::quiet_NaN();
    // A stencil, instance and instance shape ready for its construction.
    const auto open_shape = [&] {
        const int shape = square(lib);
        lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1);
        lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f);
        lib.call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, no_flags, no_flags, 0.0, 0, 0);
        return shape;
    };
    const auto construction = [&](double angle, double scale_a, double scale_b) {
        const int shape = open_shape();
        return lib.call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape, 0, 0, angle, 0,
                                                 0, 0, 0, 0, scale_a, scale_b, 0.0, 0.0, -1);
    };
    const auto fabric = [&](double angle, double scale) {
        const int shape = square(lib);
        int index = -1;
        lib.call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 0, 1, &index);
        return lib.call<qlk_add_fabric_construction_fn>(QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION, shape, 0, 0, angle, 0,
                                                        0, 0, 0, 0, scale, 1.0, 0.0, 0.0, 0, 0);
    };
    struct Row {
        const char* name;
        std::function<int()> call;
    };
    const Row rows[] = {
        {"NaN coordinate in pairs",
         [&] {
             const double xy[] = {0, 0, 0, 10000, nan, 10000, 10000, 0};
             int id = -1;
             return lib.call<qlk_add_shape_double_fn>(QLK_ADD_GEOMETRIC_SHAPE_DOUBLE, xy, 4, 0, &id);
         }},
        {"infinite coordinate in separate arrays",
         [&] {
             const double xs[] = {0, 0, 10000, 10000}, ys[] = {0, 10000, inf, 0};
             int id = -1;
             return lib.call<qlk_add_shape_xy_double_fn>(QLK_ADD_GEOMETRIC_SHAPE_XY_DOUBLE, xs, ys, 4, 0, &id);
         }},
        {"NaN float coordinate",
         [&] {
             const float xy[] = {0, 0, 0, 10000, 10000, nan_f, 10000, 0};
             int id = -1;
             return lib.call<qlk_add_shape_float_fn>(QLK_ADD_GEOMETRIC_SHAPE_FLOAT, xy, 4, 0, &id);
         }},
        {"2^30 points in pairs",
         [&] {
             const double xy[] = {0, 0};
             int id = -1;
             return lib.call<qlk_add_shape_double_fn>(QLK_ADD_GEOMETRIC_SHAPE_DOUBLE, xy, 1 << 30, 0, &id);
         }},
        {"largest count in pairs",
         [&] {
             const int xy[] = {0, 0};
             int id = -1;
             return lib.call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, xy, INT32_MAX, 0, &id);
         }},
        {"NaN instance angle",
         [&] {
             square(lib);
             lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1);
             return lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, nan_f);
         }},
        {"NaN instance shape angle",
         [&] {
             lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1);
             lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f);
             return lib.call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, no_flags, no_flags, nan,
                                                          0, 0);
         }},
        {"NaN construction angle", [&] { return construction(nan, 1.0, 1.0); }},
        {"NaN scale", [&] { return construction(0.0, nan, 1.0); }},
        {"infinite scale", [&] { return construction(0.0, 1.0, inf); }},
        {"NaN fabric angle", [&] { return fabric(nan, 1.0); }},
        {"NaN fabric scale", [&] { return fabric(0.0, nan); }},
        {"infinite fabric scale", [&] { return fabric(0.0, inf); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        EXPECT_EQ(r.call(), 3);
        EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 1000), 1);
    }
    // The same calls with finite values are taken.
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    EXPECT_EQ(construction(45.0, 1.5, 0.5), 0);
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    EXPECT_EQ(fabric(-45.0, 2.0), 0);
}
