#pragma once
// The per-marker part table: one stencil row per imported stencil (rows of
// identical stencils share their prepared variant records), one entry per
// fabric record of types 0 to 5, the fabric pairs, and the totals and maxima
// the search sizes its buffers by; with it the per-row search state that
// every search pass resets and the iterator over a row's free shapes.
//
// Build entry point: execute calls part_table_build(table) once the problem's
// shape build has run (the problem is the geometry store: shape slots and
// shape entries). Set table.marker, table.problem and table.builder first;
// the build clears what an earlier execute left. Growth goes through
// standard containers, so running out of memory throws std::bad_alloc out
// of the build, which execute answers with status 2; the table is then
// cleared, never half-built.
//
// A row's layout, inside out: a variant record places every construction
// of one instance shape in one orientation (the "construction group"); a
// shape's variants sit in its shape_variants_t (the "shape list"); an
// instance holds its shapes (the "orientation list"); a row holds its
// instances.
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/primitives.h"
#include "engine/model/marker.h"
#include "engine/search/line_family.h"

namespace qlk {

struct nesting_problem_t;
struct marker_search_state_t;

// One construction of an instance shape, as its shape was prepared.
struct construction_record_t {
    int32_t shape_id = -1;
    int32_t entry = -1;  // the problem's shape entry for the shape, -1 when none
    packed_orientation orientation = 0;
    int32_t offset_x = 0, offset_y = 0;
    int32_t words[5] = {};  // the construction's five words, the fifth marks it
    int32_t scale_a = 1000, scale_b = 1000;
    int32_t box[4] = {};  // the construction's four box growth values
    int32_t built[2] = {};  // set by the shape builder
    int32_t spacing = 0;
    int16_t second_copy = 0;
    int16_t inner = 0;  // 1 when the construction's first word is set: a hole or inner part
    int16_t quality = 0;
};

// A construction as one variant places it.
struct variant_placement_t {
    int32_t shape_id = -1;
    int32_t entry = -1;
    int32_t x = 0, y = 0;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    packed_orientation orientation = 0;
    int32_t grow_b[3] = {};  // the shape builder's reach beyond the unbuffered copy
};

// One orientation of an instance shape (a construction group).
struct variant_record_t {
    int32_t unit = -1;  // placement unit; -1 once a placement entry is made
    std::vector<variant_placement_t> placements;
    packed_orientation orientation = 0;
    packed_orientation base_orientation = 0;
    uint8_t flags = 0;
    // The shape builder's transformed parameter pairs.
    std::vector<point_t> items;
    // -1 when the instance has no value-list pairs, else 0 .. max_pairs - 1.
    int32_t pair_index = -1;
};

// One pair of a value-list group: two fabric positions (or -1) and their
// flags (0 no rule, 1 on the repeat, 2 common offset).
struct value_pair_t {
    int32_t value[2] = {-1, -1};
    int32_t flag[2] = {0, 0};
};

// 0 when value[0] is negative, 1 when only value[1] is, else 2.
inline int32_t value_pair_count(const value_pair_t& p) {
    return p.value[0] < 0 ? 0 : p.value[1] < 0 ? 1 : 2;
}

// A shape's group links: its linked groups (types 0 to 3 with the linked
// flag) and value-list groups in group order, the last group of types 5, 6
// and 7, and the search's variant list with two orientation encodings per
// variant slot.
struct instance_links_t {
    std::vector<int32_t> linked;
    std::vector<int32_t> value_lists;
    int32_t value_entry = -1;
    int32_t component = -1;  // set when the group table is built
    std::vector<value_pair_t> merged_pairs;
    int32_t merged_linked = 0;
    int32_t type6 = -1, type7 = -1, type5 = -1;
    std::vector<variant_record_t> search_variants;
    std::vector<packed_orientation> encodings;  // 2 per slot
};

// The variants of one instance shape (a shape list).
struct shape_variants_t {
    std::vector<variant_record_t> variants;
    std::vector<construction_record_t> constructions;
    int32_t last_param = -1;
    uint8_t flags = 0;
    packed_orientation orientation = 0;
    int32_t kind = 0;  // 5, 6 and 7 mark shapes the stencil comparison passes over
    int32_t count = 1;  // how many of the shape the search places
    int16_t rotation_mode = 0;
    int16_t mirror_mode = 0;
    int32_t tilt_a = 0, tilt_b = 0;
    int32_t start_offset = 0;  // first variant's position in the row's flat variant order
    // Built by the variant builder: the shape's parameter pairs, its group
    // counts, its variant slots (variants and extra slots) and the position
    // of its first slot in the row's reference list.
    std::vector<point_t> items;
    int32_t linked_count = 0;
    int32_t value_list_count = 0;
    int32_t slot_count = 0;
    int32_t ref_offset = 0;
};

// One instance of a stencil (an orientation list).
struct orientation_list_t {
    std::vector<shape_variants_t> shapes;
    std::vector<instance_links_t> links;  // one per shape (variant builder)
    int32_t second_word = 0;  // the instance's reserved word
    int32_t flag_word = 0;
    int32_t shape_count = 0;  // the instance's declared shape count
    int32_t angle_a = 0, angle_b = 0;  // 1/10000 degree, half away from zero
};

// Per-shape scratch of a row, one per shape list in row order. Extra
// shapes let the iterator run past a list's own variants.
struct shape_scratch_t {
    std::vector<variant_record_t> extra;
    std::vector<point_t> contacts;
};

struct stencil_row_t {
    int32_t number = -1;
    int32_t index = -1;
    // Owned by the primary row; a copied row shares its primary's lists.
    std::shared_ptr<std::vector<orientation_list_t>> lists;
    int32_t representative = -1;  // == number for a primary row
    int32_t largest_count = 0;    // most shapes in an instance
    std::vector<uint8_t> used_flags;  // one per orientation list
    std::vector<shape_scratch_t> scratch;
    std::vector<int32_t> use_counts;  // one per shape list, row order
    int32_t zone = 0, current_zone = 0;
    int32_t first_value = 0, fourth_value = 0;
    int32_t default_value = 10000000;
    // packed_ref of every variant slot of every shape, in row order (variant
    // builder).
    std::vector<int32_t> refs;

    int32_t list_count() const { return lists ? static_cast<int32_t>(lists->size()) : 0; }
    bool primary() const { return representative == number; }
};

struct fabric_entry_t {
    int32_t record = -1;  // the marker's fabric index
    stencil_row_t block;
    int32_t ref_min_x = 0, ref_min_y = 0, ref_max_x = 0;
    int32_t active = 1;
    // Fabrics of types 2 and 4: their stripes as drawn (fabric_line_family).
    line_family_t lines;
};

struct fabric_pair_t {
    int32_t record = -1;
    int32_t first_shape = -1;
    int32_t second_shape = -1;
};

// Settings of one outline processor of the row builder.
struct processor_setup_t {
    int32_t source = 0;
    int32_t kind = 0;
    int32_t offset = 0;
    int32_t limit = 0;
    int32_t step = 0;
    int32_t mode = 0;
    int32_t flags = 0;
    int32_t values[3] = {};
    bool set = false;
};

struct part_table_t;

// Fills rows from the marker. The identity builder below makes one variant
// per instance shape from its constructions as imported; the variant builder
// of the search replaces it without the table changing.
class row_builder_t {
public:
    virtual ~row_builder_t() = default;
    // Builds a row's lists from a stencil; the table fills number, index and
    // the stencil values afterwards.
    virtual void build_stencil_row(part_table_t& table, const stencil_t& stencil, stencil_row_t& row) = 0;
    // Builds a fabric entry's block from its (already cut) constructions.
    virtual void build_fabric_block(part_table_t& table, const fabric_t& fabric,
                                    const std::vector<geometric_construction_t>& constructions,
                                    stencil_row_t& block) = 0;
    // Prepares the shapes of a row copied from an identical stencil again.
    virtual void prepare_row_shapes(part_table_t&, stencil_row_t&) {}
    // Whether the build should set up the buffer outline processor.
    virtual bool pending_buffer_setup() const { return false; }

    processor_setup_t processors[2];
    bool buffer_flag = false;
};

class identity_row_builder_t final : public row_builder_t {
public:
    void build_stencil_row(part_table_t& table, const stencil_t& stencil, stencil_row_t& row) override;
    void build_fabric_block(part_table_t& table, const fabric_t& fabric,
                            const std::vector<geometric_construction_t>& constructions,
                            stencil_row_t& block) override;
    bool pending_buffer = false;
    bool pending_buffer_setup() const override { return pending_buffer; }
};

struct part_table_t {
    std::vector<fabric_entry_t> entries;
    int32_t entry_capacity = 0;
    std::vector<stencil_row_t> rows;
    std::vector<int32_t> base_list;    // fabric types 0 and 5
    std::vector<int32_t> first_side;   // types 1 and 2
    std::vector<int32_t> second_side;  // types 3 and 4
    std::vector<fabric_pair_t> pairs;
    int64_t smallest_area = INT64_MAX;
    int32_t largest_extent = INT_MIN;
    int32_t base_extent = INT_MIN;
    int32_t total = 0;
    int32_t most_lists = 0;   // orientation lists in a primary row
    int32_t most_shapes = 0;  // shape lists in an orientation list
    int32_t most_variants = 0;  // variants in a shape list
    int32_t next_number = 0;
    int32_t base_value = 0;
    // Buffer set-up asked for by the marker parameters, and its source.
    int32_t buffer_setup_wanted = 0;
    int32_t buffer_source = 0;

    row_builder_t* builder = nullptr;
    const marker_t* marker = nullptr;
    const nesting_problem_t* problem = nullptr;
};

void part_table_build(part_table_t& t);
void part_table_clear(part_table_t& t);
// Steps of the build, for the tests that run them one by one.
void part_table_pairs(part_table_t& t);
int32_t part_table_entries(part_table_t& t);
void part_table_rows(part_table_t& t, int32_t first_number);
void part_table_total(part_table_t& t);

int part_table_zones(part_table_t& t);
void part_table_extents(part_table_t& t);
// Box of an entry's constructions in marker coordinates (INT_MAX / INT_MIN
// when it has none).
void entry_bounds(const stencil_row_t& block, const part_table_t& t, point_t& min, point_t& max);

// The stripes of a curved-line fabric (type 2: lines running along y that
// fix x; type 4: lines running along x that fix y): one line per
// construction, its shape turned and mirrored about its box centre and moved
// by the construction's offsets. Each line runs forward along its axis and
// the lines are ordered across it, as the family operations read them.
// Constructions naming no shape are left out; other types give no lines.
void fabric_line_family(const marker_t& marker, const fabric_t& fabric, line_family_t& lines);

// Index of the earlier row whose stencil is identical to stencil s, -1 when
// none.
int32_t find_identical_stencil(const part_table_t& t, int32_t s);
bool match_instance_shapes(const orientation_list_t& a, const orientation_list_t& b);
bool constructions_equal(const construction_record_t& a, const construction_record_t& b);
int32_t angle_key(double degrees);
// A construction as the row records keep it; its entry is the problem's
// entry of the shape in that variant (-1 without a problem).
construction_record_t construction_record_of(const nesting_problem_t* p, const geometric_construction_t& g,
                                             int32_t variant);
// A construction's quality as the records keep it: -1 when negative, the
// value below 10, else -2.
int16_t construction_quality(int32_t quality);
// The flags byte of an instance shape: block a in bits 0..2, b in 4..6.
uint8_t instance_shape_flags(const instance_shape_t& shape);

// The problem build's view of the table: one stencil row per row with one
// instance row per instance (the constructions of its shapes' first
// variants), one fabric row per entry, no relations. With the identity
// builder this equals build_identity_search_state, so execute can build
// the table first and hand the problem this view.
void search_state_from_part_table(marker_search_state_t& state, const part_table_t& t);

void row_block_free(stencil_row_t& block);
void stencil_rows_free(std::vector<stencil_row_t>& rows);

// --- Row search state ---

struct row_state_t {
    stencil_row_t* row = nullptr;
    int32_t current_list = -1;
    std::vector<uint8_t> used;  // one per orientation list
    int32_t words[2] = {};
    std::vector<uint8_t> exhausted;  // one per shape list of the row
    std::vector<uint8_t> second;
};

struct row_states_t {
    std::vector<row_state_t> states;
    std::vector<point_t> reference_points;  // one per base-list entry
    std::vector<int32_t> reference_ints;
    const part_table_t* table = nullptr;
};

void row_states_create(row_states_t& s, part_table_t& t);
void row_states_reset(row_states_t& s);
void row_states_begin_pass(row_states_t& s, std::vector<stencil_row_t*>& active);
void row_states_reference_points(row_states_t& s);

// A part request: a row index and a snapshot of its state.
struct part_request_t {
    int32_t row = -1;
    row_state_t state;
};

void active_rows_from_requests(const std::vector<part_request_t>& requests, part_table_t& t,
                               std::vector<stencil_row_t*>& active);
void row_states_from_requests(const std::vector<part_request_t>& requests, row_states_t& s, int32_t& request_count);
void row_states_snapshot(std::vector<part_request_t>& list, const row_states_t& s,
                         const std::vector<stencil_row_t*>& active);
bool row_state_exhausted(const row_state_t& st);

// --- Row shape iterator ---

struct row_shape_iter_t {
    const stencil_row_t* row = nullptr;
    const uint8_t* flags = nullptr;  // one per variant, row's flat order; null: all free
    int32_t list = -1, shape = -1, position = -1;
    const variant_record_t* current = nullptr;
    const shape_variants_t* current_list = nullptr;
};

void row_shape_iter_begin(row_shape_iter_t& it, const stencil_row_t& row, const uint8_t* flags);
void row_shape_iter_next(row_shape_iter_t& it);
// Sets every shape list's start offset in the row's flat variant order;
// returns the number of variants.
int32_t row_index_variants(std::vector<orientation_list_t>& lists);

}  // namespace qlk
