#include "engine/search/group_table.h"

#include <algorithm>
#include <set>

#include "engine/geometry/outline_request.h"
#include "engine/geometry/support_routines.h"
#include "engine/model/overlap_parameters.h"
#include "engine/search/pair_result_table.h"
#include "engine/search/placement_table.h"
#include "engine/search/shape_variants.h"
#include "engine/search/slot_propagation.h"

namespace qlk {

namespace {

int32_t flag_of(int32_t f) { return f == 1 ? 2 : f == 2 ? 1 : 0; }

int32_t fabric_row_position(const part_table_t* parts, int32_t fabric) {
    if (!parts || fabric < 0)
        return -1;
    for (size_t i = 0; i < parts->entries.size(); ++i)
        if (parts->entries[i].record == fabric)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t entry_kind(const group_t& g) {
    switch (g.type) {
        case 0: return group_kind_rotation;
        case 1: return group_kind_range;
        case 2: return g.a == 1 ? group_kind_mirror_x_on : group_kind_mirror_x_off;
        case 3: return g.a == 1 ? group_kind_mirror_y_on : group_kind_mirror_y_off;
        case 4: return group_kind_value_list;
        case 5: return group_kind_fabric_list;
        case 6: return g.a != 0 ? group_kind_flag6 + 1 : group_kind_flag6;
        default: return g.a != 0 ? group_kind_flag7 + 1 : group_kind_flag7;
    }
}

// Every instance shape's links of the primary rows.
template <class Fn>
void for_each_links(part_table_t* parts, Fn fn) {
    if (!parts)
        return;
    for (stencil_row_t& row : parts->rows) {
        if (!row.primary() || !row.lists)
            continue;
        for (orientation_list_t& ol : *row.lists)
            for (instance_links_t& l : ol.links)
                fn(l);
    }
}

void build_components(group_constraint_table_t& t) {
    const int32_t n = static_cast<int32_t>(t.value_lists.size());
    // Sorted adjacency sets rather than an n x n matrix: the same order,
    // without n^2 bytes for thousands of value lists.
    std::vector<std::set<int32_t>> linked(static_cast<size_t>(n));
    for_each_links(t.parts, [&](instance_links_t& l) {
        for (size_t i = 0; i < l.value_lists.size(); ++i)
            for (size_t j = i + 1; j < l.value_lists.size(); ++j) {
                const int32_t a = value_list_of_group(t, l.value_lists[i]);
                const int32_t b = value_list_of_group(t, l.value_lists[j]);
                if (a >= 0 && b >= 0 && a != b) {
                    linked[static_cast<size_t>(a)].insert(b);
                    linked[static_cast<size_t>(b)].insert(a);
                }
            }
    });
    adjacency_t graph;
    graph.neighbours.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        graph.neighbours[static_cast<size_t>(i)].assign(linked[static_cast<size_t>(i)].begin(),
                                                        linked[static_cast<size_t>(i)].end());
    graph_walker_t walker;
    graph_init(walker, graph);
    while (graph_walk(walker)) {
        group_component_t& c = t.components.emplace_back();
        const int32_t id = static_cast<int32_t>(t.components.size()) - 1;
        for (int32_t k : walker.order) {
            c.groups.push_back(t.value_lists[static_cast<size_t>(k)].group);
            t.value_lists[static_cast<size_t>(k)].component = id;
        }
    }
}

bool merge_shape_value_lists(group_constraint_table_t& t) {
    bool ok = true;
    for_each_links(t.parts, [&](instance_links_t& l) {
        if (l.value_lists.empty() || !ok)
            return;
        const int32_t first = value_list_of_group(t, l.value_lists[0]);
        if (first < 0)
            return;
        const value_list_entry_t& e0 = t.value_lists[static_cast<size_t>(first)];
        l.value_entry = first;
        l.component = e0.component;
        l.merged_pairs = e0.pairs;
        l.merged_linked = e0.linked;
        for (size_t k = 1; k < l.value_lists.size(); ++k) {
            const int32_t vl = value_list_of_group(t, l.value_lists[k]);
            if (vl < 0)
                continue;
            const value_list_entry_t& e = t.value_lists[static_cast<size_t>(vl)];
            if (e.component != e0.component || e.pairs.size() != l.merged_pairs.size()) {
                ok = false;
                return;
            }
            for (size_t p = 0; p < e.pairs.size(); ++p) {
                value_pair_t& m = l.merged_pairs[p];
                if (m.value[0] != e.pairs[p].value[0] || m.value[1] != e.pairs[p].value[1]) {
                    ok = false;
                    return;
                }
                m.flag[0] = std::max(m.flag[0], e.pairs[p].flag[0]);
                m.flag[1] = std::max(m.flag[1], e.pairs[p].flag[1]);
            }
            l.merged_linked = std::max(l.merged_linked, e.linked);
        }
    });
    return ok;
}

slot_holder_t holder_of(const std::vector<value_pair_t>& pairs) {
    slot_holder_t h(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        for (int k = 0; k < 2; ++k) {
            h[i].value[k] = pairs[i].value[k];
            h[i].state[k] = pairs[i].flag[k];
        }
    return h;
}

// The flags of the component's shapes: pending flags become confirmed where
// groups sharing the shapes tie them to a confirmed one.
void propagate_component_flags(group_constraint_table_t& t) {
    std::vector<instance_links_t*> shapes;
    for_each_links(t.parts, [&](instance_links_t& l) {
        if (l.component >= 0)
            shapes.push_back(&l);
    });
    if (shapes.empty())
        return;
    std::vector<slot_holder_t> holders;
    holders.reserve(shapes.size());
    std::vector<slot_item_t> items(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        holders.push_back(holder_of(shapes[i]->merged_pairs));
        items[i].owner = shapes[i]->component;
        items[i].holder = &holders.back();
        for (int32_t g : shapes[i]->value_lists)
            items[i].groups.push_back(value_list_of_group(t, g));
    }
    std::vector<slot_holder_t> groups;
    for (const value_list_entry_t& e : t.value_lists)
        groups.push_back(holder_of(e.pairs));
    slot_propagation_t c;
    c.items = &items;
    c.groups = &groups;
    c.element_count = static_cast<int32_t>(t.components.size());
    propagate_all(c);
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t p = 0; p < shapes[i]->merged_pairs.size(); ++p)
            for (int k = 0; k < 2; ++k)
                shapes[i]->merged_pairs[p].flag[k] = holders[i][p].state[k];
}

bool angle_allowed(int32_t mode, int64_t magnitude) {
    switch (mode) {
        case 0: return magnitude == 0;
        case 1: return magnitude % 1800000 == 0;
        case 2: return magnitude % 900000 == 0;
        case 3: return magnitude % 450000 == 0;
        case 4: return true;
        default: return false;
    }
}

// Requirement bits: 1 same angle, 2 same mirror x, 4 same mirror y.
int32_t requirement_of(int32_t kind) {
    if (kind == group_kind_rotation || kind == group_kind_range)
        return 1;
    if (kind == group_kind_mirror_x_off || kind == group_kind_mirror_x_on)
        return 2;
    if (kind == group_kind_mirror_y_off || kind == group_kind_mirror_y_on)
        return 4;
    return 0;
}

bool breaks(int32_t requirements, packed_orientation q, packed_orientation partner) {
    if ((requirements & 1) && canonical_angle(q) != canonical_angle(partner))
        return true;
    if ((requirements & 2) && (q & 1) != (partner & 1))
        return true;
    return (requirements & 4) && (q & 2) != (partner & 2);
}

const group_constraint_entry_t* entry_at(const group_constraint_table_t& t, int32_t group) {
    return group >= 0 && static_cast<size_t>(group) < t.entries.size() ? &t.entries[static_cast<size_t>(group)]
                                                                       : nullptr;
}

}  // namespace

int64_t canonical_angle(packed_orientation q) {
    const int64_t magnitude = q >> 3;
    return (q & 4) ? 3600000 - magnitude : magnitude;
}

int32_t value_list_of_group(const group_constraint_table_t& t, int32_t group) {
    const group_constraint_entry_t* e = entry_at(t, group);
    return e && e->kind == group_kind_value_list ? e->value : -1;
}

void group_table_free_entries(group_constraint_table_t& t) { std::vector<group_constraint_entry_t>().swap(t.entries); }

void group_table_clear(group_constraint_table_t& t) {
    group_table_free_entries(t);
    std::vector<value_list_entry_t>().swap(t.value_lists);
    std::vector<group_component_t>().swap(t.components);
    std::vector<std::vector<int32_t>>().swap(t.fabric_lists);
}

void group_table_copy_entries(const std::vector<group_constraint_entry_t>& source, group_constraint_table_t& dest) {
    dest.entries.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        dest.entries[i].kind = source[i].kind;
        dest.entries[i].linked = source[i].linked;
        dest.entries[i].value = source[i].value;
        dest.entries[i].members = source[i].members;
    }
}

int group_table_build(group_constraint_table_t& t) {
    group_table_clear(t);
    if (!t.marker)
        return 1;
    const marker_t& m = *t.marker;
    std::vector<int32_t> type6;
    for (int32_t i = 0; i < m.fabrics.fabrics.count; ++i)
        if (m.fabrics.fabrics.items[i].type == 6)
            type6.push_back(i);
    t.entries.resize(static_cast<size_t>(std::max(m.groups.count, 0)));
    for (int32_t g = 0; g < m.groups.count; ++g) {
        const group_t& group = m.groups.items[g];
        group_constraint_entry_t& e = t.entries[static_cast<size_t>(g)];
        e.kind = entry_kind(group);
        e.linked = group.kind;
        e.members.reserve(16);
        if (group.type == 0)
            e.value = group.a;
        if (group.type == 4) {
            e.value = static_cast<int32_t>(t.value_lists.size());
            value_list_entry_t& vl = t.value_lists.emplace_back();
            vl.group = g;
            vl.linked = group.kind != 0 ? 1 : 0;
            for (int32_t k = 0; k < group.entries.count; ++k) {
                const group_value_entry_t& src = group.entries.items[k];
                value_pair_t& p = vl.pairs.emplace_back();
                p.value[0] = fabric_row_position(t.parts, src.fabric_a);
                p.value[1] = fabric_row_position(t.parts, src.fabric_b);
                p.flag[0] = flag_of(src.code_a);
                p.flag[1] = flag_of(src.code_b);
            }
        }
        if (group.type == 5) {
            e.value = static_cast<int32_t>(t.fabric_lists.size());
            std::vector<int32_t>& list = t.fabric_lists.emplace_back();
            for (int32_t k = 0; k < group.values.count; ++k) {
                const auto it = std::find(type6.begin(), type6.end(), group.values.items[k]);
                list.push_back(it == type6.end() ? -1 : static_cast<int32_t>(it - type6.begin()));
            }
        }
    }
    if (t.value_lists.empty())
        return 1;
    build_components(t);
    if (!merge_shape_value_lists(t))
        return 0;
    propagate_component_flags(t);
    return 1;
}

int share_rotation_link(const group_constraint_table_t& t, const instance_links_t& a, const instance_links_t& b) {
    for (int32_t g : a.linked) {
        const group_constraint_entry_t* e = entry_at(t, g);
        if (!e || !e->linked)
            continue;
        if (!(e->kind == group_kind_range || (e->kind == group_kind_rotation && e->value == 4)))
            continue;
        if (std::find(b.linked.begin(), b.linked.end(), g) != b.linked.end())
            return 1;
    }
    return 0;
}

void check_candidate_orientations(const group_constraint_table_t& t, packed_orientation candidate,
                                  packed_orientation out[2], const shape_variants_t& shape,
                                  const instance_links_t& links, const std::vector<placed_partner_t>& partners) {
    normalize_orientation_pair(out, candidate);
    const bool mirror_x = shape.mirror_mode == 1 || shape.mirror_mode == 3;
    const bool mirror_y = shape.mirror_mode == 2 || shape.mirror_mode == 3;
    for (int k = 0; k < 2; ++k) {
        const packed_orientation q = out[k];
        if (((q & 1) && !mirror_x) || ((q & 2) && !mirror_y) || !angle_allowed(shape.rotation_mode, q >> 3))
            out[k] = no_orientation;
    }
    if (out[0] == no_orientation || out[1] == no_orientation)
        return;
    for (const placed_partner_t& partner : partners) {
        if (!partner.links)
            continue;
        int32_t requirements = 0;
        for (int32_t g : partner.links->linked) {
            const group_constraint_entry_t* e = entry_at(t, g);
            if (!e || !e->linked || std::find(links.linked.begin(), links.linked.end(), g) == links.linked.end())
                continue;
            requirements |= requirement_of(e->kind);
            if (requirements == 7)
                break;
        }
        for (int k = 0; k < 2; ++k)
            if (breaks(requirements, out[k], partner.orientation)) {
                out[k] = no_orientation;
                return;
            }
    }
}

void group_run_state_init(group_run_state_t& s, const group_constraint_table_t& t, const placement_table_t* placements) {
    s.table = &t;
    s.placements = placements;
    s.availability.clear();
    s.processed.assign(t.entries.size(), 0);
    s.component_values.assign(t.components.size(), -1);
    s.fabric_list_count = static_cast<int32_t>(t.fabric_lists.size());
    s.fabric_list_flags.clear();
    for (const group_constraint_entry_t& e : t.entries)
        if (e.kind == group_kind_fabric_list)
            s.fabric_list_flags.emplace_back(e.members.size(), 0);
    s.chosen_encoding = 0;
    s.encoding_bytes.clear();
    s.excluded.clear();
    s.available.clear();
    s.unmatched_curves = 0;
}

int propagate_placed_links(group_run_state_t& s, const stencil_row_t& row, int32_t ref, point_t position) {
    const group_constraint_table_t& t = *s.table;
    int32_t instance = 0, shape = 0, slot = 0;
    unpack_variant_ref(ref, instance, shape, slot);
    if (!row.lists || static_cast<size_t>(instance) >= row.lists->size())
        return 0;
    const orientation_list_t& ol = (*row.lists)[static_cast<size_t>(instance)];
    if (static_cast<size_t>(shape) >= ol.shapes.size() || static_cast<size_t>(slot) >= ol.shapes[static_cast<size_t>(shape)].variants.size())
        return 0;
    const variant_record_t& placed = ol.shapes[static_cast<size_t>(shape)].variants[static_cast<size_t>(slot)];
    packed_orientation pair[2];
    normalize_orientation_pair(pair, placed.orientation);
    const uint8_t byte = s.encoding_bytes[{&row, ref}];
    s.chosen_encoding = (byte & 0x0f) ? 1 : 0;
    const packed_orientation q = pair[s.chosen_encoding];
    if (static_cast<size_t>(shape) >= ol.links.size())
        return 0;
    const instance_links_t& links = ol.links[static_cast<size_t>(shape)];
    for (int32_t g : links.linked) {
        if (g < 0 || static_cast<size_t>(g) >= t.entries.size() || s.processed[static_cast<size_t>(g)])
            continue;
        s.processed[static_cast<size_t>(g)] = 1;
        const group_constraint_entry_t& e = t.entries[static_cast<size_t>(g)];
        if (!e.linked)
            continue;
        const int32_t requirement = requirement_of(e.kind);
        for (const group_member_t& member : e.members) {
            int32_t mi = 0, ms = 0, mslot = 0;
            unpack_variant_ref(member.ref, mi, ms, mslot);
            // Other instances of one stencil are alternatives, never partners.
            if (member.row == &row && mi != instance)
                continue;
            if (member.row == &row && mi == instance && ms == shape)
                continue;
            const variant_key_t key{member.row, member.ref};
            if (s.excluded[key])
                continue;
            const variant_record_t* v = nullptr;
            if (member.row && member.row->lists && static_cast<size_t>(mi) < member.row->lists->size()) {
                const orientation_list_t& mol = (*member.row->lists)[static_cast<size_t>(mi)];
                if (static_cast<size_t>(ms) < mol.shapes.size() &&
                    static_cast<size_t>(mslot) < mol.shapes[static_cast<size_t>(ms)].variants.size())
                    v = &mol.shapes[static_cast<size_t>(ms)].variants[static_cast<size_t>(mslot)];
            }
            if (!v)
                continue;
            packed_orientation mp[2];
            normalize_orientation_pair(mp, v->orientation);
            uint8_t& b = s.encoding_bytes[key];
            for (int k = 0; k < 2; ++k) {
                const uint8_t bit = k == 0 ? 0x01 : 0x10;
                if (!(b & bit) && breaks(requirement, mp[k], q))
                    b |= bit;
            }
            if ((b & 0x01) && (b & 0x10)) {
                s.excluded[key] = 1;
                --s.available[{member.row, (mi << 8) | ms}];
            }
        }
    }
    if (!links.value_lists.empty())
        propagate_pattern_phase(s, row, ref, position);
    return links.type5 >= 0 ? 1 : 0;
}

namespace {

bool has_flag1(const value_pair_t& p) {
    return (p.value[0] >= 0 && p.flag[0] == 1) || (p.value[1] >= 0 && p.flag[1] == 1);
}

const instance_links_t* links_of(const stencil_row_t& row, int32_t instance, int32_t shape) {
    if (!row.lists || instance < 0 || static_cast<size_t>(instance) >= row.lists->size())
        return nullptr;
    const orientation_list_t& ol = (*row.lists)[static_cast<size_t>(instance)];
    return shape >= 0 && static_cast<size_t>(shape) < ol.links.size() ? &ol.links[static_cast<size_t>(shape)] : nullptr;
}

// The kind of a shape's type-6 or type-7 flag group; 8 or 10 without one.
int32_t flag_kind(const group_constraint_table_t& t, int32_t group, int32_t none) {
    return group >= 0 && static_cast<size_t>(group) < t.entries.size() ? t.entries[static_cast<size_t>(group)].kind
                                                                        : none;
}

const value_pair_t* selected_pair(const placement_unit_t& u) {
    return u.pair_index >= 0 && static_cast<size_t>(u.pair_index) < u.pairs.size()
               ? &u.pairs[static_cast<size_t>(u.pair_index)]
               : nullptr;
}

void exclude_variant(group_run_state_t& s, const group_member_t& member) {
    int32_t mi = 0, ms = 0, slot = 0;
    unpack_variant_ref(member.ref, mi, ms, slot);
    s.excluded[{member.row, member.ref}] = 1;
    --s.available[{member.row, (mi << 8) | ms}];
}

using constraint_list = std::vector<std::unique_ptr<pattern_constraint_t>>;

bool has_pattern_constraint(const constraint_list& list, const pattern_ref_t& pattern) {
    for (const auto& c : list)
        if (c->pattern == &pattern)
            return true;
    return false;
}

// A constraint a placement adds for a linked member, its state prepared for
// the kind of its source.
std::unique_ptr<pattern_constraint_t> new_pattern_constraint(const pattern_ref_t& pattern, int32_t periodic) {
    auto c = std::make_unique<pattern_constraint_t>();
    c->pattern = &pattern;
    c->source.periodic = periodic;
    c->constraint.source = &c->source;
    c->constraint.crossing = 1;
    line_constraint_prepare(c->constraint);
    return c;
}

// The phase of one periodic construction. The member's lines are read for
// its box minimum: they start at the construction's own aligned start,
// which already holds the member's reference offset.
void add_periodic_phase(group_run_state_t& s, shape_availability_t& a, const pattern_ref_t& pattern, bool is_x,
                        int32_t reference, bool inverted) {
    constraint_list& list = is_x ? a.x : a.y;
    if (has_pattern_constraint(list, pattern))
        return;
    int32_t origin = 0, repeat = 0, phase = 0;
    if (!fabric_row_repeat(*s.placements, pattern.fabric_row, is_x, origin, repeat) ||
        !pattern_phase(reference, origin, repeat, inverted, phase))
        return;  // a repeat of 0 has no phase
    int64_t target = int64_t{pattern.phase} + phase - (is_x ? repeat : 0);
    int32_t t32 = static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
    if (!is_x && !raise_y_target(t32, repeat, a.y_bound, t32))
        return;
    auto c = new_pattern_constraint(pattern, 1);
    c->source.first = t32;
    c->source.repeat = repeat;
    list.push_back(std::move(c));
}

// The curves of a line construction through the placed reference point. The
// member's lines are moved by minus its reference, so the point is read
// from the member's reference. A point outside the family, or a family
// whose lines cannot be read, gives no constraint: an empty curve list
// would leave the member no position at all.
void add_curve_phase(group_run_state_t& s, shape_availability_t& a, const pattern_ref_t& pattern, bool is_x,
                     point_t reference, point_t member_reference, bool inverted) {
    constraint_list& list = is_x ? a.x : a.y;
    if (has_pattern_constraint(list, pattern))
        return;
    auto c = new_pattern_constraint(pattern, 0);
    c->source.family = &pattern.lines;
    const int32_t margin = s.placements->overlap ? s.placements->overlap->v : 0;
    // x patterns fix x: their lines run along y.
    if (!line_family_through_point(c->constraint.state->curves, pattern.lines, reference, member_reference, is_x,
                                   margin, inverted)) {
        ++s.unmatched_curves;
        return;
    }
    list.push_back(std::move(c));
}

}  // namespace

void propagate_pattern_phase(group_run_state_t& s, const stencil_row_t& row, int32_t ref, point_t position) {
    if (!s.table || !s.placements)
        return;
    const group_constraint_table_t& t = *s.table;
    const std::vector<placement_unit_t*>& units = s.placements->unit_pointers;
    const placement_unit_t* placed = resolve_packed_item(units, ref, row);
    int32_t instance = 0, shape = 0, slot = 0;
    unpack_variant_ref(ref, instance, shape, slot);
    const instance_links_t* links = links_of(row, instance, shape);
    if (!placed || !links || placed->pairs.empty())
        return;
    const value_pair_t* chosen = selected_pair(*placed);
    const bool flag1 = chosen && has_flag1(*chosen);
    const bool exclusive = placed->merged_linked == 1 && placed->pairs.size() > 1;
    if (!flag1 && !exclusive)
        return;
    const point_t reference{static_cast<int32_t>(int64_t{position.x} + placed->reference.x),
                      static_cast<int32_t>(int64_t{position.y} + placed->reference.y)};
    const int32_t kind6 = flag_kind(t, links->type6, group_kind_flag6);
    const int32_t kind7 = flag_kind(t, links->type7, group_kind_flag7);
    packed_orientation own[2];
    const variant_record_t* own_variant = resolve_packed_ref(row, ref);
    normalize_orientation_pair(own, own_variant ? own_variant->orientation : 0);
    const packed_orientation q = own[s.chosen_encoding];
    if (links->component < 0 || static_cast<size_t>(links->component) >= t.components.size())
        return;
    for (int32_t g : t.components[static_cast<size_t>(links->component)].groups) {
        if (g < 0 || static_cast<size_t>(g) >= t.entries.size() || s.processed[static_cast<size_t>(g)])
            continue;
        const int32_t v = value_list_of_group(t, g);
        const value_pair_t* first =
            v >= 0 && !t.value_lists[static_cast<size_t>(v)].pairs.empty() ? &t.value_lists[static_cast<size_t>(v)].pairs[0]
                                                                           : nullptr;
        const bool own_group = std::find(links->value_lists.begin(), links->value_lists.end(), g) != links->value_lists.end();
        const bool match = flag1 && own_group && first && has_flag1(*first);
        if (!(flag1 && !match))
            s.processed[static_cast<size_t>(g)] = 1;
        if (!match && !exclusive)
            continue;
        for (const group_member_t& member : t.entries[static_cast<size_t>(g)].members) {
            if (!member.row || s.excluded[{member.row, member.ref}])
                continue;
            const placement_unit_t* m = resolve_packed_item(units, member.ref, *member.row);
            if (!m)
                continue;
            if (m->pair_index != placed->pair_index) {
                if (exclusive)
                    exclude_variant(s, member);
                continue;
            }
            const value_pair_t* mine = selected_pair(*m);
            if (!match || !mine)
                continue;
            int32_t mi = 0, ms = 0, mslot = 0;
            unpack_variant_ref(member.ref, mi, ms, mslot);
            const instance_links_t* ml = links_of(*member.row, mi, ms);
            const variant_record_t* mv = resolve_packed_ref(*member.row, member.ref);
            if (!ml || !mv)
                continue;
            packed_orientation mp[2];
            normalize_orientation_pair(mp, mv->orientation);
            const bool invert_x = flag_kind(t, ml->type6, group_kind_flag6) != kind6 && ((mp[0] ^ q) & 1) == 0;
            const bool invert_y = flag_kind(t, ml->type7, group_kind_flag7) != kind7 && ((mp[0] ^ q) & 2) == 0;
            shape_availability_t& a = s.availability[{member.row, (mi << 8) | ms}];
            for (int k = 0; k < 2; ++k) {
                if (!(first->flag[k] == 1 && mine->flag[k] == 1 && mine->value[k] >= 0))
                    continue;
                bool is_x = true;
                const pattern_ref_t* pattern = find_unit_pattern(*m, mine->value[k], is_x);
                if (!pattern)
                    continue;
                // Every slot reads the placed reference point as it stands.
                if (pattern->periodic)
                    add_periodic_phase(s, a, *pattern, is_x, is_x ? reference.x : reference.y,
                                       is_x ? invert_x : invert_y);
                else
                    add_curve_phase(s, a, *pattern, is_x, reference, m->reference, is_x ? invert_x : invert_y);
            }
        }
    }
}

bool pattern_phase(int32_t reference, int32_t origin, int32_t repeat, bool inverted, int32_t& phase) {
    if (repeat <= 0)
        return false;
    int64_t p = (int64_t{reference} - origin) % repeat;
    if (p < 0)
        p += repeat;
    if (inverted && p != 0)
        p = repeat - p;
    phase = static_cast<int32_t>(p);
    return true;
}

bool raise_y_target(int32_t target, int32_t repeat, int32_t bound, int32_t& out) {
    if (repeat <= 0)
        return false;
    int64_t y = target;
    if (y <= bound)
        y += ((int64_t{bound} - y) / repeat + 1) * repeat;
    out = static_cast<int32_t>(y);
    return true;
}

}  // namespace qlk
