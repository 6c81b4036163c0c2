#include "engine/search/unit_compatibility.h"

#include <map>

#include "engine/search/orientation_sets.h"
#include "engine/search/shape_classes.h"

namespace qlk {

namespace {

// The unit's outline for the classing: its main member's search outline at
// the member's offset.
bool unit_outline(const placement_table_t& t, const placement_unit_t& u, point_list_t& out) {
    if (!t.problem || u.members.main_member < 0)
        return false;
    const member_record_t& m = u.members.members[static_cast<size_t>(u.members.main_member)];
    if (m.part < 0 || static_cast<size_t>(m.part) >= t.problem->parts.size())
        return false;
    const point_list_t& o = t.problem->parts[static_cast<size_t>(m.part)].search_outline;
    if (o.points.size() < 3)
        return false;
    out = o;
    translate_outline(out, m.offset_x, m.offset_y);
    compute_bounds(out);
    return true;
}

}  // namespace

void classify_unit_compatibility(placement_table_t& t) {
    t.compat_group_count = 0;
    for (placement_unit_t* u : t.unit_pointers)
        if (u)
            std::fill(u->compat, u->compat + 4, -1);
    const int32_t n = std::min<int32_t>(t.classed_units, static_cast<int32_t>(t.units.size()));
    if (n <= 0)
        return;

    class_context_t c;
    orientation_table_t orientations;
    orientation_table_init(orientations, compatibility_angle_step, 0, compatibility_tilt_max_step, 0);
    orientation_list_build(orientations, 4, 0);
    for (packed_orientation v : orientations.working)
        c.orientations.push_back({static_cast<int32_t>(v >> 3), static_cast<int32_t>((v >> 2) & 1),
                                  static_cast<int32_t>(v & 1), static_cast<int32_t>((v >> 1) & 1)});
    orientation_table_free(orientations);

    // One class instance per unit; its group is the stencil instance of the
    // unit's defining entry, so the instance's other units follow the first.
    std::map<const orientation_list_t*, int32_t> instance_group;
    std::vector<int32_t> unit_group(static_cast<size_t>(n), -1);
    for (const placement_entry_t& e : t.stencil_entries) {
        const int32_t id = e.group ? e.group->unit : -1;
        if (id < 0 || id >= n || unit_group[static_cast<size_t>(id)] >= 0)
            continue;
        const auto [it, added] =
            instance_group.emplace(e.orientation_list, static_cast<int32_t>(instance_group.size()));
        unit_group[static_cast<size_t>(id)] = it->second;
    }
    std::vector<point_list_t> outlines(static_cast<size_t>(n));
    std::vector<int32_t> instance_of_unit(static_cast<size_t>(n), -1);
    for (int32_t i = 0; i < n; ++i) {
        const placement_unit_t& u = *t.units[static_cast<size_t>(i)];
        if (unit_group[static_cast<size_t>(i)] < 0 || !unit_outline(t, u, outlines[static_cast<size_t>(i)]))
            continue;
        class_instance_t in;
        in.group = unit_group[static_cast<size_t>(i)];
        in.outline = &outlines[static_cast<size_t>(i)];
        in.area = u.area;
        in.weight = u.weight;
        instance_of_unit[static_cast<size_t>(i)] = static_cast<int32_t>(c.instances.size());
        c.instances.push_back(in);
    }
    classify_shapes(c);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = instance_of_unit[static_cast<size_t>(i)];
        if (k < 0)
            continue;
        const class_instance_t& in = c.instances[static_cast<size_t>(k)];
        placement_unit_t& u = *t.units[static_cast<size_t>(i)];
        std::copy(in.level, in.level + 3, u.compat);
        u.compat[3] = in.run_class;
        t.compat_group_count = std::max(t.compat_group_count, in.run_class + 1);
    }
}

}  // namespace qlk
