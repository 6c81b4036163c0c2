#pragma once
// The nesting problem: what execute turns a validated marker into. Distinct
// shape entries (geometric shapes of the marker, deduplicated within the
// overlap tolerance), one part for every entry the search has to place or
// test, with prepared outlines, and the per-thread working contexts that
// prepare them. Every search structure refers to parts by their index in
// `parts`; part indices are stable until the next execute.
//
// Memory: the problem's arrays are standard containers; a failed growth
// throws std::bad_alloc out of the builds, which the execute slot answers
// with 2, so execute never goes on with missing entries or parts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/marker.h"
#include "engine/model/overlap_parameters.h"
#include "engine/search/marker_search_state.h"
#include "engine/search/part_pairwise.h"
#include "engine/search/prep_context.h"
#include "engine/search/shape_entry.h"
#include "engine/search/shape_index.h"

namespace qlk {

struct worker_pool_t;

// Shape uses (bits of the use word of a geometric shape) and the shape
// variant each makes.
inline constexpr int32_t variant_stencil = 0;
inline constexpr int32_t variant_fabric = 1;
inline constexpr int32_t variant_fabric_7 = 2;

struct shape_slot_t {
    int32_t entry[3] = {-1, -1, -1};  // per variant; -1 where the shape has no such use
    // Centre of this shape's box less the centre of its entry's box
    // (arithmetic shift of the sums); 0 when the shape made its own entry.
    int32_t dx = 0, dy = 0;
};

// Entry flag bits.
inline constexpr uint8_t entry_has_part = 0x01;
inline constexpr uint8_t entry_needed = 0x02;
inline constexpr uint8_t entry_wants_complements = 0x04;
inline constexpr uint8_t entry_complements_built = 0x08;
inline constexpr uint8_t entry_outline_only = 0x10;
inline constexpr uint8_t entry_fabric_row = 0x40;

struct equal_part_link_t {
    packed_orientation orientation = 0;  // maps this part onto `other`
    int32_t other = -1;
};

// Equal-shape record of the construction shapes: entry b is entry a under
// `orientation`, grown by `offset` and scaled by `scale`.
struct equal_shape_record_t {
    int32_t entry_a = -1;
    int32_t entry_b = -1;
    int32_t offset = 0;
    double scale = 1.0;
    packed_orientation orientation = 0;
};

// Derived outline data of the part-data stage. `count` > 0 when present,
// -1 when requested, 0 when absent.
struct part_outline_data_t {
    int32_t count = 0;
    point_list_t outline;
};

// Outline data of a relation request: `count` stays -1 until the
// part-data job of request 8 fills the outline.
struct relation_request_t {
    part_outline_data_t data{-1, {}};
    int32_t key_a = 0, key_b = 0;
    int64_t area2 = 0;  // doubled area of the outline
};

struct problem_part_t {
    int32_t entry = -1;
    uint8_t kind = shape_kind_other;
    point_list_t search_outline;
    outline_measures_t search_metrics;
    int32_t ref_x = 0, ref_y = 0;  // lower-left corner of the search outline's box
    int32_t variant = 0;
    // Hull data (compute_hull_lists); 32-bit indices into the search outline.
    std::vector<int32_t> hull_a;
    std::vector<int32_t> hull_b;
    int64_t reference_area = 0;
    int32_t transform_flag = 0;
    // Part data.
    int32_t inflation = 0;
    part_outline_data_t inflated;
    part_outline_data_t simplified;
    int64_t plain_area = 0;
    int64_t inflated_area = 0;  // -1 when requested
    std::vector<relation_request_t> relation_requests;
    std::vector<equal_part_link_t> equal_parts;  // sorted by `other`
    // Run bookkeeping: a zeroed row of c ints while the part capacity c is at
    // most 512, the large-problem flag (c > 1024) and the part's own index.
    std::vector<int32_t> row;
    int32_t large_problem = 0;
    int32_t index = -1;
    int32_t base_part = -1;  // an earlier equal part whose prepared data are copied
    int32_t complement[2] = {0, 0};
    int32_t composite_part = -1;
    uint8_t fine_kind = shape_kind_other;
    point_list_t fine_outline;
    outline_measures_t fine_metrics;
    part_pairwise_t pair;  // pairwise stage (pair_setup_part)
};

struct part_rows_t {
    int32_t capacity = 0;
    int32_t large_problem = 0;
    int32_t rows_exist = 0;
};

using stage_fn = void (*)(nesting_problem_t& problem, int32_t first_part);
using part_data_stage_fn = void (*)(nesting_problem_t& problem);

struct nesting_problem_t {
    std::vector<shape_slot_t> shape_slots;
    std::vector<shape_entry_t> shape_entries;
    shape_match_index_t shape_index;
    int32_t flag_clear_start = 0;
    std::vector<equal_shape_record_t> equal_shape_records;
    int32_t overlap_base = 0;
    int32_t overlap_diag_half = 0;
    int32_t overlap_diag_eighth = 0;
    std::vector<problem_part_t> parts;
    int32_t part_capacity = 0;  // a multiple of 32
    int32_t new_part_count = 0;
    int32_t complement_request_count = 0;
    int32_t outline_only_count = 0;
    std::vector<uint8_t> entry_flags;
    point_list_t frames[3];       // below, before, above the fabric
    point_list_t saved_frames[3];
    point_list_t scratch_outline;

    prep_context_t main_context;
    // Worker contexts 1..W: their job lists run on `pool` when it is set,
    // else one after another on the caller.
    std::vector<std::unique_ptr<prep_context_t>> worker_contexts;
    std::vector<prep_job_t> jobs;  // the shared job list of pool mode
    stage_fn stage_outline = nullptr;
    stage_fn stage_pairwise = nullptr;
    part_data_stage_fn stage_part_data = nullptr;

    // References, set by the owner before a build; never owned.
    const marker_t* marker = nullptr;
    marker_search_state_t* search_state = nullptr;
    const geom_params_t* geom = nullptr;
    const overlap_parameters_t* overlap = nullptr;
    int32_t marker_width = 0;  // the first value of the nester record
    int32_t option_flags[5] = {};
    int32_t build_nfp_holes = 1;  // the nester record's switch of the pocket finder
    part_rows_t rows;
    // Where "config.cfg" is looked for; empty: the program's folder.
    std::string config_dir;
    // The started pool whose workers run the worker contexts' job lists (one
    // worker per context); none: they run one after another on the caller.
    worker_pool_t* pool = nullptr;

    nesting_problem_t() = default;
    nesting_problem_t(const nesting_problem_t&) = delete;
    nesting_problem_t& operator=(const nesting_problem_t&) = delete;
};

// Contexts and worker count. `worker_count` is the T - 1 of get_worker_count.
std::unique_ptr<nesting_problem_t> problem_create(int32_t worker_count);
// Frees slots, entries, index, records, parts and flags; keeps the frame
// outlines, the contexts and the references.
void problem_clear(nesting_problem_t& p);
void problem_destroy(std::unique_ptr<nesting_problem_t>& p);

// The shape build of execute: slots, deduplicated entries, "config.cfg",
// the index and the tilt ranges. Needs marker and overlap.
void problem_build_shapes(nesting_problem_t& p);
// The part build of execute: marks the used entries of the search state,
// appends complement entries, gives parts to the needed entries, prepares
// their outlines and runs the pairwise stage. Returns 1.
int problem_build_parts(nesting_problem_t& p);
// Appends the parts of one more instance row (of stencil column `column`,
// -1 for none: no relations, so no complements); returns 1. Entries that
// have a part keep it.
int problem_rebuild_parts(nesting_problem_t& p, const instance_row_t& row, int32_t column = -1);
// Execute's part-row bookkeeping over the part capacity.
void set_part_rows(nesting_problem_t& p);
void set_stage_callbacks(nesting_problem_t& p);
// The three forbidden strips around the fabric (below, before the start,
// above), from the marker width; the saved copies are refreshed.
void build_frame_outlines(nesting_problem_t& p);
// Direct equal-part links of the equal-shape records with offset 0 and
// scale 1 (the rebuild's stand-in for the equal-shape closure).
void relate_equal_parts(nesting_problem_t& p);

// Steps of the builds, for the tests that run them one by one.
inline constexpr int32_t part_capacity_step = 32;
int32_t part_capacity_for(int32_t count);
// Pocket thresholds of "config.cfg" (section "QLK") into the context; the
// defaults 10 and 33 where the file, a key or a usable value is missing.
void read_config_cfg(prep_context_t& c, const std::string& config_dir);
// A value text counts when it has 1 to 29 characters: its leading decimal
// integer (0 without one); otherwise the default.
int32_t config_value(const std::string& text, bool present, int32_t fallback);
void mark_instance_parts(nesting_problem_t& p, const instance_row_t& row, int32_t column, bool fixed);
void mark_part_needed(nesting_problem_t& p, int32_t entry, int32_t column, int32_t shape_number);
// An instance row whose orientation is not the identity (above 7, or a
// mirror bit) has its constructions' entries marked needed; else nothing.
void mark_oriented_instance_parts(nesting_problem_t& p, const instance_row_t& row, int32_t column);
void build_complement_entries(nesting_problem_t& p, int32_t first_appended);
void trim_loop_sets(nesting_problem_t& p);
// The link to part `other` in a list sorted by part index, or null.
const equal_part_link_t* find_equal_part(const std::vector<equal_part_link_t>& list, int32_t other);
packed_orientation inverse_orientation(packed_orientation q);
// Entry services of the construction shapes: a closed outline rescanned and
// made clockwise, then bounds and metrics; the first entry equal to a
// candidate (-1 when none); a new entry appended and filed in the index.
void problem_normalise_entry(nesting_problem_t& p, shape_entry_t& e);
int32_t problem_find_equal_entry(nesting_problem_t& p, shape_entry_t& candidate);
int32_t problem_add_entry(nesting_problem_t& p, shape_entry_t&& e);

// Test hook: the n-th growth of a problem array from now on fails as if
// memory ran out (-1: never).
void problem_fail_growth_after(int32_t n);

}  // namespace qlk
