#include "engine/search/placed_outlines.h"

#include <algorithm>
#include <cmath>

namespace qlk {

namespace {

const instance_shape_t* instance_shape_of(const marker_t& m, const placed_input_t& r, int32_t& reference) {
    if (r.stencil < 0 || r.stencil >= m.stencils.count)
        return nullptr;
    reference = 0;
    for (int32_t s = 0; s < r.stencil; ++s)
        for (int32_t i = 0; i < m.stencils.records[s].instance_count; ++i)
            reference += m.stencils.records[s].instances[i].shape_count;
    const stencil_t& st = m.stencils.records[r.stencil];
    if (r.instance < 0 || r.instance >= st.instance_count)
        return nullptr;
    for (int32_t i = 0; i < r.instance; ++i)
        reference += st.instances[i].shape_count;
    const instance_t& inst = st.instances[r.instance];
    if (r.shape < 0 || r.shape >= inst.shape_count)
        return nullptr;
    reference += r.shape;
    return &inst.shapes[r.shape];
}

// Mirrors about the pivot in 64 bits: twice a pivot near the 32-bit limit
// does not fit 32 bits, the mirrored point does.
void mirror_about(point_list_t& l, int64_t px, int64_t py, int mode) {
    for (point_t& p : l.points) {
        if (mode & 1)
            p.x = static_cast<int32_t>(2 * px - p.x);
        if (mode & 2)
            p.y = static_cast<int32_t>(2 * py - p.y);
    }
    // One mirror reverses the sense of travel; keep the engine's clockwise order.
    if (mode == 1 || mode == 2)
        std::reverse(l.points.begin(), l.points.end());
}

bool build_construction(placed_outline_t& out, const marker_t& m, const geometric_construction_t& c) {
    if (c.shape_id < 0 || c.shape_id >= m.geometric.count)
        return false;
    const geometric_shape_t& g = m.geometric.entries[c.shape_id];
    if (g.point_count < 1 || !g.points)
        return false;
    out.shape_id = c.shape_id;
    out.outline.points.assign(g.points, g.points + g.point_count);
    compute_bounds(out.outline);
    point_list_t& l = out.outline;
    const int64_t px = (int64_t{l.min_x} + l.max_x) / 2, py = (int64_t{l.min_y} + l.max_y) / 2;
    const int mode = (c.mirror_x ? 1 : 0) + (c.mirror_y ? 2 : 0);
    if (mode != 0 || c.rotation != 0) {
        mirror_about(l, px, py, mode);
        if (c.rotation != 0) {
            orientation_t o;
            init_orientation(o, static_cast<int32_t>(px), static_cast<int32_t>(py), c.rotation, 0, 0);
            rotate_outline(l, o);
        }
        compute_bounds(l);
    }
    if (c.offset_x != 0 || c.offset_y != 0)
        translate_outline(l, c.offset_x, c.offset_y);
    return true;
}

int32_t degrees_to_units(double degrees) { return round_half_away(degrees * 10000.0); }

double reduce_once(double angle) {
    if (angle < 0)
        return angle + 360;
    if (angle >= 360)
        return angle - 360;
    return angle;
}

void orientation_of_code(orientation_t& o, packed_orientation code) {
    init_orientation(o, 0, 0, static_cast<int32_t>(code_signed_angle(code)), code & 1, (code >> 1) & 1);
}

void sort_parts(std::vector<placed_part_t>& parts, bool by_reference) {
    std::sort(parts.begin(), parts.end(), [by_reference](const placed_part_t& a, const placed_part_t& b) {
        return by_reference ? a.reference < b.reference : a.record < b.record;
    });
}

}  // namespace

int64_t code_signed_angle(packed_orientation code) {
    const int64_t a = code >> 3;
    return (code & 4) ? -a : a;
}

void outlines_apply_orientation(placed_part_t& part, const orientation_t& o) {
    for (placed_outline_t& out : part.outlines) {
        if (out.outline.points.empty())
            continue;
        if (o.mirror_mode != 0)
            mirror_outline(out.outline, o);
        if (o.rotation != 0)
            rotate_outline(out.outline, o);
        compute_bounds(out.outline);
    }
}

void outlines_move_to(placed_part_t& part, int32_t x, int32_t y) {
    if (part.outlines.empty())
        return;
    const point_list_t& first = part.outlines.front().outline;
    const int32_t dx = x - first.min_x, dy = y - first.min_y;
    for (placed_outline_t& out : part.outlines)
        translate_outline(out.outline, dx, dy);
}

int build_placed_outlines(placed_outlines_t& b) {
    b.parts.clear();
    b.total = 0;
    if (!b.marker)
        return 0;
    const marker_t& m = *b.marker;
    b.parts.reserve(b.records.size());
    for (size_t k = 0; k < b.records.size(); ++k) {
        const placed_input_t& r = b.records[k];
        placed_part_t part;
        part.record = static_cast<int32_t>(k);
        const instance_shape_t* shape = instance_shape_of(m, r, part.reference);
        if (!shape) {
            b.parts.clear();
            b.total = 0;
            return 0;
        }
        part.outlines.resize(static_cast<size_t>(std::max(shape->construction_count, 0)));
        for (int32_t c = 0; c < shape->construction_count; ++c)
            if (!build_construction(part.outlines[static_cast<size_t>(c)], m, shape->constructions[c])) {
                b.parts.clear();
                b.total = 0;
                return 0;
            }
        double base = shape->angle;
        int mx = shape->mirror_x ? 1 : 0, my = shape->mirror_y ? 1 : 0;
        double ref_angle = 0;
        int rx = 0, ry = 0;
        if (b.group_mode && b.reference_orientation &&
            b.reference_orientation(b.user, r.stencil, r.instance, r.shape, ref_angle, rx, ry)) {
            base -= reduce_once(ref_angle);
            mx ^= rx ? 1 : 0;
            my ^= ry ? 1 : 0;
        }
        packed_orientation shape_code = 0, record_code = 0, part_code = 0;
        pack_orientation(shape_code, degrees_to_units(base), mx, my);
        const int rmx = r.mirror_x ? 1 : 0, rmy = r.mirror_y ? 1 : 0;
        pack_orientation(record_code, degrees_to_units(r.angle + r.second_angle), rmx, rmy);
        pack_orientation(part_code, code_signed_angle(record_code) + code_signed_angle(shape_code),
                         (record_code ^ shape_code) & 1, ((record_code ^ shape_code) >> 1) & 1);
        orientation_t o;
        orientation_of_code(o, part_code);
        outlines_apply_orientation(part, o);
        outlines_move_to(part, r.x, r.y);
        b.total += static_cast<int32_t>(part.outlines.size());
        b.parts.push_back(std::move(part));
    }
    return 1;
}

int place_outlines_group(placed_outlines_t& b, int sort_mode, double angle, int mirror_x, int mirror_y, int32_t x,
                         int32_t y) {
    if (!build_placed_outlines(b))
        return 0;
    if (sort_mode == 0)
        sort_parts(b.parts, true);
    int mx = mirror_x ? 1 : 0, my = mirror_y ? 1 : 0;
    if (b.group_mode && b.reference_orientation && !b.records.empty()) {
        const placed_input_t& r = b.records.front();
        double ref_angle = 0;
        int rx = 0, ry = 0;
        if (b.reference_orientation(b.user, r.stencil, r.instance, r.shape, ref_angle, rx, ry)) {
            angle += ref_angle;
            mx ^= rx ? 1 : 0;
            my ^= ry ? 1 : 0;
        }
    }
    packed_orientation code = 0;
    pack_orientation(code, degrees_to_units(angle), mx, my);
    orientation_t o;
    orientation_of_code(o, code);
    for (placed_part_t& part : b.parts)
        outlines_apply_orientation(part, o);
    if (!b.parts.empty() && !b.parts.front().outlines.empty()) {
        const point_list_t& first = b.parts.front().outlines.front().outline;
        const int32_t dx = x - first.min_x, dy = y - first.min_y;
        if (dx != 0 || dy != 0)
            for (placed_part_t& part : b.parts)
                for (placed_outline_t& out : part.outlines)
                    translate_outline(out.outline, dx, dy);
    }
    sort_parts(b.parts, sort_mode != 0);
    return 1;
}

}  // namespace qlk
