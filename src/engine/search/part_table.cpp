#include "engine/search/part_table.h"

#include <algorithm>
#include <cmath>

#include "engine/search/nesting_problem.h"

namespace qlk {

namespace {

// The problem's shape entry of a shape id in a variant; -1 when none.
int32_t slot_entry(const nesting_problem_t* p, int32_t shape, int32_t variant) {
    if (!p || shape < 0 || static_cast<size_t>(shape) >= p->shape_slots.size())
        return -1;
    return p->shape_slots[static_cast<size_t>(shape)].entry[variant];
}

}  // namespace

construction_record_t construction_record_of(const nesting_problem_t* p, const geometric_construction_t& g,
                                             int32_t variant) {
    construction_record_t r;
    r.shape_id = g.shape_id;
    r.entry = slot_entry(p, g.shape_id, variant);
    pack_orientation(r.orientation, g.rotation, g.mirror_x, g.mirror_y);
    r.offset_x = g.offset_x;
    r.offset_y = g.offset_y;
    r.words[0] = g.w1;
    r.words[1] = g.w2;
    r.words[2] = g.w3;
    r.words[3] = g.w4;
    r.words[4] = g.w5;
    r.scale_a = g.scale_a;
    r.scale_b = g.scale_b;
    r.box[0] = g.d1;
    r.box[1] = g.d2;
    r.box[2] = g.d3;
    r.box[3] = g.d4;
    r.inner = g.first != 0 ? 1 : 0;
    r.quality = construction_quality(g.quality);
    return r;
}

int16_t construction_quality(int32_t q) { return static_cast<int16_t>(q < 0 ? -1 : (q < 10 ? q : -2)); }

uint8_t instance_shape_flags(const instance_shape_t& is) {
    return static_cast<uint8_t>((is.flags_a & 1) | ((is.flags_a >> 4) & 1) << 1 | ((is.flags_a >> 8) & 1) << 2 |
                                (is.flags_b & 1) << 4 | ((is.flags_b >> 4) & 1) << 5 | ((is.flags_b >> 8) & 1) << 6);
}

namespace {

variant_record_t identity_variant(const std::vector<construction_record_t>& constructions) {
    variant_record_t v;
    for (const construction_record_t& c : constructions) {
        variant_placement_t& pl = v.placements.emplace_back();
        pl.shape_id = c.shape_id;
        pl.entry = c.entry;
        pl.x = c.offset_x;
        pl.y = c.offset_y;
        pl.orientation = c.orientation;
    }
    return v;
}

bool box_of_shape(const nesting_problem_t* p, int32_t shape, int32_t variant, point_t& min, point_t& max) {
    const int32_t e = slot_entry(p, shape, variant);
    if (e < 0 || static_cast<size_t>(e) >= p->shape_entries.size())
        return false;
    const shape_slot_t& slot = p->shape_slots[static_cast<size_t>(shape)];
    const point_list_t& o = p->shape_entries[static_cast<size_t>(e)].outline;
    if (o.points.empty())
        return false;
    min = {o.min_x + slot.dx, o.min_y + slot.dy};
    max = {o.max_x + slot.dx, o.max_y + slot.dy};
    return true;
}

void row_scratch(stencil_row_t& row) {
    row.scratch.clear();
    row.use_counts.clear();
    row.used_flags.assign(static_cast<size_t>(row.list_count()), 0);
    if (!row.lists)
        return;
    for (const orientation_list_t& l : *row.lists)
        for (size_t k = 0; k < l.shapes.size(); ++k) {
            row.scratch.emplace_back();
            row.use_counts.push_back(0);
        }
}

int32_t row_largest_count(const stencil_row_t& row) {
    int32_t n = 0;
    if (row.lists)
        for (const orientation_list_t& l : *row.lists)
            n = std::max(n, static_cast<int32_t>(l.shapes.size()));
    return n;
}

int32_t stencil_key(const nesting_problem_t* p, const stencil_t& s) {
    if (s.instance_count <= 0 || !s.instances)
        return -1;
    const instance_t& in = s.instances[0];
    if (in.shape_count <= 0 || !in.shapes || in.shapes[0].construction_count <= 0 || !in.shapes[0].constructions)
        return -1;
    return slot_entry(p, in.shapes[0].constructions[0].shape_id, variant_stencil);
}

}  // namespace

int32_t angle_key(double degrees) {
    return round_half_away(degrees * 10000.0);
}

int32_t row_index_variants(std::vector<orientation_list_t>& lists) {
    int32_t n = 0;
    for (orientation_list_t& l : lists)
        for (shape_variants_t& s : l.shapes) {
            s.start_offset = n;
            n += static_cast<int32_t>(s.variants.size());
        }
    return n;
}

void identity_row_builder_t::build_stencil_row(part_table_t& t, const stencil_t& st, stencil_row_t& row) {
    row.lists = std::make_shared<std::vector<orientation_list_t>>();
    for (int32_t i = 0; i < st.instance_count && st.instances; ++i) {
        const instance_t& in = st.instances[i];
        orientation_list_t& ol = row.lists->emplace_back();
        ol.second_word = in.reserved;
        ol.flag_word = in.flag;
        ol.shape_count = in.shape_count;
        ol.angle_a = angle_key(in.angle_a);
        ol.angle_b = angle_key(in.angle_b);
        for (int32_t k = 0; k < in.shape_count && in.shapes; ++k) {
            const instance_shape_t& is = in.shapes[k];
            shape_variants_t& sv = ol.shapes.emplace_back();
            for (int32_t c = 0; c < is.construction_count && is.constructions; ++c) {
                construction_record_t r = construction_record_of(t.problem, is.constructions[c], variant_stencil);
                r.spacing = is.spacing[0];
                sv.constructions.push_back(r);
            }
            pack_orientation(sv.orientation, angle_key(is.angle), is.mirror_x, is.mirror_y);
            sv.flags = instance_shape_flags(is);
            sv.last_param = is.layer;
            variant_record_t& v = sv.variants.emplace_back(identity_variant(sv.constructions));
            v.orientation = sv.orientation;
            v.flags = sv.flags;
        }
    }
    row_index_variants(*row.lists);
}

void identity_row_builder_t::build_fabric_block(part_table_t& t, const fabric_t& fab,
                                                const std::vector<geometric_construction_t>& constructions,
                                                stencil_row_t& block) {
    block.lists = std::make_shared<std::vector<orientation_list_t>>();
    orientation_list_t& ol = block.lists->emplace_back();
    ol.shape_count = 1;
    shape_variants_t& sv = ol.shapes.emplace_back();
    const int32_t variant = fab.type == 7 ? variant_fabric_7 : variant_fabric;
    for (const geometric_construction_t& g : constructions)
        sv.constructions.push_back(construction_record_of(t.problem, g, variant));
    sv.variants.push_back(identity_variant(sv.constructions));
    row_index_variants(*block.lists);
}

void search_state_from_part_table(marker_search_state_t& state, const part_table_t& t) {
    search_state_clear(state);
    auto instance_row = [](const orientation_list_t& ol, instance_row_t& ir) {
        for (const shape_variants_t& sv : ol.shapes) {
            if (sv.variants.empty())
                continue;
            const variant_record_t& v = sv.variants[0];
            for (size_t c = 0; c < v.placements.size(); ++c)
                ir.constructions.push_back(
                    {v.placements[c].entry, 0, c < sv.constructions.size() ? sv.constructions[c].spacing : 0});
        }
    };
    for (const stencil_row_t& row : t.rows) {
        search_stencil_row_t& sr = state.stencil_rows.emplace_back();
        sr.column = row.index;
        if (row.lists)
            for (const orientation_list_t& ol : *row.lists)
                instance_row(ol, sr.instances.emplace_back());
    }
    state.column_count = static_cast<int32_t>(t.rows.size());
    state.relations.assign(static_cast<size_t>(state.column_count) * static_cast<size_t>(state.column_count), {});
    for (const fabric_entry_t& e : t.entries) {
        fabric_row_t& fr = state.fabric_rows.emplace_back();
        fr.fabric = e.record;
        if (e.block.lists)
            for (const orientation_list_t& ol : *e.block.lists)
                instance_row(ol, fr.instances.emplace_back());
    }
}

// --- Build ---

void row_block_free(stencil_row_t& block) {
    block.scratch.clear();
    block.scratch.shrink_to_fit();
    if (block.primary())
        block.lists.reset();
    else
        block.lists = nullptr;  // a copy only drops its reference
}

void stencil_rows_free(std::vector<stencil_row_t>& rows) {
    for (stencil_row_t& r : rows)
        if (!r.primary())
            r.scratch.clear();
    for (stencil_row_t& r : rows)
        if (r.primary())
            row_block_free(r);
    rows.clear();
    rows.shrink_to_fit();
}

void part_table_clear(part_table_t& t) {
    stencil_rows_free(t.rows);
    for (fabric_entry_t& e : t.entries)
        row_block_free(e.block);
    t.entries.clear();
    t.entries.shrink_to_fit();
    t.entry_capacity = 0;
    t.base_list.clear();
    t.first_side.clear();
    t.second_side.clear();
    t.pairs.clear();
    t.smallest_area = INT64_MAX;
    t.largest_extent = INT_MIN;
    t.base_extent = INT_MIN;
    t.total = 0;
    t.most_lists = t.most_shapes = t.most_variants = 0;
    t.next_number = 0;
    t.base_value = 0;
}

void part_table_pairs(part_table_t& t) {
    const engine_array<fabric_t>& fabrics = t.marker->fabrics.fabrics;
    int32_t n = 0;
    for (int32_t f = 0; f < fabrics.count; ++f)
        n += fabrics.items[f].type == 6 ? 1 : 0;
    t.pairs.clear();
    t.pairs.reserve(static_cast<size_t>(n));
    for (int32_t f = 0; f < fabrics.count; ++f) {
        const fabric_t& fab = fabrics.items[f];
        if (fab.type != 6)
            continue;
        // The import gives a pair record no link word of its own: its last
        // construction is the linked one, so a pair holds two or three.
        const int32_t link = fab.constructions.count - 1;
        if (link != 1 && link != 2)
            break;  // the pairs found so far stay
        t.pairs.push_back({f, fab.constructions.items[0].shape_id, fab.constructions.items[link].shape_id});
    }
}

int32_t part_table_entries(part_table_t& t) {
    const engine_array<fabric_t>& fabrics = t.marker->fabrics.fabrics;
    int32_t type6 = 0;
    for (int32_t f = 0; f < fabrics.count; ++f)
        type6 += fabrics.items[f].type == 6 ? 1 : 0;
    t.entry_capacity = fabrics.count - type6;
    int32_t number = 0;
    if (t.entry_capacity <= 0)
        return number;
    t.entries.reserve(static_cast<size_t>(t.entry_capacity));
    std::vector<geometric_construction_t> cons;
    for (int32_t f = 0; f < fabrics.count; ++f) {
        const fabric_t& fab = fabrics.items[f];
        if (fab.type < 0 || fab.type > 5)
            continue;
        cons.assign(fab.constructions.items, fab.constructions.items + fab.constructions.count);
        if ((fab.type == 0 || fab.type == 5) && !cons.empty()) {
            cons.resize(1);
            if (cons[0].w5 > 0)
                cons[0].w5 = 0;
        }
        const int32_t k = static_cast<int32_t>(t.entries.size());
        fabric_entry_t& e = t.entries.emplace_back();
        e.record = f;
        e.block.number = number++;
        e.block.representative = e.block.number;
        e.active = 1;
        t.builder->build_fabric_block(t, fab, cons, e.block);
        fabric_line_family(*t.marker, fab, e.lines);
        row_scratch(e.block);
        e.block.largest_count = row_largest_count(e.block);
        switch (fab.type) {
            case 0: t.base_list.push_back(k); break;
            case 1: t.first_side.push_back(k); break;
            case 2:
                t.first_side.push_back(k);
                e.active = 0;
                break;
            case 3: t.second_side.push_back(k); break;
            case 4:
                t.second_side.push_back(k);
                e.active = 0;
                break;
            case 5:
                t.base_value = cons.empty() ? 0 : cons[0].w1;
                t.base_list.push_back(k);
                break;
            default: break;
        }
    }
    return number;
}

void fabric_line_family(const marker_t& m, const fabric_t& fabric, line_family_t& lines) {
    line_family_free(lines);
    if (fabric.type != 2 && fabric.type != 4)
        return;
    const bool along_y = fabric.type == 2;
    auto along = [along_y](point_t p) { return along_y ? p.y : p.x; };
    auto across = [along_y](point_t p) { return along_y ? p.x : p.y; };
    for (int32_t k = 0; k < fabric.constructions.count; ++k) {
        const geometric_construction_t& c = fabric.constructions.items[k];
        if (c.shape_id < 0 || c.shape_id >= m.geometric.count)
            continue;
        const geometric_shape_t& shape = m.geometric.entries[c.shape_id];
        if (!shape.points || shape.point_count <= 0)
            continue;
        family_line_t line;
        std::vector<point_t>& points = line.points;
        points.assign(shape.points, shape.points + shape.point_count);
        if (c.rotation != 0 || c.mirror_x != 0 || c.mirror_y != 0) {
            struct {
                int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
            } box;
            for (const point_t& p : points)
                widen_box(box, p);
            orientation_t o;
            init_orientation(o, static_cast<int32_t>((int64_t{box.min_x} + box.max_x) / 2),
                             static_cast<int32_t>((int64_t{box.min_y} + box.max_y) / 2), c.rotation, c.mirror_x,
                             c.mirror_y);
            for (point_t& p : points)
                transform_point(p, o);
        }
        if (along(points.back()) < along(points.front()))
            std::reverse(points.begin(), points.end());
        family_line_translate(line, c.offset_x, c.offset_y);
        lines.lines.push_back(std::move(line));
    }
    std::stable_sort(lines.lines.begin(), lines.lines.end(), [&](const family_line_t& a, const family_line_t& b) {
        return across(a.points.front()) < across(b.points.front());
    });
}

int32_t find_identical_stencil(const part_table_t& t, int32_t s) {
    const stencil_t* stencils = t.marker->stencils.records;
    const int32_t key = stencil_key(t.problem, stencils[s]);
    const stencil_row_t& row = t.rows[static_cast<size_t>(s)];
    if (!row.lists)
        return -1;
    for (int32_t e = 0; e < s; ++e) {
        const stencil_row_t& other = t.rows[static_cast<size_t>(e)];
        // Only stencils that found no match are remembered: a copy equals its primary.
        if (!other.lists || !other.primary() || stencil_key(t.problem, stencils[e]) != key)
            continue;
        const std::vector<orientation_list_t>& a = *row.lists;
        const std::vector<orientation_list_t>& b = *other.lists;
        if (a.size() != b.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < a.size() && same; ++i) {
            same = a[i].shapes.size() == b[i].shapes.size() && a[i].second_word == b[i].second_word &&
                   a[i].flag_word == b[i].flag_word && std::abs(a[i].shape_count - b[i].shape_count) <= 1 &&
                   a[i].angle_a == b[i].angle_a && a[i].angle_b == b[i].angle_b &&
                   match_instance_shapes(a[i], b[i]);
        }
        if (same)
            return e;
    }
    return -1;
}

bool constructions_equal(const construction_record_t& a, const construction_record_t& b) {
    // The prepared entry is the reference: shapes that match within the
    // overlap tolerance (up to translation) share it.
    return a.entry == b.entry && a.orientation == b.orientation &&
           a.offset_x == b.offset_x && a.offset_y == b.offset_y && std::equal(a.words, a.words + 5, b.words) &&
           a.scale_a == b.scale_a && a.scale_b == b.scale_b && std::equal(a.box, a.box + 4, b.box) &&
           a.spacing == b.spacing &&
           a.second_copy == b.second_copy && a.inner == b.inner && a.quality == b.quality;
}

namespace {

bool shapes_equal(const shape_variants_t& a, const shape_variants_t& b) {
    if (a.constructions.size() != b.constructions.size() || a.orientation != b.orientation || a.flags != b.flags)
        return false;
    for (size_t c = 0; c < a.constructions.size(); ++c)
        if (!constructions_equal(a.constructions[c], b.constructions[c]))
            return false;
    return true;
}

bool special_kind(const shape_variants_t& s) {
    return s.kind >= 5 && s.kind <= 7;
}

}  // namespace

bool match_instance_shapes(const orientation_list_t& a, const orientation_list_t& b) {
    std::vector<uint8_t> taken(b.shapes.size(), 0);
    size_t matches = 0;
    for (size_t j = 0; j < b.shapes.size(); ++j)
        if (special_kind(b.shapes[j])) {
            taken[j] = 1;
            ++matches;
        }
    for (const shape_variants_t& s : a.shapes) {
        if (special_kind(s))
            continue;
        bool found = false;
        for (size_t j = 0; j < b.shapes.size() && !found; ++j)
            if (!taken[j] && shapes_equal(s, b.shapes[j])) {
                taken[j] = 1;
                ++matches;
                found = true;
            }
        if (!found)
            return false;
    }
    return matches == b.shapes.size();
}

void part_table_rows(part_table_t& t, int32_t first_number) {
    const stencil_container_t& sc = t.marker->stencils;
    int32_t number = first_number;
    t.rows.clear();
    t.rows.resize(static_cast<size_t>(std::max(sc.count, 0)));
    for (int32_t s = 0; s < sc.count; ++s) {
        const stencil_t& st = sc.records[s];
        stencil_row_t& row = t.rows[static_cast<size_t>(s)];
        t.builder->build_stencil_row(t, st, row);
        const int32_t same = find_identical_stencil(t, s);
        row.number = number++;
        row.index = s;
        if (same >= 0) {
            // Share the earlier row's prepared lists; only the scratch is the copy's own.
            const stencil_row_t& primary = t.rows[static_cast<size_t>(same)];
            row.lists = primary.lists;
            row.representative = primary.representative;
            row_scratch(row);
            t.builder->prepare_row_shapes(t, row);
        } else {
            row.representative = row.number;
            row_scratch(row);
        }
        row.largest_count = row_largest_count(row);
        row.zone = row.current_zone = row.first_value = st.key_a;
        row.fourth_value = st.value;
    }
    t.next_number = number;
}

void part_table_total(part_table_t& t) {
    int64_t total = 0;
    for (const stencil_row_t& r : t.rows)
        total += r.largest_count;
    for (const fabric_entry_t& e : t.entries)
        total += e.block.largest_count;
    t.total = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    t.most_lists = t.most_shapes = t.most_variants = 0;
    for (const stencil_row_t& r : t.rows) {
        if (!r.primary() || !r.lists)
            continue;
        t.most_lists = std::max(t.most_lists, r.list_count());
        for (const orientation_list_t& l : *r.lists) {
            t.most_shapes = std::max(t.most_shapes, static_cast<int32_t>(l.shapes.size()));
            for (const shape_variants_t& s : l.shapes)
                t.most_variants = std::max(t.most_variants, static_cast<int32_t>(s.variants.size()));
        }
    }
}

void part_table_build(part_table_t& t) {
    part_table_clear(t);
    if (!t.marker || !t.builder)
        return;
    try {
        const marker_t& m = *t.marker;
        row_builder_t& b = *t.builder;
        b.processors[0] = processor_setup_t{};
        b.processors[0].values[0] = m.buffer_0;
        b.processors[0].values[1] = m.buffer_1;
        b.processors[0].values[2] = m.buffer_2;
        b.processors[0].set = true;
        b.processors[1] = processor_setup_t{};
        if (m.gap_value != 0) {
            b.processors[1].kind = 2;
            b.processors[1].values[0] = static_cast<int32_t>(std::min<int64_t>(int64_t{m.gap_value} * 2 * 10000, INT32_MAX));
            b.processors[1].values[1] = -1;
            b.processors[1].set = true;
        }
        b.buffer_flag = m.buffer_0 != 0 || m.buffer_1 != 0 || m.buffer_2 != 0;
        part_table_pairs(t);
        const int32_t first = part_table_entries(t);
        part_table_rows(t, first);
        part_table_total(t);
        if (b.pending_buffer_setup() && t.buffer_setup_wanted) {
            processor_setup_t& o = b.processors[0];
            o.source = t.buffer_source;
            o.kind = 2;
            o.offset = 0;
            o.limit = 5000;
            o.step = 500;
            o.mode = 1;
            o.flags = 0;
        }
    } catch (...) {
        part_table_clear(t);
        throw;
    }
}

int part_table_zones(part_table_t& t) {
    if (t.rows.empty())
        return 0;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (stencil_row_t& r : t.rows) {
        r.current_zone = r.zone;
        lo = std::min(lo, r.zone);
        hi = std::max(hi, r.zone);
    }
    return lo < hi ? 1 : 0;
}

namespace {

template <class Fn>
void for_each_construction(const stencil_row_t& row, Fn fn) {
    if (!row.lists)
        return;
    for (const orientation_list_t& l : *row.lists)
        for (const shape_variants_t& s : l.shapes)
            for (const construction_record_t& c : s.constructions)
                fn(c);
}

}  // namespace

void part_table_extents(part_table_t& t) {
    t.smallest_area = INT64_MAX;
    t.largest_extent = INT_MIN;
    t.base_extent = INT_MIN;
    const nesting_problem_t* p = t.problem;
    if (!p)
        return;
    auto entry_of = [p](const construction_record_t& c) -> const shape_entry_t* {
        if (c.entry < 0 || static_cast<size_t>(c.entry) >= p->shape_entries.size())
            return nullptr;
        return &p->shape_entries[static_cast<size_t>(c.entry)];
    };
    for (const stencil_row_t& r : t.rows) {
        if (!r.primary())
            continue;
        for_each_construction(r, [&](const construction_record_t& c) {
            if (const shape_entry_t* e = entry_of(c)) {
                t.smallest_area = std::min(t.smallest_area, e->metrics.area);
                t.largest_extent = std::max({t.largest_extent, e->metrics.width, e->metrics.height});
            }
        });
    }
    for (int32_t k : t.base_list)
        for_each_construction(t.entries[static_cast<size_t>(k)].block, [&](const construction_record_t& c) {
            if (const shape_entry_t* e = entry_of(c))
                t.base_extent = std::max({t.base_extent, e->metrics.width, e->metrics.height});
        });
}

void entry_bounds(const stencil_row_t& block, const part_table_t& t, point_t& min, point_t& max) {
    min = {INT32_MAX, INT32_MAX};
    max = {INT32_MIN, INT32_MIN};
    if (!block.lists || block.lists->empty() || (*block.lists)[0].shapes.empty())
        return;
    const shape_variants_t& s = (*block.lists)[0].shapes[0];
    const std::vector<variant_placement_t>* placements = s.variants.empty() ? nullptr : &s.variants[0].placements;
    for (size_t c = 0; c < s.constructions.size(); ++c) {
        const construction_record_t& rec = s.constructions[c];
        point_t lo, hi;
        const int32_t variant = t.problem && rec.entry >= 0 && static_cast<size_t>(rec.shape_id) < t.problem->shape_slots.size()
                                    ? (t.problem->shape_slots[static_cast<size_t>(rec.shape_id)].entry[variant_fabric] == rec.entry
                                           ? variant_fabric
                                           : (t.problem->shape_slots[static_cast<size_t>(rec.shape_id)].entry[variant_fabric_7] ==
                                                      rec.entry
                                                  ? variant_fabric_7
                                                  : variant_stencil))
                                    : variant_stencil;
        if (!box_of_shape(t.problem, rec.shape_id, variant, lo, hi))
            continue;
        const int32_t x = placements && c < placements->size() ? (*placements)[c].x : rec.offset_x;
        const int32_t y = placements && c < placements->size() ? (*placements)[c].y : rec.offset_y;
        min.x = std::min(min.x, lo.x + x);
        min.y = std::min(min.y, lo.y + y);
        max.x = std::max(max.x, hi.x + x);
        max.y = std::max(max.y, hi.y + y);
    }
}

// --- Row search state ---

void row_states_create(row_states_t& s, part_table_t& t) {
    s.table = &t;
    s.states.clear();
    s.states.resize(t.rows.size());
    for (size_t r = 0; r < t.rows.size(); ++r) {
        row_state_t& st = s.states[r];
        st.row = &t.rows[r];
        st.used.assign(static_cast<size_t>(st.row->list_count()), 0);
        st.exhausted.assign(st.row->use_counts.size(), 0);
        st.second.assign(st.row->use_counts.size(), 0);
    }
    s.reference_points.assign(t.base_list.size(), point_t{0, 0});
    s.reference_ints.assign(t.base_list.size(), 0);
}

void row_states_reset(row_states_t& s) {
    for (row_state_t& st : s.states) {
        st.current_list = st.row && st.row->list_count() > 0 ? 0 : -1;
        st.words[0] = st.words[1] = 0;
        std::fill(st.used.begin(), st.used.end(), uint8_t{1});
        std::fill(st.exhausted.begin(), st.exhausted.end(), uint8_t{1});
        std::fill(st.second.begin(), st.second.end(), uint8_t{17});
    }
}

void row_states_begin_pass(row_states_t& s, std::vector<stencil_row_t*>& active) {
    active.clear();
    for (row_state_t& st : s.states) {
        st.current_list = -1;
        std::fill(st.used.begin(), st.used.end(), uint8_t{0});
        std::fill(st.exhausted.begin(), st.exhausted.end(), uint8_t{0});
        std::fill(st.second.begin(), st.second.end(), uint8_t{0});
        stencil_row_t& row = *st.row;
        if (row.lists) {
            size_t k = 0;
            for (const orientation_list_t& l : *row.lists)
                for (const shape_variants_t& sh : l.shapes) {
                    if (k < st.exhausted.size() && k < row.use_counts.size() && row.use_counts[k] >= sh.count)
                        st.exhausted[k] = 1;
                    ++k;
                }
        }
        for (shape_scratch_t& sc : row.scratch) {
            std::fill(sc.contacts.begin(), sc.contacts.end(), point_t{-8, -8});
            sc.contacts.clear();
            sc.contacts.shrink_to_fit();
        }
        active.push_back(&row);
    }
}

void row_states_reference_points(row_states_t& s) {
    const part_table_t& t = *s.table;
    s.reference_points.resize(t.base_list.size());
    s.reference_ints.assign(t.base_list.size(), 0);
    for (size_t k = 0; k < t.base_list.size(); ++k) {
        const fabric_entry_t& e = t.entries[static_cast<size_t>(t.base_list[k])];
        point_t origin{0, 0};
        if (e.block.lists && !e.block.lists->empty() && !(*e.block.lists)[0].shapes.empty()) {
            const shape_variants_t& sh = (*e.block.lists)[0].shapes[0];
            point_t hi;
            if (!sh.constructions.empty() &&
                !box_of_shape(t.problem, sh.constructions[0].shape_id, variant_fabric, origin, hi))
                origin = {0, 0};
        }
        s.reference_points[k] = {e.ref_min_x - origin.x, e.ref_min_y - origin.y};
    }
}

bool row_state_exhausted(const row_state_t& st) {
    return st.current_list >= 0 && st.row && st.current_list >= st.row->list_count();
}

void active_rows_from_requests(const std::vector<part_request_t>& requests, part_table_t& t,
                               std::vector<stencil_row_t*>& active) {
    active.clear();
    if (active.capacity() < 2)
        active.reserve(2);
    for (const part_request_t& r : requests)
        if (r.row >= 0 && static_cast<size_t>(r.row) < t.rows.size())
            active.push_back(&t.rows[static_cast<size_t>(r.row)]);
}

void row_states_from_requests(const std::vector<part_request_t>& requests, row_states_t& s, int32_t& request_count) {
    request_count = static_cast<int32_t>(requests.size());
    for (const part_request_t& r : requests) {
        if (r.row < 0 || static_cast<size_t>(r.row) >= s.states.size())
            continue;
        row_state_t& st = s.states[static_cast<size_t>(r.row)];
        stencil_row_t* row = st.row;
        st = r.state;
        st.row = row;
    }
}

void row_states_snapshot(std::vector<part_request_t>& list, const row_states_t& s,
                         const std::vector<stencil_row_t*>& active) {
    list.clear();
    list.reserve(active.size());
    for (const stencil_row_t* row : active) {
        if (!row || row->index < 0 || static_cast<size_t>(row->index) >= s.states.size())
            continue;
        const row_state_t& st = s.states[static_cast<size_t>(row->index)];
        if (row_state_exhausted(st))
            continue;
        list.push_back({row->index, st});
    }
}

// --- Row shape iterator ---

void row_shape_iter_begin(row_shape_iter_t& it, const stencil_row_t& row, const uint8_t* flags) {
    it = row_shape_iter_t{};
    it.row = &row;
    it.flags = flags;
}

namespace {

size_t scratch_index(const stencil_row_t& row, int32_t list, int32_t shape) {
    size_t k = 0;
    for (int32_t l = 0; l < list; ++l)
        k += (*row.lists)[static_cast<size_t>(l)].shapes.size();
    return k + static_cast<size_t>(shape);
}

}  // namespace

void row_shape_iter_next(row_shape_iter_t& it) {
    it.current = nullptr;
    it.current_list = nullptr;
    const stencil_row_t* row = it.row;
    if (!row || !row->lists)
        return;
    const std::vector<orientation_list_t>& lists = *row->lists;
    if (it.list < 0) {
        it.list = 0;
        it.shape = 0;
        it.position = -1;
    }
    while (static_cast<size_t>(it.list) < lists.size()) {
        const bool list_used = static_cast<size_t>(it.list) < row->used_flags.size() &&
                               row->used_flags[static_cast<size_t>(it.list)] != 0;
        const orientation_list_t& ol = lists[static_cast<size_t>(it.list)];
        while (!list_used && static_cast<size_t>(it.shape) < ol.shapes.size()) {
            const shape_variants_t& sv = ol.shapes[static_cast<size_t>(it.shape)];
            const size_t sc = scratch_index(*row, it.list, it.shape);
            const size_t extra = sc < row->scratch.size() ? row->scratch[sc].extra.size() : 0;
            const size_t total = sv.variants.size() + extra;
            for (size_t pos = static_cast<size_t>(it.position + 1); pos < total; ++pos) {
                const size_t flat = static_cast<size_t>(sv.start_offset) + pos;
                if (pos < sv.variants.size() && it.flags && it.flags[flat] != 0)
                    continue;
                it.position = static_cast<int32_t>(pos);
                it.current = pos < sv.variants.size() ? &sv.variants[pos]
                                                       : &row->scratch[sc].extra[pos - sv.variants.size()];
                it.current_list = &sv;
                return;
            }
            ++it.shape;
            it.position = -1;
        }
        ++it.list;
        it.shape = 0;
        it.position = -1;
    }
}

}  // namespace qlk
