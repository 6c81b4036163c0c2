#include "engine/geometry/defect_repair.h"

namespace qlk {

namespace {

int32_t count_defects(defect_repair_t& r, const point_list_t& outline) {
    if (outline.count() < 3)
        return 0;
    int32_t defects = outline_self_intersects(outline.points, 1) ? 1 : 0;
    point_list_t copy = outline;
    scan_outline(*r.scanner, copy, 1);
    defects += outline.count() - copy.count();
    return defects;
}

}  // namespace

int32_t analyse_defects(defect_repair_t& r, const point_list_t& outline) {
    copy_outline(r.outline, outline);
    r.defects = count_defects(r, r.outline);
    return r.defects;
}

bool repair_step(defect_repair_t& r) {
    if (r.outline.count() < 3)
        return false;
    point_list_t work = r.outline;
    loop_removal_options_t o;
    o.closed = 1;
    o.mode = 2;
    if (remove_loops(*r.remover, work, o) && r.remover->work.count() >= 3)
        work.points = r.remover->work.points;
    scan_outline(*r.scanner, work, 1);
    if (work.count() < 3)
        return false;
    compute_bounds(work);
    const int32_t after = count_defects(r, work);
    if (after >= r.defects)
        return false;
    r.outline = std::move(work);
    r.defects = after;
    return true;
}

}  // namespace qlk
