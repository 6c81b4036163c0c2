#include "engine/model/marker.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/model/marker_import.h"

namespace qlk {

namespace {

const char* const error_texts[] = {
    "No error.",
    "",
    "Invalid overlap / buffer parameters (see set_overlap, set_buffer).",
    "Invalid marker width (see set_main_fabric).",
    "Invalid marker length (see set_main_fabric_length).",
    "Need at least 1 geometric shape (see add_geometric_shape_...).",
    "Fabrics must have at least 1 geometric construction (see begin_fabric_import).",
    "For a fabric all geometric constructions must have the same repeat distance (see add_fabric_geometric_construction).",
    "A geometric construction of a fabric references a invalid geometric shape (see add_fabric_geometric_construction).",
    "A geometric construction of a fabric references a geometric shape of invalid type (see begin_fabric_import).",
    "A fabric references an invalid layer (see begin_fabric_import).",
    "Stencils must have at least 1 instace (see begin_stencil_import).",
    "Instances must have at least 1 instace shape (see begin_instance_import).",
    "Instance shapes must have at least 1 geometric construction (see begin_instance_shape_import).",
    "A geometric construction of an instance shape references a invalid geometric shape (see add_instance_shape_geometric_construction).",
    "A shape of an instance shape has an invalid leather nesting quality (see add_instance_shape_geometric_construction).",
    "A instance references a invalid group (see set_instance_groups).",
    "A instance shape references an invalid layer (see begin_instance_shape_import).",
    "A geometric shape has self intersections (see add_geometric_shape_...).",
    "A geometric shape is too small (under 1 square mm)(see add_geometric_shape_...).",
    "A bind member references an invalid stencil, instance or instance shape (see add_bind_stencil).",
    "Value groups of the instances cannot be combined into value lists (see add_value_group).",
    "value lists of an instance shape disagree",
};

}  // namespace

const char* marker_error_text(int code) {
    constexpr int count = static_cast<int>(sizeof(error_texts) / sizeof(error_texts[0]));
    return code >= 0 && code < count ? error_texts[code] : "";
}

void marker_release(marker_t& m) {
    geometric_container_free(m.geometric);
    stencil_container_free(m.stencils);
    fabric_container_free(m.fabrics);
    group_container_free(m.groups);
    grid_table_free(m.layer_matrix, [](char* text) { std::free(text); });
    bind_container_free(m.binds);
    array_free(m.tilt_ranges);
}

int marker_admission(marker_t& m) {
    if (m.sticky_error)
        return 1;
    if (!m.begun || m.executed)
        return marker_fail(m, 1);
    return 0;
}

void marker_reset(marker_t& m) {
    marker_release(m);
    const int32_t validation_level = m.validation_level;
    const int32_t dump_flag = m.dump_flag;
    m = marker_t{};
    m.validation_level = validation_level;
    m.dump_flag = dump_flag;
}

void set_marker_name_utf8(marker_t& m, const std::u16string& wide) {
    std::memset(m.name, 0, sizeof(m.name));
    // The whole text with its terminator must fit, or the name stays empty.
    if (wide.size() + 1 > static_cast<size_t>(marker_name_capacity))
        return;
    std::memcpy(m.name, wide.data(), wide.size() * sizeof(char16_t));
}

void set_marker_name(marker_t& m, const char16_t* text) {
    std::memset(m.name, 0, sizeof(m.name));
    if (!text)
        return;
    // A longer name is cut to the field rather than written past it.
    for (int i = 0; i < marker_name_capacity - 1 && text[i] != 0; ++i)
        m.name[i] = text[i];
}

int get_last_error_text(const marker_t& m, char* buffer, int* size) {
    if (!size)
        return 3;
    const char* text = marker_error_text(m.error_code);
    const int length = static_cast<int>(std::strlen(text));
    if (!buffer) {
        *size = length;
        return 0;
    }
    if (*size < length + 1)
        return 3;
    std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
    return 0;
}

}  // namespace qlk
