#pragma once
// Text images of the imported marker and of result rows, for diagnosis.
// The writers take plain copies of what they print, so the model keeps its
// own layout; every number is written in decimal, one entry per line, with
// no labels: a reader follows the counts.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qlk {

class dump_stream_t;

// The 21 fields of a geometric construction in record order: shape id,
// offset x, offset y, rotation, mirror x, mirror y, w1..w5, scale a, scale b,
// d1..d4, reserved 1, reserved 2, first, quality.
using dump_construction_t = std::array<int32_t, 21>;

struct dump_point_t {
    int32_t x = 0;
    int32_t y = 0;
};

struct dump_shape_t {
    int32_t type = 0;
    std::vector<dump_point_t> points;
    std::vector<int32_t> attributes;
};

struct dump_instance_shape_t {
    uint16_t flags_a = 0;
    uint16_t flags_b = 0;
    int32_t spacing[2] = {0, 0};
    int32_t params[4] = {0, 0, 0, 0};
    double angle = 0;  // degrees
    int32_t mirror_x = 0;
    int32_t mirror_y = 0;
    std::vector<dump_construction_t> constructions;
};

struct dump_instance_t {
    int32_t flag = 0;
    int32_t reserved = 0;
    float angle_a = 0;  // degrees
    float angle_b = 0;
    std::vector<int32_t> groups;
    std::vector<dump_instance_shape_t> shapes;
};

struct dump_stencil_t {
    int32_t key_a = 0;
    int32_t key_b = 0;
    int32_t key_c = 0;
    int32_t value = 0;
    std::vector<dump_instance_t> instances;
};

struct dump_group_entry_t {
    int32_t fabric_a = 0;
    int32_t fabric_b = -1;  // -1 none
    int32_t code_a = 0;
    int32_t code_b = 0;
};

// A group record as the model keeps it: type 0..7, kind, and a and b (type 0
// sub-kind; type 1 upper and lower angle in 1/10000 degree; types 2, 3, 6, 7
// the flag); entries for type 4, values for type 5.
struct dump_group_t {
    int32_t type = 0;
    int32_t kind = 0;
    int32_t a = 0;
    int32_t b = 0;
    std::vector<dump_group_entry_t> entries;
    std::vector<int32_t> values;
};

struct dump_fabric_t {
    int32_t type = 0;
    int32_t aux = 0;
    std::vector<dump_construction_t> constructions;
};

struct dump_bind_member_t {
    int32_t stencil = 0;
    int32_t instance = 0;
    int32_t instance_shape = 0;
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    double angle_a = 0;  // degrees
    double angle_b = 0;
    int32_t mirror_x = 0;
    int32_t mirror_y = 0;
};

struct dump_tilt_range_t {
    int32_t from = 0;  // 1/10000 degree
    int32_t to = 0;
    int32_t steps = 0;
};

struct dump_settings_t {
    int32_t overlap_base = 0;
    int32_t overlap[3] = {0, 0, 0};  // the stored overlap levels
    int32_t buffer[3] = {0, 0, 0};
    int32_t buffer_adjust = 0;
    int32_t gap_flag_a = 0;
    int32_t gap_flag_b = 0;
    int32_t gap_value = 0;
    int32_t search_mode = 0;
    int32_t search_level = 0;
    int32_t rotation_flag = 0;
    double rotation_angle_1 = 0;
    double rotation_angle_2 = 0;
    int32_t reserved_a[3] = {0, 0, 0};
    int32_t reserved_b[3] = {0, 0, 0};
    std::vector<dump_tilt_range_t> tilt_ranges;
};

struct marker_dump_t {
    std::string name;  // UTF-8; written as UTF-16 code units
    std::vector<dump_shape_t> shapes;  // in id order
    std::vector<dump_stencil_t> stencils;
    std::vector<dump_group_t> groups;  // in id order, the predefined ones first
    int32_t width = 0;
    int32_t length = 0;
    int32_t extent_a = 0;
    int32_t extent_b = 0;
    std::vector<dump_fabric_t> fabrics;
    std::vector<std::vector<dump_bind_member_t>> binds;
    dump_settings_t settings;
};

void write_marker_dump(dump_stream_t& out, const marker_dump_t& marker);
void geometric_construction_dump(std::string& out, const dump_construction_t& c);
void group_dump(std::string& out, const dump_group_t& group);

// The path of a new marker dump archive in the debug-information folder:
// time-stamped, named after the marker ("qlk_dump" when unnamed), ".dat".
// Empty when it cannot be made.
std::filesystem::path marker_dump_path(std::string_view marker_name);
// Writes the text beside the archive (the path with "x" appended), zips it
// into the archive under its own file name and deletes it. Failures only
// leave the archive out.
void dump_marker(const marker_dump_t& marker, const std::filesystem::path& dump_path);

struct dump_placement_t {
    int32_t present = 0;
    int32_t placed = 0;
    int32_t x = 0;
    int32_t y = 0;
    double angle = 0;  // degrees
    int32_t flip_x = 0;
    int32_t flip_y = 0;
    double angle_extra = 0;
    int32_t mark_b = 0;
    int32_t mark_a = 0;
    int32_t link = 0;
};

struct dump_result_row_t {
    int32_t index = 0;
    int32_t value = 0;  // the stencil's value in the problem, 0 outside it
    int32_t selection = 0;
    std::vector<dump_placement_t> placements;
};

// The result-rows block of the run record and of the LP state file.
void write_result_rows(std::string& out, std::span<const dump_result_row_t> rows);

}  // namespace qlk
