#include "engine/compact/marker_binding.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <new>

namespace qlk {

namespace {

size_t at(int32_t i) { return static_cast<size_t>(i); }

constexpr int32_t analysis_reach_limit = 1 << 29;

const point_list_t* member_outline(const placement_table_t& t, const member_record_t& m) {
    if (!t.problem || m.part < 0 || at(m.part) >= t.problem->parts.size())
        return nullptr;
    const point_list_t& o = t.problem->parts[at(m.part)].search_outline;
    return o.points.empty() ? nullptr : &o;
}

// The x extent of the given members inside the unit box; false when none
// has an outline.
bool members_x_extent(const placement_table_t& t, const placement_unit_t& u, const std::vector<int32_t>& which,
                      int64_t& lo, int64_t& hi) {
    lo = INT64_MAX;
    hi = INT64_MIN;
    for (int32_t k : which) {
        const member_record_t* m = unit_member_record(u, k);
        const point_list_t* o = m ? member_outline(t, *m) : nullptr;
        if (!o)
            continue;
        lo = std::min(lo, int64_t{m->offset_x} + o->min_x);
        hi = std::max(hi, int64_t{m->offset_x} + o->max_x);
    }
    return lo <= hi;
}

int32_t to_int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// 1 when the unit's selected pair ties the fabric's phase to the group's
// members, 2 when the part matches the fabric alone.
int32_t matching_value(const placement_unit_t& u, int32_t fabric_row) {
    if (u.pair_index < 0 || at(u.pair_index) >= u.pairs.size())
        return 2;
    const value_pair_t& p = u.pairs[at(u.pair_index)];
    for (int k = 0; k < 2; ++k)
        if (p.value[k] == fabric_row)
            return p.flag[k] == 1 ? 1 : 2;
    return 2;
}

void add_patterns(part_shape_t& s, const placement_unit_t& u, const std::vector<pattern_ref_t>& patterns, bool along_x) {
    repeat_data_t& repeat = along_x ? s.repeat_x : s.repeat_y;
    for (const pattern_ref_t& p : patterns) {
        matching_entry_t e;
        e.kind = along_x ? (p.periodic ? matching_x_periodic : matching_x_lines)
                         : (p.periodic ? matching_y_periodic : matching_y_lines);
        e.value = matching_value(u, p.fabric_row);
        e.key = u.component;
        e.index = u.pair_index;
        s.matching.push_back(e);
        if (p.periodic && repeat.length == 0 && p.period > 0)
            repeat = {p.phase, p.period};
    }
    (along_x ? s.has_matching_x : s.has_matching_y) = !patterns.empty();
}

// A pair whose result could not be built: its collection keeps it rigid
// rather than letting it pass unconstrained.
pair_result_t& failed_pair_result() {
    static pair_result_t r = [] {
        pair_result_t f;
        f.entry_count = 1;
        return f;
    }();
    return r;
}

const pair_result_t* source_result(void* owner, placement_state_t& state, int32_t a, int32_t b) {
    auto& src = *static_cast<marker_pair_source_t*>(owner);
    const part_shape_t* sa = state.shapes[at(a)];
    const part_shape_t* sb = state.shapes[at(b)];
    if (!sa || !sb || !sa->unit || !sb->unit || !src.binding->pair_results)
        return nullptr;
    // b moves against a fixed.
    const pair_result_t* r = get_or_build_pair_result(*src.binding->pair_results, *sb->unit, *sa->unit, src.builder);
    if (r)
        return r;
    ++src.failed_pairs;
    return &failed_pair_result();
}

contact_t contact_of(const separation_candidate_t& c) {
    contact_t ct;
    ct.chain = c.chain;
    if (c.loop) {
        ct.outline = c.loop->points.data();
        ct.outline_count = static_cast<int32_t>(c.loop->points.size());
    }
    ct.kind = contact_kind(c);
    ct.is_box = c.kind == separation_kind_box ? 1 : 0;
    ct.box[0] = c.box_x0;
    ct.box[1] = c.box_y0;
    ct.box[2] = to_int32(int64_t{c.box_x1} - c.box_x0);
    ct.box[3] = to_int32(int64_t{c.box_y1} - c.box_y0);
    ct.dx = c.off_x;
    ct.dy = c.off_y;
    ct.value = c.value;
    return ct;
}

void source_collect(void* owner, const pair_result_t& result, const contact_query_t& q, contact_scratch_t& sc) {
    auto& src = *static_cast<marker_pair_source_t*>(owner);
    if (&result == &failed_pair_result()) {
        sc.rigid = 1;
        return;
    }
    if (!q.shape_a || !q.shape_b)
        return;
    // The analysis adds reaches and offsets in 32 bits. A pair this far
    // apart lies beyond any result's box; it cannot be analysed, so it is
    // kept as it stands.
    if (std::abs(int64_t{q.test_point.x}) > analysis_reach_limit ||
        std::abs(int64_t{q.test_point.y}) > analysis_reach_limit) {
        sc.rigid = 1;
        return;
    }
    separation_node_t& root = src.root;
    root.test = &sc.test;
    separation_anchors_t anchors;
    const auto reach = [](point_t r) {
        return point_t{std::clamp(r.x, 0, analysis_reach_limit), std::clamp(r.y, 0, analysis_reach_limit)};
    };
    anchors.reach_high = reach(q.reach_high);
    anchors.reach_low = reach(q.reach_low);
    separation_test(src.binding->separation, root, result, {0, 0}, q.offset, q.a_extent, q.shape_a->unit,
                    q.shape_b->unit, anchors);
    if (root.ambiguous)
        sc.rigid = 1;
    if (root.lists.empty())
        return;
    const candidate_list_t& list = root.lists[0];
    if (sc.entries.empty())
        sc.entries.resize(1);
    contact_entry_t& e = sc.entries[0];
    if (e.contacts.size() < list.candidates.size())
        e.contacts.resize(list.candidates.size());
    for (size_t k = 0; k < list.candidates.size(); ++k)
        e.contacts[k] = contact_of(list.candidates[k]);
    e.count = static_cast<int32_t>(list.candidates.size());
    e.distance = list.value;
    sc.entry_count = 1;
}

}  // namespace

part_shape_t marker_unit_shape(const placement_unit_t& u, const placement_table_t& t) {
    part_shape_t s;
    s.width = u.width;
    s.height = u.height;
    s.trailing = u.margin_x_max;
    s.min_x = u.origin_min_x;
    s.min_y = u.origin_min_y;
    s.max_y = u.origin_max_y;
    // The outline's edges are those of the real members; a unit without
    // them (or without outlines) falls back to its primary members.
    int64_t lo = 0, hi = 0;
    if (members_x_extent(t, u, real_members(u), lo, hi) || members_x_extent(t, u, u.members.primary, lo, hi)) {
        s.outline_left = to_int32(std::max<int64_t>(0, lo));
        s.outline_right = to_int32(std::max<int64_t>(0, int64_t{u.width} - hi));
    }
    for (const position_range_t& p : u.positions)
        s.zones.push_back({p.low, p.high, {p.first, p.second}});
    add_patterns(s, u, u.x_patterns, true);
    add_patterns(s, u, u.y_patterns, false);
    s.unit = &u;
    return s;
}

bool marker_binding_build(marker_binding_t& b, const marker_search_state_t& search_state, const part_table_t& parts,
                          const placement_table_t& placements, pair_result_table_t& pair_results,
                          const pair_builder_t& prototype) {
    b.search_state = &search_state;
    b.parts = &parts;
    b.placements = &placements;
    b.pair_results = &pair_results;
    b.prototype = &prototype;
    try {
        b.shapes.clear();
        b.unit_slot.clear();
        b.shapes.reserve(placements.unit_pointers.size() * 2);
        for (const placement_unit_t* u : placements.unit_pointers) {
            if (!u || b.unit_slot.count(u))
                continue;
            b.unit_slot.emplace(u, b.shapes.size());
            b.shapes.push_back(marker_unit_shape(*u, placements));
            b.shapes.push_back(b.shapes.back());
            b.shapes.back().settled = false;
        }
    } catch (const std::bad_alloc&) {
        b.shapes.clear();
        b.unit_slot.clear();
        return false;
    }
    return true;
}

const placement_unit_t* marker_record_unit(const marker_binding_t& b, const search_placement_t& r) {
    if (!b.search_state || !b.parts || !b.placements || !r.stencil_row)
        return nullptr;
    // Records come from callers: compare addresses as numbers, so a pointer
    // into nothing we own is refused without undefined arithmetic.
    const auto& rows = b.search_state->stencil_rows;
    if (rows.empty())
        return nullptr;
    const auto first = reinterpret_cast<uintptr_t>(rows.data());
    const auto at_row = reinterpret_cast<uintptr_t>(r.stencil_row);
    if (at_row < first || (at_row - first) % sizeof(search_stencil_row_t) != 0)
        return nullptr;
    const size_t index = (at_row - first) / sizeof(search_stencil_row_t);
    if (index >= rows.size() || index >= b.parts->rows.size())
        return nullptr;
    return resolve_packed_item(b.placements->unit_pointers, r.packed_ref, b.parts->rows[index]);
}

std::vector<search_placement_t> marker_instance_records(const marker_binding_t& b) {
    std::vector<search_placement_t> out;
    if (!b.search_state || !b.parts)
        return out;
    const auto& rows = b.search_state->stencil_rows;
    for (size_t i = 0; i < rows.size() && i < b.parts->rows.size(); ++i)
        for (int32_t k = 0; k < b.parts->rows[i].list_count(); ++k) {
            search_placement_t r;
            r.stencil_row = &rows[i];
            r.packed_ref = make_packed_ref(0, 0, k);
            if (marker_record_unit(b, r))
                out.push_back(r);
        }
    return out;
}

const part_shape_t* marker_shape_lookup(const void* owner, const search_placement_t& r) {
    const auto& b = *static_cast<const marker_binding_t*>(owner);
    const placement_unit_t* u = marker_record_unit(b, r);
    if (!u)
        return nullptr;
    const auto it = b.unit_slot.find(u);
    if (it == b.unit_slot.end())
        return nullptr;
    const bool settled = !b.settled || b.settled(b.settled_owner, r);
    return &b.shapes[it->second + (settled ? 0 : 1)];
}

void marker_binding_links(const marker_binding_t& b, compact_links_t& links) {
    links.shape = marker_shape_lookup;
    links.shape_owner = &b;
    if (b.placements && b.placements->marker) {
        links.width = b.placements->marker->fabrics.width;
        links.width_factor = links.width / 100.0;
    }
}

void marker_pair_source_init(marker_pair_source_t& src, marker_binding_t& b) {
    src.binding = &b;
    if (b.prototype)
        pair_builder_init_like(src.builder, *b.prototype);
    src.failed_pairs = 0;
}

pair_analysis_t marker_pair_analysis(marker_pair_source_t& src) {
    pair_analysis_t a;
    a.owner = &src;
    a.result = source_result;
    a.collect = source_collect;
    a.overlap_tolerance = src.builder.tolerance;
    return a;
}

}  // namespace qlk
