#include "engine/search/placement_table.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/search/pair_result_table.h"
#include "engine/search/prep_stages.h"
#include "engine/search/shape_index.h"
#include "engine/search/shape_variants.h"
#include "engine/search/unit_compatibility.h"

namespace qlk {

namespace {

void shrink_entries(std::vector<placement_entry_t>& list, size_t limit, size_t initial) {
    list.clear();
    if (list.capacity() > limit) {
        std::vector<placement_entry_t> fresh;
        fresh.reserve(initial);
        list.swap(fresh);
    }
}

void shrink_ints(std::vector<int32_t>& list) {
    list.clear();
    if (list.capacity() > 256) {
        std::vector<int32_t> fresh;
        fresh.reserve(scratch_list_capacity);
        list.swap(fresh);
    }
}

int32_t overlap_value(const placement_table_t& t) { return t.overlap ? t.overlap->v : 30; }

const variant_record_t& variant_of(const placement_entry_t& e) { return *e.group; }

int32_t placement_part(const placement_table_t& t, const variant_placement_t& pl) {
    if (!t.problem || pl.entry < 0 || static_cast<size_t>(pl.entry) >= t.problem->shape_entries.size())
        return -1;
    return t.problem->shape_entries[static_cast<size_t>(pl.entry)].part;
}

// The internal kind of a flag group: type 6 gives 8 or 9, type 7 10 or 11;
// a missing group counts as the first.
int32_t flag_group_kind(const marker_t* m, int32_t id, int32_t missing) {
    if (!m || id < 0 || id >= m->groups.count)
        return missing;
    return missing + (m->groups.items[id].a != 0 ? 1 : 0);
}

outline_measures_t entry_metrics(const placement_table_t& t, const placement_entry_t& e) {
    const int32_t part = entry_main_part(t, e);
    if (part >= 0)
        return t.problem->parts[static_cast<size_t>(part)].search_metrics;
    return outline_measures_t{};
}

void make_units(std::vector<std::unique_ptr<placement_unit_t>>& list, size_t n) {
    list.clear();
    list.reserve(n);
    for (size_t i = 0; i < n; ++i)
        list.push_back(std::make_unique<placement_unit_t>());
}

void make_classes(std::vector<std::unique_ptr<placement_class_t>>& list, size_t n, int32_t first_id) {
    list.clear();
    list.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        list.push_back(std::make_unique<placement_class_t>());
        list.back()->id = first_id + static_cast<int32_t>(i);
    }
}

void refresh_pointers(placement_table_t& t) {
    t.unit_pointers.clear();
    for (auto& u : t.units)
        t.unit_pointers.push_back(u.get());
    for (auto& u : t.spare_units)
        t.unit_pointers.push_back(u.get());
    t.class_pointers.clear();
    for (auto& c : t.classes)
        t.class_pointers.push_back(c.get());
    for (auto& c : t.spare_classes)
        t.class_pointers.push_back(c.get());
}

void link_class(placement_class_t& c, placement_unit_t& u) {
    c.unit = &u;
    u.unit_class = &c;
    c.instance_count = 0;
    c.fresh = 1;
}

template <class Fn>
void for_each_row_variant(stencil_row_t& row, Fn fn) {
    if (!row.lists)
        return;
    for (size_t i = 0; i < row.lists->size(); ++i) {
        orientation_list_t& ol = (*row.lists)[i];
        for (size_t j = 0; j < ol.shapes.size(); ++j)
            for (size_t k = 0; k < ol.shapes[j].variants.size(); ++k) {
                int32_t ref = 0;
                if (pack_variant_ref(static_cast<int32_t>(i), static_cast<int32_t>(j), static_cast<int32_t>(k), ref))
                    fn(ol.shapes[j].variants[k], ref);
            }
    }
}

void link_unit_classes(placement_table_t& t) {
    const bool fabrics = t.parts && !t.parts->entries.empty();
    const int32_t most = t.parts ? std::max(t.parts->most_lists, 0) : 0;
    int32_t buckets = most;
    if (fabrics) {
        buckets = 1;
        while (buckets < std::max(2, most))
            buckets <<= 1;
    }
    t.bucket_count = std::min(buckets, 512);
    for (int32_t i = 0; i < t.total_classes; ++i)
        link_class(*t.class_pointers[static_cast<size_t>(i)], *t.unit_pointers[static_cast<size_t>(i)]);
    link_class(t.extra_class, t.scratch_unit);
    if (!t.parts)
        return;
    std::vector<int32_t> counts(static_cast<size_t>(t.total_classes), 0);
    for (stencil_row_t& row : t.parts->rows)
        for_each_row_variant(row, [&](const variant_record_t& v, int32_t) {
            if (v.unit >= 0 && v.unit < t.total_classes)
                ++counts[static_cast<size_t>(v.unit)];
        });
    for (int32_t i = 0; i < t.total_classes; ++i) {
        placement_class_t& c = *t.class_pointers[static_cast<size_t>(i)];
        c.members.clear();
        c.members.reserve(static_cast<size_t>(counts[static_cast<size_t>(i)]));
        c.member_ints.assign(static_cast<size_t>(counts[static_cast<size_t>(i)]), 0);
    }
    for (stencil_row_t& row : t.parts->rows)
        for_each_row_variant(row, [&](const variant_record_t& v, int32_t ref) {
            if (v.unit >= 0 && v.unit < t.total_classes) {
                placement_class_t& c = *t.class_pointers[static_cast<size_t>(v.unit)];
                c.members.emplace_back(&row, ref);
                ++c.instance_count;
            }
        });
    for (int32_t i = 0; i < t.total_classes; ++i)
        t.class_pointers[static_cast<size_t>(i)]->base_count =
            static_cast<int32_t>(t.class_pointers[static_cast<size_t>(i)]->members.size());
}

void build_units_of_list(placement_table_t& t, const std::vector<placement_entry_t>& list) {
    for (const placement_entry_t& e : list) {
        const int32_t id = e.group ? e.group->unit : -1;
        if (id < 0 || static_cast<size_t>(id) >= t.units.size() || t.units[static_cast<size_t>(id)]->built)
            continue;
        placement_unit_t& u = *t.units[static_cast<size_t>(id)];
        build_placement_unit(t, u, e);
        if (id < t.classed_units)
            u.unit_class = t.classes[static_cast<size_t>(id)].get();
    }
}

// The packed reference of an entry's variant in its row.
bool entry_packed_ref(const placement_entry_t& e, int32_t& ref) {
    if (!e.row || !e.row->lists)
        return false;
    const auto& lists = *e.row->lists;
    for (size_t i = 0; i < lists.size(); ++i)
        for (size_t j = 0; j < lists[i].shapes.size(); ++j)
            for (size_t k = 0; k < lists[i].shapes[j].variants.size(); ++k)
                if (&lists[i].shapes[j].variants[k] == e.group)
                    return pack_variant_ref(static_cast<int32_t>(i), static_cast<int32_t>(j), static_cast<int32_t>(k), ref);
    return false;
}

void run_stage(nesting_problem_t& p) {
    const part_data_worker_t& s = p.main_context.part_data;
    broadcast_inflation(p, s.inflation_min, s.inflation_max, s.fixed_inflation);
    stage_part_data(p);
}

// Part data in two rounds: the inflated data first, which settle each
// part's inflation and the range, then the simplified data, the inflated
// areas and the relation outlines, so that the inflated areas are taken at
// the top of the settled range. The second round keeps the range the first
// one found.
template <class Request>
void run_part_data_rounds(placement_table_t& t, int32_t fixed, Request request) {
    nesting_problem_t& p = *t.problem;
    begin_part_data_stage(p, fixed);
    request(0);
    run_stage(p);
    const part_data_worker_t kept = p.main_context.part_data;
    begin_part_data_stage(p, fixed);
    p.main_context.part_data.inflation_min = kept.inflation_min;
    p.main_context.part_data.inflation_max = kept.inflation_max;
    request(1);
    run_stage(p);
}

// The kinds of a round: inflated data in the first, the others after.
int32_t round_kinds(int round, int32_t kinds) {
    return round == 0 ? kinds & data_inflated : kinds & ~data_inflated;
}

}  // namespace

void placement_table_create(placement_table_t& t) {
    t.stencil_entries.reserve(stencil_entry_capacity);
    t.fabric_entries.reserve(fabric_entry_capacity);
    t.runtime_entries.reserve(runtime_entry_capacity);
    t.scratch_groups.reserve(scratch_list_capacity);
    t.scratch_positions.reserve(scratch_list_capacity);
    t.marks.reserve(scratch_list_capacity);
    t.class_params = class_params_t{};
}

void placement_table_clear(placement_table_t& t, bool shrink) {
    t.units.clear();
    t.spare_units.clear();
    t.unit_pointers.clear();
    placement_unit_free(t.scratch_unit);
    t.classes.clear();
    t.spare_classes.clear();
    t.class_pointers.clear();
    t.extra_class = placement_class_t{};
    t.used_spare_units = t.used_spare_classes = 0;
    t.total_units = t.execute_units = t.classed_units = t.total_classes = 0;
    t.lowest_quality = unit_quality_none;
    t.highest_quality = 0;
    t.largest_weight = 0;
    t.area_min = t.area_max = t.classed_area_min = t.classed_area_max = 0;
    t.compat_group_count = 0;
    t.bucket_count = 0;
    t.skipped_pattern_values = 0;
    t.current = nullptr;
    if (shrink) {
        shrink_entries(t.stencil_entries, 512, stencil_entry_capacity);
        shrink_entries(t.fabric_entries, 2048, fabric_entry_capacity);
        shrink_entries(t.runtime_entries, 256, runtime_entry_capacity);
        shrink_ints(t.scratch_groups);
        shrink_ints(t.scratch_positions);
    } else {
        t.stencil_entries.clear();
        t.fabric_entries.clear();
        t.runtime_entries.clear();
    }
}

void placement_table_destroy(placement_table_t& t) {
    placement_table_clear(t, false);
    std::vector<placement_entry_t>().swap(t.stencil_entries);
    std::vector<placement_entry_t>().swap(t.fabric_entries);
    std::vector<placement_entry_t>().swap(t.runtime_entries);
    std::vector<int32_t>().swap(t.scratch_groups);
    std::vector<int32_t>().swap(t.scratch_positions);
    std::vector<int32_t>().swap(t.marks);
}

int32_t entry_main_part(const placement_table_t& t, const placement_entry_t& e) {
    if (!e.group || e.main_construction < 0 || static_cast<size_t>(e.main_construction) >= e.group->placements.size())
        return -1;
    const int32_t part = placement_part(t, e.group->placements[static_cast<size_t>(e.main_construction)]);
    return part >= 0 && static_cast<size_t>(part) < t.problem->parts.size() ? part : -1;
}

void append_placement_entries(placement_table_t& t, stencil_row_t& row, std::vector<placement_entry_t>& list) {
    if (!t.parts)
        return;
    append_row_shape_entries(*t.parts, row, list);
}

int entries_match(const placement_table_t& t, const placement_entry_t& e, const placement_entry_t& f) {
    const int32_t v = overlap_value(t);
    const variant_record_t& ve = variant_of(e);
    const variant_record_t& vf = variant_of(f);
    if (ve.placements.size() != vf.placements.size() || e.shape_list->last_param != f.shape_list->last_param)
        return 0;
    if (std::abs(e.width - f.width) > 2 * v || std::abs(e.height - f.height) > 2 * v)
        return 0;
    const instance_links_t* le = placement_entry_links(e);
    const instance_links_t* lf = placement_entry_links(f);
    static const instance_links_t none;
    const instance_links_t& a = le ? *le : none;
    const instance_links_t& b = lf ? *lf : none;
    if (a.value_lists != b.value_lists || ve.pair_index != vf.pair_index)
        return 0;
    if (!a.value_lists.empty()) {
        if (flag_group_kind(t.marker, a.type6, 8) != flag_group_kind(t.marker, b.type6, 8) ||
            flag_group_kind(t.marker, a.type7, 10) != flag_group_kind(t.marker, b.type7, 10))
            return 0;
        const point_t re = ve.items.empty() ? point_t{} : ve.items[0];
        const point_t rf = vf.items.empty() ? point_t{} : vf.items[0];
        if (std::abs((re.x - e.min_x) - (rf.x - f.min_x)) > v || std::abs((re.y - e.min_y) - (rf.y - f.min_y)) > v)
            return 0;
    }
    for (size_t l = 0; l < ve.placements.size(); ++l) {
        const variant_placement_t& pe = ve.placements[l];
        const variant_placement_t& pf = vf.placements[l];
        const int16_t se = l < e.shape_list->constructions.size() ? e.shape_list->constructions[l].second_copy : 0;
        const int16_t sf = l < f.shape_list->constructions.size() ? f.shape_list->constructions[l].second_copy : 0;
        if (se != sf || placement_part(t, pe) != placement_part(t, pf))
            return 0;
        if (std::abs((pe.x - e.min_x) - (pf.x - f.min_x)) >= v + 1 ||
            std::abs((pe.y - e.min_y) - (pf.y - f.min_y)) >= v + 1)
            return 0;
    }
    const size_t me = static_cast<size_t>(std::max(e.main_construction, 0));
    const size_t mf = static_cast<size_t>(std::max(f.main_construction, 0));
    if (me < e.shape_list->constructions.size() && mf < f.shape_list->constructions.size()) {
        const construction_record_t& ce = e.shape_list->constructions[me];
        const construction_record_t& cf = f.shape_list->constructions[mf];
        if (std::abs(ce.spacing - cf.spacing) > v)
            return 0;
        for (int k = 0; k < 3; ++k)
            if (std::abs(construction_spacing_value(*e.shape_list, ce, k) -
                         construction_spacing_value(*f.shape_list, cf, k)) > v)
                return 0;
    }
    return 1;
}

int32_t assign_unit_ids(placement_table_t& t, int32_t first_id) {
    std::vector<placement_entry_t>& list = *t.current;
    std::vector<shape_entry_t> keys(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        keys[i].metrics = entry_metrics(t, list[i]);
    shape_match_index_t index;
    index.tolerance = overlap_value(t);
    build_shape_index(index, keys);
    int32_t next = first_id;
    for (placement_entry_t& e : list) {
        if (!e.group || e.group->unit != -1)
            continue;
        const int32_t id = next++;
        e.group->unit = id;
        shape_walk_t walk;
        shape_walk_begin(walk, index, keys[static_cast<size_t>(&e - list.data())].metrics);
        for (int32_t k = shape_walk_next(walk); k >= 0; k = shape_walk_next(walk)) {
            placement_entry_t& f = list[static_cast<size_t>(k)];
            if (f.group && f.group->unit == -1 && entries_match(t, e, f))
                f.group->unit = id;
        }
    }
    return next;
}

bool placement_table_build(placement_table_t& t) {
    try {
        placement_table_clear(t, true);
        t.precompute_flag = t.search_mode == 3 ? 0 : 1;
        t.current = &t.stencil_entries;
        if (t.parts)
            for (stencil_row_t& row : t.parts->rows)
                if (row.primary())
                    append_placement_entries(t, row, t.stencil_entries);
        const int32_t c = assign_unit_ids(t, 0);
        make_classes(t.classes, static_cast<size_t>(c), 0);
        make_classes(t.spare_classes, spare_start_capacity, c);
        t.total_classes = c;
        t.current = &t.fabric_entries;
        if (t.parts)
            for (int32_t k : t.parts->base_list)
                if (k >= 0 && static_cast<size_t>(k) < t.parts->entries.size())
                    append_placement_entries(t, t.parts->entries[static_cast<size_t>(k)].block, t.fabric_entries);
        const int32_t u = assign_unit_ids(t, c);
        make_units(t.units, static_cast<size_t>(u));
        make_units(t.spare_units, spare_start_capacity);
        t.total_units = t.execute_units = u;
        t.classed_units = c;
        refresh_pointers(t);
        return true;
    } catch (const std::bad_alloc&) {
        placement_table_clear(t, false);
        return false;
    }
}

bool placement_table_finish(placement_table_t& t) {
    try {
        build_units_of_list(t, t.stencil_entries);
        build_units_of_list(t, t.fabric_entries);
        normalize_unit_weights(t);
        for (int32_t i = 0; i < t.execute_units; ++i) {
            placement_unit_t& u = *t.units[static_cast<size_t>(i)];
            if (i == 0 || u.area < t.area_min)
                t.area_min = u.area;
            if (i == 0 || u.area > t.area_max)
                t.area_max = u.area;
            if (i < t.classed_units) {
                if (i == 0 || u.area < t.classed_area_min)
                    t.classed_area_min = u.area;
                if (i == 0 || u.area > t.classed_area_max)
                    t.classed_area_max = u.area;
            }
            u.current_area = u.area;
        }
        for (auto& u : t.spare_units)
            u->current_area = -1;
        if (t.problem) {
            const bool patterns = t.parts && (!t.parts->first_side.empty() || !t.parts->second_side.empty());
            run_part_data_rounds(t, 0, [&](int round) {
                const int32_t classed_kinds[2] = {data_inflated | data_simplified, data_inflated_area};
                for (int32_t kinds : classed_kinds)
                    for (int32_t i = 0; i < t.classed_units; ++i)
                        request_unit_part_data(t, *t.units[static_cast<size_t>(i)], round_kinds(round, kinds));
                for (int32_t i = t.classed_units; round == 1 && i < t.execute_units; ++i)
                    if (t.units[static_cast<size_t>(i)]->area != 0)
                        request_unit_part_data(t, *t.units[static_cast<size_t>(i)], data_simplified);
                for (int32_t i = 0; round == 1 && patterns && i < t.classed_units; ++i)
                    register_repeat_levels(t, *t.units[static_cast<size_t>(i)]);
            });
        }
        for (int32_t i = 0; i < t.execute_units; ++i) {
            placement_unit_t& u = *t.units[static_cast<size_t>(i)];
            if (i < t.classed_units)
                fill_member_levels(u, t, 0);
            else if (u.area != 0)
                fill_member_levels(u, t, -1);
        }
        link_unit_classes(t);
        std::vector<placement_unit_t*> classed(t.unit_pointers.begin(), t.unit_pointers.begin() + t.classed_units);
        build_position_lists(t, classed);
        classify_unit_compatibility(t);
        if (t.refresh_companion)
            t.refresh_companion(t);
        return true;
    } catch (const std::bad_alloc&) {
        placement_table_clear(t, false);
        return false;
    }
}

void normalize_unit_weights(placement_table_t& t) {
    t.lowest_quality = unit_quality_none;
    t.highest_quality = 0;
    t.largest_weight = 0;
    for (int32_t i = 0; i < t.execute_units; ++i) {
        placement_unit_t& u = *t.units[static_cast<size_t>(i)];
        t.lowest_quality = std::min(t.lowest_quality, u.quality);
        t.highest_quality = std::max(t.highest_quality, u.quality);
        if (i == 0 || u.weight > t.largest_weight)
            t.largest_weight = u.weight;
    }
    if (std::abs(t.largest_weight) >= 0.001)
        for (int32_t i = 0; i < t.execute_units; ++i)
            t.units[static_cast<size_t>(i)]->weight /= t.largest_weight;
}

int placement_table_ready(const placement_table_t& t) { return t.precompute_flag; }

void build_position_lists(placement_table_t& t, const std::vector<placement_unit_t*>& units) {
    const int32_t v = overlap_value(t);
    const int32_t width = t.marker ? t.marker->fabrics.width : 0;
    for (placement_unit_t* u : units) {
        if (!u || !u->unit_class)
            continue;
        u->positions.clear();
        std::vector<int32_t>& groups = t.scratch_groups;
        groups.clear();
        for (const auto& [row, ref] : u->unit_class->members) {
            int32_t instance = 0, shape = 0, slot = 0;
            unpack_variant_ref(ref, instance, shape, slot);
            if (!row->lists || static_cast<size_t>(instance) >= row->lists->size())
                continue;
            const orientation_list_t& ol = (*row->lists)[static_cast<size_t>(instance)];
            if (static_cast<size_t>(shape) >= ol.links.size())
                continue;
            const int32_t g = ol.links[static_cast<size_t>(shape)].type5;
            if (g >= 0 && std::find(groups.begin(), groups.end(), g) == groups.end())
                groups.push_back(g);
        }
        if (!t.marker)
            continue;
        for (int32_t g : groups) {
            if (g >= t.marker->groups.count)
                continue;
            const group_t& group = t.marker->groups.items[g];
            std::vector<int32_t>& seen = t.scratch_positions;
            seen.clear();
            for (int32_t k = 0; k < group.values.count; ++k) {
                const int32_t m = group.values.items[k];
                if (m < 0 || std::find(seen.begin(), seen.end(), m) != seen.end())
                    continue;
                seen.push_back(m);
                // A list member's position is its fabric row's reference corner.
                const fabric_entry_t* row = nullptr;
                for (const fabric_entry_t& f : t.parts ? t.parts->entries : std::vector<fabric_entry_t>{})
                    if (f.record == m)
                        row = &f;
                if (!row)
                    continue;
                const fabric_entry_t& f = *row;
                const int32_t a = u->origin_min_y + f.ref_min_x - t.reference_y;
                const int32_t b = u->origin_max_y + f.ref_min_y - width;
                u->positions.push_back({m, a - v, b + v, a, b});
            }
        }
    }
}

bool placement_table_add_runtime_groups(placement_table_t& t) {
    try {
        std::vector<placement_entry_t>& rt = t.runtime_entries;
        int32_t next = t.execute_units;
        std::vector<int32_t> new_ids;
        for (size_t i = 0; i < rt.size(); ++i) {
            placement_entry_t& e = rt[i];
            if (!e.group || e.group->unit != -1)
                continue;
            for (const placement_entry_t& s : t.stencil_entries)
                if (s.group && entries_match(t, e, s)) {
                    e.group->unit = s.group->unit;
                    break;
                }
            if (e.group->unit == -1) {
                e.group->unit = next++;
                new_ids.push_back(e.group->unit);
            }
            for (size_t j = i + 1; j < rt.size(); ++j)
                if (rt[j].group && rt[j].group->unit == -1 && entries_match(t, rt[j], e))
                    rt[j].group->unit = e.group->unit;
        }
        const size_t k = new_ids.size();
        size_t capacity = std::max<size_t>(t.spare_units.size(), spare_start_capacity);
        while (capacity < k)
            capacity *= 2;
        const bool grew = capacity > t.spare_units.size();
        make_classes(t.spare_classes, capacity, t.classed_units);
        for (auto& c : t.classes)
            c->members.resize(static_cast<size_t>(c->base_count));
        // Grown by appending: the spare units that exist keep their numbers
        // in the pair-result table.
        while (t.spare_units.size() < capacity)
            t.spare_units.push_back(std::make_unique<placement_unit_t>());
        for (auto& u : t.spare_units)
            placement_unit_free(*u);
        t.used_spare_units = t.used_spare_classes = static_cast<int32_t>(k);
        t.total_units = t.execute_units + static_cast<int32_t>(k);
        t.total_classes = t.classed_units + static_cast<int32_t>(k);
        refresh_pointers(t);
        std::vector<placement_unit_t*> fresh;
        for (const placement_entry_t& e : rt) {
            if (!e.group || e.group->unit < t.execute_units)
                continue;
            const size_t spare = static_cast<size_t>(e.group->unit - t.execute_units);
            placement_unit_t& u = *t.spare_units[spare];
            placement_class_t& c = *t.spare_classes[spare];
            if (!u.built) {
                build_placement_unit(t, u, e);
                link_class(c, u);
                c.members.reserve(4);
                fresh.push_back(&u);
            }
            ++c.instance_count;
            if (int32_t ref = 0; e.row && entry_packed_ref(e, ref))
                c.members.emplace_back(e.row, ref);
        }
        if (t.problem)
            run_part_data_rounds(t, 1, [&](int round) {
                for (placement_unit_t* u : fresh) {
                    request_unit_part_data(t, *u, round_kinds(round, data_inflated | data_simplified | data_inflated_area));
                    if (round == 1)
                        register_repeat_levels(t, *u);
                }
            });
        for (placement_unit_t* u : fresh) {
            fill_member_levels(*u, t, 32);
            u->weight = std::abs(t.largest_weight) >= 0.001 ? std::min(u->weight / t.largest_weight, 1.0) : std::min(u->weight, 1.0);
            u->current_area = u->area;
        }
        if (t.pair_results) {
            if (grew)
                pair_result_table_resize(*t.pair_results, std::vector<placement_unit_t*>(t.unit_pointers.begin(), t.unit_pointers.end()));
            if (k > 0)
                for (size_t s = 0; s < t.spare_units.size(); ++s)
                    drop_unit_pair_results(*t.pair_results, t.spare_units[s]->table_index);
        }
        build_position_lists(t, fresh);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace qlk
