#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/search/placement_table.h"
#include "engine/search/prep_stages.h"

namespace qlk {

namespace {

const problem_part_t* part_at(const nesting_problem_t* p, int32_t part) {
    if (!p || part < 0 || static_cast<size_t>(part) >= p->parts.size())
        return nullptr;
    return &p->parts[static_cast<size_t>(part)];
}

const shape_entry_t* entry_of_part(const nesting_problem_t* p, const problem_part_t& part) {
    if (part.entry < 0 || static_cast<size_t>(part.entry) >= p->shape_entries.size())
        return nullptr;
    return &p->shape_entries[static_cast<size_t>(part.entry)];
}

int32_t positive_part(int32_t a, int32_t b) { return a < b ? b - a : 0; }

// A line pattern steps by the mean gap between its lines (across x for the
// x list, whose lines fix x).
int32_t pattern_step(const pattern_ref_t& p, bool along_x) {
    if (p.periodic)
        return p.period;
    return along_x ? line_family_spacing_x(p.lines) : line_family_spacing_y(p.lines);
}

int32_t smallest_step(const std::vector<pattern_ref_t>& list, bool any_fabrics, bool along_x) {
    if (!any_fabrics || list.empty())
        return 0;
    int32_t best = INT32_MAX;
    for (const pattern_ref_t& p : list)
        best = std::min(best, pattern_step(p, along_x));
    return best == INT32_MAX ? 0 : best;
}

}  // namespace

const instance_links_t* placement_entry_links(const placement_entry_t& e) {
    if (!e.orientation_list || !e.shape_list)
        return nullptr;
    const auto& shapes = e.orientation_list->shapes;
    const size_t k = static_cast<size_t>(e.shape_list - shapes.data());
    return k < e.orientation_list->links.size() ? &e.orientation_list->links[k] : nullptr;
}

int32_t construction_spacing_value(const shape_variants_t& shape, const construction_record_t& c, int k) {
    if (shape.flags & (0x10 << k))
        return c.words[k];
    if (shape.flags & (0x01 << k))
        return c.box[k];
    return 0;
}

void placement_unit_free(placement_unit_t& u) {
    u.members = member_list_t{};
    std::vector<pattern_ref_t>().swap(u.x_patterns);
    std::vector<pattern_ref_t>().swap(u.y_patterns);
    std::vector<position_range_t>().swap(u.positions);
    std::vector<member_level_t>().swap(u.levels);
    std::vector<value_pair_t>().swap(u.pairs);
    u.pair_index = -1;
    u.built = false;
}

std::vector<int32_t> real_members(const placement_unit_t& u) {
    std::vector<int32_t> out;
    for (int32_t k : u.members.primary)
        if (k >= 0 && static_cast<size_t>(k) < u.members.members.size() &&
            u.members.members[static_cast<size_t>(k)].marked != 0)
            out.push_back(k);
    return out;
}

void pattern_align(const placement_table_t& t, const placement_unit_t& u, pattern_ref_t& pattern, bool along_x) {
    const fabric_entry_t* fabric = t.parts && pattern.fabric_row >= 0 &&
                                           static_cast<size_t>(pattern.fabric_row) < t.parts->entries.size()
                                       ? &t.parts->entries[static_cast<size_t>(pattern.fabric_row)]
                                       : nullptr;
    const int32_t reference = along_x ? u.reference.x : u.reference.y;
    const int32_t origin = fabric ? (along_x ? fabric->ref_min_x : fabric->ref_min_y) : 0;
    line_family_free(pattern.lines);
    if (!pattern.periodic) {
        if (fabric) {
            pattern.lines = fabric->lines;
            line_family_translate(pattern.lines, diff32(0, u.reference.x), diff32(0, u.reference.y));
        }
        return;
    }
    int64_t r = std::llabs(int64_t{reference});
    if (pattern.period != 0 && r >= pattern.period)
        r %= pattern.period;
    pattern.phase = static_cast<int32_t>(reference < 0 ? origin + r : origin - r);
}

int attach_unit_patterns(placement_table_t& t, placement_unit_t& u, const placement_entry_t& e) {
    u.x_patterns.clear();
    u.y_patterns.clear();
    u.x_step = u.y_step = 0;
    const instance_links_t* links = placement_entry_links(e);
    u.pair_index = e.group ? e.group->pair_index : -1;
    if (links) {
        u.value_entry = links->value_entry;
        u.component = links->component;
        u.pairs = links->merged_pairs;
        u.merged_linked = links->merged_linked;
    }
    if (u.pairs.empty() || u.pair_index < 0 || static_cast<size_t>(u.pair_index) >= u.pairs.size())
        return 1;
    const value_pair_t& pair = u.pairs[static_cast<size_t>(u.pair_index)];
    if (pair.value[0] < 0)
        return 1;
    int ok = 1;
    for (int k = 0; k < 2; ++k) {
        const int32_t row = pair.value[k];
        if (row < 0 || pair.flag[k] == 0 || (k == 1 && row == pair.value[0]))
            continue;
        int32_t type = -1;
        if (t.parts && t.marker && static_cast<size_t>(row) < t.parts->entries.size()) {
            const int32_t record = t.parts->entries[static_cast<size_t>(row)].record;
            if (record >= 0 && record < t.marker->fabrics.fabrics.count)
                type = t.marker->fabrics.fabrics.items[record].type;
        }
        if (type < 1 || type > 4) {
            // Skipped rather than ending the build half-way.
            ++t.skipped_pattern_values;
            ok = 0;
            continue;
        }
        pattern_ref_t p;
        p.fabric_row = row;
        p.periodic = type == 1 || type == 3 ? 1 : 0;
        const bool along_x = type <= 2;
        int32_t origin = 0, repeat = 0;
        if (p.periodic && fabric_row_repeat(t, row, along_x, origin, repeat))
            p.period = repeat;
        pattern_align(t, u, p, along_x);
        (along_x ? u.x_patterns : u.y_patterns).push_back(std::move(p));
    }
    u.x_step = smallest_step(u.x_patterns, t.parts && !t.parts->first_side.empty(), true);
    u.y_step = smallest_step(u.y_patterns, t.parts && !t.parts->second_side.empty(), false);
    return ok;
}

int build_placement_unit(placement_table_t& t, placement_unit_t& u, const placement_entry_t& e) {
    placement_unit_free(u);
    if (!e.group || !e.shape_list || !t.problem)
        return 0;
    const nesting_problem_t& p = *t.problem;
    const variant_record_t& v = *e.group;
    const shape_variants_t& shape = *e.shape_list;
    build_member_list(p, u.members, shape, v);
    u.built = true;
    u.min_x = u.min_y = INT32_MAX;
    u.max_x = u.max_y = INT32_MIN;
    int32_t mem_min_y = INT32_MAX, mem_min_x = INT32_MAX, mem_max_x = INT32_MIN, mem_max_y = INT32_MIN;
    for (const member_record_t& m : u.members.members) {
        const problem_part_t* part = part_at(&p, m.part);
        if (!part || part->search_outline.points.empty())
            continue;
        const point_list_t& o = part->search_outline;
        u.min_x = std::min(u.min_x, m.offset_x + o.min_x);
        u.min_y = std::min(u.min_y, m.offset_y + o.min_y);
        u.max_x = std::max(u.max_x, m.offset_x + o.max_x);
        u.max_y = std::max(u.max_y, m.offset_y + o.max_y);
    }
    for (int32_t k : u.members.primary) {
        const member_record_t& m = u.members.members[static_cast<size_t>(k)];
        const problem_part_t* part = part_at(&p, m.part);
        if (!part || part->search_outline.points.empty())
            continue;
        const point_list_t& o = part->search_outline;
        mem_min_x = std::min(mem_min_x, m.offset_x + o.min_x);
        mem_min_y = std::min(mem_min_y, m.offset_y + o.min_y);
        mem_max_x = std::max(mem_max_x, m.offset_x + o.max_x);
        mem_max_y = std::max(mem_max_y, m.offset_y + o.max_y);
    }
    if (u.min_x > u.max_x) {
        u.min_x = u.min_y = u.max_x = u.max_y = 0;
        mem_min_x = mem_min_y = mem_max_x = mem_max_y = 0;
    }
    u.width = u.max_x - u.min_x;
    u.height = u.max_y - u.min_y;
    const std::vector<int32_t> real = real_members(u);
    u.area = 0;
    for (int32_t k : real)
        if (const problem_part_t* part = part_at(&p, u.members.members[static_cast<size_t>(k)].part))
            if (const shape_entry_t* se = entry_of_part(&p, *part))
                u.area += se->metrics.area;
    u.weight = 0;
    u.weight_b = 0;
    const member_record_t* main =
        u.members.main_member >= 0 ? &u.members.members[static_cast<size_t>(u.members.main_member)] : nullptr;
    const problem_part_t* main_part = main ? part_at(&p, main->part) : nullptr;
    if (main_part)
        u.weight = 1.25 * static_cast<double>(main_part->reference_area) -
                   0.25 * static_cast<double>(main_part->search_metrics.area) +
                   static_cast<double>(main_part->search_metrics.width) * main_part->search_metrics.height;
    // Reference points: the first construction's offset and entry origin,
    // relative to the box, plus the variant's parameter pairs.
    u.reference = {};
    u.further_reference[0] = u.further_reference[1] = {};
    if (!v.placements.empty()) {
        const variant_placement_t& first = v.placements[0];
        point_t origin{};
        if (first.entry >= 0 && static_cast<size_t>(first.entry) < p.shape_entries.size()) {
            const point_list_t& o = p.shape_entries[static_cast<size_t>(first.entry)].outline;
            origin = {o.min_x, o.min_y};
        }
        const point_t base{first.x + origin.x - u.min_x, first.y + origin.y - u.min_y};
        const point_t item0 = v.items.empty() ? point_t{} : v.items[0];
        u.reference = {base.x + item0.x, base.y + item0.y};
        if (v.items.size() >= 3)
            for (int k = 0; k < 2; ++k)
                u.further_reference[k] = {base.x + v.items[static_cast<size_t>(k) + 1].x,
                                          base.y + v.items[static_cast<size_t>(k) + 1].y};
    }
    // Margins of the main member's construction.
    int32_t value[3] = {0, 0, 0};
    const int32_t main_index = u.members.main_member;
    if (main_index >= 0 && static_cast<size_t>(main_index) < shape.constructions.size())
        for (int k = 0; k < 3; ++k)
            value[k] = construction_spacing_value(shape, shape.constructions[static_cast<size_t>(main_index)], k);
    int32_t second[4] = {0, 0, 0, 0}, outline[4] = {0, 0, 0, 0};
    if (main_part && !main_part->search_outline.points.empty()) {
        const point_list_t& o = main_part->search_outline;
        outline[0] = o.min_x;
        outline[1] = o.min_y;
        outline[2] = o.max_x;
        outline[3] = o.max_y;
        std::copy(outline, outline + 4, second);
        if (const shape_entry_t* se = entry_of_part(&p, *main_part); se && !se->outline.points.empty()) {
            second[0] = se->outline.min_x;
            second[1] = se->outline.min_y;
            second[2] = se->outline.max_x;
            second[3] = se->outline.max_y;
        }
    }
    const int32_t x_max_box_term = positive_part(mem_max_x, u.max_x);
    u.margin_y_min = value[0] + positive_part(outline[1], second[1]) + positive_part(u.min_y, mem_min_y);
    u.margin_x_min = value[1] + positive_part(outline[0], second[0]) + positive_part(u.min_x, mem_min_x);
    u.margin_x_max = value[1] + positive_part(second[2], outline[2]) + x_max_box_term;
    u.margin_y_max = value[2] + positive_part(second[3], outline[3]) + positive_part(mem_max_y, u.max_y);
    const int32_t fabric_width = t.marker ? t.marker->fabrics.width : 0;
    u.origin_min_y = t.reference_y - u.margin_y_min;
    u.origin_min_x = t.reference_x - u.margin_x_min;
    u.origin_max_y = fabric_width + u.margin_y_max - u.height;
    u.x_max_reserve = outline[2] + x_max_box_term - second[2];
    for (member_record_t& m : u.members.members) {
        m.offset_x -= u.min_x;
        m.offset_y -= u.min_y;
    }
    u.key = shape.last_param;
    u.levels.assign(real.size(), member_level_t{});
    u.quality = unit_quality_none;
    for (int32_t k : u.members.primary)
        u.quality = std::min<uint16_t>(u.quality, static_cast<uint16_t>(u.members.members[static_cast<size_t>(k)].quality));
    return attach_unit_patterns(t, u, e);
}

void request_unit_part_data(placement_table_t& t, const placement_unit_t& u, int32_t kinds) {
    if (!t.problem)
        return;
    for (int32_t k : real_members(u)) {
        const int32_t part = u.members.members[static_cast<size_t>(k)].part;
        if (part_at(t.problem, part))
            request_part_data(*t.problem, part, kinds);
    }
}

void register_repeat_levels(placement_table_t& t, const placement_unit_t& u) {
    if (!t.problem || (u.x_step == 0 && u.y_step == 0))
        return;
    for (int32_t k : real_members(u)) {
        const int32_t part = u.members.members[static_cast<size_t>(k)].part;
        for (int shift = 0; shift <= 2; ++shift)
            request_relation_data(*t.problem, part, u.x_step >> shift, u.y_step >> shift);
    }
}

int fill_member_levels(placement_unit_t& u, const placement_table_t& t, int32_t shift) {
    const std::vector<int32_t> real = real_members(u);
    u.levels.assign(real.size(), member_level_t{});
    const bool refused = shift >= 0 && shift != 0 && shift != 1 && shift != 2 && shift != 32;
    for (size_t j = 0; j < real.size(); ++j) {
        member_level_t& l = u.levels[j];
        const member_record_t& m = u.members.members[static_cast<size_t>(real[j])];
        l.member = real[j];
        l.part = m.part;
        l.level = -1;
        const problem_part_t* part = part_at(t.problem, m.part);
        if (!part || refused)
            continue;
        if (shift >= 0) {
            const int64_t metrics = part->search_metrics.area;
            const int64_t num = part->inflated_area - metrics, den = part->plain_area - metrics;
            l.ratio = den != 0 ? static_cast<double>(num) / static_cast<double>(den) : 0.0;
            int64_t waste = 0;
            const int32_t xs = shift == 32 ? 0 : u.x_step >> shift, ys = shift == 32 ? 0 : u.y_step >> shift;
            if (xs == 0 && ys == 0) {
                l.level = 0;
                waste = part->plain_area - metrics;
            } else {
                for (size_t r = 0; r < part->relation_requests.size(); ++r) {
                    const relation_request_t& req = part->relation_requests[r];
                    if (req.key_a == xs && req.key_b == ys) {
                        l.level = static_cast<int32_t>(r) + 1;
                        waste = req.area2 - metrics;
                        break;
                    }
                }
            }
            l.waste = static_cast<double>(waste >> 20);
        }
        if (!part->search_outline.points.empty()) {
            l.offset_x = m.offset_x - part->search_outline.min_x;
            l.offset_y = m.offset_y - part->search_outline.min_y;
        }
    }
    if (!u.levels.empty()) {
        u.smallest_ratio = u.levels[0].ratio;
        u.waste_sum = u.levels[0].waste;
        for (size_t j = 1; j < u.levels.size(); ++j) {
            u.smallest_ratio = std::min(u.smallest_ratio, u.levels[j].ratio);
            u.waste_sum += u.levels[j].waste;
        }
    }
    u.smallest_ratio_copy = u.smallest_ratio;
    u.level_factor = 1.0;
    u.scaled_ratio = u.smallest_ratio;
    return refused ? 0 : 1;
}

void refill_member_levels(placement_table_t& t, int32_t shift) {
    for (placement_unit_t* u : t.unit_pointers)
        if (u && u->built)
            fill_member_levels(*u, t, shift);
}

void set_unit_level_factor(const std::vector<placement_unit_t*>& units, const std::vector<double>& factors) {
    for (placement_unit_t* u : units) {
        if (!u)
            continue;
        const int32_t g = u->compat[3];
        u->level_factor = g >= 0 && static_cast<size_t>(g) < factors.size() ? factors[static_cast<size_t>(g)] : 1.0;
        u->scaled_ratio = u->smallest_ratio * u->level_factor;
    }
}

void reset_unit_level_factor(const std::vector<placement_unit_t*>& units) {
    for (placement_unit_t* u : units)
        if (u) {
            u->level_factor = 1.0;
            u->scaled_ratio = u->smallest_ratio;
        }
}

bool fabric_row_repeat(const placement_table_t& t, int32_t fabric_row, bool along_x, int32_t& origin,
                       int32_t& repeat) {
    origin = repeat = 0;
    if (!t.parts || fabric_row < 0 || static_cast<size_t>(fabric_row) >= t.parts->entries.size())
        return false;
    const fabric_entry_t& e = t.parts->entries[static_cast<size_t>(fabric_row)];
    origin = along_x ? e.ref_min_x : e.ref_min_y;
    if (t.marker && e.record >= 0 && e.record < t.marker->fabrics.fabrics.count) {
        const fabric_t& f = t.marker->fabrics.fabrics.items[e.record];
        if (f.constructions.count > 0)
            repeat = along_x ? f.constructions.items[0].reserved_1 : f.constructions.items[0].reserved_2;
    }
    return true;
}

const pattern_ref_t* find_unit_pattern(const placement_unit_t& u, int32_t fabric_row, bool& is_x) {
    for (const pattern_ref_t& p : u.x_patterns)
        if (p.fabric_row == fabric_row) {
            is_x = true;
            return &p;
        }
    for (const pattern_ref_t& p : u.y_patterns)
        if (p.fabric_row == fabric_row) {
            is_x = false;
            return &p;
        }
    return nullptr;
}

}  // namespace qlk
