#pragma once
// The import operations on the marker record, one per import slot. Each runs
// after the admission test (marker_admission) and answers the slot's status;
// the ones that must set the sticky error do so through marker_fail, since a
// few failures leave it clear. Container releases and the checks that
// execute runs live here too.
#include <cstdint>

#include "engine/geometry/outline_scanner.h"
#include "engine/model/container_block.h"
#include "engine/geometry/point_list.h"
#include "engine/model/marker.h"

namespace qlk {

// Geometric shapes.
void geometric_container_free(geometric_container_t& c);
int geometric_container_reserve(geometric_container_t& c, int32_t n);
int import_reserve_geometric_shapes(marker_t& m, int n);
// Adds the points of the scratch list; a type-0 outline is first cleaned and
// made clockwise in the list.
int import_add_geometric_shape(marker_t& m, point_list_t& scratch, outline_scanner_t& scanner, int type, int* id);
int import_set_geometric_shape_attributes(marker_t& m, int id, const int* values, int count);
int geometric_container_require_shape(const geometric_container_t& c);
// 0, 18 (self-intersection) or 19 (closed outline under 1 mm^2).
int geometric_container_check_shapes(const geometric_container_t& c);

// Stencils, instances, instance shapes.
void stencil_container_free(stencil_container_t& c);
int stencil_container_reserve(stencil_container_t& c, int32_t n);
int import_reserve_stencils(marker_t& m, int n);
int import_begin_stencil(marker_t& m, int instance_count);
int import_begin_instance(marker_t& m, int shape_count, float angle_a, float angle_b);
int import_set_instance_groups(marker_t& m, const int* ids, int count);
int import_begin_instance_shape(marker_t& m, int construction_count, const int* flags_a, const int* flags_b,
                                double angle, int mirror_x, int mirror_y);
int import_set_instance_shape_spacing(marker_t& m, int s1, int s2);
int import_set_instance_shape_params(marker_t& m, int p0, int p1, int p2, int p3);
struct construction_args {
    int shape_id, offset_x, offset_y;
    double angle;
    int mirror_x, mirror_y;
    int w1, w2, w3, w4, w5;
    double scale_a, scale_b;
    double d1, d2, d3, d4;
    int quality;
};
// Rotation rounded to 1/10000 degree, scales and d values by the
// instance-shape rule (x 1000 when d1 > 0); first and the reserved words 0.
geometric_construction_t make_construction(const construction_args& a);
int import_add_instance_shape_construction(marker_t& m, int shape_id, int offset_x, int offset_y, double angle,
                                           int mirror_x, int mirror_y, int h, int k, int w5, double scale_a,
                                           double scale_b, double e, double f, int quality);
int import_add_instance_shape_construction_ex(marker_t& m, const construction_args& a);
// 0 or 11..17: the first fault of the stencil tree.
int stencil_container_check(const marker_t& m);
int stencil_max_instance_shapes(const stencil_t& s);

// Main fabric and fabrics.
void fabric_container_free(fabric_container_t& c);
int import_set_main_fabric(marker_t& m, int width);
int import_set_main_fabric_length(marker_t& m, int length);
int import_set_main_fabric_extents(marker_t& m, int a, int b);
int import_reserve_fabrics(marker_t& m, int n);
int import_begin_fabric(marker_t& m, int type, int construction_count, int* index);
int import_add_fabric_construction(marker_t& m, int shape_id, int offset_x, int offset_y, double angle,
                                   int mirror_x, int mirror_y, int h, int k, int w5, double scale_a,
                                   double scale_b, double e, double f, int repeat_x, int repeat_y);

// Groups.
void group_container_free(engine_array<group_t>& c);
int import_reserve_groups(marker_t& m, int n);
int import_add_group(marker_t& m, int kind, int sub_kind, int* id);
int import_add_angle_group(marker_t& m, int kind, double lower, double upper, int* id);
int import_add_flag_group(marker_t& m, int type, int kind, int flag, int* id);  // type 2 or 3
int import_add_value_group(marker_t& m, int flag, int value, int* id);
int import_begin_value_list_group(marker_t& m, int kind, int* id);
int import_add_group_values(marker_t& m, const int* fabrics, const int* codes, int n);
int import_get_group_id(int type, int flag, int* id);  // type 6 or 7
int import_add_list_group(marker_t& m, int kind, const int* values, int n, int* id);
// Appends a zeroed record; 0 or 2 (the container is then empty).
int group_container_append(engine_array<group_t>& c, group_t** record, int* id);
// Folds single value groups into one group per distinct combination; false
// when a combination breaks the pairing rules.
bool merge_value_list_groups(marker_t& m);

// Binds.
void bind_container_free(engine_array<bind_t>& c);
int import_begin_bind(marker_t& m, int n);
int import_add_bind_stencil(marker_t& m, const bind_member_t& member);

}  // namespace qlk
