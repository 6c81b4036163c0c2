#pragma once
// Shape variants: the row builder of the part table that gives every
// instance shape of a stencil one variant record per orientation it may
// take (its groups' rotation steps, mirrors and tilts), each placing all of
// the shape's constructions through the construction shape builder, with
// the shape's group links and the row's list of packed references.
//
// A packed reference holds the variant slot in its low 16 bits, the
// instance shape in byte 2 and the instance in byte 3; a stencil that does
// not fit (more than 255 shapes in an instance, 256 instances, or more than
// 65535 slots in a shape) fails the build with status 3 and a text instead
// of aliasing other shapes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/search/construction_shapes.h"
#include "engine/search/orientation_sets.h"
#include "engine/search/part_table.h"

namespace qlk {

// What an instance's group list says.
struct instance_settings_t {
    int32_t linked_count = 0;
    int32_t value_list_count = 0;
    int32_t max_pairs = 0;
    int32_t rotation_mode = 0;
    int32_t mirror_mask = 0;  // bit 0 x, bit 1 y
    bool has_fixed_step = false, has_free = false, has_range = false;
    bool has_fabric_list = false, has_type6 = false, has_type7 = false;
    int32_t tilt_a = 0, tilt_b = 0;  // 1/10000 degree
};

// One run's stencil selection: per stencil row the selected instance (-2
// skip the row, other negative values all instances) and per instance shape
// a use flag and a state (1 already placed).
struct shape_selection_t {
    int32_t use = 1;
    int32_t state = 0;
};
struct selection_entry_t {
    int32_t instance = -1;
    std::vector<shape_selection_t> shapes;
};

class variant_row_builder_t final : public row_builder_t {
public:
    void build_stencil_row(part_table_t& table, const stencil_t& stencil, stencil_row_t& row) override;
    void build_fabric_block(part_table_t& table, const fabric_t& fabric,
                            const std::vector<geometric_construction_t>& constructions,
                            stencil_row_t& block) override;

    orientation_table_t tables[2];
    const marker_t* marker = nullptr;
    const stencil_t* stencil = nullptr;
    const instance_t* instance = nullptr;
    int32_t instance_index = -1;
    int32_t shape_index = -1;
    stencil_row_t* row = nullptr;
    instance_settings_t settings;
    shape_variants_t* shape = nullptr;
    instance_links_t* links = nullptr;
    variant_record_t* variant = nullptr;
    orientation_list orientations;
    orientation_list base_list;
    packed_orientation current = 0;
    packed_orientation base = 0;
    bool options_flag = false;
    bool marked_construction = false;
    int32_t free_rotation_angle = 450000;
    nesting_problem_t* problem = nullptr;  // null: constructions stay as imported
    construction_builder_t shapes;
    // 0, or 3 with a text when a stencil does not fit the packed references.
    int32_t status = 0;
    std::string status_text;
    // Selection iteration.
    const std::vector<selection_entry_t>* selection = nullptr;
    const part_table_t* table = nullptr;
    const stencil_row_t* selected_row = nullptr;
    int32_t selection_row = -1;
    int32_t range_first = 0, range_end = 0;

private:
    identity_row_builder_t m_fabric;
};

// Both orientation tables: the custom step (the free rotation angle) and
// the tilt settings.
void variant_builder_init(variant_row_builder_t& builder, int32_t free_rotation_angle, int32_t tilt_mode,
                          int32_t tilt_max_step, int32_t tilt_max_count);

bool pack_variant_ref(int32_t instance, int32_t shape, int32_t slot, int32_t& ref);
void unpack_variant_ref(int32_t ref, int32_t& instance, int32_t& shape, int32_t& slot);

void build_stencil_variants(variant_row_builder_t& builder, const stencil_t& stencil, stencil_row_t& row);
void derive_instance_settings(variant_row_builder_t& builder);
void fill_instance_links(variant_row_builder_t& builder);
void init_instance_links(instance_links_t& links, int32_t linked_count, int32_t value_list_count,
                         int32_t variant_slots, int32_t extra_slots);
const orientation_list& choose_orientations(variant_row_builder_t& builder);
void build_constructions(variant_row_builder_t& builder);
void build_variant(variant_row_builder_t& builder);
// Rebuilds the current shape's search variants around the current
// orientation's angle, with the shape's mirrors, tilts and value-list pairs;
// 1 when every orientation was built. New shape entries the construction
// builder makes are not yet given parts here.
int rebuild_shape_variants(variant_row_builder_t& builder);

// Tilt of an instance in 1/10000 degree for a rotation mode: rounded half
// away from zero, clamped to [0, step - 10000].
int32_t instance_tilt(double degrees, int32_t rotation_mode, int32_t free_rotation_angle);
// The flags byte after a mirror in y: in each block other than 0 and 7 the
// first and third flag change places.
uint8_t flags_mirrored_in_y(uint8_t flags);

// Selection iteration over the table's rows: false when no row or shape
// is left.
bool selection_first_row(variant_row_builder_t& builder);
void selection_begin_row(variant_row_builder_t& builder);
bool selection_next_shape(variant_row_builder_t& builder);

}  // namespace qlk
