#include <functional>
#include <string>

#include "engine/api/library.h"
#include "engine_library.h"

namespace {

const int no_flags[3] = {0, 0, 0};

// Two stencils: the first with two instances (one and two shapes), the second plain.
void import_two_stencils(const EngineLibrary& lib) {
    const int square[] = {0, 0, 0, 10000, 10000, 10000, 10000, 0};
    int id = -1;
    ASSERT_EQ(lib.call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &id), 0);
    const auto shape = [&] {
        ASSERT_EQ(lib.call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, no_flags, no_flags, 0.0, 0,
                                                        0),
                  0);
        ASSERT_EQ(lib.call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, id, 0, 0, 0.0, 0, 0,
                                                    0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1),
                  0);
    };
    ASSERT_EQ(lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 2), 0);
    ASSERT_EQ(lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    shape();
    ASSERT_EQ(lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 2, 0.0f, 0.0f), 0);
    shape();
    shape();
    ASSERT_EQ(lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    shape();
    ASSERT_EQ(lib.call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 160000), 0);
}

}  // namespace

TEST(ResultSlots, RowSetUpAndReading) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    import_two_stencils(lib);
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);

    int count = 0, width = 0;
    ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_STENCIL_COUNT, &count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_MAIN_FABRIC_WIDTH, &width), 0);
    EXPECT_EQ(width, 160000);
    EXPECT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_MAIN_FABRIC_WIDTH, nullptr), 3);

    struct Row { const char* name; int row, instance; int status; };
    for (const Row& r : {Row{"-3", 0, -3, 3}, Row{"unused", 0, -2, 0}, Row{"instance count", 0, 2, 3},
                         Row{"row past the stencils", 2, 0, 3}, Row{"second instance", 0, 1, 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(lib.call<qlk_int2_fn>(QLK_SELECT_STENCIL_INSTANCE, r.row, r.instance), r.status);
    }
    int selection = -9, records = -9;
    ASSERT_EQ(lib.call<qlk_get_stencil_result_fn>(QLK_GET_STENCIL_RESULT, nullptr, 0, &selection, &records), 0);
    EXPECT_EQ(selection, 1);
    EXPECT_EQ(records, 2);

    ASSERT_EQ(lib.call<qlk_set_instance_placement_fn>(QLK_SET_INSTANCE_PLACEMENT, 0, 1, 1, 1, 500, 600, 90.0, 1.5, 1, 0,
                                                      1, 0),
              0);
    EXPECT_EQ(lib.call<qlk_set_instance_placement_fn>(QLK_SET_INSTANCE_PLACEMENT, 0, 2, 1, 1, 0, 0, 0.0, 0.0, 0, 0, 0,
                                                      0),
              3);
    int present = -1, placed = -1, x = -1, y = -1, fx = -1, fy = -1, ma = -1, mb = -1;
    double angle = -1, extra = -1;
    ASSERT_EQ(lib.call<qlk_get_instance_result_fn>(QLK_GET_INSTANCE_RESULT, nullptr, 0, 1, &present, &placed, &x, &y,
                                                   &angle, &extra, &fx, &fy, &ma, &mb),
              0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 600);
    EXPECT_EQ(angle, 90.0);
    EXPECT_EQ(extra, 1.5);
    EXPECT_EQ(fx, 1);
    EXPECT_EQ(ma, 1);
    EXPECT_EQ(mb, 0);

    // Present 0 changes only the flag; reading it then writes only present.
    ASSERT_EQ(lib.call<qlk_set_instance_placement_fn>(QLK_SET_INSTANCE_PLACEMENT, 0, 1, 0, 0, 1, 1, 0.0, 0.0, 0, 0, 0,
                                                      0),
              0);
    x = -7;
    ASSERT_EQ(lib.call<qlk_get_instance_result_fn>(QLK_GET_INSTANCE_RESULT, nullptr, 0, 1, &present, &placed, &x, &y,
                                                   &angle, &extra, &fx, &fy, &ma, &mb),
              0);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(x, -7);

    // The extension rule: the values are stored even when refused.
    struct Ext { const char* name; int k; double step; int n; double offset; int status; };
    for (const Ext& e : {Ext{"index 0, tiny step", 0, 0.0000005, 0, 0.0, 0}, Ext{"index 0, step 1", 0, 1.0, 0, 0.0, 3},
                         Ext{"index 2 of 2", 2, 1.0, 2, 0.0, 3}, Ext{"offset equal to step", 1, 10.0, 2, 10.0, 3},
                         Ext{"slightly negative offset", 0, 0.0, 0, -0.0000005, 0}, Ext{"index 1 of 2", 1, 10.0, 2, 5.0, 0}}) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(lib.call<qlk_set_instance_placement_ex_fn>(QLK_SET_INSTANCE_PLACEMENT_EX, 0, 0, 4, e.k, e.step, e.n,
                                                             e.offset, 5),
                  e.status);
    }

    EXPECT_EQ(lib.call<qlk_int2_fn>(QLK_SET_STENCIL_VALUE, 1, -1), 3);
    EXPECT_EQ(lib.call<qlk_int2_fn>(QLK_SET_STENCIL_VALUE, 1, 7), 0);
    EXPECT_EQ(lib.call<qlk_int_fn>(QLK_UNSELECT_STENCIL, 1), 0);
    ASSERT_EQ(lib.call<qlk_get_stencil_result_fn>(QLK_GET_STENCIL_RESULT, nullptr, 1, &selection, nullptr), 0);
    EXPECT_EQ(selection, -1);

    // Null picks the best result for the totals; a stray pointer is refused.
    int total = -1, placed_rows = -1, used = -1;
    double efficiency = -1;
    EXPECT_EQ(lib.call<qlk_get_marker_result_fn>(QLK_GET_MARKER_RESULT, nullptr, &total, &placed_rows, &used,
                                                 &efficiency),
              0);
    EXPECT_EQ(placed_rows, 0);
    EXPECT_EQ(lib.call<qlk_get_marker_result_fn>(QLK_GET_MARKER_RESULT, &total, &total, nullptr, nullptr, nullptr), 3);
    const int* list = reinterpret_cast<const int*>(&total);
    EXPECT_EQ(lib.call<qlk_get_result_arrays_fn>(QLK_GET_RESULT_ARRAYS, nullptr, &list, &count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);

    // Workers: 1..max.
    int max_workers = 0;
    ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_MAX_WORKERS, &max_workers), 0);
    EXPECT_GE(max_workers, 1);
    EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, 0), 3);
    EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, max_workers), 0);
    EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, max_workers + 1), 3);

    // Passes without a search report failure; bad arguments are still 3.
    struct Pass { const char* name; std::function<int()> op; int status; };
    const Pass passes[] = {
        {"run_pass 2", [&] { return lib.call<qlk_int_fn>(QLK_RUN_PASS, 2); }, 3},
        {"improve variant 2", [&] { return lib.call<qlk_int2_fn>(QLK_IMPROVE, 2, 10); }, 3},
        {"lp_compact -0.5", [&] { return lib.call<qlk_lp_compact_fn>(QLK_LP_COMPACT, -0.5, 1); }, 3},
        {"lp_compact 0 s", [&] { return lib.call<qlk_lp_compact_fn>(QLK_LP_COMPACT, 0.0, 0); }, 3},
        {"compact_0", [&] { return lib.call<qlk_void_fn>(QLK_COMPACT_0); }, 1},
        {"start_nesting", [&] { return lib.call<qlk_int_fn>(QLK_START_NESTING, 0); }, 1},
    };
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.op(), p.status);
    }
    const int rows[1] = {0};
    int moves = -1;
    EXPECT_EQ(lib.call<qlk_apply_moves_fn>(QLK_APPLY_MOVES, rows, rows, rows, rows, 1, 1, 1, 0, 0), 3);
    ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_MOVES_STATUS, &moves), 0);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(lib.call<qlk_apply_moves_fn>(QLK_APPLY_MOVES, rows, rows, rows, rows, 1, 0, 0, 0, 0), 1);
    ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_MOVES_STATUS, &moves), 0);
    EXPECT_EQ(moves, 2);
}

TEST(ResultSlots, NamesAndSwitchesAcrossBeginMarker) {
    using namespace qlk;
    const auto call = []<class Fn>(int slot, auto... args) {
        return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
    };
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_INIT), 0);
    marker_t* m = &library().engine->marker;
    EXPECT_EQ(m->validation_level, 1);
    ASSERT_EQ(call.operator()<qlk_int_fn>(QLK_SET_VALIDATION_LEVEL, 2), 0);
    EXPECT_EQ(call.operator()<qlk_int_fn>(QLK_SET_VALIDATION_LEVEL, 3), 3);
    ASSERT_EQ(call.operator()<qlk_int_fn>(QLK_SET_DUMP_DATA, 1), 0);
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    ASSERT_EQ(call.operator()<qlk_int_fn>(QLK_SET_OVERLAP, 41), 0);
    ASSERT_EQ(call.operator()<qlk_int2_fn>(QLK_SET_BUFFER, 300, 0), 0);
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    EXPECT_EQ(m->validation_level, 2);
    EXPECT_EQ(m->dump_flag, 1);
    EXPECT_EQ(m->overlap_0, 85);
    EXPECT_EQ(m->buffer_1, 1000);
    EXPECT_EQ(m->buffer_adjust, 1);

    struct Row { const char* name; std::string text; size_t stored; };
    for (const Row& r : {Row{"127 characters", std::string(127, 'a'), 127}, Row{"128 characters", std::string(128, 'a'), 0},
                         Row{"two-byte letters", "\xc3\xa4\xc3\xb6", 2}}) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(call.operator()<qlk_utf8_fn>(QLK_SET_MARKER_NAME_UTF8, r.text.c_str()), 0);
        EXPECT_EQ(std::u16string(m->name).size(), r.stored);
    }
    ASSERT_EQ(call.operator()<qlk_utf8_fn>(QLK_SET_MARKER_NAME_UTF8, nullptr), 0);
    EXPECT_EQ(m->name[0], 0);
    const std::u16string wide(200, u'w');
    ASSERT_EQ(call.operator()<qlk_wide_fn>(QLK_SET_MARKER_NAME, wide.c_str()), 0);
    EXPECT_EQ(std::u16string(m->name).size(), 127u);  // cut to the field

    // init, deinit, init: a fresh marker with the initial switches.
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_DEINIT), 0);
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_INIT), 0);
    m = &library().engine->marker;
    EXPECT_EQ(m->validation_level, 1);
    EXPECT_EQ(m->dump_flag, 0);
    EXPECT_EQ(m->begun, 0);
    call.operator()<qlk_void_fn>(QLK_DEINIT);
}
