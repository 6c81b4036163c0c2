#include <cmath>

#include "engine/model/conversions.h"
#include "engine/model/marker_import.h"

namespace qlk {

namespace {

// A real > 0 becomes x 1000 truncated; one <= 0 is truncated, then halved
// by an arithmetic shift (-3 -> -2).
int32_t fabric_real(double v) {
    if (v > 0)
        return truncate_saturated(v * 1000.0);
    return truncate_saturated(v) >> 1;
}

}  // namespace

void fabric_container_free(fabric_container_t& c) {
    array_free(c.fabrics);
    c = fabric_container_t{};
}

int import_set_main_fabric(marker_t& m, int width) {
    if (width <= 0)
        return marker_fail(m, 3);
    m.fabrics.width = width;
    return 0;
}

int import_set_main_fabric_length(marker_t& m, int length) {
    if (length < 0)
        return marker_fail(m, 3);
    m.fabrics.length = length;
    return 0;
}

int import_set_main_fabric_extents(marker_t& m, int a, int b) {
    constexpr unsigned limit = 1499999999u;
    if (static_cast<unsigned>(a) > limit || static_cast<unsigned>(b) > limit)
        return marker_fail(m, 3);
    m.fabrics.extent_a = a;
    m.fabrics.extent_b = b;
    return 0;
}

int import_reserve_fabrics(marker_t& m, int n) {
    if (n <= m.fabrics.fabrics.capacity)
        return 0;
    if (!array_set_capacity(m.fabrics.fabrics, n))
        return marker_fail(m, 2);
    return 0;
}

int import_begin_fabric(marker_t& m, int type, int construction_count, int* index) {
    m.current_fabric = -1;
    m.current_fabric_construction = -1;
    engine_array<fabric_t>& fabrics = m.fabrics.fabrics;
    if (index)
        *index = fabrics.count;
    fabric_t* f = array_push_slot(fabrics);
    if (!f)
        return marker_fail(m, 2);
    *f = fabric_t{};
    m.current_fabric = fabrics.count - 1;
    if (construction_count < 1 || (type == 5 && construction_count != 1) || type == 7 ||
        (type == 0 && construction_count != 1))
        return marker_fail(m, 3);
    f->type = type;
    f->layer = -1;
    f->aux = 0;
    if (f->constructions.capacity < construction_count &&
        !array_set_capacity(f->constructions, construction_count))
        return marker_fail(m, 2);
    f->constructions.count = 0;
    return 0;
}

int import_add_fabric_construction(marker_t& m, int shape_id, int offset_x, int offset_y, double angle,
                                   int mirror_x, int mirror_y, int h, int k, int w5, double scale_a,
                                   double scale_b, double e, double f, int repeat_x, int repeat_y) {
    if (m.current_fabric < 0 || m.current_fabric >= m.fabrics.fabrics.count)
        return marker_fail(m, 1);
    // Written so that a NaN angle or scale, or an infinite scale, is refused.
    if (!(angle > -360.0 && angle < 360.0) || static_cast<unsigned>(mirror_x) > 1 ||
        static_cast<unsigned>(mirror_y) > 1 || h < 0 || k < 0 || w5 < 0 || !(scale_a > 0) || !(scale_b > 0) ||
        !std::isfinite(scale_a) || !std::isfinite(scale_b) || repeat_x < 0 || repeat_y < 0)
        return marker_fail(m, 3);
    fabric_t& fabric = m.fabrics.fabrics.items[m.current_fabric];
    geometric_construction_t* c = array_push_slot(fabric.constructions);
    if (!c)
        return 2;  // a lost construction array leaves the marker usable
    *c = make_construction(construction_args{shape_id, offset_x, offset_y, angle, mirror_x, mirror_y, h >> 1, h >> 1,
                                             k >> 1, k >> 1, w5, scale_a, scale_b, 0, 0, 0, 0, -1});
    c->d1 = c->d2 = fabric_real(e);
    c->d3 = c->d4 = fabric_real(f);
    c->reserved_1 = repeat_x;
    c->reserved_2 = repeat_y;
    c->first = 1;
    m.current_fabric_construction = fabric.constructions.count - 1;
    return 0;
}

}  // namespace qlk
