#include "engine/search/part_transformer.h"

#include <algorithm>
#include <climits>

#include "engine/search/prep_context.h"

namespace qlk {

namespace {

// The clean-up of a transformed outline: closed, collinear points removed,
// the outermost way at crossings.
constexpr loop_removal_options_t transfer_cleanup{1, 1, 2};
constexpr int64_t transfer_scan_tolerance = 10000;
constexpr double transfer_scan_angle = 0.000174532925199;  // 0.01 degree

packed_orientation link_orientation(const part_transformer_t& t) { return t.link ? t.link->orientation : 0; }

int32_t link_angle(const part_transformer_t& t) {
    const packed_orientation q = link_orientation(t);
    const auto a = static_cast<int32_t>(q >> 3);
    return (q & 4) ? -a : a;
}

void set_orientation(part_transformer_t& t) {
    const packed_orientation q = link_orientation(t);
    init_orientation(t.orientation, 0, 0, link_angle(t), static_cast<int>(q & 1), static_cast<int>((q >> 1) & 1));
}

const point_list_t* entry_outline(const nesting_problem_t* p, int32_t entry) {
    if (!p || entry < 0 || static_cast<size_t>(entry) >= p->shape_entries.size())
        return nullptr;
    return &p->shape_entries[static_cast<size_t>(entry)].outline;
}

void bounds_if_any(point_list_t& l) {
    if (!l.points.empty())
        compute_bounds(l);
}

void measure_part_outline(const problem_part_t& part, const point_list_t& l, outline_measures_t& m) {
    m = outline_measures_t{};
    if (!l.points.empty())
        outline_measures(l, m);
    if (part.kind != shape_kind_closed)
        m.area = 0;
}

// Index k of an outline of n points after the outline was reversed.
void reverse_index_list(std::vector<int32_t>& list, int32_t n) {
    std::reverse(list.begin(), list.end());
    for (int32_t& k : list)
        k = n - 1 - k;
}

// Mirrors the target's outlines and entry copy about the pivot; the index
// lists follow a reversed search outline.
void mirror_all(part_transformer_t& t, bool index_lists) {
    if (t.orientation.mirror_mode == 0)
        return;
    problem_part_t& p = *t.target;
    point_t ref{p.ref_x, p.ref_y};
    engine_mirror_point(t.orientation, ref);
    p.ref_x = ref.x;
    p.ref_y = ref.y;
    mirror_outline(t.entry_copy, t.orientation);
    mirror_outline(p.fine_outline, t.orientation);
    if (mirror_outline(p.search_outline, t.orientation) && index_lists) {
        const int32_t n = p.search_outline.count();
        reverse_index_list(p.hull_a, n);
        reverse_index_list(p.hull_b, n);
    }
}

void rotate_all(part_transformer_t& t) {
    if (t.orientation.rotation == 0)
        return;
    problem_part_t& p = *t.target;
    const orientation_t& o = t.orientation;
    const double x = p.ref_x, y = p.ref_y;
    p.ref_x = round_half_away(x * o.cos - y * o.sin + o.tx);
    p.ref_y = round_half_away(y * o.cos + x * o.sin + o.ty);
    rotate_outline(p.fine_outline, o);
    rotate_outline(p.search_outline, o);
    rotate_outline(t.entry_copy, o);
}

void recompute_metrics(problem_part_t& p) {
    measure_part_outline(p, p.search_outline, p.search_metrics);
    measure_part_outline(p, p.fine_outline, p.fine_metrics);
}

// The house keeps a part's reference point at its search outline's
// lower-left corner.
void reference_at_corner(problem_part_t& p) {
    if (p.search_outline.points.empty())
        return;
    p.ref_x = p.search_outline.min_x;
    p.ref_y = p.search_outline.min_y;
}

void clean(part_transformer_t& t, point_list_t& l) {
    if (!t.cleanup || l.count() < 3) {
        bounds_if_any(l);
        return;
    }
    if (remove_loops(*t.cleanup, l, transfer_cleanup)) {
        l.points = t.cleanup->work.points;
        if (l.points.empty())
            l.min_x = l.min_y = l.max_x = l.max_y = 0;
    }
    bounds_if_any(l);
}

}  // namespace

void part_transformer_init(part_transformer_t& t, nesting_problem_t& p) {
    t = part_transformer_t{};
    t.problem = &p;
    t.cleanup = &p.main_context.remover;
    t.scanner = &p.main_context.scanner;
}

bool part_transformer_set(part_transformer_t& t, int32_t target, int32_t base) {
    nesting_problem_t& p = *t.problem;
    if (target < 0 || base < 0 || static_cast<size_t>(target) >= p.parts.size() ||
        static_cast<size_t>(base) >= p.parts.size())
        return false;
    t.target = &p.parts[static_cast<size_t>(target)];
    t.base = &p.parts[static_cast<size_t>(base)];
    t.link = find_equal_part(t.base->equal_parts, target);
    return t.link != nullptr;
}

void transfer_copy(part_transformer_t& t, bool with_index_lists) {
    problem_part_t& p = *t.target;
    const problem_part_t& b = *t.base;
    p.kind = b.kind;
    p.fine_kind = b.fine_kind;
    p.variant = b.variant;
    p.ref_x = b.ref_x;
    p.ref_y = b.ref_y;
    t.entry_copy = point_list_t{};
    if (const point_list_t* e = entry_outline(t.problem, b.entry))
        t.entry_copy = *e;
    p.search_outline = b.search_outline;
    p.search_outline.points.reserve(b.search_outline.points.size() + 2);
    p.fine_outline = b.fine_outline;
    p.fine_outline.points.reserve(b.fine_outline.points.size() + 2);
    if (with_index_lists) {
        p.hull_a = b.hull_a;
        p.hull_b = b.hull_b;
        p.reference_area = b.reference_area;
    }
}

void transfer_recentre(part_transformer_t& t) {
    problem_part_t& p = *t.target;
    bounds_if_any(p.search_outline);
    bounds_if_any(p.fine_outline);
    bounds_if_any(t.entry_copy);
    const point_list_t* e = entry_outline(t.problem, p.entry);
    if (!e || e->points.empty() || t.entry_copy.points.empty())
        return;
    const int32_t dx = diff32(e->min_x, t.entry_copy.min_x), dy = diff32(e->min_y, t.entry_copy.min_y);
    if (dx != 0 || dy != 0) {
        translate_outline(p.search_outline, dx, dy);
        translate_outline(p.fine_outline, dx, dy);
    }
    p.ref_x += dx;
    p.ref_y += dy;
}

void transfer_exact(part_transformer_t& t) {
    transfer_copy(t, true);
    set_orientation(t);
    mirror_all(t, true);
    problem_part_t& p = *t.target;
    const bool turned = t.orientation.rotation != 0;
    if (turned) {
        quarter_turn_outline(t.entry_copy, t.orientation);
        quarter_turn_outline(p.fine_outline, t.orientation);
        quarter_turn_outline(p.search_outline, t.orientation);
        const point_t r{p.ref_x, p.ref_y};
        p.ref_x = t.orientation.rotation > 0 ? -r.y : r.y;
        p.ref_y = t.orientation.rotation > 0 ? r.x : -r.x;
    }
    transfer_recentre(t);
    p.search_metrics = t.base->search_metrics;
    p.fine_metrics = t.base->fine_metrics;
    if (turned) {
        std::swap(p.search_metrics.width, p.search_metrics.height);
        std::swap(p.fine_metrics.width, p.fine_metrics.height);
    }
    reference_at_corner(p);
    if (t.base->base_part == -1) {
        p.base_part = -1;
        p.transform_flag = t.base->transform_flag;
    }
}

void transfer_rotate(part_transformer_t& t) {
    transfer_copy(t, true);
    set_orientation(t);
    mirror_all(t, true);
    rotate_all(t);
    transfer_recentre(t);
    recompute_metrics(*t.target);
    reference_at_corner(*t.target);
}

void transfer_general(part_transformer_t& t) {
    transfer_copy(t, false);
    set_orientation(t);
    mirror_all(t, false);
    rotate_all(t);
    problem_part_t& p = *t.target;
    clean(t, p.search_outline);
    bounds_if_any(p.fine_outline);
    if (t.scanner && p.kind == shape_kind_closed) {
        for (point_list_t* l : {&p.search_outline, &p.fine_outline})
            if (l->count() >= 3) {
                scan_outline_with_tolerance(1, transfer_scan_tolerance, 0, transfer_scan_angle, *t.scanner, *l);
                bounds_if_any(*l);
            }
    }
    transfer_recentre(t);
    recompute_metrics(p);
    reference_at_corner(p);
    if (p.kind == shape_kind_closed && p.search_outline.count() >= 3) {
        compute_part_hulls(p);
    } else {
        p.hull_a.clear();
        p.hull_b.clear();
    }
}

void transfer_part(part_transformer_t& t) {
    const packed_orientation q = link_orientation(t);
    if (q < 8 || (q >> 3) == 900000)
        transfer_exact(t);
    else if (t.base->base_part == -1 && t.base->transform_flag != 0)
        transfer_rotate(t);
    else
        transfer_general(t);
}

void transfer_complements(part_transformer_t& t) {
    nesting_problem_t& np = *t.problem;
    problem_part_t& p = *t.target;
    const problem_part_t& b = *t.base;
    auto entry_of = [&](int32_t part) -> shape_entry_t* {
        if (part < 0 || static_cast<size_t>(part) >= np.parts.size())
            return nullptr;
        const int32_t e = np.parts[static_cast<size_t>(part)].entry;
        return e >= 0 && static_cast<size_t>(e) < np.shape_entries.size() ? &np.shape_entries[static_cast<size_t>(e)]
                                                                         : nullptr;
    };
    shape_entry_t* to[2] = {entry_of(p.complement[0]), entry_of(p.complement[1])};
    const shape_entry_t* from[2] = {entry_of(b.complement[0]), entry_of(b.complement[1])};
    const point_list_t* own = entry_outline(t.problem, p.entry);
    if (!to[0] || !to[1] || !from[0] || !from[1] || !own)
        return;
    t.entry_copy = point_list_t{};
    if (const point_list_t* e = entry_outline(t.problem, b.entry))
        t.entry_copy = *e;
    for (int k = 0; k < 2; ++k)
        to[k]->outline = from[k]->outline;
    set_orientation(t);
    for (point_list_t* l : {&to[0]->outline, &to[1]->outline, &t.entry_copy}) {
        mirror_outline(*l, t.orientation);
        if (t.orientation.rotation != 0)
            rotate_outline(*l, t.orientation);
    }
    for (int k = 0; k < 2; ++k) {
        clean(t, to[k]->outline);
        if (t.scanner && to[k]->outline.count() >= 3)
            scan_outline(*t.scanner, to[k]->outline, 1);
        bounds_if_any(to[k]->outline);
    }
    bounds_if_any(t.entry_copy);
    const int64_t l = (int64_t{own->min_x} + own->max_x) - (int64_t{t.entry_copy.min_x} + t.entry_copy.max_x);
    const int64_t o = (int64_t{own->min_y} + own->max_y) - (int64_t{t.entry_copy.min_y} + t.entry_copy.max_y);
    // Sums that differ by 0 or 1 are rounding: the centres already agree.
    if (l < 0 || l > 1 || o < 0 || o > 1)
        for (shape_entry_t* e : to)
            translate_outline(e->outline, static_cast<int32_t>(l >> 1), static_cast<int32_t>(o >> 1));
    const int32_t own_entry = p.entry;
    for (int k = 0; k < 2; ++k) {
        shape_entry_t& e = *to[k];
        e.metrics = outline_measures_t{};
        if (!e.outline.points.empty())
            outline_measures(e.outline, e.metrics);
        e.state_list.clear();
        e.variant = np.shape_entries[static_cast<size_t>(own_entry)].variant;
    }
}

void problem_parts_free(std::vector<problem_part_t>& parts) {
    for (problem_part_t& p : parts)
        p = problem_part_t{};
    std::vector<problem_part_t>().swap(parts);
}

}  // namespace qlk
