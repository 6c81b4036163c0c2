#include "engine/model/marker_dump_view.h"

#include "engine/support/text.h"

namespace qlk {

namespace {

dump_construction_t construction_fields(const geometric_construction_t& c) {
    return {c.shape_id, c.offset_x, c.offset_y, c.rotation, c.mirror_x, c.mirror_y, c.w1,
            c.w2,       c.w3,       c.w4,       c.w5,       c.scale_a,  c.scale_b,  c.d1,
            c.d2,       c.d3,       c.d4,       c.reserved_1, c.reserved_2, c.first, c.quality};
}

}  // namespace

marker_dump_t make_marker_dump(const marker_t& m) {
    marker_dump_t d;
    d.name = utf16_to_utf8(std::u16string_view(m.name));
    for (int32_t i = 0; i < m.geometric.count; ++i) {
        const geometric_shape_t& s = m.geometric.entries[i];
        dump_shape_t& out = d.shapes.emplace_back();
        out.type = s.type;
        for (int32_t k = 0; k < s.point_count; ++k)
            out.points.push_back({s.points[k].x, s.points[k].y});
        out.attributes.assign(s.attributes, s.attributes + s.attribute_count);
    }
    for (int32_t i = 0; i < m.stencils.count; ++i) {
        const stencil_t& s = m.stencils.records[i];
        dump_stencil_t& st = d.stencils.emplace_back();
        st.key_a = s.key_a;
        st.key_b = s.key_b;
        st.key_c = s.key_c;
        st.value = s.value;
        for (int32_t j = 0; j < s.instance_count; ++j) {
            const instance_t& in = s.instances[j];
            dump_instance_t& di = st.instances.emplace_back();
            di.flag = in.flag;
            di.reserved = in.reserved;
            di.angle_a = in.angle_a;
            di.angle_b = in.angle_b;
            di.groups.assign(in.groups, in.groups + in.group_count);
            for (int32_t k = 0; k < in.shape_count; ++k) {
                const instance_shape_t& sh = in.shapes[k];
                dump_instance_shape_t& ds = di.shapes.emplace_back();
                ds.flags_a = sh.flags_a;
                ds.flags_b = sh.flags_b;
                ds.spacing[0] = sh.spacing[0];
                ds.spacing[1] = sh.spacing[1];
                for (int p = 0; p < 4; ++p)
                    ds.params[p] = sh.params[p];
                ds.angle = sh.angle;
                ds.mirror_x = sh.mirror_x;
                ds.mirror_y = sh.mirror_y;
                for (int32_t c = 0; c < sh.construction_count; ++c)
                    ds.constructions.push_back(construction_fields(sh.constructions[c]));
            }
        }
    }
    for (int32_t i = 0; i < m.groups.count; ++i) {
        const group_t& g = m.groups.items[i];
        dump_group_t& dg = d.groups.emplace_back();
        dg.type = g.type;
        dg.kind = g.kind;
        dg.a = g.a;
        dg.b = g.b;
        for (int32_t k = 0; k < g.entries.count; ++k) {
            const group_value_entry_t& e = g.entries.items[k];
            dg.entries.push_back({e.fabric_a, e.fabric_b, e.code_a, e.code_b});
        }
        dg.values.assign(g.values.items, g.values.items + g.values.count);
    }
    d.width = m.fabrics.width;
    d.length = m.fabrics.length;
    d.extent_a = m.fabrics.extent_a;
    d.extent_b = m.fabrics.extent_b;
    for (int32_t i = 0; i < m.fabrics.fabrics.count; ++i) {
        const fabric_t& f = m.fabrics.fabrics.items[i];
        dump_fabric_t& df = d.fabrics.emplace_back();
        df.type = f.type;
        df.aux = f.aux;
        for (int32_t k = 0; k < f.constructions.count; ++k)
            df.constructions.push_back(construction_fields(f.constructions.items[k]));
    }
    for (int32_t b = 0; b < m.binds.count; ++b) {
        auto& members = d.binds.emplace_back();
        for (int32_t k = 0; k < m.binds.items[b].count; ++k) {
            const bind_member_t& x = m.binds.items[b].items[k];
            members.push_back({x.stencil, x.instance, x.instance_shape, x.offset_x, x.offset_y, x.angle_a, x.angle_b,
                               x.mirror_x, x.mirror_y});
        }
    }
    dump_settings_t& s = d.settings;
    s.overlap_base = m.overlap_base;
    s.overlap[0] = m.overlap_0;
    s.overlap[1] = m.overlap_1;
    s.overlap[2] = m.overlap_2;
    s.buffer[0] = m.buffer_0;
    s.buffer[1] = m.buffer_1;
    s.buffer[2] = m.buffer_2;
    s.buffer_adjust = m.buffer_adjust;
    s.gap_flag_a = m.gap_flag_a;
    s.gap_flag_b = m.gap_flag_b;
    s.gap_value = m.gap_value;
    s.search_mode = m.search_mode;
    s.search_level = m.search_level;
    s.rotation_flag = m.rotation_flag;
    s.rotation_angle_1 = m.rotation_angle_1;
    s.rotation_angle_2 = m.rotation_angle_2;
    for (int k = 0; k < 3; ++k) {
        s.reserved_a[k] = m.reserved_a[k];
        s.reserved_b[k] = m.reserved_b[k];
    }
    for (int32_t k = 0; k < m.tilt_ranges.count; ++k) {
        const tilt_range_t& t = m.tilt_ranges.items[k];
        s.tilt_ranges.push_back({t.from, t.to, t.steps});
    }
    return d;
}

}  // namespace qlk
