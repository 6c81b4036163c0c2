#pragma once
// The compactor and its placement states. A placement state is the working
// copy of one placement list that every compaction pass moves parts in: the
// positions as integer points with their limits, move ranges, flags, pair
// tables, windows and the LP holders the passes need. The compactor owns one
// main state (the caller's thread, compaction slots) and one state for every
// pool worker beyond the first (compaction tasks, each on its own worker).
//
// The state learns what it needs of a part's shape through a lookup handed
// in by whoever binds the compactor to an executed marker; tests hand in a
// table of their own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/compact/lp_wrapper.h"
#include "engine/geometry/primitives.h"
#include "engine/search/eval_containers.h"
#include "engine/search/placement_list.h"

namespace qlk {

struct placement_unit_t;
struct compactor_t;

// Status words of a state (0 is success).
inline constexpr uint16_t state_stopped_at_load = 3;
inline constexpr uint16_t state_empty_list = 16;
inline constexpr uint16_t state_must_move_fixed = 32;
inline constexpr uint16_t state_section_too_close = 48;
inline constexpr uint16_t state_nothing_free = 64;
inline constexpr uint16_t state_overlap_after_step = 80;
inline constexpr uint16_t state_no_legal_placement = 96;

// Compaction modes.
inline constexpr int32_t compact_mode_x = 1;
inline constexpr int32_t compact_mode_y = 2;
inline constexpr int32_t compact_mode_final = 3;
inline constexpr int32_t compact_mode_improve = 4;
inline constexpr int32_t compact_mode_improve_timed = 5;
inline constexpr int32_t compact_mode_lp = 6;

// Part flags.
inline constexpr uint8_t part_placed = 1;
inline constexpr uint8_t part_fixed = 2;
inline constexpr uint8_t part_tilt_record = 4;
inline constexpr uint8_t part_tilt_flag = 8;
inline constexpr uint8_t part_group_marked = 16;

inline constexpr int32_t state_capacity_step = 512;
inline constexpr int32_t position_low_limit = -2147483647;
inline constexpr int32_t position_high_limit = 2147483647;

// Kinds of a matching entry: the pattern fabric's type.
inline constexpr int32_t matching_x_periodic = 1;
inline constexpr int32_t matching_x_lines = 2;
inline constexpr int32_t matching_y_periodic = 3;
inline constexpr int32_t matching_y_lines = 4;

struct matching_entry_t {
    int32_t kind = 0;
    int32_t value = 0;  // 1: phase tied to the group's members; other non-zero: to the fabric alone
    int32_t key = 0;    // groups are keyed by (key, index)
    int32_t index = 0;
};

// A zone the part's y must stay in; alt positions pin the part to itself.
struct zone_entry_t {
    int32_t lower = 0, upper = 0;
    int32_t alt[2] = {};
};

struct repeat_data_t {
    int32_t origin = 0;
    int32_t length = 0;  // 0: no repeat
};

// What a state knows of a part's shape in its orientation. Outline edges are
// given as offsets so that the outline moves with the part: left edge =
// pos.x + outline_left, right edge = top_right.x - outline_right.
struct part_shape_t {
    int32_t width = 0, height = 0;
    int32_t trailing = 0;  // right allowance: effective length = x + width - trailing
    int32_t outline_left = 0, outline_right = 0;
    int32_t min_x = 0, min_y = 0, max_y = 0;  // placement limits of the position
    bool settled = true;                      // the orientation is final (not still to fit)
    int32_t section = 0;                      // the instance's section index
    bool group_marked = false;                // the instance is marked in the group table
    repeat_data_t repeat_x, repeat_y;
    bool has_matching_x = false, has_matching_y = false;  // the shape carries repeat data
    std::vector<matching_entry_t> matching;
    std::vector<zone_entry_t> zones;
    const placement_unit_t* unit = nullptr;   // for the pair results
};

// Null when the record names no shape.
using part_shape_lookup_fn = const part_shape_t* (*)(const void* owner, const search_placement_t& record);

struct section_settings_t {
    int32_t on = 0;
    int32_t gap = 0;
    int32_t by_list = 0;
};

// The ints of the engine parameter record that compaction reads.
struct compact_params_t {
    int32_t repeat_tolerance = 0;   // int 0
    int32_t contact_threshold = 0;  // int 2
    int32_t spacing = 0;            // int 8
};

// What the executed marker gives every state: the bind step fills it.
struct compact_links_t {
    part_shape_lookup_fn shape = nullptr;
    const void* shape_owner = nullptr;
    section_settings_t* segments = nullptr;  // may be null: no sections
    int32_t width = 0;
    double width_factor = 0;  // width / 100: the score's unit
    double fixed_area = 0;    // non-zero: the score's denominator
    int32_t left_limit = 0;   // the marker's start, int 10 of the context
    // Set when the context ranks by a utilisation measure of its own.
    double (*own_score)(const void* owner, const placement_list_t& list) = nullptr;
    const void* score_owner = nullptr;
    int32_t section_record[6] = {};
};

// The repeat groups of one direction: keyed buckets (key = the shape's
// matching key, key2 = its current matching index, values = the member
// parts, the first of which formed the group until the parts are renumbered,
// which sorts them), the phase of each group beside its bucket, and a hashed
// index of the keys so that a long marker does not search its groups.
struct repeat_groups_t {
    bucket_list_t buckets;
    std::vector<int32_t> phase;
    std::unordered_map<uint64_t, int32_t> slot;

    repeat_groups_t() = default;
    repeat_groups_t(const repeat_groups_t&) = delete;
    repeat_groups_t& operator=(const repeat_groups_t&) = delete;
    ~repeat_groups_t() { bucket_list_free(buckets); }
};

struct placement_state_t {
    int32_t owner_tag = -1;
    compactor_t* compactor = nullptr;
    bool is_main = false;
    placement_list_t* list = nullptr;  // not owned
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t right_limit = 0;
    int32_t width = 0;
    int32_t reference_part = -1;
    // The moves operation's two placement flags as this load took them.
    int32_t moves_keep_x = 0, moves_keep_y = 0;
    std::vector<int32_t> to_fit;
    int32_t max_move = 0, left_bound = 0, right_bound = 0;
    int32_t iteration = 0;
    uint16_t status = 0;
    // Written by stop requests from other threads; LP solves watch it.
    std::atomic<int32_t> stop{0};
    int64_t lists_compacted = 0;

    std::vector<double> history;  // max_iterations + 1
    double history_held = 0;
    double last_objective = 0;

    int32_t movable_count = 0, unmatched_count = 0;
    bool no_x_stripe = false, no_y_stripe = false, unsupported_matching = false;
    bool unplaced_fits = false, permuted = false, has_free = false;

    // Per part.
    std::vector<search_placement_t> records, records_alt;
    std::vector<const part_shape_t*> shapes;
    std::vector<point_t> pos, pos_saved, top_right, top_right_saved;
    std::vector<point_t> lower_bound, upper_bound, move_low, move_high, pos_best;
    std::vector<point_t> sort_key;  // (x, index)
    std::vector<int32_t> right_prefix_max;
    std::vector<uint8_t> flags, dirty;
    std::vector<uint8_t> x_matching, y_matching;  // three bytes per part
    std::vector<point_t> band, reference_copy, reference_offset;
    std::vector<int32_t> permutation;
    struct snapshot_t {
        std::vector<point_t> pos, top_right, lower_bound, upper_bound, band;
        std::vector<uint8_t> flags, dirty;
        std::vector<search_placement_t> records;
        std::vector<const part_shape_t*> shapes;
    } snap;

    // Pair flags: capacity x capacity, set symmetrically.
    std::vector<uint8_t> pair_flags;
    std::vector<point_t> forced_pairs, overlap_pairs;

    // Windows and sections.
    int32_t win_start = 0, win_end = 0, ext_start = 0, ext_end = 0;
    int32_t win_count = 1, win_index = 0, win_size = 0;
    int32_t per_section = 0, saved_on = 0;
    int32_t contact_window = 0;
    std::vector<uint8_t> section_present;
    std::vector<point_t> section_extent;  // (left, right) per section index
    std::vector<point_t> section_order;   // (left extent, index)
    // The first unplaced part of the last section window whose outline
    // reaches past that section's right extent (-1: none); the next window's
    // extended window starts there, so the part meets the next section.
    int32_t section_reach_part = -1;
    int32_t section_current[3] = {};      // index, left, right (INT32_MIN: none)
    int32_t section_record[6] = {};
    repeat_groups_t x_groups, y_groups;
    bool groups_out_of_memory = false;

    lp_holder_t lp, lp_pairs;

    placement_state_t() = default;
    placement_state_t(const placement_state_t&) = delete;
    placement_state_t& operator=(const placement_state_t&) = delete;
    ~placement_state_t();
};

// Recomputes cpu_used; the compaction tasks' part fills it in.
using cpu_refresh_fn = void (*)(compactor_t& compactor);
// Mode 6's per-part tilt set-up.
using part_tilt_setup_fn = void (*)(placement_state_t& state, int32_t part);

struct compactor_t {
    compact_params_t params;
    void* context = nullptr;  // the nesting context; not owned
    compact_links_t links;
    // Any non-zero word stops a pass.
    std::atomic<int32_t>* run_stop[2] = {};
    std::unique_ptr<placement_state_t> main;
    int32_t worker_count = 0;
    std::vector<std::unique_ptr<placement_state_t>> workers;
    std::mutex lock;  // cpu_used and the worker states' shared counters
    int64_t cpu_limit = 0;       // 100-ns units, read when cpu_check is set
    int64_t cpu_soft_limit = 0;
    int64_t cpu_used = 0;
    int64_t deadline = 0;        // steady milliseconds
    int32_t mode = compact_mode_x;
    double direction[2] = {};
    int32_t moves = 0, moves_keep_x = 0, moves_keep_y = 0;
    int32_t cpu_check = 0;
    int32_t move_range = 20000;
    int32_t max_iterations = 20;
    int32_t min_gain = 100;
    int32_t lp_step_ints[3] = {30, 10000, 1000000};
    double lp_step_doubles[3] = {0.8, 0.5, 2.0};
    int32_t direction_count = 24;
    double pair_setting = 100.0;
    int32_t window_threshold = 200;
    double improve_parameter = 0.8;
    double cos_table[24] = {};
    double sin_table[24] = {};
    int32_t cluster_limit = 20;
    cpu_refresh_fn refresh_cpu = nullptr;
    part_tilt_setup_fn tilt_setup = nullptr;
};

// Main state plus worker_count - 1 worker states; null when memory ran out.
std::unique_ptr<compactor_t> compactor_create(void* context, int32_t worker_count, const compact_links_t& links);
// A stop request from any thread: every state's LP solve ends at its next
// iteration and every pass at its next check.
void compactor_request_stop(compactor_t& compactor);
// Every pass calls this as it starts on a state: a stop asked of an earlier
// pass does not end this one. Only the thread that owns the state calls it.
void compactor_begin_pass(placement_state_t& state);
// A nesting run starts: no state keeps a stop of an earlier run.
void compactor_begin_run(compactor_t& compactor);

// False when memory ran out (the state is then unusable until freed).
bool placement_state_init(placement_state_t& state, compactor_t& compactor);
void placement_state_free(placement_state_t& state);
// Grows in steps of 512; false when memory ran out (contents kept).
bool placement_state_reserve(placement_state_t& state, int32_t n);
// Leaves 0 or the reason in state.status (3, 32, 64, 96, or 1024 when the
// state cannot grow).
uint16_t placement_state_load(placement_state_t& state, placement_list_t& list);
void collect_placed_positions(placement_state_t& state);
void placement_state_snapshot(placement_state_t& state);
int32_t part_outline_left(const placement_state_t& state, int32_t i);
int32_t part_outline_right(const placement_state_t& state, int32_t i);
bool placement_state_failed(const placement_state_t& state);

inline uint8_t& pair_flag(placement_state_t& s, int32_t i, int32_t j) {
    return s.pair_flags[static_cast<size_t>(i) * static_cast<size_t>(s.capacity) + static_cast<size_t>(j)];
}
inline void set_pair_bits(placement_state_t& s, int32_t i, int32_t j, uint8_t bits) {
    pair_flag(s, i, j) |= bits;
    pair_flag(s, j, i) |= bits;
}

}  // namespace qlk
