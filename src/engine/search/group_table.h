#pragma once
// The group constraint table: the marker's group records as the search
// reads them (rotation modes, stepped ranges, mirror permissions, value
// lists of pattern fabrics, fabric lists and flag groups), the components
// of value-list groups that share instance shapes, and the run state that
// narrows linked members after each placement.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/geometry/primitives.h"
#include "engine/model/marker.h"
#include "engine/search/line_family.h"
#include "engine/search/part_table.h"
#include "engine/search/placement_unit.h"

namespace qlk {

// Kind codes of the entries.
enum : int32_t {
    group_kind_rotation = 0,
    group_kind_range = 1,
    group_kind_mirror_x_off = 2,
    group_kind_mirror_x_on = 3,
    group_kind_mirror_y_off = 4,
    group_kind_mirror_y_on = 5,
    group_kind_value_list = 6,
    group_kind_fabric_list = 7,
    group_kind_flag6 = 8,   // 9 when set
    group_kind_flag7 = 10,  // 11 when set
};

inline constexpr packed_orientation no_orientation = static_cast<packed_orientation>(-8);

struct group_member_t {
    const stencil_row_t* row = nullptr;
    int32_t ref = 0;
};

struct group_constraint_entry_t {
    int32_t kind = 0;
    int32_t linked = 0;
    int32_t value = 0;  // rotation mode, value-list index or fabric-list index
    std::vector<group_member_t> members;
};

struct value_list_entry_t {
    int32_t group = -1;
    int32_t component = -1;
    std::vector<value_pair_t> pairs;
    int32_t linked = 0;
};

struct group_component_t {
    std::vector<int32_t> groups;  // group indices
};

struct group_constraint_table_t {
    std::vector<group_constraint_entry_t> entries;  // one per group record
    std::vector<value_list_entry_t> value_lists;
    std::vector<group_component_t> components;
    std::vector<std::vector<int32_t>> fabric_lists;  // positions among the type-6 fabrics
    const marker_t* marker = nullptr;
    part_table_t* parts = nullptr;
};

// 1 on success; 0 when the value lists of an instance shape disagree (other
// component, pair count or values). Throws std::bad_alloc out of memory.
int group_table_build(group_constraint_table_t& table);
void group_table_clear(group_constraint_table_t& table);
void group_table_copy_entries(const std::vector<group_constraint_entry_t>& source, group_constraint_table_t& dest);
void group_table_free_entries(group_constraint_table_t& table);
// The value-list index of a marker group, -1 when it is none.
int32_t value_list_of_group(const group_constraint_table_t& table, int32_t group);

int share_rotation_link(const group_constraint_table_t& table, const instance_links_t& a, const instance_links_t& b);

// A placed partner: its links and its current orientation.
struct placed_partner_t {
    const instance_links_t* links = nullptr;
    packed_orientation orientation = 0;
};

// Fills the candidate's two encodings and sets each one that is not allowed
// to no_orientation.
void check_candidate_orientations(const group_constraint_table_t& table, packed_orientation candidate,
                                  packed_orientation out[2], const shape_variants_t& shape,
                                  const instance_links_t& links, const std::vector<placed_partner_t>& partners);
// 0 .. 3599999.
int64_t canonical_angle(packed_orientation q);

// One search's narrowing state: per variant (row, reference) its encoding
// byte (low half: the first encoding excluded, high half: the second) and
// excluded flag; per instance shape its available-variant count.
struct variant_key_t {
    const stencil_row_t* row = nullptr;
    int32_t ref = 0;
    bool operator<(const variant_key_t& o) const { return row != o.row ? row < o.row : ref < o.ref; }
};

struct placement_table_t;

// A phase a placed partner demands of one pattern construction of a member
// shape: lines at target + k repeat, or for a curved-line construction the
// curves through the partner's place between two stripes. Both are read for
// the member's box minimum.
struct pattern_constraint_t {
    const pattern_ref_t* pattern = nullptr;  // the member unit's construction
    line_source_t source;
    line_constraint_t constraint;  // reads `source`, so the record stays put
};

// What the pattern phases leave of a member shape's positions.
struct shape_availability_t {
    std::vector<std::unique_ptr<pattern_constraint_t>> x, y;
    int32_t y_bound = 0;  // y targets are raised above it
};

struct group_run_state_t {
    const group_constraint_table_t* table = nullptr;
    const placement_table_t* placements = nullptr;
    std::vector<int32_t> processed;   // per group
    std::vector<int32_t> component_values;  // per component, -1
    std::vector<std::vector<int32_t>> fabric_list_flags;
    int32_t fabric_list_count = 0;
    int32_t chosen_encoding = 0;  // 0 first, 1 second
    std::map<variant_key_t, uint8_t> encoding_bytes;
    std::map<variant_key_t, uint8_t> excluded;
    std::map<std::pair<const stencil_row_t*, int32_t>, int32_t> available;  // (row, instance << 8 | shape)
    std::map<std::pair<const stencil_row_t*, int32_t>, shape_availability_t> availability;  // same keys
    // Curved patterns whose lines a placed reference point lay outside of
    // (or that could not be read); the member got no constraint for them.
    int32_t unmatched_curves = 0;
};

// `placements` gives the units' value pairs and patterns; without it no
// pattern phase is propagated.
void group_run_state_init(group_run_state_t& state, const group_constraint_table_t& table,
                          const placement_table_t* placements = nullptr);
// Narrows the linked members after the placement of (row, ref) at
// `position` (the unit's box minimum); 1 when the placed shape belongs to a
// fabric-list group.
int propagate_placed_links(group_run_state_t& state, const stencil_row_t& row, int32_t ref, point_t position = {});
// Records the phases linked members must take on patterned fabrics (the
// curves through the placed reference point on curved-line fabrics), and in
// the exclusive case excludes members of another pair.
void propagate_pattern_phase(group_run_state_t& state, const stencil_row_t& row, int32_t ref, point_t position);

// The phase a member on a periodic fabric must take: (reference - origin)
// mod repeat, then repeat - phase when non-zero and inverted. False for a
// repeat of 0, which gives no phase constraint.
bool pattern_phase(int32_t reference, int32_t origin, int32_t repeat, bool inverted, int32_t& phase);
// The y target raised by whole repeats until it exceeds the bound; false
// for a repeat of 0.
bool raise_y_target(int32_t target, int32_t repeat, int32_t bound, int32_t& out);

}  // namespace qlk
