#pragma once
// The one imported marker of the engine and the containers below it. The
// record owns every block it points to; marker_release frees them. Blocks
// come from the C heap like every engine array, and records are plain values
// so that a container grows by reallocation.
#include <cstdint>
#include <string>

#include "engine/geometry/primitives.h"
#include "engine/model/engine_array.h"
#include "engine/model/grid_table.h"

namespace qlk {

struct geometric_shape_t {
    int32_t type = 0;  // 0 closed outline, 1 open polyline, 2 point set
    point_t* points = nullptr;
    int32_t point_count = 0;
    int32_t* attributes = nullptr;
    int32_t attribute_count = 0;
};

struct geometric_container_t {
    geometric_shape_t* entries = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;  // entries from count on are all zero
};

// Places one shape inside an instance shape or a fabric.
struct geometric_construction_t {
    int32_t shape_id;
    int32_t offset_x;
    int32_t offset_y;
    int32_t rotation;  // 1/10000 degree
    int32_t mirror_x;
    int32_t mirror_y;
    int32_t w1, w2, w3, w4, w5;
    int32_t scale_a;  // factor x 1000
    int32_t scale_b;
    int32_t d1, d2, d3, d4;
    int32_t reserved_1;  // fabrics: repeat along x
    int32_t reserved_2;  // fabrics: repeat along y
    int32_t first;
    int32_t quality;
};

struct instance_shape_t {
    uint16_t flags_a;  // three 0/1 flags in nibbles: f0 + f1 * 16 + f2 * 256
    uint16_t flags_b;
    int32_t spacing[2];
    int32_t params[4];
    double angle;
    int32_t mirror_x;
    int32_t mirror_y;
    int32_t layer;
    geometric_construction_t* constructions;  // block of the declared count
    int32_t construction_count;
    int32_t construction_capacity;
};

struct instance_t {
    instance_shape_t* shapes;  // block of the declared count
    int32_t shape_count;
    int32_t shape_capacity;
    int32_t reserved;
    int32_t* groups;
    int32_t group_count;
    float angle_a;
    float angle_b;
    int32_t flag;
};

struct stencil_t {
    int32_t key_a;
    int32_t key_b;
    int32_t key_c;
    int32_t value;
    instance_t* instances;  // block of the declared count
    int32_t instance_count;
    int32_t instance_capacity;
};

struct stencil_container_t {
    stencil_t* records = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

struct fabric_t {
    int32_t type;
    engine_array<geometric_construction_t> constructions;
    int32_t layer;
    int32_t aux;
};

template <>
struct array_slot_traits<fabric_t> {
    static void init_slots(fabric_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = fabric_t{};
    }
    static void release_slots(fabric_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            array_free(items[i].constructions);
    }
};

struct fabric_container_t {
    engine_array<fabric_t> fabrics;
    int32_t width = 0;
    int32_t length = 0;
    int32_t extent_a = 0;
    int32_t extent_b = 0;
};

struct group_value_entry_t {
    int32_t fabric_a;
    int32_t fabric_b;  // -1 for none
    int32_t code_a;    // 1 common offset, 2 on the repeat, 0 no rule
    int32_t code_b;
};

// Type 0 sub-kind, 1 angle range, 2/3 mirror flags, 4 value list, 5 int
// list, 6/7 marks. The list of a type-4 or type-5 record is its own field
// rather than a pointer folded into `a`.
struct group_t {
    int32_t type;
    int32_t a;  // type 0: sub-kind; type 1: upper angle; 2, 3, 6, 7: flag
    int32_t b;  // type 1: lower angle
    int32_t kind;
    engine_array<group_value_entry_t> entries;  // type 4
    engine_array<int32_t> values;               // type 5
};

inline void group_release_lists(group_t& g) {
    array_free(g.entries);
    array_free(g.values);
}

template <>
struct array_slot_traits<group_t> {
    static void init_slots(group_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = group_t{};
    }
    static void release_slots(group_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            group_release_lists(items[i]);
    }
};

struct bind_member_t {
    int32_t stencil;
    int32_t instance;
    int32_t instance_shape;
    int32_t offset_x;
    int32_t offset_y;
    double angle_a;
    int32_t mirror_x;
    int32_t mirror_y;
    double angle_b;
};

using bind_t = engine_array<bind_member_t>;  // capacity = declared members

struct tilt_range_t {
    int32_t from;  // 1/10000 degree
    int32_t to;
    int32_t steps;
};

inline constexpr int marker_name_capacity = 128;

struct marker_t {
    geometric_container_t geometric;
    stencil_container_t stencils;
    fabric_container_t fabrics;
    engine_array<group_t> groups;
    grid_table<char*> layer_matrix;
    engine_array<bind_t> binds;
    int32_t overlap_base = 30;
    int32_t overlap_0 = 85;
    int32_t buffer_0 = 1000;
    int32_t overlap_1 = 85;
    int32_t buffer_1 = 1000;
    int32_t overlap_2 = 85;
    int32_t buffer_2 = 1000;
    int32_t buffer_adjust = 1;
    int32_t reserved_a[3] = {};
    int32_t gap_flag_a = 0;
    int32_t gap_flag_b = 0;
    int32_t gap_value = 0;
    int32_t search_mode = 0;
    int32_t search_level = 0;
    int32_t rotation_flag = 0;
    double rotation_angle_1 = 0;
    double rotation_angle_2 = 0;
    int32_t reserved_b[3] = {};
    engine_array<tilt_range_t> tilt_ranges;
    char16_t name[marker_name_capacity] = {};
    int32_t group_import_mode = 0;  // 0 none yet, 1 single value groups, 2 value lists
    // Import cursors: indices, -1 for none.
    int32_t current_stencil = -1;
    int32_t declared_instances = 0;
    int32_t current_instance = -1;
    int32_t declared_shapes = 0;
    int32_t current_instance_shape = -1;
    int32_t declared_constructions = 0;
    int32_t current_fabric = -1;
    int32_t current_fabric_construction = -1;
    int32_t current_value_group = -1;
    int32_t current_bind = -1;
    int32_t begun = 0;
    int32_t executed = 0;
    int32_t sticky_error = 0;
    int32_t error_code = 0;
    int32_t validation_level = 1;
    int32_t dump_flag = 0;
};

// Marker error codes kept in marker_t::error_code and their texts.
const char* marker_error_text(int code);
// The single value groups could not be merged into value lists at execute.
inline constexpr int marker_error_value_groups = 21;
// Execute: the value-list groups of one instance shape name other fabrics,
// another number of pairs, or another component.
inline constexpr int marker_error_value_lists = 22;

// Frees every container and list of the marker and leaves them empty.
void marker_release(marker_t& m);

// Admission of the import, settings and execute operations on an
// initialised library: 1 with the sticky error set, or when the marker is
// not begun or already executed (which sets the sticky error); else 0.
int marker_admission(marker_t& m);

// Sets the sticky error and passes the status on.
inline int marker_fail(marker_t& m, int status) {
    if (status != 0)
        m.sticky_error = 1;
    return status;
}

// Clears the marker back to its defaults, keeping the validation level and
// the dump flag (the first half of begin_marker).
void marker_reset(marker_t& m);

// The converted UTF-8 name; empty when it does not fit with its terminator.
void set_marker_name_utf8(marker_t& m, const std::u16string& wide);
void set_marker_name(marker_t& m, const char16_t* text);

// Copies the text of the marker's error code; 3 when size is null or the
// buffer is too small; a null buffer asks for the length.
int get_last_error_text(const marker_t& m, char* buffer, int* size);

}  // namespace qlk
