#include "engine/search/outline_tasks.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/offset.h"
#include "engine/geometry/outline_scanner.h"
#include "engine/search/nesting_problem.h"

namespace qlk {

namespace {

constexpr double smoothing_angle_step = 0.000174532925199;
constexpr int64_t final_value_simplified = 25000000;
constexpr double final_angle_simplified = 0.08726646259971;  // 5 degrees
constexpr int64_t final_value_coarse = 1000000;
constexpr double final_angle_coarse = 0.0174532925199;  // 1 degree

double interpolate(table_point_t a, table_point_t b, double x) {
    if (b.x == a.x)
        return a.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

int32_t clamp_tolerance(const tolerance_range_t* r, int32_t t) {
    if (!r || !r->clamp || r->smallest > r->largest)
        return t;
    return std::clamp(t, r->smallest, r->largest);
}

bool default_smooth(prep_context_t& c, point_list_t& list, int32_t, int32_t limit_a, int32_t) {
    if (limit_a <= 0)
        return list.count() >= 3;
    point_list_t work = list;
    scan_outline_with_tolerance(1, int64_t{limit_a} * limit_a, 0, smoothing_angle_step, c.scanner, work);
    if (work.count() < 3)
        return false;
    list = std::move(work);
    compute_bounds(list);
    return true;
}

bool run_smooth(outline_task_t& t, point_list_t& list, int32_t method, int32_t a, int32_t b) {
    if (t.smooth)
        return t.smooth(list, method, a, b);
    return default_smooth(*t.context, list, method, a, b);
}

// Drops vertices where the outline turns by less than the angle and the
// triangle with the neighbours has a doubled area of at most `value`, until
// none is left (at least three vertices stay).
void final_pass(prep_context_t&, point_list_t& list, int64_t value, double angle) {
    bool changed = true;
    while (changed && list.count() > 3) {
        changed = false;
        for (int i = 0; i < list.count() && list.count() > 3; ++i) {
            const int n = list.count();
            const point_t a = list[(i + n - 1) % n], v = list[i], b = list[(i + 1) % n];
            const double ux = static_cast<double>(v.x) - a.x, uy = static_cast<double>(v.y) - a.y;
            const double wx = static_cast<double>(b.x) - v.x, wy = static_cast<double>(b.y) - v.y;
            const double cross = ux * wy - uy * wx;
            const double turn = std::atan2(std::fabs(cross), ux * wx + uy * wy);
            if (std::fabs(cross) <= static_cast<double>(value) && turn <= angle) {
                remove_point(list, i);
                --i;
                changed = true;
            }
        }
    }
    compute_bounds(list);
}

// The tolerance is the cell of the inflation kernel, not a distance between
// kept vertices: the outline grows by the tolerance, corners mitred up to
// 1.25 x tolerance and bevelled beyond, and concave detail narrower than
// twice the tolerance is filled. The result covers the shape, so no real
// corner is cut off however large the tolerance is against the shape (it is
// 0.4 x the size of a small part by the size table); the area check bounds
// the growth instead. A tolerance of 0 leaves the outline as it is.
void simplify_with(prep_context_t& c, point_list_t& list, int32_t tolerance) {
    if (tolerance <= 0 || list.count() < 3)
        return;
    point_list_t work = list;
    offset_outline(c.offsetter, work, tolerance);
    if (c.offsetter.result.count() >= 3) {
        list = c.offsetter.result;
        compute_bounds(list);
    }
}

int64_t box_area(const point_list_t& l) {
    return int64_t{l.max_x - l.min_x} * int64_t{l.max_y - l.min_y};
}

// A task over the part's search outline with the worker's tables and range;
// the range clamps only while the worker's inflation is fixed.
void part_task(prep_context_t& c, const problem_part_t& part, outline_settings_t& s, tolerance_range_t& r,
               outline_task_t& t, int32_t tolerance) {
    outline_settings_from_worker(c.part_data, s);
    r.smallest = c.part_data.inflation_min;
    r.largest = c.part_data.inflation_max;
    r.clamp = c.part_data.fixed_inflation;
    t.outline = &part.search_outline;
    t.area = part.search_metrics.area;
    t.second_area = box_area(part.search_outline);
    t.width = part.search_outline.max_x - part.search_outline.min_x;
    t.height = part.search_outline.max_y - part.search_outline.min_y;
    t.tolerance = tolerance;
    t.settings = &s;
    t.range = &r;
    t.context = &c;
}

bool has_area(const problem_part_t& part) {
    return part.kind == shape_kind_closed && part.search_outline.count() >= 3 && part.search_metrics.area > 0;
}

// The range widens by the tolerance a part ends with (after the area
// check), on the context that ran the job; the stage merges the contexts'
// ranges afterwards. A fixed range stays as it is (tolerances were clamped).
void widen_range(part_data_worker_t& w, int32_t tolerance) {
    if (w.fixed_inflation)
        return;
    w.inflation_min = std::min(w.inflation_min, tolerance);
    w.inflation_max = std::max(w.inflation_max, tolerance);
}

}  // namespace

void outline_settings_from_worker(const part_data_worker_t& w, outline_settings_t& s) {
    for (int k = 0; k < 7; ++k)
        s.size[k] = {w.size_steps[k][0], w.size_steps[k][1]};
    for (int k = 0; k < 4; ++k)
        s.fill[k] = {w.ratio_steps[k][0], w.ratio_steps[k][1]};
    s.tolerance_factor = w.base_pair[0];
    s.growth_ratio = w.base_pair[1];
    s.adaptive = w.enabled;
}

void shape_tolerance(outline_task_t& t) {
    const outline_settings_t& s = *t.settings;
    double tol = s.fixed_tolerance;
    if (s.adaptive) {
        const double b = t.second_area > 0 ? static_cast<double>(t.area) / static_cast<double>(t.second_area) : 1.0;
        double c;
        if (b < s.fill[0].x)
            c = s.fill[0].y;
        else if (b >= s.fill[3].x)
            c = interpolate(s.fill[3], {1.0, 0.0}, b);
        else {
            int k = 0;
            while (k < 2 && b >= s.fill[k + 1].x)
                ++k;
            c = interpolate(s.fill[k], s.fill[k + 1], b);
        }
        const double e = std::sqrt(static_cast<double>(t.width) * static_cast<double>(t.height));
        const double sz = e / 10000.0;
        if (sz < s.size[0].x) {
            tol = std::trunc(10000.0 * sz * (s.size[0].y / s.size[0].x));
        } else {
            int k = 0;
            while (k < 5 && sz >= s.size[k + 1].x)
                ++k;
            tol = std::trunc(10000.0 * interpolate(s.size[k], s.size[k + 1], sz) * (c + 1));
        }
    }
    const double scaled = std::trunc(tol * s.tolerance_factor);
    const int32_t v = scaled >= INT32_MAX ? INT32_MAX : (scaled <= 0 ? 0 : static_cast<int32_t>(scaled));
    t.tolerance = clamp_tolerance(t.range, v);
}

void prepare_simplified_outline(outline_task_t& t) {
    const outline_settings_t& s = *t.settings;
    prep_context_t& c = *t.context;
    point_list_t work = *t.outline;
    const uint64_t before = outline_area2(work.points);
    simplify_with(c, work, t.tolerance);
    if (s.area_check && before > 0) {
        const double ratio = static_cast<double>(outline_area2(work.points)) / static_cast<double>(before);
        if (ratio > s.growth_ratio) {
            const double scaled = std::trunc(t.tolerance * (s.growth_ratio / ratio));
            t.tolerance = clamp_tolerance(t.range, static_cast<int32_t>(scaled));
            work = *t.outline;
            simplify_with(c, work, t.tolerance);
        }
    }
    if (!run_smooth(t, work, s.smoothing_method, s.smoothing_limits[0], s.smoothing_limits[1]) &&
        s.smoothing_method == 2)
        run_smooth(t, work, 1, s.smoothing_limits[0], s.smoothing_limits[1]);
    if (s.remove_collinear)
        while (work.count() > 3) {
            const int n = work.count();
            scan_outline(c.scanner, work, 1);
            if (work.count() >= n)
                break;
        }
    final_pass(c, work, final_value_simplified, final_angle_simplified);
    t.simplified = std::move(work);
    if (t.range) {
        t.range->smallest = std::min(t.range->smallest, t.tolerance);
        t.range->largest = std::max(t.range->largest, t.tolerance);
    }
}

void prepare_coarse_outline(outline_task_t& t) {
    const outline_settings_t& s = *t.settings;
    int32_t a = s.coarse_limits[0], b = s.coarse_limits[1];
    for (int attempt = 0; attempt <= 4; ++attempt) {
        point_list_t work = *t.outline;
        if (run_smooth(t, work, s.coarse_method, a, b)) {
            final_pass(*t.context, work, final_value_coarse, final_angle_coarse);
            t.coarse = std::move(work);
            return;
        }
        if (attempt == 4)
            break;
        a = round_half_away(a * 0.975);
        b = round_half_away(b * 0.975);
        if (a <= 0 || b <= 0)
            break;
    }
    t.coarse = *t.outline;  // the shape's own edges
}

double buffer_shrink_factor(const tolerance_range_t& r, int32_t tolerance) {
    if (r.smallest >= r.largest)
        return 1.0;
    return 0.75 + 0.25 * static_cast<double>(int64_t{r.largest} - tolerance) /
                      static_cast<double>(int64_t{r.largest} - r.smallest);
}

void prepare_buffered_outline(outline_task_t& t, buffer_entry_t& e) {
    const double f = t.range ? buffer_shrink_factor(*t.range, t.tolerance) : 1.0;
    const int32_t d1 = round_half_away(e.distances[0] * f);
    const int32_t d2 = round_half_away(e.distances[1] * f);
    point_list_t work = *t.outline;
    if (d1 != 0 || d2 != 0) {
        offset_outline_rect(t.context->offsetter, work, d1, d1, d2, d2);
        if (t.context->offsetter.result.count() >= 3)
            work = t.context->offsetter.result;
        compute_bounds(work);
    }
    e.used[0] = d1;
    e.used[1] = d2;
    e.outline = std::move(work);
    e.area2 = outline_area2(e.outline.points);
}

void choose_part_inflation(prep_context_t& c, problem_part_t& part) {
    if (!has_area(part)) {
        part.inflation = 0;
        return;
    }
    outline_settings_t s;
    tolerance_range_t r;
    outline_task_t t;
    part_task(c, part, s, r, t, part.inflation);
    shape_tolerance(t);
    part.inflation = t.tolerance;
}

void compute_inflated_data(prep_context_t& c, problem_part_t& part) {
    if (!has_area(part)) {
        part.inflated.outline = part.search_outline;
    } else {
        outline_settings_t s;
        tolerance_range_t r;
        outline_task_t t;
        part_task(c, part, s, r, t, part.inflation);
        prepare_simplified_outline(t);
        // The area check may have lowered the tolerance.
        part.inflation = t.tolerance;
        widen_range(c.part_data, t.tolerance);
        part.inflated.outline = std::move(t.simplified);
    }
    part.inflated.count = part.inflated.outline.count();
    part.plain_area = part.kind == shape_kind_closed && part.inflated.count >= 3
                          ? static_cast<int64_t>(outline_area2(part.inflated.outline.points))
                          : 0;
}

void compute_simplified_data(prep_context_t& c, problem_part_t& part) {
    if (!has_area(part)) {
        part.simplified.outline = part.search_outline;
    } else {
        outline_settings_t s;
        tolerance_range_t r;
        outline_task_t t;
        // The coarse outline does not depend on the inflation, and the part's
        // inflated job may be settling it on another thread right now.
        part_task(c, part, s, r, t, 0);
        prepare_coarse_outline(t);
        part.simplified.outline = std::move(t.coarse);
    }
    part.simplified.count = part.simplified.outline.count();
}

}  // namespace qlk
