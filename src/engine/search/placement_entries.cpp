#include "engine/search/placement_entries.h"

#include "engine/search/nesting_problem.h"

namespace qlk {

namespace {

int64_t construction_area(const part_table_t& t, const construction_record_t& c) {
    if (!t.problem || c.entry < 0 || static_cast<size_t>(c.entry) >= t.problem->shape_entries.size())
        return 0;
    return t.problem->shape_entries[static_cast<size_t>(c.entry)].metrics.area;
}

void grow_doubling(std::vector<placement_entry_t>& list) {
    if (list.size() < list.capacity())
        return;
    list.reserve(list.capacity() < 2 ? 2 : list.capacity() * 2);
}

// The block's first variant's constructions, placed; used for the fabric
// entry's box.
const shape_variants_t* first_shape(const stencil_row_t& block) {
    if (!block.lists || block.lists->empty() || (*block.lists)[0].shapes.empty())
        return nullptr;
    return &(*block.lists)[0].shapes[0];
}

}  // namespace

int32_t main_construction(const part_table_t& t, const shape_variants_t& s) {
    int32_t best = -1;
    int64_t best_area = 0;
    for (size_t c = 0; c < s.constructions.size(); ++c) {
        if (s.constructions[c].inner != 0)
            continue;
        const int64_t a = construction_area(t, s.constructions[c]);
        if (best < 0 || a > best_area) {
            best = static_cast<int32_t>(c);
            best_area = a;
        }
    }
    return best;
}

void make_shape_entry(const part_table_t& t, placement_entry_t& out, variant_record_t& group,
                      const shape_variants_t& shape_list, const orientation_list_t& orientation_list,
                      const stencil_row_t& row) {
    out = placement_entry_t{};
    group.unit = -1;
    out.group = &group;
    out.shape_list = &shape_list;
    out.orientation_list = &orientation_list;
    out.row = &row;
    point_t lo, hi;
    entry_bounds(row, t, lo, hi);
    out.min_x = lo.x;
    out.min_y = lo.y;
    out.max_x = hi.x;
    out.max_y = hi.y;
    if (lo.x <= hi.x && lo.y <= hi.y) {
        out.width = static_cast<int32_t>(int64_t{hi.x} - lo.x);
        out.height = static_cast<int32_t>(int64_t{hi.y} - lo.y);
    }
    out.main_construction = main_construction(t, shape_list);
}

void append_row_shape_entries(const part_table_t& t, stencil_row_t& row, std::vector<placement_entry_t>& list) {
    if (!row.lists)
        return;
    for (orientation_list_t& ol : *row.lists)
        for (shape_variants_t& sv : ol.shapes)
            for (variant_record_t& v : sv.variants) {
                grow_doubling(list);
                make_shape_entry(t, list.emplace_back(), v, sv, ol, row);
            }
}

void outline_copy_init(outline_copy_t& copy) {
    copy.outlines.clear();
    copy.outlines.shrink_to_fit();
    copy.repeat_length = copy.phase = 0;
    copy.shared = copy.entry && copy.entry->active ? 1 : 0;
}

void copy_fabric_outlines(const part_table_t& t, outline_copy_t& copy, int32_t dx, int32_t dy) {
    copy.outlines.clear();
    if (!copy.entry)
        return;
    const fabric_entry_t& e = *copy.entry;
    const shape_variants_t* s = first_shape(e.block);
    if (!s)
        return;
    copy.outlines.resize(s->constructions.size());
    point_t group_min, group_max;
    entry_bounds(e.block, t, group_min, group_max);
    const nesting_problem_t* p = t.problem;
    for (size_t c = 0; c < s->constructions.size(); ++c) {
        const construction_record_t& rec = s->constructions[c];
        point_list_t& out = copy.outlines[c];
        if (!p || rec.entry < 0 || static_cast<size_t>(rec.entry) >= p->shape_entries.size() || rec.shape_id < 0 ||
            static_cast<size_t>(rec.shape_id) >= p->shape_slots.size())
            continue;
        const point_list_t& src = p->shape_entries[static_cast<size_t>(rec.entry)].outline;
        if (src.points.empty())
            continue;
        copy_outline(out, src);
        const shape_slot_t& slot = p->shape_slots[static_cast<size_t>(rec.shape_id)];
        translate_outline(out, slot.dx, slot.dy);  // this shape's place, not its entry's
        const int64_t mx = int64_t{e.ref_min_x} + dx + rec.offset_x - group_min.x;
        const int64_t my = int64_t{e.ref_min_y} + dy + rec.offset_y - group_min.y;
        translate_outline(out, static_cast<int32_t>(mx), static_cast<int32_t>(my));  // points and bounds
    }
}

void outline_copies_free(std::vector<outline_copy_t>& copies) {
    copies.clear();
    copies.shrink_to_fit();
}

void edge_pair_scratch_reset(edge_pair_scratch_t& s) {
    s.records.assign(edge_pair_scratch_capacity, edge_pair_record_t{});
    s.ints.assign(edge_pair_scratch_capacity, 0);
}

void edge_pair_scratch_free(edge_pair_scratch_t& s) {
    s.records = {};
    s.ints = {};
}

std::vector<partial_list_t> partial_lists_create() {
    std::vector<partial_list_t> lists(16);
    for (partial_list_t& l : lists) {
        l.members.reserve(4);
        l.values.reserve(4);
        l.second.reserve(4);
    }
    return lists;
}

void partial_lists_free(std::vector<partial_list_t>& lists) {
    lists = {};
}

void partial_list_copy(partial_list_t& to, const partial_list_t& from) {
    to.members = from.members;
    to.values = from.values;
    to.second = from.second;
    to.word_a = from.word_a;
    to.word_b = from.word_b;
}

}  // namespace qlk
