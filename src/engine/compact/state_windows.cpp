#include "engine/compact/state_windows.h"

#include <algorithm>
#include <climits>
#include <new>

namespace qlk {

namespace {

int32_t to_int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const section_settings_t* sections_of(const placement_state_t& s) { return s.compactor->links.segments; }
bool sections_on(const placement_state_t& s) {
    const section_settings_t* seg = sections_of(s);
    return seg && seg->on;
}
bool sections_by_list(const placement_state_t& s) { return sections_on(s) && sections_of(s)->by_list; }

int32_t part_section(const placement_state_t& s, int32_t i) {
    const part_shape_t* shape = s.shapes[static_cast<size_t>(i)];
    return shape ? shape->section : -1;
}
bool is_placed(const placement_state_t& s, int32_t i) { return s.flags[static_cast<size_t>(i)] & part_placed; }
bool is_fixed(const placement_state_t& s, int32_t i) { return s.flags[static_cast<size_t>(i)] & part_fixed; }

int32_t phase_of(int64_t p, const repeat_data_t& r) {
    if (r.length == 0)
        return 0;
    const int64_t n = r.length < 0 ? -int64_t{r.length} : r.length;
    int64_t m = (p - r.origin) % n;
    if (m < 0)
        m += n;
    return static_cast<int32_t>(m);
}

uint64_t group_slot_key(int32_t key, int32_t index) {
    return (uint64_t{static_cast<uint32_t>(key)} << 32) | static_cast<uint32_t>(index);
}

void add_to_group(placement_state_t& s, repeat_groups_t& groups, const matching_entry_t& e, int32_t part,
                  int32_t phase) {
    if (!repeat_group_add(groups, e.key, e.index, part, phase))
        s.groups_out_of_memory = true;
}

void clear_matching(placement_state_t& s) {
    repeat_groups_clear(s.x_groups);
    repeat_groups_clear(s.y_groups);
    std::fill_n(s.x_matching.begin(), static_cast<size_t>(s.count) * 3, uint8_t{0});
    std::fill_n(s.y_matching.begin(), static_cast<size_t>(s.count) * 3, uint8_t{0});
}

void set_first_history(placement_state_t& s, double value) {
    if (!s.history.empty())
        s.history[0] = value;
    s.history_held = value;
}

// Moves every per-part array so that index `to[k]` takes what index k held
// in the snapshot.
void permute_parts(placement_state_t& s, const std::vector<int32_t>& to) {
    placement_state_snapshot(s);
    const std::vector<uint8_t> xm(s.x_matching.begin(), s.x_matching.begin() + s.count * 3);
    const std::vector<uint8_t> ym(s.y_matching.begin(), s.y_matching.begin() + s.count * 3);
    for (int32_t j = 0; j < s.count; ++j) {
        const size_t a = static_cast<size_t>(j), k = static_cast<size_t>(to[a]);
        s.pos[k] = s.snap.pos[a];
        s.top_right[k] = s.snap.top_right[a];
        s.lower_bound[k] = s.snap.lower_bound[a];
        s.upper_bound[k] = s.snap.upper_bound[a];
        s.band[k] = s.snap.band[a];
        s.flags[k] = s.snap.flags[a];
        s.dirty[k] = s.snap.dirty[a];
        s.records[k] = s.snap.records[a];
        s.shapes[k] = s.snap.shapes[a];
        std::copy_n(xm.begin() + static_cast<std::ptrdiff_t>(a * 3), 3, s.x_matching.begin() + static_cast<std::ptrdiff_t>(k * 3));
        std::copy_n(ym.begin() + static_cast<std::ptrdiff_t>(a * 3), 3, s.y_matching.begin() + static_cast<std::ptrdiff_t>(k * 3));
        s.pos_saved[k] = s.pos[k];
        s.top_right_saved[k] = s.top_right[k];
    }
    repeat_groups_renumber(s.x_groups, to);
    repeat_groups_renumber(s.y_groups, to);
}

int32_t first_part_past_left(const placement_state_t& s, int32_t limit, int32_t upto) {
    for (int32_t i = 0; i < upto; ++i)
        if (s.top_right[static_cast<size_t>(i)].x > limit)
            return i;
    return upto;
}

}  // namespace

bool repeat_phase_misaligned(int64_t phase, int64_t n, int64_t t) { return t < phase && phase < n - t; }

bool repeat_group_add(repeat_groups_t& groups, int32_t key, int32_t index, int32_t part, int32_t phase) {
    try {
        const auto [at, created] = groups.slot.try_emplace(group_slot_key(key, index), groups.buckets.count);
        if (created) {
            groups.phase.push_back(phase);
            if (!array_grow_doubling(groups.buckets, 16)) {
                repeat_groups_free(groups);
                return false;
            }
            // A slot emptied by a clear keeps its member list for reuse.
            bucket_t& b = groups.buckets.items[groups.buckets.count++];
            b.key = key;
            b.key2 = index;
            b.values.count = 0;
            if (!b.values.items && !array_set_capacity(b.values, 32)) {
                repeat_groups_free(groups);
                return false;
            }
        }
        int_list_t& members = groups.buckets.items[at->second].values;
        // Parts join in ascending order, so a member already present is
        // mostly the last one; any other order falls back to a search.
        if (members.count > 0) {
            const int32_t last = members.items[members.count - 1];
            if (last == part || (part < last && find_int(members, part) >= 0))
                return true;
        }
        if (!array_push_grow_doubling(members, part, 32)) {
            repeat_groups_free(groups);
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        repeat_groups_free(groups);
        return false;
    }
}

int32_t repeat_group_count(const repeat_groups_t& groups) { return groups.buckets.count; }

std::span<const int32_t> repeat_group_members(const repeat_groups_t& groups, int32_t g) {
    const int_list_t& v = groups.buckets.items[g].values;
    return {v.items, static_cast<size_t>(v.count)};
}

void repeat_groups_clear(repeat_groups_t& groups) {
    for (int32_t i = 0; i < groups.buckets.count; ++i)
        groups.buckets.items[i].values.count = 0;
    groups.buckets.count = 0;
    groups.phase.clear();
    groups.slot.clear();
}

void repeat_groups_free(repeat_groups_t& groups) {
    bucket_list_free(groups.buckets);
    std::vector<int32_t>().swap(groups.phase);
    decltype(groups.slot)().swap(groups.slot);
}

void repeat_groups_renumber(repeat_groups_t& groups, std::span<const int32_t> table) {
    // The member lists are lent to a list of lists for the shared remap and
    // sort, which works in place: nothing is freed or moved through it.
    std::vector<int_list_t> lists(static_cast<size_t>(groups.buckets.count));
    for (int32_t i = 0; i < groups.buckets.count; ++i)
        lists[static_cast<size_t>(i)] = groups.buckets.items[i].values;
    list_of_lists_t view{lists.data(), groups.buckets.count, groups.buckets.count};
    remap_and_sort_lists(view, table);
}

int32_t part_repeat_phase_x(const placement_state_t& state, int32_t i, int32_t& n) {
    const part_shape_t* shape = state.shapes[static_cast<size_t>(i)];
    n = shape ? shape->repeat_x.length : 0;
    return shape ? phase_of(state.records[static_cast<size_t>(i)].x, shape->repeat_x) : 0;
}

int32_t part_repeat_phase_y(const placement_state_t& state, int32_t i, int32_t& n) {
    const part_shape_t* shape = state.shapes[static_cast<size_t>(i)];
    n = shape ? shape->repeat_y.length : 0;
    return shape ? phase_of(state.records[static_cast<size_t>(i)].y, shape->repeat_y) : 0;
}

int32_t classify_part_matching(placement_state_t& state, int32_t i) {
    const part_shape_t* shape = state.shapes[static_cast<size_t>(i)];
    if (!shape)
        return 1;
    uint8_t* xm = &state.x_matching[static_cast<size_t>(i) * 3];
    uint8_t* ym = &state.y_matching[static_cast<size_t>(i) * 3];
    for (const matching_entry_t& e : shape->matching) {
        if (e.value == 0)
            continue;
        int32_t n = 0;
        switch (e.kind) {
            case matching_x_periodic:
                if (e.value == 1) {
                    add_to_group(state, state.x_groups, e, i, part_repeat_phase_x(state, i, n));
                    xm[0] = static_cast<uint8_t>(std::min(xm[0] + 1, 255));
                } else {
                    xm[1] = 1;
                    state.no_x_stripe = true;
                }
                break;
            case matching_y_periodic:
                if (e.value == 1) {
                    add_to_group(state, state.y_groups, e, i, part_repeat_phase_y(state, i, n));
                    ym[0] = static_cast<uint8_t>(std::min(ym[0] + 1, 255));
                } else {
                    ym[1] = 1;
                    state.no_y_stripe = true;
                }
                break;
            case matching_x_lines:
                xm[2] = 1;
                state.unsupported_matching = true;
                break;
            case matching_y_lines:
                ym[2] = 1;
                state.unsupported_matching = true;
                break;
            default:
                return 0;
        }
    }
    return 1;
}

void part_band_limits(placement_state_t& state, int32_t i) {
    const size_t k = static_cast<size_t>(i);
    point_t band{0, state.width};
    bool applied = false;
    const int32_t y = state.pos[k].y;
    if (const part_shape_t* shape = state.shapes[k]) {
        for (const zone_entry_t& z : shape->zones) {
            if (y >= z.lower && y <= z.upper) {
                band = {std::max(band.x, z.lower), std::min(band.y, z.upper)};
                applied = true;
            } else if (y == z.alt[0] || y == z.alt[1]) {
                band = {y, state.top_right[k].y};
                applied = true;
            }
        }
    }
    if (!applied)
        band.y = 0;
    state.band[k] = band;
}

void section_extent_update(placement_state_t& state, int32_t i) {
    if (!sections_on(state))
        return;
    const int32_t sec = part_section(state, i);
    if (sec < 0)
        return;
    const size_t k = static_cast<size_t>(sec);
    if (sections_by_list(state)) {
        if (state.section_present.size() <= k)
            state.section_present.resize(k + 1, 0);
        state.section_present[k] = 1;
    }
    if (state.section_extent.size() <= k)
        state.section_extent.resize(k + 1, empty_section_extent);
    point_t& e = state.section_extent[k];
    e.x = std::min(e.x, part_outline_left(state, i));
    e.y = std::max(e.y, part_outline_right(state, i));
}

void section_extents_recompute(placement_state_t& state) {
    for (point_t& e : state.section_extent)
        e = empty_section_extent;
    for (int32_t i = 0; i < state.count; ++i)
        if (is_placed(state, i))
            section_extent_update(state, i);
}

void section_reset(placement_state_t& state, int32_t k) {
    state.section_current[0] = k;
    state.section_current[1] = section_none;
    state.section_current[2] = section_none;
}

void for_each_section(placement_state_t& state, void (*fn)(placement_state_t&, int32_t, void*), void* arg) {
    if (!sections_by_list(state)) {
        fn(state, -1, arg);
        return;
    }
    for (size_t k = 0; k < state.section_present.size(); ++k) {
        if (!state.section_present[k])
            continue;
        const int32_t sec = static_cast<int32_t>(k);
        section_reset(state, sec);
        int64_t left = INT32_MAX, right = INT32_MIN;
        for (int32_t i = 0; i < state.count; ++i)
            if (is_placed(state, i) && part_section(state, i) == sec) {
                left = std::min<int64_t>(left, part_outline_left(state, i));
                right = std::max<int64_t>(right, part_outline_right(state, i));
            }
        state.section_current[1] = to_int32(left);
        state.section_current[2] = to_int32(right);
        fn(state, sec, arg);
    }
}

void prepare_windows(placement_state_t& state) {
    compactor_t& c = *state.compactor;
    section_settings_t* seg = c.links.segments;
    state.win_start = state.win_end = state.ext_start = state.ext_end = 0;
    state.win_index = state.win_size = 0;
    state.per_section = 0;
    state.section_reach_part = -1;
    state.saved_on = seg ? seg->on : 0;
    if (seg && seg->on) {
        if (seg->by_list) {
            int32_t ordinal = 0;
            for (uint8_t& p : state.section_present)
                if (p)
                    p = static_cast<uint8_t>(std::min(++ordinal, 255));
            state.win_count = std::max(ordinal, 1);
        } else {
            state.section_order.clear();
            for (size_t k = 0; k < state.section_extent.size(); ++k) {
                const point_t e = state.section_extent[k];
                if (e.x < state.right_limit && e.y > 0)
                    state.section_order.push_back({e.x, static_cast<int32_t>(k)});
            }
            if (state.section_order.size() < 2) {
                seg->on = 0;
                state.section_order.clear();
            } else {
                state.win_count = static_cast<int32_t>(state.section_order.size());
                state.per_section = seg->gap <= 0 ? 1 : 0;
            }
        }
    }
    const bool on = seg && seg->on;
    const bool groups = repeat_group_count(state.x_groups) > 0 || repeat_group_count(state.y_groups) > 0;
    const bool single = (c.mode != compact_mode_x && (groups || (on && !state.per_section))) ||
                        ((state.count <= c.window_threshold || c.mode != compact_mode_x) && state.win_count < 2);
    if (single) {
        state.win_size = state.count;
        const int64_t rb = c.moves ? int64_t{state.right_limit} * 2 : state.right_limit;
        state.right_bound = to_int32(rb);
        state.win_count = 1;
        state.per_section = 0;
        std::fill_n(state.dirty.begin(), state.count, uint8_t{0});
        for (int32_t i : state.to_fit)
            state.dirty[static_cast<size_t>(i)] = 1;
    } else {
        if (state.win_count == 1) {
            state.win_count = state.count / parts_per_window + 1;
            state.win_size = state.count / state.win_count + 1;
        }
        sort_parts_by_x(state);
        if (state.unplaced_fits)
            state.per_section = 0;
    }
    if (c.links.left_limit != 0) {
        if (!state.permuted)
            sort_parts_by_x(state);
    } else if (!state.permuted) {
        return;
    }
    if (repeat_group_count(state.x_groups) > 0) {
        if (state.per_section == 0 && c.mode == compact_mode_x) {
            state.status = state_no_legal_placement;
            return;
        }
    } else if (repeat_group_count(state.y_groups) == 0 && !state.no_x_stripe && !state.no_y_stripe) {
        return;
    }
    clear_matching(state);
    for (int32_t i = 0; i < state.count; ++i)
        if (is_placed(state, i))
            classify_part_matching(state, i);
}

void find_window_start(placement_state_t& state) {
    const int32_t limit = state.compactor->links.left_limit;
    int32_t ext = -1;
    for (int32_t i = 0; i < state.count && ext < 0; ++i)
        if (part_outline_right(state, i) > limit && part_outline_left(state, i) < limit)
            ext = i;
    int32_t start = state.count;
    for (int32_t i = 0; i < state.count; ++i)
        if (part_outline_left(state, i) >= limit && !is_fixed(state, i)) {
            start = i;
            break;
        }
    state.win_start = start;
    state.ext_start = ext < 0 ? start : std::min(ext, start);
    state.left_bound = limit;
}

// Several windows of win_size parts in x order.
static void select_plain_window(placement_state_t& s) {
    const compactor_t& c = *s.compactor;
    const int32_t k = s.win_index;
    s.win_start = std::min(k * s.win_size, s.count);
    s.win_end = k >= s.win_count - 1 ? s.count : std::min(s.win_start + s.win_size, s.count);
    s.right_bound = s.right_limit;
    int64_t lowest;
    if (k > 0) {
        s.left_bound = s.win_start < s.count ? s.pos[static_cast<size_t>(s.win_start)].x : s.right_limit;
        lowest = int64_t{s.left_bound} - s.max_move;
    } else if (c.links.left_limit != 0) {
        find_window_start(s);
        lowest = c.links.left_limit;
    } else {
        s.left_bound = 0;
        lowest = 0;
    }
    s.ext_start = std::min(first_part_past_left(s, to_int32(lowest), s.win_start), s.win_start);
    int64_t reach = INT32_MIN;
    const int32_t last = std::min(s.win_end, s.count - 1);
    for (int32_t i = s.ext_start; i <= last; ++i)
        reach = std::max<int64_t>(reach, s.top_right[static_cast<size_t>(i)].x);
    s.ext_end = s.win_end;
    for (int32_t j = s.win_end; j < s.count; ++j)
        if (s.pos[static_cast<size_t>(j)].x < reach + s.max_move)
            s.ext_end = j + 1;
    if (c.mode == compact_mode_x && s.ext_end > s.win_end) {
        int32_t top = 0;
        for (int32_t i = s.win_end; i < s.ext_end; ++i)
            if (is_placed(s, i))
                top = std::max(top, s.top_right[static_cast<size_t>(i)].x);
        set_first_history(s, top);
    }
}

static int32_t next_placed(const placement_state_t& s, int32_t from) {
    while (from < s.count && !is_placed(s, from))
        ++from;
    return from;
}

// The end of the run of parts of section `sec` from `from`: the first placed
// part of another section.
static int32_t section_run_end(const placement_state_t& s, int32_t from, int32_t sec) {
    for (int32_t i = from; i < s.count; ++i)
        if (is_placed(s, i) && part_section(s, i) != sec)
            return i;
    return s.count;
}

static int32_t order_position(const placement_state_t& s, int32_t sec) {
    for (size_t k = 0; k < s.section_order.size(); ++k)
        if (s.section_order[k].y == sec)
            return static_cast<int32_t>(k);
    return -1;
}

static void select_section_window(placement_state_t& s) {
    const compactor_t& c = *s.compactor;
    const section_settings_t& seg = *c.links.segments;
    const int32_t limit = c.links.left_limit;
    const bool first = s.win_index == 0;
    int32_t start = first ? 0 : s.win_end;
    if (first && limit != 0) {
        find_window_start(s);
        start = s.win_start;
    }
    const int32_t head = next_placed(s, start);
    const int32_t sec = head < s.count ? part_section(s, head) : -1;
    s.win_start = start;
    s.win_end = section_run_end(s, head, sec);
    const int32_t at = order_position(s, sec);
    const bool has_previous = at > 0;
    const int32_t previous_right =
        has_previous ? s.section_extent[static_cast<size_t>(s.section_order[static_cast<size_t>(at - 1)].y)].y : 0;
    const int32_t section_right =
        sec >= 0 && static_cast<size_t>(sec) < s.section_extent.size() ? s.section_extent[static_cast<size_t>(sec)].y : s.right_limit;
    if (s.per_section) {
        s.ext_start = s.win_start;
        s.ext_end = s.win_end;
        s.left_bound = has_previous ? to_int32(int64_t{previous_right} + (seg.gap < 0 ? -int64_t{seg.gap} : 0))
                                    : (limit != 0 ? limit : 0);
        s.right_bound = s.win_end >= s.count ? s.right_limit : part_outline_right(s, s.win_end);
        if (c.mode == compact_mode_x)
            set_first_history(s, section_right);
        return;
    }
    s.left_bound = has_previous ? to_int32(int64_t{previous_right} - seg.gap)
                                : (head < s.count ? part_outline_left(s, head) : 0);
    // Every earlier part that reaches past left_bound, not only the run just
    // before the window: parts are sorted by their left edges, so a wide part
    // can lie behind narrower ones, and the window's parts may move onto it.
    s.ext_start = s.win_start;
    for (int32_t i = 0; i < s.win_start; ++i)
        if (part_outline_right(s, i) > s.left_bound) {
            s.ext_start = i;
            break;
        }
    // The note comes from the window just before this one, so the extended
    // window reaches back at most to that window's start.
    if (!first && s.section_reach_part >= 0)
        s.ext_start = std::min(s.ext_start, s.section_reach_part);
    s.section_reach_part = -1;
    for (int32_t i = s.win_start; i < s.win_end; ++i)
        if (!is_placed(s, i) && part_outline_right(s, i) > section_right) {
            s.section_reach_part = i;
            break;
        }
    s.right_bound = to_int32(int64_t{section_right} + s.max_move);
    s.ext_end = s.win_end;
    while (s.ext_end < s.count && part_outline_left(s, s.ext_end) <= s.right_bound)
        ++s.ext_end;
    if (c.mode == compact_mode_x && s.ext_end < s.count)
        set_first_history(s, 0);
}

static void select_listed_section_window(placement_state_t& s) {
    const int32_t limit = s.compactor->links.left_limit;
    int32_t sec = -1;
    for (size_t k = 0; k < s.section_present.size(); ++k)
        if (s.section_present[k] == s.win_index + 1)
            sec = static_cast<int32_t>(k);
    section_reset(s, sec);
    int32_t start = -1, last = -1;
    for (int32_t i = 0; i < s.count; ++i) {
        if (part_section(s, i) != sec)
            continue;
        if (start < 0 && part_outline_left(s, i) >= limit)
            start = i;
        last = i;
    }
    s.win_start = start < 0 ? s.count : start;
    s.win_end = last < 0 ? s.win_start : std::max(last + 1, s.win_start);
    s.left_bound = limit;
    s.ext_start = first_part_past_left(s, s.left_bound, s.win_start);
    s.right_bound = s.win_end > 0 ? s.top_right[static_cast<size_t>(s.win_end - 1)].x : 0;
    s.ext_end = s.win_end;
    while (s.ext_end < s.count && s.pos[static_cast<size_t>(s.ext_end)].x <= s.right_bound)
        ++s.ext_end;
}

void select_window(placement_state_t& state) {
    const compactor_t& c = *state.compactor;
    const bool on = sections_on(state);
    if (state.win_count <= 1 || !state.permuted) {
        if (state.permuted && c.links.left_limit != 0) {
            find_window_start(state);
        } else {
            state.win_start = state.ext_start = 0;
        }
        state.win_end = state.ext_end = state.count;
    } else if (!on) {
        select_plain_window(state);
    } else if (sections_by_list(state)) {
        select_listed_section_window(state);
    } else {
        select_section_window(state);
    }
    state.left_bound = std::max(state.left_bound, 0);
    state.contact_window = state.ext_end - state.ext_start;
}

uint16_t check_placement_limits(placement_state_t& state) {
    const compactor_t& c = *state.compactor;
    const compact_params_t& p = c.params;
    const int64_t m = int64_t{p.repeat_tolerance} + 2 * int64_t{p.spacing};
    if (sections_on(state)) {
        const section_settings_t& seg = *c.links.segments;
        if (seg.by_list) {
            for (int32_t i = 0; i < state.count; ++i)
                if (is_placed(state, i) && part_section(state, i) >= 0 &&
                    part_outline_left(state, i) + m < c.links.left_limit)
                    return state_section_too_close;
        } else {
            for (size_t k = 1; k < state.section_order.size(); ++k) {
                const point_t a = state.section_extent[static_cast<size_t>(state.section_order[k - 1].y)];
                const point_t b = state.section_extent[static_cast<size_t>(state.section_order[k].y)];
                if (int64_t{a.y} - b.x > int64_t{seg.gap} + 2 * int64_t{p.spacing} + p.repeat_tolerance)
                    return state_section_too_close;
            }
        }
    }
    const int64_t t = p.repeat_tolerance;
    if (state.movable_count > state.unmatched_count) {
        for (int32_t i = 0; i < state.count; ++i) {
            if (!is_placed(state, i))
                continue;
            int32_t n = 0;
            if (state.x_matching[static_cast<size_t>(i) * 3 + 1]) {
                const int32_t phase = part_repeat_phase_x(state, i, n);
                if (repeat_phase_misaligned(phase, n, t))
                    return state_must_move_fixed;
            }
            if (state.y_matching[static_cast<size_t>(i) * 3 + 1]) {
                const int32_t phase = part_repeat_phase_y(state, i, n);
                if (repeat_phase_misaligned(phase, n, t))
                    return state_must_move_fixed;
            }
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        const repeat_groups_t& groups = axis == 0 ? state.x_groups : state.y_groups;
        for (int32_t g = 0; g < repeat_group_count(groups); ++g) {
            const std::span<const int32_t> members = repeat_group_members(groups, g);
            if (members.empty())
                continue;
            const part_shape_t* first = state.shapes[static_cast<size_t>(members[0])];
            if (!first || !(axis == 0 ? first->has_matching_x : first->has_matching_y))
                return state_no_legal_placement;
            const int32_t first_section = part_section(state, members[0]);
            for (size_t k = 1; k < members.size(); ++k) {
                const int32_t q = members[k];
                int32_t n = 0;
                const int32_t phase = axis == 0 ? part_repeat_phase_x(state, q, n) : part_repeat_phase_y(state, q, n);
                int64_t d = int64_t{phase} - groups.phase[static_cast<size_t>(g)];
                if (d < 0)
                    d = -d;
                if (repeat_phase_misaligned(d, n, t))
                    return state_must_move_fixed;
                if (c.mode == compact_mode_x && part_section(state, q) != first_section)
                    return state_nothing_free;
            }
        }
    }
    return 0;
}

void clip_move_ranges(placement_state_t& state, int32_t i) {
    const size_t k = static_cast<size_t>(i);
    if (is_fixed(state, i)) {
        state.move_low[k] = state.move_high[k] = {1, 1};
        return;
    }
    const point_t p = state.pos[k];
    auto clip = [](int32_t range, int64_t room) { return to_int32(std::max<int64_t>(0, std::min<int64_t>(range, room))); };
    state.move_low[k].x = clip(state.move_low[k].x, int64_t{p.x} - state.lower_bound[k].x);
    state.move_low[k].y = clip(state.move_low[k].y, int64_t{p.y} - state.lower_bound[k].y);
    state.move_high[k].x = clip(state.move_high[k].x, int64_t{state.upper_bound[k].x} - p.x);
    state.move_high[k].y = clip(state.move_high[k].y, int64_t{state.upper_bound[k].y} - p.y);
}

void window_step_init(placement_state_t& state) {
    const compactor_t& c = *state.compactor;
    state.max_move = 0;
    state.iteration = 0;
    for (int32_t i = 0; i < state.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        state.move_low[k] = state.move_high[k] = {c.move_range, c.move_range};
        clip_move_ranges(state, i);
        state.max_move = std::max({state.max_move, state.move_low[k].x, state.move_high[k].x});
        std::fill_n(&pair_flag(state, i, 0), state.capacity, uint8_t{0});
    }
    for (const point_t& f : state.forced_pairs)
        if (f.x >= 0 && f.y >= 0 && f.x < state.count && f.y < state.count)
            set_pair_bits(state, f.x, f.y, 4);
    std::fill(state.history.begin(), state.history.end(), 0.0);
    set_first_history(state, state.list ? state.list->length_key : 0);
    std::copy_n(state.pos.begin(), state.count, state.pos_best.begin());
}

void sort_parts_by_x(placement_state_t& state) {
    state.permuted = true;
    std::vector<point_t> keys(static_cast<size_t>(state.count));
    for (int32_t i = 0; i < state.count; ++i)
        keys[static_cast<size_t>(i)] = {state.pos[static_cast<size_t>(i)].x, i};
    std::stable_sort(keys.begin(), keys.end(), [](point_t a, point_t b) { return a.x < b.x; });
    std::vector<int32_t> to(static_cast<size_t>(state.count));
    for (int32_t k = 0; k < state.count; ++k)
        to[static_cast<size_t>(keys[static_cast<size_t>(k)].y)] = k;
    for (int32_t j = 0; j < state.count; ++j)
        state.permutation[static_cast<size_t>(j)] = to[static_cast<size_t>(j)];
    for (int32_t& i : state.to_fit)
        i = to[static_cast<size_t>(i)];
    permute_parts(state, to);
    std::fill_n(state.dirty.begin(), state.count, uint8_t{0});
    for (int32_t i : state.to_fit)
        state.dirty[static_cast<size_t>(i)] = 1;
}

void apply_part_permutation(placement_state_t& state) {
    // Undone once: a second call would scramble the parts again.
    if (!state.permuted)
        return;
    std::vector<int32_t> back(static_cast<size_t>(state.count));
    for (int32_t i = 0; i < state.count; ++i)
        back[static_cast<size_t>(state.permutation[static_cast<size_t>(i)])] = i;
    permute_parts(state, back);
    state.to_fit.clear();
    for (int32_t i = 0; i < state.count; ++i)
        if (state.dirty[static_cast<size_t>(i)])
            state.to_fit.push_back(i);
    state.permuted = false;
}

}  // namespace qlk
