#include "engine/search/construction_shapes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace qlk {

namespace {

int32_t signed_angle(packed_orientation q) {
    const auto magnitude = static_cast<int32_t>(q >> 3);
    return (q & 4) ? -magnitude : magnitude;
}

bool has_turn_or_mirror(packed_orientation q) {
    return q > 7 || (q & 3) != 0;
}

struct box_t {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

box_t bounds_of(point_list_t& list) {
    if (list.points.empty())
        return {};
    compute_bounds(list);
    return {list.min_x, list.min_y, list.max_x, list.max_y};
}

// Centre of the bounds, the sums in 64 bits: truncated toward zero, or
// rounded down for the scaling pivot.
int32_t centre_truncated(int32_t lo, int32_t hi) {
    return static_cast<int32_t>((int64_t{lo} + hi) / 2);
}
int32_t centre_floor(int32_t lo, int32_t hi) {
    return static_cast<int32_t>((int64_t{lo} + hi) >> 1);
}

void translate_points(std::vector<point_t>& points, int32_t dx, int32_t dy) {
    for (point_t& q : points) {
        q.x = static_cast<int32_t>(int64_t{q.x} + dx);
        q.y = static_cast<int32_t>(int64_t{q.y} + dy);
    }
}

void orient(point_list_t& list, std::vector<point_t>& frame, const orientation_t& o) {
    mirror_outline(list, o);
    rotate_outline(list, o);
    for (point_t& q : frame)
        transform_point(q, o);
}

// Side offset by four distances (towards -x, +x, -y, +y); a result that
// lost its area leaves the outline as it was.
void side_offset(prep_context_t& ctx, point_list_t& list, const int32_t d[4]) {
    if (list.count() < 3 || (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0))
        return;
    point_list_t work = list;
    offset_outline_rect(ctx.offsetter, work, d[0], d[1], d[2], d[3]);
    if (ctx.offsetter.result.count() >= 3)
        list = ctx.offsetter.result;
}

void inflate(prep_context_t& ctx, point_list_t& list, uint8_t kind, int32_t d) {
    if (d == 0 || list.count() < 2)
        return;
    point_list_t work = list;
    if (kind == shape_kind_closed && list.count() >= 3)
        offset_outline(ctx.offsetter, work, d);
    else
        offset_bevelled(ctx.offsetter, work, d, 0);
    if (ctx.offsetter.result.count() >= 2)
        list = ctx.offsetter.result;
}

}  // namespace

bool box_growth_active(const int32_t box[4]) {
    const bool none = (box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0) ||
                      (box[0] == 1000 && box[1] == 1000 && box[2] == 1000 && box[3] == 1000);
    return !none;
}

void transform_construction_shape(construction_builder_t& b) {
    nesting_problem_t& p = *b.problem;
    construction_record_t& c = b.constructions[static_cast<size_t>(b.current)];
    const shape_entry_t& source = p.shape_entries[static_cast<size_t>(b.source_entry)];
    shape_entry_t& r = c.result;
    r = shape_entry_t{};
    r.variant = source.variant;
    r.kind = source.kind;
    r.outline = source.outline;
    r.marked_vertices = source.marked_vertices;
    point_list_t& pl = r.outline;
    construction_placement_t& place = c.placement;
    place = construction_placement_t{};
    place.buffer = c.buffer;
    std::copy(c.side, c.side + 4, place.side);
    place.scale_x = c.scale_x;
    place.scale_y = c.scale_y;
    std::copy(c.box, c.box + 4, place.box);
    if (pl.points.empty())
        return;
    const bool with_frame = b.current == 0;
    std::vector<point_t> frame;
    if (with_frame)
        frame = b.frame_points;

    translate_outline(pl, b.slot_dx, b.slot_dy);
    box_t box = bounds_of(pl);
    translate_points(frame, box.x0, box.y0);

    if (has_turn_or_mirror(c.orientation)) {
        orientation_t o;
        init_orientation(o, centre_truncated(box.x0, box.x1), centre_truncated(box.y0, box.y1), signed_angle(c.orientation),
                         static_cast<int>(c.orientation & 1), static_cast<int>((c.orientation >> 1) & 1));
        orient(pl, frame, o);
        bounds_of(pl);
    }
    translate_outline(pl, c.dx, c.dy);
    translate_points(frame, c.dx, c.dy);
    if (b.has_instance)
        orient(pl, frame, b.instance);
    box = bounds_of(pl);

    const int mirrors = std::popcount(c.orientation & 3u) + (b.has_instance ? std::popcount(b.instance_orientation & 3u) : 0);
    if (mirrors % 2 == 1) {
        const int32_t n = pl.count();
        for (int32_t& i : r.marked_vertices)
            i = n - 1 - i;
        std::sort(r.marked_vertices.begin(), r.marked_vertices.end());
    }

    // Buffers. Copy A is the shape before any buffer, copy B the shape
    // before the uniform buffer; both follow the box growth and scaling.
    const box_t before = box;
    point_list_t copy_a = pl, copy_b = pl;
    const bool sides = c.side[0] != 0 || c.side[1] != 0 || c.side[2] != 0 || c.side[3] != 0;
    const bool grows = box_growth_active(c.box);
    const bool buffered = sides || grows || c.buffer != 0;
    prep_context_t& ctx = p.main_context;
    if (buffered) {
        if (sides && r.kind == shape_kind_closed)
            side_offset(ctx, pl, c.side);
        if (grows && r.kind == shape_kind_closed) {
            int32_t d[4] = {};
            if (c.box[0] > 0) {
                const box_t now = bounds_of(pl);
                const double width = static_cast<double>(int64_t{now.x1} - now.x0);
                const double height = static_cast<double>(int64_t{now.y1} - now.y0);
                const auto u_full = static_cast<int64_t>(width * (1000.0 / c.box[0] - 1.0));
                // A third value that is not positive has no height ratio: no
                // vertical growth rather than a division by zero.
                const int64_t v_full = c.box[2] > 0 ? static_cast<int64_t>(height * (1000.0 / c.box[2] - 1.0)) : 0;
                const int32_t u = u_full > 0 ? static_cast<int32_t>(std::min<int64_t>(u_full >> 1, INT32_MAX)) : 0;
                const int32_t v = v_full > 0 ? static_cast<int32_t>(std::min<int64_t>(v_full >> 1, INT32_MAX)) : 0;
                d[0] = d[1] = u;
                d[2] = d[3] = v;
            } else {
                // The rectangle offset only grows: a negative distance adds nothing.
                for (int k = 0; k < 4; ++k)
                    d[k] = std::max(0, c.box[k] == INT32_MIN ? INT32_MAX : -c.box[k]);
            }
            if (d[0] > 0 || d[1] > 0 || d[2] > 0 || d[3] > 0) {
                side_offset(ctx, pl, d);
                side_offset(ctx, copy_a, d);
            }
        }
        copy_b = pl;
        if (c.buffer != 0)
            inflate(ctx, pl, r.kind, c.buffer);
        r.marked_vertices.clear();
    }

    box = bounds_of(pl);
    if (!b.has_pivot && b.current == 0) {
        b.pivot_x = centre_floor(box.x0, box.x1);
        b.pivot_y = centre_floor(box.y0, box.y1);
        b.has_pivot = true;
    }
    const int32_t px = b.has_pivot ? b.pivot_x : centre_floor(box.x0, box.x1);
    const int32_t py = b.has_pivot ? b.pivot_y : centre_floor(box.y0, box.y1);

    // Zero thousandths never get here (the import refuses them); a stray one
    // leaves that axis unscaled rather than dividing by zero.
    const bool scaled = (c.scale_x != 1000 && c.scale_x > 0) || (c.scale_y != 1000 && c.scale_y > 0);
    if (scaled) {
        const double fx = c.scale_x > 0 ? 1000.0 / c.scale_x : 1.0;
        const double fy = c.scale_y > 0 ? 1000.0 / c.scale_y : 1.0;
        for (point_list_t* l : {&pl, &copy_a, &copy_b})
            scale_outline(*l, px, fx, py, fy);
        for (point_t& q : frame) {
            q.x = static_cast<int32_t>(px + std::trunc((q.x - static_cast<double>(px)) * fx));
            q.y = static_cast<int32_t>(py + std::trunc((q.y - static_cast<double>(py)) * fy));
        }
    }

    if (buffered || scaled) {
        const box_t after = bounds_of(pl);
        const box_t a = bounds_of(copy_a);
        const box_t bb = bounds_of(copy_b);
        place.shift_x = static_cast<int32_t>(int64_t{after.x0} - before.x0);
        place.shift_y = static_cast<int32_t>(int64_t{after.y0} - before.y0);
        const auto beyond = [](int64_t d) { return static_cast<int32_t>(std::clamp<int64_t>(d, 0, INT32_MAX)); };
        place.grow_b[0] = beyond(int64_t{bb.y0} - after.y0);
        place.grow_b[1] = beyond(int64_t{bb.x0} - after.x0);
        place.grow_b[2] = beyond(int64_t{after.y1} - bb.y1);
        place.grow_a[0] = beyond(int64_t{a.y0} - after.y0);
        place.grow_a[1] = beyond(int64_t{a.x0} - after.x0);
        place.grow_a[2] = beyond(int64_t{after.y1} - a.y1);
    }

    // The rescan may drop or move vertices: marked vertices follow their points.
    std::vector<point_t> marked;
    for (const int32_t i : r.marked_vertices)
        if (i >= 0 && i < pl.count())
            marked.push_back(pl[i]);
    problem_normalise_entry(p, r);
    r.marked_vertices.clear();
    for (const point_t& q : marked) {
        const auto it = std::find(pl.points.begin(), pl.points.end(), q);
        if (it != pl.points.end())
            r.marked_vertices.push_back(static_cast<int32_t>(it - pl.points.begin()));
    }
    std::sort(r.marked_vertices.begin(), r.marked_vertices.end());
    r.marked_vertices.erase(std::unique(r.marked_vertices.begin(), r.marked_vertices.end()), r.marked_vertices.end());
    if (with_frame) {
        translate_points(frame, -pl.min_x, -pl.min_y);
        b.frame_points = std::move(frame);
    }
}

void dedup_construction_shape(construction_builder_t& b, construction_record_t& c) {
    nesting_problem_t& p = *b.problem;
    construction_placement_t& place = c.placement;
    const int32_t equal = problem_find_equal_entry(p, c.result);
    if (equal >= 0) {
        const point_list_t& o = c.result.outline;
        const point_list_t& eo = p.shape_entries[static_cast<size_t>(equal)].outline;
        place.entry = equal;
        place.offset_x = static_cast<int32_t>((int64_t{o.min_x} + o.max_x - eo.min_x - eo.max_x) >> 1);
        place.offset_y = static_cast<int32_t>((int64_t{o.min_y} + o.max_y - eo.min_y - eo.max_y) >> 1);
    } else {
        shape_entry_t copy = c.result;
        place.entry = problem_add_entry(p, std::move(copy));
        place.offset_x = place.offset_y = 0;
    }
    const bool sides = c.side[0] != 0 || c.side[1] != 0 || c.side[2] != 0 || c.side[3] != 0;
    if (place.entry != b.source_entry && !sides && !box_growth_active(c.box) && c.scale_x == c.scale_y) {
        packed_orientation q = c.orientation;
        if (b.has_instance)
            compose_orientation(q, b.instance_orientation);
        p.equal_shape_records.push_back(
            {b.source_entry, place.entry, c.buffer, (static_cast<double>(c.scale_x) + c.scale_y) / 2000.0, q});
    }
}

void build_construction_shapes(construction_builder_t& b) {
    nesting_problem_t& p = *b.problem;
    b.has_instance = has_turn_or_mirror(b.instance_orientation);
    if (b.has_instance)
        init_orientation(b.instance, 0, 0, signed_angle(b.instance_orientation), static_cast<int>(b.instance_orientation & 1),
                         static_cast<int>((b.instance_orientation >> 1) & 1));
    b.has_pivot = false;
    for (size_t i = 0; i < b.constructions.size(); ++i) {
        b.current = static_cast<int32_t>(i);
        construction_record_t& c = b.constructions[i];
        int32_t entry = -1, sdx = 0, sdy = 0;
        if (c.is_entry) {
            entry = c.shape;
        } else if (c.shape >= 0 && static_cast<size_t>(c.shape) < p.shape_slots.size() && b.variant >= 0 && b.variant < 3) {
            const shape_slot_t& slot = p.shape_slots[static_cast<size_t>(c.shape)];
            entry = slot.entry[b.variant];
            sdx = slot.dx;
            sdy = slot.dy;
        }
        if (entry < 0 || static_cast<size_t>(entry) >= p.shape_entries.size()) {
            c.placement = construction_placement_t{};
            continue;
        }
        const bool sides = c.side[0] != 0 || c.side[1] != 0 || c.side[2] != 0 || c.side[3] != 0;
        if (!b.has_instance && !has_turn_or_mirror(c.orientation) && !sides && c.buffer == 0 && c.scale_x == 1000 &&
            c.scale_y == 1000 && !box_growth_active(c.box)) {
            c.placement = construction_placement_t{};
            c.placement.entry = entry;
            c.placement.offset_x = static_cast<int32_t>(int64_t{sdx} + c.dx);
            c.placement.offset_y = static_cast<int32_t>(int64_t{sdy} + c.dy);
            continue;
        }
        b.source_entry = entry;
        b.slot_dx = sdx;
        b.slot_dy = sdy;
        transform_construction_shape(b);
        dedup_construction_shape(b, c);
    }
}

}  // namespace qlk
