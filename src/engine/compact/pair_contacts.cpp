#include "engine/compact/pair_contacts.h"

#include <algorithm>
#include <climits>
#include <new>

#include "engine/search/region_test.h"

namespace qlk {

namespace {

int32_t sat32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

size_t at(int32_t i) { return static_cast<size_t>(i); }

int32_t swept_left(const placement_state_t& s, int32_t i) { return sat32(int64_t{s.pos[at(i)].x} - s.move_low[at(i)].x); }
int32_t swept_right(const placement_state_t& s, int32_t i) {
    return sat32(int64_t{s.top_right[at(i)].x} + s.move_high[at(i)].x);
}
int32_t swept_bottom(const placement_state_t& s, int32_t i) {
    return sat32(int64_t{s.pos[at(i)].y} - s.move_low[at(i)].y);
}
int32_t swept_top(const placement_state_t& s, int32_t i) {
    return sat32(int64_t{s.top_right[at(i)].y} + s.move_high[at(i)].y);
}

bool in_range(int32_t i, int32_t lo, int32_t hi) { return i >= lo && i < hi; }

void set_current_box(pair_tables_t& t, int32_t p) {
    const placement_state_t& s = *t.state;
    t.box_low = {swept_left(s, p), swept_bottom(s, p)};
    t.box_high = {swept_right(s, p), swept_top(s, p)};
}

// Marks a pair of repeat-matched parts that can never meet as excluded.
void exclude_repeat_pair(placement_state_t& s, int32_t p, int32_t q) {
    const bool xi = s.x_matching[at(p) * 3 + 1], yi = s.y_matching[at(p) * 3 + 1];
    const bool xq = s.x_matching[at(q) * 3 + 1], yq = s.y_matching[at(q) * 3 + 1];
    const bool x_apart = s.pos[at(p)].x > s.top_right[at(q)].x || s.pos[at(q)].x > s.top_right[at(p)].x;
    const bool y_apart = s.pos[at(p)].y > s.top_right[at(q)].y || s.pos[at(q)].y > s.top_right[at(p)].y;
    if ((xi && xq && ((yi && yq) || x_apart)) || (yi && yq && y_apart))
        set_pair_bits(s, p, q, pair_excluded);
}

bool sections_split_pair(const placement_state_t& s, int32_t p, int32_t q) {
    const section_settings_t* seg = s.compactor->links.segments;
    if (!seg || !seg->on || seg->by_list || seg->gap != 0 || s.win_count != 1)
        return false;
    if ((s.flags[at(p)] & part_fixed) || (s.flags[at(q)] & part_fixed))
        return false;
    const part_shape_t* a = s.shapes[at(p)];
    const part_shape_t* b = s.shapes[at(q)];
    return a && b && a->section != b->section;
}

// The window, repeat and section rules of a candidate pair; calls fn when
// the pair is still open.
int visit_candidate(pair_tables_t& t, int32_t p, int32_t q, pair_visit_fn fn) {
    placement_state_t& s = *t.state;
    if (!in_range(q, s.ext_start, s.ext_end))
        return 0;
    if (!in_range(p, s.win_start, s.win_end) && !in_range(q, s.win_start, s.win_end))
        return 0;
    exclude_repeat_pair(s, p, q);
    if (pair_flag(s, p, q) != 0)
        return 0;
    if ((s.flags[at(p)] & part_fixed) && (s.flags[at(q)] & part_fixed))
        return 0;
    if (sections_split_pair(s, p, q))
        return 0;
    return fn(t, p, q);
}

// Last sorted position whose key is at most `right`.
int32_t last_key_at_most(const placement_state_t& s, int32_t right) {
    const auto begin = s.sort_key.begin(), end = s.sort_key.begin() + s.count;
    const auto it = std::upper_bound(begin, end, right, [](int32_t v, const point_t& k) { return v < k.x; });
    return static_cast<int32_t>(it - begin) - 1;
}

// Steps 1 to 3 of the checks: the y test, the order of the pair and its
// contacts. Answers the row and column, or false.
bool check_pair(pair_tables_t& t, int32_t i, int32_t j, int32_t& row, int32_t& column) {
    placement_state_t& s = *t.state;
    if (swept_top(s, j) < t.box_low.y || t.box_high.y < swept_bottom(s, j))
        return false;
    const int32_t lo = std::min(i, j), hi = std::max(i, j);
    if (s.flags[at(hi)] & part_placed) {
        row = lo;
        column = hi;
    } else {
        row = hi;
        column = lo;
    }
    const contact_entry_t* e = pair_contacts(t, row, column);
    if (!e)
        return false;
    pair_table_store(t.table, row, column, *e);
    return true;
}

}  // namespace

point_t pair_frame_point(const pair_result_t& result, point_t offset, point_t a_extent) {
    int64_t w = 0, h = 0;
    pair_result_frame_extent(result, w, h);
    return {sat32(w - a_extent.x + offset.x), sat32(h - a_extent.y + offset.y)};
}

int pair_result_overlaps(position_test_t& test, const pair_result_t& result, point_t p) {
    if (result.never)
        return 1;
    if (result.single) {
        test.result = &result;
        const lane_set_t* lanes = result.lanes.empty() ? nullptr : result.lanes[0].get();
        return result.primary && position_in_region(test, *result.primary, lanes, p.x, p.y) ? 1 : 0;
    }
    return pair_result_holds(test, result, p.x, p.y) ? 0 : 1;
}

void pair_tables_bind(pair_tables_t& tables, placement_state_t& state, const pair_analysis_t& analysis) {
    tables.state = &state;
    tables.analysis = analysis;
    if (tables.scratch.test_ready)
        position_test_destroy(tables.scratch.test);
    position_test_create(tables.scratch.test, analysis.overlap_tolerance);
    tables.scratch.test_ready = true;
}

bool pair_tables_reserve(pair_tables_t& tables) {
    try {
        if (tables.table.rows.size() < at(tables.state->capacity))
            tables.table.rows.resize(at(tables.state->capacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void pair_tables_clear(pair_tables_t& tables) {
    for (auto& row : tables.table.rows)
        for (auto& [column, entry] : row)
            entry.count = 0;
}

const contact_entry_t* pair_contacts(pair_tables_t& t, int32_t a, int32_t b) {
    placement_state_t& s = *t.state;
    const pair_analysis_t& an = t.analysis;
    const pair_result_t* result = an.result ? an.result(an.owner, s, a, b) : nullptr;
    if (!result || result->entry_count == 0)
        return nullptr;
    contact_scratch_t& sc = t.scratch;
    contact_query_t q;
    q.reach_high = {sat32(int64_t{s.move_high[at(a)].x} + s.move_low[at(b)].x),
                    sat32(int64_t{s.move_high[at(a)].y} + s.move_low[at(b)].y)};
    q.reach_low = {sat32(int64_t{s.move_low[at(a)].x} + s.move_high[at(b)].x),
                   sat32(int64_t{s.move_low[at(a)].y} + s.move_high[at(b)].y)};
    q.offset = {sat32(int64_t{s.pos[at(b)].x} - s.pos[at(a)].x), sat32(int64_t{s.pos[at(b)].y} - s.pos[at(a)].y)};
    q.a_extent = {sat32(int64_t{s.top_right[at(a)].x} - s.pos[at(a)].x),
                  sat32(int64_t{s.top_right[at(a)].y} - s.pos[at(a)].y)};
    q.test_point = pair_frame_point(*result, q.offset, q.a_extent);
    q.keep_x = s.moves_keep_x;
    q.keep_y = s.moves_keep_y;
    q.shape_a = s.shapes[at(a)];
    q.shape_b = s.shapes[at(b)];
    sc.rigid = 0;
    sc.entry_count = 0;
    if (an.overlaps)
        sc.overlap = an.overlaps(an.owner, s, *result, q.offset) ? 1 : 0;
    else
        sc.overlap = pair_result_overlaps(sc.test, *result, q.test_point);
    if (an.collect)
        an.collect(an.owner, *result, q, sc);
    if (sc.entries.empty())
        sc.entries.resize(1);
    if (sc.entry_count == 0)
        sc.entries[0].count = 0;
    const contact_entry_t& first = sc.entries[0];
    const bool matters = sc.overlap != 0 || (sc.entry_count > 0 && first.count > 0 &&
                                             first.distance >= s.compactor->params.contact_threshold);
    if (sc.rigid) {
        set_pair_bits(s, a, b, pair_rigid);
        return nullptr;
    }
    if (!matters)
        return nullptr;
    set_pair_bits(s, a, b, pair_has_contacts);
    return &first;
}

bool pair_table_store(contact_table_t& table, int32_t row, int32_t column, const contact_entry_t& entry) {
    if (row < 0 || at(row) >= table.rows.size())
        return false;
    auto& r = table.rows[at(row)];
    auto it = std::lower_bound(r.begin(), r.end(), column,
                               [](const std::pair<int32_t, contact_entry_t>& e, int32_t c) { return e.first < c; });
    try {
        if (it == r.end() || it->first != column)
            it = r.insert(it, {column, contact_entry_t{}});
        contact_entry_t& dst = it->second;
        const size_t n = at(std::min<int32_t>(entry.count, static_cast<int32_t>(entry.contacts.size())));
        if (dst.contacts.size() < n)
            dst.contacts.resize(n);
        std::copy_n(entry.contacts.begin(), n, dst.contacts.begin());
        dst.count = static_cast<int32_t>(n);
        dst.distance = entry.distance;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const contact_entry_t* pair_table_find(const contact_table_t& table, int32_t row, int32_t column) {
    if (row < 0 || at(row) >= table.rows.size())
        return nullptr;
    const auto& r = table.rows[at(row)];
    auto it = std::lower_bound(r.begin(), r.end(), column,
                               [](const std::pair<int32_t, contact_entry_t>& e, int32_t c) { return e.first < c; });
    return it != r.end() && it->first == column ? &it->second : nullptr;
}

void for_each_pair_contact(pair_tables_t& t, int32_t row, int32_t column,
                           void (*fn)(pair_tables_t&, const contact_t&, void*), void* arg) {
    const contact_entry_t* e = pair_table_find(t.table, row, column);
    if (!e)
        return;
    const placement_state_t& s = *t.state;
    for (int32_t k = 0; k < e->count; ++k) {
        const contact_t& c = e->contacts[at(k)];
        t.current_offset = {sat32(int64_t{s.pos[at(column)].x} - s.pos[at(row)].x + c.dx),
                            sat32(int64_t{s.pos[at(column)].y} - s.pos[at(row)].y + c.dy)};
        fn(t, c, arg);
    }
}

const std::vector<int32_t>* sweep_pairs_prepare(pair_tables_t& t, bool fill_prefix) {
    placement_state_t& s = *t.state;
    constexpr uint8_t kept = pair_rigid | pair_excluded;
    for (int32_t i = 0; i < s.count; ++i) {
        s.sort_key[at(i)] = {swept_left(s, i), i};
        uint8_t* row = &pair_flag(s, i, 0);
        for (int32_t j = 0; j < s.count; ++j)
            row[j] &= kept;
    }
    std::sort(s.sort_key.begin(), s.sort_key.begin() + s.count,
              [](const point_t& a, const point_t& b) { return a.x < b.x; });
    t.sweep_ready = true;
    if (!fill_prefix)
        return nullptr;
    int32_t best = INT32_MIN;
    for (int32_t k = 0; k < s.count; ++k) {
        best = std::max(best, swept_right(s, s.sort_key[at(k)].y));
        s.right_prefix_max[at(k)] = best;
    }
    return &s.right_prefix_max;
}

void sweep_pairs(pair_tables_t& t, pair_visit_fn fn) {
    placement_state_t& s = *t.state;
    for (int32_t i = 0; i < s.count; ++i) {
        const int32_t p = s.sort_key[at(i)].y;
        if (!in_range(p, s.ext_start, s.ext_end))
            continue;
        set_current_box(t, p);
        const int32_t last = last_key_at_most(s, t.box_high.x);
        for (int32_t k = i + 1; k <= last; ++k)
            visit_candidate(t, p, s.sort_key[at(k)].y, fn);
    }
}

int sweep_pairs_of(pair_tables_t& t, int32_t k, bool only_later, pair_visit_fn fn) {
    placement_state_t& s = *t.state;
    const int32_t p = s.sort_key[at(k)].y;
    if (!in_range(p, s.ext_start, s.ext_end))
        return 0;
    int any = 0;
    if (!only_later) {
        const int32_t left = s.sort_key[at(k)].x;
        const auto begin = s.right_prefix_max.begin();
        const int32_t first = static_cast<int32_t>(std::lower_bound(begin, begin + k, left) - begin);
        for (int32_t m = first; m < k; ++m) {
            const int32_t q = s.sort_key[at(m)].y;
            if (swept_right(s, q) < left)
                continue;
            set_current_box(t, q);
            any |= visit_candidate(t, q, p, fn) != 0;
        }
    }
    set_current_box(t, p);
    const int32_t last = last_key_at_most(s, t.box_high.x);
    for (int32_t m = k + 1; m <= last; ++m)
        any |= visit_candidate(t, p, s.sort_key[at(m)].y, fn) != 0;
    return any;
}

int pair_check(pair_tables_t& t, int32_t i, int32_t j) {
    int32_t row = 0, column = 0;
    if (!check_pair(t, i, j, row, column))
        return 0;
    placement_state_t& s = *t.state;
    if (t.scratch.overlap) {
        set_pair_bits(s, row, column, pair_rigid);
        if (s.iteration != 0 && s.iteration != 1)
            s.status = state_overlap_after_step;
    }
    return 1;
}

int pair_check_track(pair_tables_t& t, int32_t i, int32_t j) {
    int32_t row = 0, column = 0;
    if (!check_pair(t, i, j, row, column))
        return 0;
    placement_state_t& s = *t.state;
    if (t.scratch.overlap) {
        if (!s.dirty[at(row)] && !s.dirty[at(column)] && s.iteration == 1) {
            set_pair_bits(s, row, column, pair_rigid);
        } else {
            set_pair_bits(s, row, column, pair_overlap_tracked);
            s.overlap_pairs.push_back({row, column});
        }
    }
    return 1;
}

int pair_check_weighted(pair_tables_t& t, int32_t i, int32_t j) {
    const int r = pair_check(t, i, j);
    if (r != 1)
        return r;
    placement_state_t& s = *t.state;
    const int32_t lo = std::min(i, j), hi = std::max(i, j);
    const int32_t row = (s.flags[at(hi)] & part_placed) ? lo : hi;
    const int32_t column = row == lo ? hi : lo;
    if (pair_flag(s, row, column) & pair_rigid)
        return r;
    const contact_entry_t* e = pair_table_find(t.table, row, column);
    const pair_analysis_t& an = t.analysis;
    if (e && an.weighted && an.weighted(an.owner, s, row, column, e->distance))
        set_pair_bits(s, row, column, pair_weighted);
    return r;
}

}  // namespace qlk
