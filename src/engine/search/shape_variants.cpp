#include "engine/search/shape_variants.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/search/nesting_problem.h"

namespace qlk {

namespace {

const group_t* group_of(const variant_row_builder_t& b, int32_t id) {
    if (!b.marker || id < 0 || id >= b.marker->groups.count || !b.marker->groups.items)
        return nullptr;
    return &b.marker->groups.items[id];
}

template <class Fn>
void for_each_group(const variant_row_builder_t& b, Fn fn) {
    if (!b.instance || !b.instance->groups)
        return;
    for (int32_t k = 0; k < b.instance->group_count; ++k)
        if (const group_t* g = group_of(b, b.instance->groups[k]))
            fn(b.instance->groups[k], *g);
}

int32_t mirror_variants(int32_t mask) { return mask == 0 ? 1 : (mask == 3 ? 4 : 2); }

// The second table when a shape's two parameter pairs of slot 22 differ.
bool pairs_differ(const instance_shape_t& s) { return s.params[0] != s.params[2] || s.params[1] != s.params[3]; }

packed_orientation combined(packed_orientation current, packed_orientation own) {
    packed_orientation v = 0;
    const uint32_t flags = (current ^ own) & 3;
    pack_orientation(v, packed_angle(current) + packed_angle(own), static_cast<int>(flags & 1),
                     static_cast<int>(flags >> 1));
    return v;
}

const instance_shape_t* current_shape(const variant_row_builder_t& b) {
    if (!b.instance || !b.instance->shapes || b.shape_index < 0 || b.shape_index >= b.instance->shape_count)
        return nullptr;
    return &b.instance->shapes[b.shape_index];
}

void fail(variant_row_builder_t& b, std::string text) {
    if (b.status == 0) {
        b.status = 3;
        b.status_text = std::move(text);
    }
}

// The placements of one orientation of the current shape: the shape builder
// places every construction, or without a problem they stay as imported.
void place_constructions(variant_row_builder_t& b, packed_orientation orientation, variant_record_t& v) {
    const std::vector<construction_record_t>& cs = b.shape->constructions;
    v.placements.assign(cs.size(), variant_placement_t{});
    v.items = b.shape->items;
    if (!b.problem) {
        for (size_t c = 0; c < cs.size(); ++c) {
            variant_placement_t& pl = v.placements[c];
            pl.shape_id = cs[c].shape_id;
            pl.entry = cs[c].entry;
            pl.x = cs[c].offset_x;
            pl.y = cs[c].offset_y;
            pl.orientation = orientation;
        }
        return;
    }
    construction_builder_t& sb = b.shapes;
    sb.problem = b.problem;
    sb.variant = variant_stencil;
    sb.instance_orientation = orientation;
    sb.constructions.assign(cs.size(), construction_shape_record_t{});
    for (size_t c = 0; c < cs.size(); ++c) {
        construction_shape_record_t& r = sb.constructions[c];
        r.shape = cs[c].entry;
        r.is_entry = 1;
        r.orientation = cs[c].orientation;
        for (int k = 0; k < 4; ++k) {
            r.side[k] = cs[c].words[k];
            r.box[k] = cs[c].box[k];
        }
        r.buffer = cs[c].words[4];
        r.scale_x = cs[c].scale_a;
        r.scale_y = cs[c].scale_b;
        r.dx = cs[c].offset_x;
        r.dy = cs[c].offset_y;
    }
    build_construction_shapes(sb);
    for (size_t c = 0; c < cs.size(); ++c) {
        const construction_placement_t& pl = sb.constructions[c].placement;
        variant_placement_t& out = v.placements[c];
        out.shape_id = cs[c].shape_id;
        out.entry = pl.entry;
        out.x = pl.offset_x;
        out.y = pl.offset_y;
        out.orientation = orientation;
        for (int k = 0; k < 3; ++k)
            out.grow_b[k] = pl.grow_b[k];
        if (pl.entry >= 0 && static_cast<size_t>(pl.entry) < b.problem->shape_entries.size()) {
            const point_list_t& o = b.problem->shape_entries[static_cast<size_t>(pl.entry)].outline;
            out.min_x = o.min_x + pl.offset_x;
            out.min_y = o.min_y + pl.offset_y;
            out.max_x = o.max_x + pl.offset_x;
            out.max_y = o.max_y + pl.offset_y;
        }
    }
}

}  // namespace

void variant_builder_init(variant_row_builder_t& b, int32_t free_rotation_angle, int32_t tilt_mode,
                          int32_t tilt_max_step, int32_t tilt_max_count) {
    b.free_rotation_angle = free_rotation_angle;
    for (orientation_table_t& t : b.tables)
        orientation_table_init(t, free_rotation_angle, tilt_mode, tilt_max_step, tilt_max_count);
}

bool pack_variant_ref(int32_t instance, int32_t shape, int32_t slot, int32_t& ref) {
    if (instance < 0 || instance > 255 || shape < 0 || shape > 255 || slot < 0 || slot > 65535)
        return false;
    ref = static_cast<int32_t>(static_cast<uint32_t>(instance) << 24 | static_cast<uint32_t>(shape) << 16 |
                               static_cast<uint32_t>(slot));
    return true;
}

void unpack_variant_ref(int32_t ref, int32_t& instance, int32_t& shape, int32_t& slot) {
    const auto u = static_cast<uint32_t>(ref);
    instance = static_cast<int32_t>(u >> 24);
    shape = static_cast<int32_t>((u >> 16) & 0xff);
    slot = static_cast<int32_t>(u & 0xffff);
}

int32_t instance_tilt(double degrees, int32_t mode, int32_t free_rotation_angle) {
    int32_t step = 10000;
    switch (mode) {
    case 0: step = full_turn; break;
    case 1: step = half_turn; break;
    case 2: step = 900000; break;
    case 3: step = 450000; break;
    case 4: step = free_rotation_angle; break;
    default: break;
    }
    const int64_t t = round_half_away(degrees * 10000.0);
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(t, int64_t{step} - 10000)));
}

uint8_t flags_mirrored_in_y(uint8_t f) {
    auto swap_block = [](uint32_t block) {
        if (block == 0 || block == 7)
            return block;
        return (block & 2) | ((block & 1) << 2) | ((block >> 2) & 1);
    };
    return static_cast<uint8_t>(swap_block(f & 7) | swap_block((f >> 4) & 7) << 4);
}

void derive_instance_settings(variant_row_builder_t& b) {
    instance_settings_t s;
    for_each_group(b, [&](int32_t, const group_t& g) {
        if (g.type >= 0 && g.type <= 3 && g.kind != 0)
            ++s.linked_count;
        switch (g.type) {
        case 0:
            s.rotation_mode = std::max(s.rotation_mode, g.a);
            if (g.a == 4)
                s.has_free = true;
            else if (g.a != 0)
                s.has_fixed_step = true;
            break;
        case 1: s.has_range = true; break;
        case 2:
            if (g.a == 1)
                s.mirror_mask |= 1;
            break;
        case 3:
            if (g.a == 1)
                s.mirror_mask |= 2;
            break;
        case 4:
            ++s.value_list_count;
            s.max_pairs = std::max(s.max_pairs, g.entries.count);
            break;
        case 5: s.has_fabric_list = true; break;
        case 6: s.has_type6 = true; break;
        case 7: s.has_type7 = true; break;
        default: break;
        }
    });
    if (s.has_range)
        s.rotation_mode = std::max(s.rotation_mode, 4);
    if (b.instance) {
        s.tilt_a = instance_tilt(b.instance->angle_a, s.rotation_mode, b.free_rotation_angle);
        s.tilt_b = instance_tilt(b.instance->angle_b, s.rotation_mode, b.free_rotation_angle);
    }
    b.settings = s;
}

void init_instance_links(instance_links_t& l, int32_t linked_count, int32_t value_list_count, int32_t variant_slots,
                         int32_t extra_slots) {
    l = instance_links_t{};
    l.linked.reserve(static_cast<size_t>(std::max(linked_count, 0)));
    l.value_lists.reserve(static_cast<size_t>(std::max(value_list_count, 0)));
    l.encodings.reserve(2 * static_cast<size_t>(std::max(variant_slots, 0) + std::max(extra_slots, 0)));
}

void fill_instance_links(variant_row_builder_t& b) {
    instance_links_t& l = *b.links;
    for_each_group(b, [&](int32_t id, const group_t& g) {
        switch (g.type) {
        case 4: l.value_lists.push_back(id); break;
        case 5: l.type5 = id; break;
        case 6: l.type6 = id; break;
        case 7: l.type7 = id; break;
        default:
            if (g.kind != 0)
                l.linked.push_back(id);
            break;
        }
    });
}

const orientation_list& choose_orientations(variant_row_builder_t& b) {
    instance_settings_t& s = b.settings;
    orientation_table_t& t0 = b.tables[0];
    b.base_list.clear();
    if (!b.instance || b.instance->flag == 0) {
        s.rotation_mode = 0;
        s.mirror_mask = 0;
        b.base_list.push_back(0);
        b.orientations = b.base_list;
        return b.orientations;
    }
    const int32_t mask = s.mirror_mask & 3;
    if (s.rotation_mode == 4 && (s.has_range || s.has_fixed_step)) {
        if (s.has_free)
            b.base_list = t0.lists[4][mask];
        const int32_t step = t0.custom_step, range = t0.custom_range;
        int32_t finest = -1;
        for_each_group(b, [&](int32_t, const group_t& g) {
            if (g.type == 1) {
                t0.custom_step = g.b;
                t0.custom_range = g.a;
                orientation_list_build(t0, 4, mask);
                orientation_list_merge(b.base_list, t0);
            } else if (g.type == 0 && g.a != 4 && g.a > 0) {
                finest = std::max(finest, g.a);
            }
        });
        t0.custom_step = step;
        t0.custom_range = range;
        if (finest > 0 && finest < rotation_type_count) {
            orientation_list_build(t0, finest, mask);
            orientation_list_merge(b.base_list, t0);
        }
    } else {
        b.base_list = t0.lists[std::clamp(s.rotation_mode, 0, rotation_type_count - 1)][mask];
    }
    bool second = false;
    if (b.instance->shapes)
        for (int32_t j = 0; j < b.instance->shape_count; ++j)
            second = second || pairs_differ(b.instance->shapes[j]);
    orientation_table_t& t = b.tables[second ? 1 : 0];
    b.orientations = orientations_with_tilt(t, b.base_list, s.tilt_a, s.tilt_b);
    return b.orientations;
}

void build_constructions(variant_row_builder_t& b) {
    const instance_shape_t* is = current_shape(b);
    shape_variants_t& sv = *b.shape;
    sv.constructions.clear();
    b.marked_construction = false;
    if (!is)
        return;
    for (int32_t c = 0; c < is->construction_count && is->constructions; ++c) {
        construction_record_t r = construction_record_of(b.problem, is->constructions[c], variant_stencil);
        r.spacing = is->spacing[0];
        sv.constructions.push_back(r);
        if (r.words[4] != 0) {
            b.marked_construction = true;
            if (b.options_flag) {
                // The same outline once more without its spacing.
                r.words[4] = 0;
                r.second_copy = 1;
                sv.constructions.push_back(r);
            }
        }
    }
    sv.items = {{is->spacing[0], is->spacing[1]}, {is->params[0], is->params[1]}, {is->params[2], is->params[3]}};
    pack_orientation(sv.orientation, round_half_away(is->angle * 10000.0), is->mirror_x, is->mirror_y);
    sv.flags = instance_shape_flags(*is);
    sv.last_param = is->layer;
}

void build_variant(variant_row_builder_t& b) {
    variant_record_t& v = *b.variant;
    v.orientation = combined(b.current, b.shape->orientation);
    v.base_orientation = b.base;
    place_constructions(b, v.orientation, v);
    v.flags = (v.orientation & 2) ? flags_mirrored_in_y(b.shape->flags) : b.shape->flags;
}

void build_stencil_variants(variant_row_builder_t& b, const stencil_t& st, stencil_row_t& row) {
    b.stencil = &st;
    b.row = &row;
    row.lists = std::make_shared<std::vector<orientation_list_t>>();
    row.refs.clear();
    row.default_value = 10000000;
    const int32_t instances = st.instances ? std::max(st.instance_count, 0) : 0;
    if (instances > 256)
        fail(b, "a stencil has more than 256 instances");
    row.lists->resize(static_cast<size_t>(instances));
    for (int32_t i = 0; i < instances; ++i) {
        const instance_t& in = st.instances[i];
        orientation_list_t& ol = (*row.lists)[static_cast<size_t>(i)];
        b.instance = &in;
        b.instance_index = i;
        ol.second_word = in.reserved;
        ol.flag_word = in.flag;
        ol.shape_count = in.shape_count;
        ol.angle_a = angle_key(in.angle_a);
        ol.angle_b = angle_key(in.angle_b);
        const int32_t shape_count = in.shapes ? std::max(in.shape_count, 0) : 0;
        if (shape_count > 256)
            fail(b, "an instance has more than 256 shapes");
        ol.shapes.resize(static_cast<size_t>(shape_count));
        ol.links.resize(static_cast<size_t>(shape_count));
        derive_instance_settings(b);
        const orientation_list orientations = choose_orientations(b);
        const int64_t a = static_cast<int64_t>(orientations.size());
        const int64_t bases = std::max<int64_t>(static_cast<int64_t>(b.base_list.size()), 1);
        const int64_t per_base = std::max<int64_t>(a / bases, 1);
        const int64_t p = std::max(b.settings.max_pairs, 1);
        const int64_t v = a * p;
        const int64_t e = p * mirror_variants(b.settings.mirror_mask) * per_base;
        const int64_t d = v + e;
        if (d > 65536)
            fail(b, "a shape has more than 65536 variant slots");
        for (int32_t j = 0; j < shape_count; ++j) {
            b.shape_index = j;
            shape_variants_t& sv = ol.shapes[static_cast<size_t>(j)];
            b.shape = &sv;
            b.links = &ol.links[static_cast<size_t>(j)];
            sv.variants.clear();
            sv.variants.reserve(static_cast<size_t>(v));
            init_instance_links(*b.links, b.settings.linked_count, b.settings.value_list_count,
                                static_cast<int32_t>(v), static_cast<int32_t>(e));
            sv.slot_count = static_cast<int32_t>(d);
            sv.linked_count = b.settings.linked_count;
            sv.value_list_count = b.settings.value_list_count;
            fill_instance_links(b);
            sv.mirror_mode = static_cast<int16_t>(b.settings.mirror_mask);
            sv.rotation_mode = static_cast<int16_t>(b.settings.rotation_mode);
            sv.tilt_a = b.settings.tilt_a;
            sv.tilt_b = b.settings.tilt_b;
            build_constructions(b);
            for (int64_t k = 0; k < a; ++k) {
                variant_record_t& var = sv.variants.emplace_back();
                b.variant = &var;
                b.current = orientations[static_cast<size_t>(k)];
                b.base = b.base_list.empty() ? 0 : b.base_list[static_cast<size_t>(std::min<int64_t>(
                                                      k / per_base, static_cast<int64_t>(b.base_list.size()) - 1))];
                build_variant(b);
                var.pair_index = b.settings.max_pairs == 0 ? -1 : 0;
                for (int64_t q = 1; q < p; ++q) {
                    variant_record_t copy = var;
                    copy.pair_index = static_cast<int32_t>(q);
                    sv.variants.push_back(std::move(copy));
                }
            }
            b.variant = nullptr;
        }
        row.largest_count = std::max(row.largest_count, shape_count);
    }
    if (b.status != 0) {
        // Nothing half-built: the stencil cannot be addressed.
        row.lists->clear();
        return;
    }
    for (int32_t i = 0; i < instances; ++i) {
        orientation_list_t& ol = (*row.lists)[static_cast<size_t>(i)];
        for (size_t j = 0; j < ol.shapes.size(); ++j) {
            shape_variants_t& sv = ol.shapes[j];
            sv.ref_offset = static_cast<int32_t>(row.refs.size());
            for (int32_t k = 0; k < sv.slot_count; ++k) {
                int32_t ref = 0;
                pack_variant_ref(i, static_cast<int32_t>(j), k, ref);
                row.refs.push_back(ref);
            }
        }
    }
    row_index_variants(*row.lists);
}

void variant_row_builder_t::build_stencil_row(part_table_t& t, const stencil_t& st, stencil_row_t& r) {
    marker = t.marker;
    build_stencil_variants(*this, st, r);
}

void variant_row_builder_t::build_fabric_block(part_table_t& t, const fabric_t& fabric,
                                               const std::vector<geometric_construction_t>& constructions,
                                               stencil_row_t& block) {
    m_fabric.build_fabric_block(t, fabric, constructions, block);
}

int rebuild_shape_variants(variant_row_builder_t& b) {
    if (!b.shape || !b.links)
        return 0;
    shape_variants_t& sv = *b.shape;
    const bool mx = (sv.mirror_mode & 1) != 0, my = (sv.mirror_mode & 2) != 0;
    const double degrees = static_cast<double>(packed_angle(b.current)) / 10000.0;
    const orientation_list base = orientations_of_angle(b.tables[0], mx, degrees, my);
    const bool second = sv.items.size() >= 3 && (sv.items[1] != sv.items[2]);
    const orientation_list list = orientations_with_tilt(b.tables[second ? 1 : 0], base, sv.tilt_a, sv.tilt_b);
    // The pair count of the shape's own value-list groups.
    instance_links_t& l = *b.links;
    int32_t max_pairs = 0;
    for (int32_t id : l.value_lists)
        if (const group_t* g = group_of(b, id))
            max_pairs = std::max(max_pairs, g->entries.count);
    const int32_t pairs = std::max(max_pairs, 1);
    l.search_variants.clear();
    l.search_variants.reserve(list.size() * static_cast<size_t>(pairs));
    for (size_t k = 0; k < list.size(); ++k) {
        variant_record_t& var = l.search_variants.emplace_back();
        b.variant = &var;
        b.current = list[k];
        b.base = base[std::min(k / std::max<size_t>(list.size() / std::max<size_t>(base.size(), 1), 1),
                               base.size() - 1)];
        build_variant(b);
        var.pair_index = max_pairs == 0 ? -1 : 0;
        for (int32_t q = 1; q < pairs; ++q) {
            variant_record_t copy = var;
            copy.pair_index = q;
            l.search_variants.push_back(std::move(copy));
        }
    }
    b.variant = nullptr;
    return 1;
}

bool selection_first_row(variant_row_builder_t& b) {
    if (!b.selection || !b.table)
        return false;
    for (int32_t r = b.selection_row + 1; r < static_cast<int32_t>(b.selection->size()); ++r) {
        if ((*b.selection)[static_cast<size_t>(r)].instance == -2 || r >= static_cast<int32_t>(b.table->rows.size()))
            continue;
        b.selection_row = r;
        b.selected_row = &b.table->rows[static_cast<size_t>(r)];
        return true;
    }
    b.selection_row = static_cast<int32_t>(b.selection->size());
    b.selected_row = nullptr;
    return false;
}

void selection_begin_row(variant_row_builder_t& b) {
    const selection_entry_t& e = (*b.selection)[static_cast<size_t>(b.selection_row)];
    const int32_t lists = b.selected_row ? b.selected_row->list_count() : 0;
    if (e.instance < 0) {
        b.range_first = 0;
        b.range_end = lists;
    } else {
        b.range_first = std::min(e.instance, lists);
        b.range_end = std::min(e.instance + 1, lists);
    }
    b.instance_index = b.range_first;
    b.shape_index = -1;
}

bool selection_next_shape(variant_row_builder_t& b) {
    if (!b.selected_row)
        return false;
    for (;;) {
        if (b.instance_index >= b.range_end) {
            if (!selection_first_row(b))
                return false;
            selection_begin_row(b);
            continue;
        }
        const orientation_list_t& ol = (*b.selected_row->lists)[static_cast<size_t>(b.instance_index)];
        if (++b.shape_index >= static_cast<int32_t>(ol.shapes.size())) {
            ++b.instance_index;
            b.shape_index = -1;
            continue;
        }
        const selection_entry_t& e = (*b.selection)[static_cast<size_t>(b.selection_row)];
        if (e.instance >= 0 && static_cast<size_t>(b.shape_index) < e.shapes.size()) {
            const shape_selection_t& s = e.shapes[static_cast<size_t>(b.shape_index)];
            if (s.use == 0 || s.state == 1)
                continue;
        }
        return true;
    }
}

}  // namespace qlk
