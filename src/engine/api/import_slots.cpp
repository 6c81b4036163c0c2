#include <cmath>

#include "engine/api/group_slots.h"
#include "engine/api/import_workspace.h"
#include "engine/api/slot_frame.h"
#include "engine/model/conversions.h"
#include "engine/model/marker_import.h"

namespace qlk {

namespace {

// Floating coordinates are truncated toward zero.
int32_t coordinate(double v) {
    return truncate_saturated(v);
}
int32_t coordinate(int v) {
    return v;
}

// A NaN or an infinity is no coordinate: refused rather than stored as 0 or
// as the end of the int range.
bool usable(double v) {
    return std::isfinite(v);
}
bool usable(int) {
    return true;
}

template <class T>
int add_shape_xy(int slot, const T* xs, const T* ys, int count, int type, int* id) {
    api_log(slot, log_array<T>{xs, count}, log_array<T>{ys, count}, count, type, log_out{});
    return marker_operation([&](marker_t& m) -> int {
        if (count < 0)
            return marker_fail(m, QLK_INVALID_ARGUMENT);
        if (count > 0 && (!xs || !ys))
            return marker_fail(m, QLK_INVALID_ARGUMENT);
        point_list_t& points = library().engine->import->points;
        points.points.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!usable(xs[i]) || !usable(ys[i]))
                return marker_fail(m, QLK_INVALID_ARGUMENT);
            points.points[static_cast<size_t>(i)] = point_t{coordinate(xs[i]), coordinate(ys[i])};
        }
        return import_add_geometric_shape(m, points, library().engine->import->scanner, type, id);
    });
}

template <class T>
int add_shape_pairs(int slot, const T* xy, int count, int type, int* id) {
    // Twice a count of 2^30 or more does not fit an int: such a call is
    // logged without its values and refused below.
    api_log(slot, log_array<T>{xy, count > 0 && count <= INT32_MAX / 2 ? 2 * count : 0}, count, type, log_out{});
    return marker_operation([&](marker_t& m) -> int {
        if (count < 0 || count > INT32_MAX / 2)
            return marker_fail(m, QLK_INVALID_ARGUMENT);
        if (count > 0 && !xy)
            return marker_fail(m, QLK_INVALID_ARGUMENT);
        point_list_t& points = library().engine->import->points;
        points.points.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!usable(xy[2 * i]) || !usable(xy[2 * i + 1]))
                return marker_fail(m, QLK_INVALID_ARGUMENT);
            points.points[static_cast<size_t>(i)] = point_t{coordinate(xy[2 * i]), coordinate(xy[2 * i + 1])};
        }
        return import_add_geometric_shape(m, points, library().engine->import->scanner, type, id);
    });
}

int reserve_geometric_shapes(int n) {
    api_log(QLK_RESERVE_GEOMETRIC_SHAPES, n);
    return marker_operation([&](marker_t& m) -> int { return import_reserve_geometric_shapes(m, n); });
}

int add_geometric_shape_xy_int(const int* xs, const int* ys, int count, int type, int* id) {
    return add_shape_xy(QLK_ADD_GEOMETRIC_SHAPE_XY_INT, xs, ys, count, type, id);
}
int add_geometric_shape_xy_float(const float* xs, const float* ys, int count, int type, int* id) {
    return add_shape_xy(QLK_ADD_GEOMETRIC_SHAPE_XY_FLOAT, xs, ys, count, type, id);
}
int add_geometric_shape_xy_double(const double* xs, const double* ys, int count, int type, int* id) {
    return add_shape_xy(QLK_ADD_GEOMETRIC_SHAPE_XY_DOUBLE, xs, ys, count, type, id);
}
int add_geometric_shape_int(const int* xy, int count, int type, int* id) {
    return add_shape_pairs(QLK_ADD_GEOMETRIC_SHAPE_INT, xy, count, type, id);
}
int add_geometric_shape_float(const float* xy, int count, int type, int* id) {
    return add_shape_pairs(QLK_ADD_GEOMETRIC_SHAPE_FLOAT, xy, count, type, id);
}
int add_geometric_shape_double(const double* xy, int count, int type, int* id) {
    return add_shape_pairs(QLK_ADD_GEOMETRIC_SHAPE_DOUBLE, xy, count, type, id);
}

int set_geometric_shape_attributes(int id, const int* values, int count) {
    api_log(QLK_SET_GEOMETRIC_SHAPE_ATTRIBUTES, id, log_array<int>{values, count}, count);
    return marker_operation([&](marker_t& m) -> int { return import_set_geometric_shape_attributes(m, id, values, count); });
}

int reserve_stencils(int n) {
    api_log(QLK_RESERVE_STENCILS, n);
    return marker_operation([&](marker_t& m) -> int { return import_reserve_stencils(m, n); });
}

int begin_stencil_import(int n) {
    api_log(QLK_BEGIN_STENCIL_IMPORT, n);
    return marker_operation([&](marker_t& m) -> int { return import_begin_stencil(m, n); });
}

int begin_instance_import(int n, float angle_a, float angle_b) {
    api_log(QLK_BEGIN_INSTANCE_IMPORT, n, angle_a, angle_b);
    return marker_operation([&](marker_t& m) -> int { return import_begin_instance(m, n, angle_a, angle_b); });
}

int set_instance_groups(const int* ids, int count) {
    api_log(QLK_SET_INSTANCE_GROUPS, log_array<int>{ids, count}, count);
    return marker_operation([&](marker_t& m) -> int { return import_set_instance_groups(m, ids, count); });
}

int begin_instance_shape_import(int n, const int* flags_a, const int* flags_b, double angle, int mirror_x,
                                int mirror_y) {
    api_log(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, n, log_array<int>{flags_a, 3}, log_array<int>{flags_b, 3}, angle,
            mirror_x, mirror_y);
    return marker_operation([&](marker_t& m) -> int {
        return import_begin_instance_shape(m, n, flags_a, flags_b, angle, mirror_x, mirror_y);
    });
}

int set_instance_shape_spacing(int s1, int s2) {
    api_log(QLK_SET_INSTANCE_SHAPE_SPACING, s1, s2);
    return marker_operation([&](marker_t& m) -> int { return import_set_instance_shape_spacing(m, s1, s2); });
}

int set_instance_shape_params(int p0, int p1, int p2, int p3) {
    api_log(QLK_SET_INSTANCE_SHAPE_PARAMS, p0, p1, p2, p3);
    return marker_operation([&](marker_t& m) -> int { return import_set_instance_shape_params(m, p0, p1, p2, p3); });
}

int add_instance_shape_geometric_construction(int shape_id, int offset_x, int offset_y, double angle, int mirror_x,
                                              int mirror_y, int h, int k, int w5, double scale_a, double scale_b,
                                              double e, double f, int quality) {
    api_log(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape_id, offset_x, offset_y, angle, mirror_x, mirror_y, h,
            k, w5, scale_a, scale_b, e, f, quality);
    return marker_operation([&](marker_t& m) -> int {
        return import_add_instance_shape_construction(m, shape_id, offset_x, offset_y, angle, mirror_x, mirror_y, h,
                                                      k, w5, scale_a, scale_b, e, f, quality);
    });
}

int add_instance_shape_geometric_construction_ex(int shape_id, int offset_x, int offset_y, double angle,
                                                 int mirror_x, int mirror_y, int w1, int w2, int w3, int w4, int w5,
                                                 double scale_a, double scale_b, double d1, double d2, double d3,
                                                 double d4, int quality) {
    api_log(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION_EX, shape_id, offset_x, offset_y, angle, mirror_x,
            mirror_y, w1, w2, w3, w4, w5, scale_a, scale_b, d1, d2, d3, d4, quality);
    return marker_operation([&](marker_t& m) -> int {
        return import_add_instance_shape_construction_ex(
            m, construction_args{shape_id, offset_x, offset_y, angle, mirror_x, mirror_y, w1, w2, w3, w4, w5,
                                 scale_a, scale_b, d1, d2, d3, d4, quality});
    });
}

int set_main_fabric(int width) {
    api_log(QLK_SET_MAIN_FABRIC, width);
    return marker_operation([&](marker_t& m) -> int { return import_set_main_fabric(m, width); });
}

int set_main_fabric_length(int length) {
    api_log(QLK_SET_MAIN_FABRIC_LENGTH, length);
    return marker_operation([&](marker_t& m) -> int { return import_set_main_fabric_length(m, length); });
}

int set_main_fabric_extents(int a, int b) {
    api_log(QLK_SET_MAIN_FABRIC_EXTENTS, a, b);
    return marker_operation([&](marker_t& m) -> int { return import_set_main_fabric_extents(m, a, b); });
}

int reserve_fabrics(int n) {
    api_log(QLK_RESERVE_FABRICS, n);
    return marker_operation([&](marker_t& m) -> int { return import_reserve_fabrics(m, n); });
}

int begin_fabric_import(int type, int count, int* index) {
    api_log(QLK_BEGIN_FABRIC_IMPORT, type, count, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_begin_fabric(m, type, count, index); });
}

int add_fabric_geometric_construction(int shape_id, int offset_x, int offset_y, double angle, int mirror_x,
                                      int mirror_y, int h, int k, int w5, double scale_a, double scale_b, double e,
                                      double f, int repeat_x, int repeat_y) {
    api_log(QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION, shape_id, offset_x, offset_y, angle, mirror_x, mirror_y, h, k, w5,
            scale_a, scale_b, e, f, repeat_x, repeat_y);
    return marker_operation([&](marker_t& m) -> int {
        return import_add_fabric_construction(m, shape_id, offset_x, offset_y, angle, mirror_x, mirror_y, h, k, w5,
                                              scale_a, scale_b, e, f, repeat_x, repeat_y);
    });
}

int add_fabric_geometric_construction_simple(int shape_id, int offset_x, int offset_y, int repeat_x, int repeat_y) {
    api_log(QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION_SIMPLE, shape_id, offset_x, offset_y, repeat_x, repeat_y);
    return marker_operation([&](marker_t& m) -> int {
        return import_add_fabric_construction(m, shape_id, offset_x, offset_y, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0,
                                              repeat_x, repeat_y);
    });
}

int add_angle_group(int kind, double lower, double upper, int* id) {
    api_log(QLK_ADD_ANGLE_GROUP, kind, lower, upper, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_add_angle_group(m, kind, lower, upper, id); });
}

int add_value_group(int flag, int value, int* id) {
    api_log(QLK_ADD_VALUE_GROUP, flag, value, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_add_value_group(m, flag, value, id); });
}

int begin_value_list_group(int kind, int* id) {
    api_log(QLK_BEGIN_VALUE_LIST_GROUP, kind, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_begin_value_list_group(m, kind, id); });
}

int add_group_values(const int* fabrics, const int* codes, int n) {
    api_log(QLK_ADD_GROUP_VALUES, log_array<int>{fabrics, n}, log_array<int>{codes, n}, n);
    return marker_operation([&](marker_t& m) -> int { return import_add_group_values(m, fabrics, codes, n); });
}

template <int Slot, int Type>
int get_group_id(int flag, int* id) {
    api_log(Slot, flag, log_out{});
    return marker_operation([&](marker_t& m) -> int { return marker_fail(m, import_get_group_id(Type, flag, id)); });
}

int add_list_group(int kind, const int* values, int n, int* id) {
    api_log(QLK_ADD_LIST_GROUP, kind, log_array<int>{values, n}, n, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_add_list_group(m, kind, values, n, id); });
}

int begin_bind_import(int n) {
    return marker_operation([&](marker_t& m) -> int { return import_begin_bind(m, n); });
}

int add_bind_stencil(int stencil, int instance, int instance_shape, int offset_x, int offset_y, double angle_a,
                     double angle_b, int mirror_x, int mirror_y) {
    return marker_operation([&](marker_t& m) -> int {
        return import_add_bind_stencil(
            m, bind_member_t{stencil, instance, instance_shape, offset_x, offset_y, angle_a, mirror_x, mirror_y, angle_b});
    });
}

}  // namespace

int slot_reserve_groups(int n) {
    api_log(QLK_RESERVE_GROUPS, n);
    return marker_operation([&](marker_t& m) -> int { return import_reserve_groups(m, n); });
}

int slot_add_group(int kind, int sub_kind, int* id) {
    api_log(QLK_ADD_GROUP, kind, sub_kind, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_add_group(m, kind, sub_kind, id); });
}

int slot_add_flag_group_a(int kind, int flag, int* id) {
    api_log(QLK_ADD_FLAG_GROUP_A, kind, flag, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_add_flag_group(m, 2, kind, flag, id); });
}

int slot_add_flag_group_b(int kind, int flag, int* id) {
    api_log(QLK_ADD_FLAG_GROUP_B, kind, flag, log_out{});
    return marker_operation([&](marker_t& m) -> int { return import_add_flag_group(m, 3, kind, flag, id); });
}

void fill_import_slots(qlk_op_t* t) {
    t[QLK_RESERVE_GEOMETRIC_SHAPES] = as_op(reserve_geometric_shapes);
    t[QLK_ADD_GEOMETRIC_SHAPE_XY_INT] = as_op(add_geometric_shape_xy_int);
    t[QLK_ADD_GEOMETRIC_SHAPE_XY_FLOAT] = as_op(add_geometric_shape_xy_float);
    t[QLK_ADD_GEOMETRIC_SHAPE_XY_DOUBLE] = as_op(add_geometric_shape_xy_double);
    t[QLK_ADD_GEOMETRIC_SHAPE_INT] = as_op(add_geometric_shape_int);
    t[QLK_ADD_GEOMETRIC_SHAPE_FLOAT] = as_op(add_geometric_shape_float);
    t[QLK_ADD_GEOMETRIC_SHAPE_DOUBLE] = as_op(add_geometric_shape_double);
    t[QLK_SET_GEOMETRIC_SHAPE_ATTRIBUTES] = as_op(set_geometric_shape_attributes);
    t[QLK_RESERVE_STENCILS] = as_op(reserve_stencils);
    t[QLK_BEGIN_STENCIL_IMPORT] = as_op(begin_stencil_import);
    t[QLK_BEGIN_INSTANCE_IMPORT] = as_op(begin_instance_import);
    t[QLK_SET_INSTANCE_GROUPS] = as_op(set_instance_groups);
    t[QLK_BEGIN_INSTANCE_SHAPE_IMPORT] = as_op(begin_instance_shape_import);
    t[QLK_SET_INSTANCE_SHAPE_SPACING] = as_op(set_instance_shape_spacing);
    t[QLK_SET_INSTANCE_SHAPE_PARAMS] = as_op(set_instance_shape_params);
    t[QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION] = as_op(add_instance_shape_geometric_construction);
    t[QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION_EX] = as_op(add_instance_shape_geometric_construction_ex);
    t[QLK_SET_MAIN_FABRIC] = as_op(set_main_fabric);
    t[QLK_SET_MAIN_FABRIC_LENGTH] = as_op(set_main_fabric_length);
    t[QLK_SET_MAIN_FABRIC_EXTENTS] = as_op(set_main_fabric_extents);
    t[QLK_RESERVE_FABRICS] = as_op(reserve_fabrics);
    t[QLK_BEGIN_FABRIC_IMPORT] = as_op(begin_fabric_import);
    t[QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION] = as_op(add_fabric_geometric_construction);
    t[QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION_SIMPLE] = as_op(add_fabric_geometric_construction_simple);
    t[QLK_RESERVE_GROUPS] = as_op(slot_reserve_groups);
    t[QLK_ADD_GROUP] = as_op(slot_add_group);
    t[QLK_ADD_ANGLE_GROUP] = as_op(add_angle_group);
    t[QLK_ADD_FLAG_GROUP_A] = as_op(slot_add_flag_group_a);
    t[QLK_ADD_FLAG_GROUP_B] = as_op(slot_add_flag_group_b);
    t[QLK_ADD_VALUE_GROUP] = as_op(add_value_group);
    t[QLK_BEGIN_VALUE_LIST_GROUP] = as_op(begin_value_list_group);
    t[QLK_ADD_GROUP_VALUES] = as_op(add_group_values);
    t[QLK_GET_GROUP_ID_A] = as_op(get_group_id<QLK_GET_GROUP_ID_A, 6>);
    t[QLK_GET_GROUP_ID_B] = as_op(get_group_id<QLK_GET_GROUP_ID_B, 7>);
    t[QLK_ADD_LIST_GROUP] = as_op(add_list_group);
    t[QLK_BEGIN_BIND_IMPORT] = as_op(begin_bind_import);
    t[QLK_ADD_BIND_STENCIL] = as_op(add_bind_stencil);
}

}  // namespace qlk
