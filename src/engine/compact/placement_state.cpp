#include "engine/compact/placement_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <numbers>

#include "engine/compact/state_windows.h"

namespace qlk {

placement_state_t::~placement_state_t() = default;

static int32_t clamp_to_int32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

static void attach_state(placement_state_t& state, compactor_t& compactor, bool is_main) {
    state.compactor = &compactor;
    state.is_main = is_main;
    state.lp.stop = &state.stop;
    state.lp_pairs.stop = &state.stop;
}

std::unique_ptr<compactor_t> compactor_create(void* context, int32_t worker_count, const compact_links_t& links) {
    try {
        auto c = std::make_unique<compactor_t>();
        c->context = context;
        c->links = links;
        c->main = std::make_unique<placement_state_t>();
        attach_state(*c->main, *c, true);
        if (!placement_state_init(*c->main, *c))
            return nullptr;
        c->worker_count = std::max(0, worker_count - 1);
        for (int32_t i = 0; i < c->worker_count; ++i) {
            c->workers.push_back(std::make_unique<placement_state_t>());
            attach_state(*c->workers.back(), *c, false);
            if (!placement_state_init(*c->workers.back(), *c))
                return nullptr;
        }
        for (int32_t i = 0; i < 24; ++i) {
            const double a = i * 2.0 * std::numbers::pi / 24.0;
            c->cos_table[i] = std::cos(a);
            c->sin_table[i] = std::sin(a);
        }
        return c;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void compactor_request_stop(compactor_t& compactor) {
    compactor.main->stop.store(1);
    for (auto& w : compactor.workers)
        w->stop.store(1);
}

void compactor_begin_pass(placement_state_t& state) { state.stop.store(0); }

void compactor_begin_run(compactor_t& compactor) {
    compactor_begin_pass(*compactor.main);
    for (auto& w : compactor.workers)
        compactor_begin_pass(*w);
}

bool placement_state_init(placement_state_t& state, compactor_t& compactor) {
    state.owner_tag = -1;
    if (state.compactor != &compactor)
        attach_state(state, compactor, state.is_main);
    state.capacity = 0;
    try {
        state.history.assign(static_cast<size_t>(std::max(0, compactor.max_iterations) + 1), 0.0);
        state.forced_pairs.reserve(16);
        state.overlap_pairs.reserve(16);
        state.section_extent.reserve(16);
        state.section_order.reserve(16);
        state.to_fit.reserve(4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return placement_state_reserve(state, state_capacity_step);
}

// Every per-part array, so that growing and freeing treat them alike.
template <class Fn>
static void for_each_part_array(placement_state_t& s, Fn fn) {
    for (auto* v : {&s.records, &s.records_alt, &s.snap.records})
        fn(*v, 1);
    for (auto* v : {&s.pos, &s.pos_saved, &s.top_right, &s.top_right_saved, &s.lower_bound, &s.upper_bound,
                    &s.move_low, &s.move_high, &s.pos_best, &s.sort_key, &s.band, &s.reference_copy,
                    &s.reference_offset, &s.snap.pos, &s.snap.top_right, &s.snap.lower_bound, &s.snap.upper_bound,
                    &s.snap.band})
        fn(*v, 1);
    for (auto* v : {&s.flags, &s.dirty, &s.snap.flags, &s.snap.dirty})
        fn(*v, 1);
    fn(s.x_matching, 3);
    fn(s.y_matching, 3);
    fn(s.right_prefix_max, 1);
    fn(s.permutation, 1);
    fn(s.shapes, 1);
    fn(s.snap.shapes, 1);
}

void placement_state_free(placement_state_t& state) {
    lp_holder_release(state.lp);
    lp_holder_release(state.lp_pairs);
    for_each_part_array(state, [](auto& v, size_t) { std::remove_reference_t<decltype(v)>().swap(v); });
    std::vector<uint8_t>().swap(state.pair_flags);
    std::vector<double>().swap(state.history);
    std::vector<int32_t>().swap(state.to_fit);
    state.forced_pairs = {};
    state.overlap_pairs = {};
    state.section_extent = {};
    state.section_order = {};
    state.section_present = {};
    repeat_groups_free(state.x_groups);
    repeat_groups_free(state.y_groups);
    state.capacity = 0;
    state.count = 0;
    state.list = nullptr;
}

bool placement_state_reserve(placement_state_t& state, int32_t n) {
    if (n < 0)
        return false;
    if (state.capacity >= n && state.capacity > 0)
        return true;
    int64_t cap = std::max(state.capacity, 0);
    while (cap < n || cap == 0)
        cap += state_capacity_step;
    if (cap > INT32_MAX / 2)
        return false;
    const size_t c = static_cast<size_t>(cap);
    try {
        // The matrix is laid out again first: if it cannot grow, nothing changed.
        std::vector<uint8_t> matrix(c * c, 0);
        const size_t old = static_cast<size_t>(std::max(state.capacity, 0));
        for (size_t i = 0; i < old; ++i)
            std::copy_n(state.pair_flags.begin() + static_cast<std::ptrdiff_t>(i * old), old,
                        matrix.begin() + static_cast<std::ptrdiff_t>(i * c));
        for_each_part_array(state, [c](auto& v, size_t per_part) { v.resize(c * per_part); });
        state.pair_flags = std::move(matrix);
    } catch (const std::bad_alloc&) {
        return false;
    }
    state.capacity = static_cast<int32_t>(cap);
    return true;
}

int32_t part_outline_left(const placement_state_t& state, int32_t i) {
    const part_shape_t* s = state.shapes[static_cast<size_t>(i)];
    return clamp_to_int32(int64_t{state.pos[static_cast<size_t>(i)].x} + (s ? s->outline_left : 0));
}

int32_t part_outline_right(const placement_state_t& state, int32_t i) {
    const part_shape_t* s = state.shapes[static_cast<size_t>(i)];
    return clamp_to_int32(int64_t{state.top_right[static_cast<size_t>(i)].x} - (s ? s->outline_right : 0));
}

bool placement_state_failed(const placement_state_t& state) {
    return state.status == state_nothing_free || state.status == state_no_legal_placement;
}

static bool stop_requested(const compactor_t& c, const placement_state_t& state) {
    if (state.stop.load() != 0)
        return true;
    for (std::atomic<int32_t>* w : c.run_stop)
        if (w && w->load() != 0)
            return true;
    return false;
}

// Per-part set-up of loading; false when the part's box leaves the int32
// range or it names no shape.
static bool load_part(placement_state_t& state, int32_t i) {
    compactor_t& c = *state.compactor;
    const size_t k = static_cast<size_t>(i);
    const search_placement_t& r = state.records[k];
    const part_shape_t* shape = c.links.shape ? c.links.shape(c.links.shape_owner, r) : nullptr;
    state.shapes[k] = shape;
    if (!shape)
        return false;
    const int64_t right = int64_t{r.x} + shape->width;
    const int64_t top = int64_t{r.y} + shape->height;
    const bool placed = r.flags != 0;
    // Positions come from callers: a placed box must fit the coordinates
    // every later sum is made in.
    if (placed && (right > INT32_MAX || top > INT32_MAX || right < INT32_MIN || top < INT32_MIN))
        return false;
    state.pos[k] = state.pos_saved[k] = {r.x, r.y};
    state.top_right[k] = state.top_right_saved[k] = {clamp_to_int32(right), clamp_to_int32(top)};
    state.lower_bound[k] = {position_low_limit, position_low_limit};
    state.upper_bound[k] = {position_high_limit, position_high_limit};
    state.flags[k] = r.flags == 0 ? part_fixed : r.flags == 1 ? part_placed : part_placed | part_fixed;
    if (c.mode == compact_mode_lp && c.tilt_setup)
        c.tilt_setup(state, i);
    if (!placed) {
        if (shape->height < state.width - 1000)
            state.unplaced_fits = true;
        return true;
    }
    classify_part_matching(state, i);
    if (!(state.flags[k] & part_fixed)) {
        ++state.movable_count;
        part_band_limits(state, i);
        const bool alone_x = state.x_matching[k * 3 + 1] != 0;
        const bool alone_y = state.y_matching[k * 3 + 1] != 0;
        if (!(alone_x && alone_y))
            state.has_free = true;
        if (!alone_x && !alone_y)
            ++state.unmatched_count;
    }
    const int32_t right_edge = part_outline_right(state, i);
    if (c.cpu_check || shape->settled) {
        state.right_limit = std::max(state.right_limit, right_edge);
    } else {
        state.to_fit.push_back(i);
        if (c.moves)
            state.right_limit = std::max(state.right_limit, right_edge);
    }
    section_extent_update(state, i);
    return true;
}

uint16_t placement_state_load(placement_state_t& state, placement_list_t& list) {
    compactor_t& c = *state.compactor;
    state.status = 0;
    state.list = &list;
    const int32_t n = list.count;
    if (!placement_state_reserve(state, n)) {
        state.count = 0;
        return state.status = lp_status_no_memory;
    }
    state.count = n;
    for (int32_t i = 0; i < n; ++i)
        state.records[static_cast<size_t>(i)] = list.items[i];
    repeat_groups_clear(state.x_groups);
    repeat_groups_clear(state.y_groups);
    state.groups_out_of_memory = false;
    std::fill_n(state.x_matching.begin(), static_cast<size_t>(n) * 3, uint8_t{0});
    std::fill_n(state.y_matching.begin(), static_cast<size_t>(n) * 3, uint8_t{0});
    std::fill_n(state.band.begin(), n, point_t{});
    std::fill_n(state.dirty.begin(), n, uint8_t{0});
    state.no_x_stripe = state.no_y_stripe = state.unsupported_matching = false;
    state.unplaced_fits = state.permuted = state.has_free = false;
    state.movable_count = state.unmatched_count = 0;
    state.section_present.clear();
    state.section_order.clear();
    state.forced_pairs.clear();
    state.overlap_pairs.clear();
    state.width = c.links.width;
    state.right_limit = 0;
    state.win_count = 1;
    for (point_t& e : state.section_extent)
        e = empty_section_extent;
    // Read, never cleared here: worker states load at the same time.
    state.moves_keep_x = c.moves ? c.moves_keep_x : 0;
    state.moves_keep_y = c.moves ? c.moves_keep_y : 0;
    std::copy_n(c.links.section_record, 2, state.section_record);
    for (int32_t k = 2; k < 6; ++k)
        state.section_record[k] = c.links.section_record[1] != 0 ? c.links.section_record[k] : 0;
    state.to_fit.clear();

    for (int32_t i = 0; i < n; ++i)
        if (!load_part(state, i))
            return state.status = state_no_legal_placement;
    if (state.groups_out_of_memory)
        return state.status = lp_status_no_memory;

    const bool improving = c.mode == compact_mode_final || c.mode == compact_mode_improve ||
                           c.mode == compact_mode_improve_timed;
    if (!state.to_fit.empty() && !improving)
        return state.status = state_must_move_fixed;
    if (state.to_fit.empty() && (c.mode == compact_mode_improve || c.mode == compact_mode_improve_timed))
        return state.status = 0;
    if (!state.has_free)
        return state.status = state_nothing_free;
    if (state.unsupported_matching)
        return state.status = state_no_legal_placement;

    prepare_windows(state);
    if (state.groups_out_of_memory)
        return state.status = lp_status_no_memory;
    if (state.status != 0)
        return state.status;
    section_settings_t* seg = c.links.segments;
    if (c.mode != compact_mode_x && seg && seg->on && !state.section_extent.empty())
        state.section_extent.back().y = std::min(state.section_extent.back().y, state.right_bound);

    if (c.cpu_check) {
        if (c.refresh_cpu)
            c.refresh_cpu(c);
        int64_t used;
        {
            std::lock_guard<std::mutex> guard(c.lock);
            used = c.cpu_used;
        }
        if (stop_requested(c, state) || used > c.cpu_limit)
            return state.status = state_stopped_at_load;
    }

    if (c.mode == compact_mode_improve || c.mode == compact_mode_improve_timed) {
        std::copy_n(state.pos.begin(), n, state.reference_copy.begin());
        if (state.reference_part >= 0 && state.reference_part < n) {
            const point_t ref = state.pos[static_cast<size_t>(state.reference_part)];
            for (int32_t i = 0; i < n; ++i) {
                const point_t p = state.pos[static_cast<size_t>(i)];
                state.reference_offset[static_cast<size_t>(i)] = {clamp_to_int32(int64_t{p.x} - ref.x),
                                                                  clamp_to_int32(int64_t{p.y} - ref.y)};
            }
        }
    }
    return state.status;
}

void collect_placed_positions(placement_state_t& state) {
    placement_list_t* list = state.list;
    if (!list)
        return;
    const compactor_t& c = *state.compactor;
    int64_t used = 0, effective = 0;
    for (int32_t i = 0; i < state.count && i < list->count; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!(state.flags[k] & part_placed))
            continue;
        search_placement_t& r = list->items[i];
        r.x = state.pos[k].x;
        r.y = state.pos[k].y;
        const part_shape_t* s = state.shapes[k];
        const int64_t right = int64_t{r.x} + (s ? s->width : 0);
        used = std::max(used, right);
        effective = std::max(effective, right - (s ? s->trailing : 0));
    }
    list->length = clamp_to_int32(used);
    list->length_key = clamp_to_int32(effective);
    if (c.links.own_score) {
        list->score = c.links.own_score(c.links.score_owner, *list);
        return;
    }
    const double d = c.links.fixed_area > 0 ? c.links.fixed_area
                                            : static_cast<double>(list->length_key) * c.links.width_factor;
    list->score = d > 0 ? static_cast<double>(list->area2) / d : 0.0;
}

void placement_state_snapshot(placement_state_t& state) {
    const auto n = static_cast<std::ptrdiff_t>(state.count);
    auto& s = state.snap;
    std::copy_n(state.pos.begin(), n, s.pos.begin());
    std::copy_n(state.top_right.begin(), n, s.top_right.begin());
    std::copy_n(state.lower_bound.begin(), n, s.lower_bound.begin());
    std::copy_n(state.upper_bound.begin(), n, s.upper_bound.begin());
    std::copy_n(state.band.begin(), n, s.band.begin());
    std::copy_n(state.flags.begin(), n, s.flags.begin());
    std::copy_n(state.dirty.begin(), n, s.dirty.begin());
    std::copy_n(state.records.begin(), n, s.records.begin());
    std::copy_n(state.shapes.begin(), n, s.shapes.begin());
}

}  // namespace qlk
