#include "engine/compact/placement_repair.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/compact/state_windows.h"

namespace qlk {

namespace {

size_t at(int32_t i) { return static_cast<size_t>(i); }

bool fixed_part(const placement_state_t& s, int32_t i) { return s.flags[at(i)] & part_fixed; }

// Moves a part with its box and record; false when it would leave the
// int32 range.
bool shift_part(placement_state_t& s, int32_t i, int64_t dx, int64_t dy) {
    const size_t k = at(i);
    const int64_t x = s.pos[k].x + dx, y = s.pos[k].y + dy;
    const int64_t rx = s.top_right[k].x + dx, ry = s.top_right[k].y + dy;
    for (int64_t v : {x, y, rx, ry})
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
    s.pos[k] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    s.top_right[k] = {static_cast<int32_t>(rx), static_cast<int32_t>(ry)};
    s.records[k].x = s.pos[k].x;
    s.records[k].y = s.pos[k].y;
    return true;
}

void mark_to_fit(placement_state_t& s, int32_t i) {
    if (!s.dirty[at(i)])
        s.to_fit.push_back(i);
    s.dirty[at(i)] = 1;
}

int32_t section_of(const placement_state_t& s, int32_t i) {
    return s.shapes[at(i)] ? s.shapes[at(i)]->section : -1;
}

struct cycle_t {
    placement_state_t& s;
    bool first;
    int32_t changes = 0;
    uint16_t status = 0;

    bool move(int32_t i, int64_t dx, int64_t dy, bool to_fit) {
        if (fixed_part(s, i)) {
            status = state_must_move_fixed;
            return false;
        }
        if (!shift_part(s, i, dx, dy)) {
            status = state_no_legal_placement;
            return false;
        }
        if (to_fit)
            mark_to_fit(s, i);
        else
            s.dirty[at(i)] = 1;
        ++changes;
        return true;
    }

    bool listed_sections() {
        const compactor_t& c = *s.compactor;
        const int64_t m = int64_t{c.params.repeat_tolerance} + 2 * int64_t{c.params.spacing};
        for (size_t k = 0; k < s.section_present.size(); ++k) {
            if (!s.section_present[k])
                continue;
            section_reset(s, static_cast<int32_t>(k));
            const int64_t limit = c.links.left_limit;
            for (int32_t i = 0; i < s.count; ++i) {
                if (!(s.flags[at(i)] & part_placed) || section_of(s, i) != static_cast<int32_t>(k))
                    continue;
                const int64_t left = part_outline_left(s, i);
                if (left + m < limit && !move(i, limit - left - m, 0, false))
                    return false;
            }
        }
        return true;
    }

    bool ordered_sections() {
        const compactor_t& c = *s.compactor;
        const int64_t m = int64_t{c.params.repeat_tolerance} + 2 * int64_t{c.params.spacing};
        const int64_t g = c.links.segments->gap;
        for (size_t k = 1; k < s.section_order.size(); ++k) {
            point_t& a = s.section_extent[at(s.section_order[k - 1].y)];
            point_t& b = s.section_extent[at(s.section_order[k].y)];
            if (!(int64_t{b.x} < int64_t{a.y} - g - m))
                continue;
            std::vector<int32_t> in_a, in_b;
            for (int32_t i = 0; i < s.count; ++i) {
                if (!(s.flags[at(i)] & part_placed))
                    continue;
                const int32_t sec = section_of(s, i);
                if (sec == s.section_order[k - 1].y && part_outline_right(s, i) > int64_t{b.x} + g + m)
                    in_a.push_back(i);
                if (sec == s.section_order[k].y && part_outline_left(s, i) < int64_t{a.y} - g - m)
                    in_b.push_back(i);
            }
            if (first && in_a.size() < in_b.size()) {
                const int64_t edge = int64_t{b.x} + g;
                for (int32_t i : in_a)
                    if (!move(i, edge - part_outline_right(s, i), 0, true))
                        return false;
                a.y = static_cast<int32_t>(std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX));
            } else {
                const int64_t edge = int64_t{a.y} - g;
                b.x = static_cast<int32_t>(std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX));
                for (int32_t i : in_b)
                    if (!move(i, edge - part_outline_left(s, i), 0, true))
                        return false;
            }
        }
        return true;
    }

    void limits() {
        for (int32_t i = 0; i < s.count; ++i) {
            if (!s.dirty[at(i)] || !s.shapes[at(i)])
                continue;
            const part_shape_t& sh = *s.shapes[at(i)];
            const point_t p = s.pos[at(i)];
            const int64_t min_x = int64_t{sh.min_x} + s.left_bound;
            int64_t dx = 0, dy = 0;
            if (p.x < min_x)
                dx = min_x - p.x;
            if (p.y < sh.min_y)
                dy = int64_t{sh.min_y} - p.y;
            else if (p.y > sh.max_y)
                dy = int64_t{sh.max_y} - p.y;
            if (dx != 0 && shift_part(s, i, dx, 0))
                ++changes;
            if (dy != 0 && shift_part(s, i, 0, dy))
                ++changes;
        }
    }

    bool single_parts() {
        const int64_t t = s.compactor->params.repeat_tolerance;
        for (int32_t i = 0; i < s.count; ++i) {
            if (!(s.flags[at(i)] & part_placed) || fixed_part(s, i))
                continue;
            int32_t n = 0;
            if (s.x_matching[at(i) * 3 + 1]) {
                const int64_t phi = part_repeat_phase_x(s, i, n);
                if (repeat_phase_misaligned(phi, n, t) &&
                    !move(i, s.pos[at(i)].x < phi - t ? n - phi : -phi, 0, true))
                    return false;
            }
            if (s.y_matching[at(i) * 3 + 1]) {
                const int64_t phi = part_repeat_phase_y(s, i, n);
                if (repeat_phase_misaligned(phi, n, t)) {
                    const bool up = (phi >= n / 2 && int64_t{s.top_right[at(i)].y} + n - phi <= s.width) ||
                                    s.pos[at(i)].y < phi - t;
                    if (!move(i, 0, up ? n - phi : -phi, true))
                        return false;
                }
            }
        }
        return true;
    }

    bool groups(repeat_groups_t& list, bool x_axis) {
        const int64_t t = s.compactor->params.repeat_tolerance;
        for (int32_t gi = 0; gi < repeat_group_count(list); ++gi) {
            const std::span<const int32_t> members = repeat_group_members(list, gi);
            if (members.size() < 2)
                continue;
            int32_t n = 0;
            std::vector<int64_t> phase(members.size());
            for (size_t k = 0; k < members.size(); ++k)
                phase[k] = x_axis ? part_repeat_phase_x(s, members[k], n) : part_repeat_phase_y(s, members[k], n);
            if (n == 0)
                continue;
            const int64_t p0 = phase[0];
            size_t misaligned = 0, first_misaligned = 0;
            for (size_t k = 1; k < phase.size(); ++k) {
                const int64_t d = phase[k] > p0 ? phase[k] - p0 : p0 - phase[k];
                if (repeat_phase_misaligned(d, n, t) && std::abs(phase[k] + p0 - n) >= t) {
                    if (misaligned++ == 0)
                        first_misaligned = k;
                }
            }
            if (misaligned == 0)
                continue;
            const int64_t target = misaligned * 2 > members.size() ? phase[first_misaligned] : p0;
            for (size_t k = 0; k < members.size(); ++k) {
                const int32_t q = members[k];
                const int64_t d = phase[k] > target ? phase[k] - target : target - phase[k];
                if (!repeat_phase_misaligned(d, n, t))
                    continue;
                if (fixed_part(s, q)) {
                    status = state_must_move_fixed;
                    return false;
                }
                if ((x_axis ? s.x_matching : s.y_matching)[at(q) * 3] > 1) {
                    status = state_no_legal_placement;
                    return false;
                }
                const int64_t ahead = (phase[k] < target ? phase[k] + n : phase[k]) - target;
                const int64_t behind = n - ahead;
                int64_t dx = 0, dy = 0;
                if (x_axis) {
                    dx = s.pos[at(q)].x < ahead ? behind : -ahead;
                } else {
                    const bool up = (ahead >= behind && int64_t{s.top_right[at(q)].y} + behind <= s.width) ||
                                    s.pos[at(q)].y < ahead;
                    dy = up ? behind : -ahead;
                }
                if (!move(q, dx, dy, true))
                    return false;
                if (k == 0)
                    list.phase[static_cast<size_t>(gi)] = static_cast<int32_t>(target);
            }
        }
        return true;
    }
};

}  // namespace

uint16_t repair_placement(placement_state_t& state, bool first) {
    const compactor_t& c = *state.compactor;
    // Section moves may undo each other for ever; a placement that needs more
    // cycles than it has parts has no legal form this repair can find.
    const int64_t cycle_bound = int64_t{state.count} + 2;
    for (int64_t cycle = 0;; ++cycle) {
        if (cycle >= cycle_bound)
            return state.status = state_no_legal_placement;
        cycle_t run{state, first};
        const section_settings_t* seg = c.links.segments;
        if (seg && seg->on) {
            const bool ok = seg->by_list ? run.listed_sections() : run.ordered_sections();
            if (!ok)
                return state.status = run.status;
        }
        const int32_t before = run.changes;
        run.limits();
        if (state.movable_count > state.unmatched_count && !run.single_parts())
            return state.status = run.status;
        if (!run.groups(state.x_groups, true) || !run.groups(state.y_groups, false))
            return state.status = run.status;
        if (!first && run.changes > before)
            return state.status = state_no_legal_placement;
        if (run.changes == 0)
            return state.status;
        apply_part_permutation(state);
        collect_placed_positions(state);
        // A part moved by repair stays dirty through the reload, so that the
        // next cycle still holds it to its limits.
        const std::vector<int32_t> moved = state.to_fit;
        if (!state.list || placement_state_load(state, *state.list) != 0)
            return state.status;
        for (int32_t i : moved)
            if (i < state.count)
                mark_to_fit(state, state.permuted ? state.permutation[at(i)] : i);
        first = false;
    }
}

}  // namespace qlk
