#include "engine/search/problem_support.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/search/prep_stages.h"

namespace qlk {

namespace {

const problem_part_t* part_of_entry(const nesting_problem_t& p, int32_t entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= p.shape_entries.size())
        return nullptr;
    const int32_t part = p.shape_entries[static_cast<size_t>(entry)].part;
    if (part < 0 || static_cast<size_t>(part) >= p.parts.size())
        return nullptr;
    return &p.parts[static_cast<size_t>(part)];
}

bool has_complements(const problem_part_t& part) { return part.complement[0] > 0 && part.complement[1] > 0; }

struct box_t {
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
};

void widen(box_t& box, const nesting_problem_t& p, int32_t part, int32_t dx, int32_t dy) {
    if (part < 0 || static_cast<size_t>(part) >= p.parts.size())
        return;
    const point_list_t& o = p.parts[static_cast<size_t>(part)].search_outline;
    if (o.points.empty())
        return;
    widen_box(box, point_t{o.min_x + dx, o.min_y + dy});
    widen_box(box, point_t{o.max_x + dx, o.max_y + dy});
}

}  // namespace

void build_member_list(const nesting_problem_t& p, member_list_t& list, const shape_variants_t& shape,
                       const variant_record_t& variant) {
    list = member_list_t{};
    const size_t n = variant.placements.size();
    auto record_of = [&](size_t l) -> const construction_record_t* {
        return l < shape.constructions.size() ? &shape.constructions[l] : nullptr;
    };
    size_t b = 0, f = 0, primaries = 0;
    for (size_t l = 0; l < n; ++l) {
        const problem_part_t* part = part_of_entry(p, variant.placements[l].entry);
        const construction_record_t* rec = record_of(l);
        const bool second = rec && rec->second_copy != 0;
        if (part && has_complements(*part))
            ++b;
        if (part && part->composite_part >= 0 && (!rec || rec->words[4] == 0))
            ++f;
        if (!second)
            ++primaries;
    }
    list.members.resize(n + 2 * b + f);
    list.primary.reserve(primaries);
    size_t next_complement = n, next_further = n + 2 * b;
    int64_t main_area = -1;
    box_t all, primary_box;
    for (size_t l = 0; l < n; ++l) {
        const variant_placement_t& pl = variant.placements[l];
        const problem_part_t* part = part_of_entry(p, pl.entry);
        const int32_t part_index = part ? static_cast<int32_t>(part - p.parts.data()) : -1;
        const construction_record_t* rec = record_of(l);
        member_record_t& m = list.members[l];
        m.part = part_index;
        m.offset_x = pl.x;
        m.offset_y = pl.y;
        m.marked = rec ? rec->inner : 0;
        m.quality = rec ? rec->quality : 0;
        if (rec && rec->second_copy != 0) {
            // The previous record is this outline with its spacing.
            if (l > 0) {
                const construction_record_t* prev = record_of(l - 1);
                list.members[l - 1].spacing = prev ? prev->words[4] : 0;
            }
        } else {
            list.primary.push_back(static_cast<int32_t>(l));
            const int64_t area = part ? part->search_metrics.area * 2 : 0;
            if (area > main_area) {
                main_area = area;
                list.main_member = static_cast<int32_t>(l);
            }
            widen(primary_box, p, part_index, pl.x, pl.y);
        }
        widen(all, p, part_index, pl.x, pl.y);
        if (part && has_complements(*part)) {
            m.complement_link = static_cast<int16_t>(std::min<size_t>(next_complement, INT16_MAX));
            for (int k = 0; k < 2; ++k) {
                member_record_t& c = list.members[next_complement++];
                c.part = part->complement[k];
                c.offset_x = pl.x;
                c.offset_y = pl.y;
                c.alternative_link = -1;
                c.quality = m.quality;
                widen(all, p, c.part, pl.x, pl.y);
            }
        }
        if (part && part->composite_part >= 0 && (!rec || rec->words[4] == 0)) {
            m.alternative_link = static_cast<int32_t>(next_further);
            member_record_t& a = list.members[next_further++];
            a.part = part->composite_part;
            a.offset_x = pl.x;
            a.offset_y = pl.y;
            a.quality = m.quality;
            widen(all, p, a.part, pl.x, pl.y);
        }
    }
    if (all.min_x <= all.max_x && primary_box.min_x <= primary_box.max_x) {
        list.left = primary_box.min_x - all.min_x;
        list.bottom = primary_box.min_y - all.min_y;
        list.right = primary_box.max_x - all.max_x;
        list.top = primary_box.max_y - all.max_y;
    }
    if (list.main_member >= 0) {
        const variant_placement_t& pl = variant.placements[static_cast<size_t>(list.main_member)];
        list.grow_b = pl.grow_b[0] != 0 || pl.grow_b[1] != 0 || pl.grow_b[2] != 0;
    }
}

int request_relation_data(nesting_problem_t& p, int32_t index, int32_t key, int32_t key2) {
    if ((key == 0 && key2 == 0) || index < 0 || static_cast<size_t>(index) >= p.parts.size())
        return 0;
    problem_part_t& part = p.parts[static_cast<size_t>(index)];
    for (const relation_request_t& r : part.relation_requests)
        if (r.key_a == key && r.key_b == key2)
            return 0;
    relation_request_t& r = part.relation_requests.emplace_back();
    r.key_a = key;
    r.key_b = key2;
    prep_job_t job;
    job.part = index;
    job.weight = part.search_metrics.perimeter;
    job.request = data_relation_outline;
    job.other = static_cast<int32_t>(part.relation_requests.size()) - 1;
    append_job(current_jobs(p), job);
    return 1;
}

int32_t band_weight(double p, int32_t mode) {
    struct band_t {
        double lo;
        int32_t base;
        double slope;
    };
    static constexpr band_t bands[3][7] = {
        {{0, 75, 0}, {5, 100, 5}, {10, 125, 2.5}, {20, 150, 5}, {30, 200, 5}, {40, 250, 5}, {50, 300, 0}},
        {{0, 125, 0}, {5, 150, 5}, {10, 175, 2.5}, {20, 200, 5}, {30, 250, 5}, {40, 300, 10}, {50, 450, 0}},
        {{0, 150, 0}, {5, 150, 10}, {10, 200, 5}, {20, 250, 7.5}, {30, 325, 7.5}, {40, 400, 10}, {50, 600, 0}},
    };
    const band_t* table = bands[std::clamp(mode, 0, 2)];
    int k = 0;
    while (k < 6 && p >= table[k + 1].lo)
        ++k;
    if (k == 0)
        return table[0].base;
    return table[k].base + static_cast<int32_t>(std::trunc(table[k].slope * (p - table[k].lo)));
}

int quad_point_test(const point_t q[4], point_t e) {
    // Each line, and a corner on its inner side.
    struct line_t {
        point_t origin, direction_from, direction_to, inner;
    };
    const line_t lines[4] = {{q[0], q[0], q[1], q[2]}, {q[2], q[0], q[1], q[0]}, {q[1], q[1], q[2], q[0]},
                             {q[3], q[1], q[2], q[1]}};
    bool on = false;
    for (const line_t& l : lines) {
        const int32_t ux = diff32(l.direction_to.x, l.direction_from.x);
        const int32_t uy = diff32(l.direction_to.y, l.direction_from.y);
        const int side = side_code(l.origin.x, l.origin.y, ux, uy, e.x, e.y);
        if (side == side_on) {
            on = true;
            continue;
        }
        if (side != side_code(l.origin.x, l.origin.y, ux, uy, l.inner.x, l.inner.y))
            return 2;
    }
    return on ? 0 : 1;
}

void int_list_append_all(std::vector<int32_t>& target, const std::vector<int32_t>& source) {
    if (&target == &source) {
        const std::vector<int32_t> copy = source;
        target.insert(target.end(), copy.begin(), copy.end());
        return;
    }
    target.insert(target.end(), source.begin(), source.end());
}

void int_list_copy(std::vector<int32_t>& target, const std::vector<int32_t>& source) {
    if (&target != &source)
        target.assign(source.begin(), source.end());
}

}  // namespace qlk
