#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/model/container_block.h"
#include "engine/model/conversions.h"
#include "engine/model/marker_import.h"

namespace qlk {

int32_t container_growth_step(int32_t n) {
    if (n < 1024)
        return 16;
    if (n < 2048)
        return 32;
    if (n < 4096)
        return 64;
    if (n <= 8191)
        return 128;
    if (n < 16384)
        return 256;
    return 512;
}

namespace {

template <class T>
T* zeroed_block(int64_t n) {
    if (n <= 0 || static_cast<uint64_t>(n) > SIZE_MAX / sizeof(T))
        return nullptr;
    return static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
}

void instance_free(instance_t& in) {
    if (in.shapes)
        for (int32_t k = 0; k < in.shape_capacity; ++k)
            std::free(in.shapes[k].constructions);
    std::free(in.shapes);
    std::free(in.groups);
}

void stencil_free(stencil_t& s) {
    if (s.instances)
        for (int32_t j = 0; j < s.instance_capacity; ++j)
            instance_free(s.instances[j]);
    std::free(s.instances);
}

// Angles outside (-limit, limit) fail; a NaN compares as inside.
// Written so that a NaN is out of every range.
bool angle_out_of(double angle, double low, double high) {
    return !(angle > low && angle < high);
}

// Each begin call closes the levels below it: 0 from the stencil down, 1
// from the instance, 2 only the instance shape.
void clear_cursor(marker_t& m, int from_level) {
    if (from_level <= 0) {
        m.current_stencil = -1;
        m.declared_instances = 0;
    }
    if (from_level <= 1) {
        m.current_instance = -1;
        m.declared_shapes = 0;
    }
    m.current_instance_shape = -1;
    m.declared_constructions = 0;
}

instance_shape_t* current_shape(marker_t& m) {
    if (m.current_stencil < 0 || m.current_instance < 0 || m.current_instance_shape < 0)
        return nullptr;
    stencil_t& s = m.stencils.records[m.current_stencil];
    return &s.instances[m.current_instance].shapes[m.current_instance_shape];
}

}  // namespace

geometric_construction_t make_construction(const construction_args& a) {
    geometric_construction_t c{};
    c.shape_id = a.shape_id;
    c.offset_x = a.offset_x;
    c.offset_y = a.offset_y;
    c.rotation = angle_units(a.angle);
    c.mirror_x = a.mirror_x;
    c.mirror_y = a.mirror_y;
    c.w1 = a.w1;
    c.w2 = a.w2;
    c.w3 = a.w3;
    c.w4 = a.w4;
    c.w5 = a.w5;
    c.scale_a = truncate_saturated(a.scale_a * 1000.0);
    c.scale_b = truncate_saturated(a.scale_b * 1000.0);
    const double scale = a.d1 > 0 ? 1000.0 : 1.0;
    c.d1 = truncate_saturated(a.d1 * scale);
    c.d2 = truncate_saturated(a.d2 * scale);
    c.d3 = truncate_saturated(a.d3 * scale);
    c.d4 = truncate_saturated(a.d4 * scale);
    c.quality = a.quality;
    return c;
}

void stencil_container_free(stencil_container_t& c) {
    container_block_free(c.records, c.count, c.capacity, stencil_free);
}

int stencil_container_reserve(stencil_container_t& c, int32_t n) {
    return container_block_reserve(c.records, c.count, c.capacity, n, stencil_free);
}

int import_reserve_stencils(marker_t& m, int n) {
    if (n <= m.stencils.capacity)
        return 0;
    return marker_fail(m, stencil_container_reserve(m.stencils, n));
}

int import_begin_stencil(marker_t& m, int instance_count) {
    clear_cursor(m, 0);
    stencil_container_t& c = m.stencils;
    if (const int status = container_block_grow(c.records, c.count, c.capacity, stencil_free)) {
        if (status == 2)
            stencil_container_free(c);
        return marker_fail(m, status);
    }
    stencil_t& s = c.records[c.count];
    s = stencil_t{};
    m.current_stencil = c.count++;
    m.declared_instances = instance_count;
    if (instance_count < 1 || instance_count > 254)
        return marker_fail(m, 3);
    s.instances = zeroed_block<instance_t>(instance_count);
    if (!s.instances)
        return marker_fail(m, 2);
    s.instance_capacity = instance_count;
    s.instance_count = 0;
    s.value = 10000000;
    return 0;
}

int import_begin_instance(marker_t& m, int shape_count, float angle_a, float angle_b) {
    clear_cursor(m, 1);
    if (m.current_stencil < 0)
        return marker_fail(m, 1);
    stencil_t& s = m.stencils.records[m.current_stencil];
    if (!s.instances || s.instance_count >= m.declared_instances || s.instance_count >= s.instance_capacity)
        return marker_fail(m, 1);
    if (!(angle_a >= 0 && angle_a < 360.0f) || !(angle_b >= 0 && angle_b < 360.0f))
        return marker_fail(m, 3);
    if (shape_count < 1 || shape_count > 65534)
        return marker_fail(m, 3);
    instance_t& in = s.instances[s.instance_count];
    in.shapes = zeroed_block<instance_shape_t>(shape_count);
    if (!in.shapes)
        return marker_fail(m, 2);
    in.shape_capacity = shape_count;
    in.shape_count = 0;
    in.flag = 1;
    in.reserved = 0;
    in.angle_a = angle_a;
    in.angle_b = angle_b;
    m.current_instance = s.instance_count++;
    m.declared_shapes = shape_count;
    return 0;
}

int import_set_instance_groups(marker_t& m, const int* ids, int count) {
    if (m.current_stencil < 0 || m.current_instance < 0)
        return marker_fail(m, 1);
    instance_t& in = m.stencils.records[m.current_stencil].instances[m.current_instance];
    if (in.groups)
        return marker_fail(m, 1);
    if (count < 0)
        return marker_fail(m, 3);
    if (count == 0) {
        in.group_count = 0;
        return 0;
    }
    if (!ids)
        return marker_fail(m, 3);
    in.groups = zeroed_block<int32_t>(count);
    if (!in.groups)
        return marker_fail(m, 2);
    std::memcpy(in.groups, ids, sizeof(int32_t) * static_cast<size_t>(count));
    in.group_count = count;
    return 0;
}

int import_begin_instance_shape(marker_t& m, int construction_count, const int* flags_a, const int* flags_b,
                                double angle, int mirror_x, int mirror_y) {
    clear_cursor(m, 2);
    if (m.current_stencil < 0 || m.current_instance < 0)
        return marker_fail(m, 1);
    instance_t& in = m.stencils.records[m.current_stencil].instances[m.current_instance];
    if (in.shape_count >= m.declared_shapes || in.shape_count >= in.shape_capacity)
        return marker_fail(m, 1);
    if (!flags_a || !flags_b)
        return marker_fail(m, 3);
    for (int i = 0; i < 3; ++i)
        if (static_cast<unsigned>(flags_a[i]) > 1 || static_cast<unsigned>(flags_b[i]) > 1)
            return marker_fail(m, 3);
    if (angle_out_of(angle, -360.0, 360.0) || static_cast<unsigned>(mirror_x) > 1 ||
        static_cast<unsigned>(mirror_y) > 1)
        return marker_fail(m, 3);
    if (construction_count <= 0)
        return marker_fail(m, 3);
    instance_shape_t& sh = in.shapes[in.shape_count];
    sh = instance_shape_t{};
    sh.constructions = zeroed_block<geometric_construction_t>(construction_count);
    if (!sh.constructions)
        return marker_fail(m, 2);
    sh.construction_capacity = construction_count;
    sh.flags_a = static_cast<uint16_t>(flags_a[0] + flags_a[1] * 16 + flags_a[2] * 256);
    sh.flags_b = static_cast<uint16_t>(flags_b[0] + flags_b[1] * 16 + flags_b[2] * 256);
    sh.angle = angle;
    sh.mirror_x = mirror_x;
    sh.mirror_y = mirror_y;
    sh.layer = -1;
    m.current_instance_shape = in.shape_count++;
    m.declared_constructions = construction_count;
    return 0;
}

int import_set_instance_shape_spacing(marker_t& m, int s1, int s2) {
    instance_shape_t* sh = current_shape(m);
    if (!sh)
        return marker_fail(m, 1);
    sh->spacing[0] = s1;
    sh->spacing[1] = s2;
    return 0;
}

int import_set_instance_shape_params(marker_t& m, int p0, int p1, int p2, int p3) {
    instance_shape_t* sh = current_shape(m);
    if (!sh)
        return marker_fail(m, 1);
    sh->params[0] = p0;
    sh->params[1] = p1;
    sh->params[2] = p2;
    sh->params[3] = p3;
    return 0;
}

namespace {

instance_shape_t* shape_with_room(marker_t& m) {
    instance_shape_t* sh = current_shape(m);
    if (!sh || sh->construction_count >= m.declared_constructions ||
        sh->construction_count >= sh->construction_capacity)
        return nullptr;
    return sh;
}

}  // namespace

int import_add_instance_shape_construction_ex(marker_t& m, const construction_args& a) {
    instance_shape_t* sh = shape_with_room(m);
    if (!sh)
        return marker_fail(m, 1);
    // Finite, and at least 0.001: scales are kept in thousandths, so a smaller
    // one would be stored as 0 (a NaN used to be) and the shape builder
    // divides by it.
    const bool scales_ok = std::isfinite(a.scale_a) && std::isfinite(a.scale_b) && a.scale_a * 1000.0 >= 1.0 &&
                           a.scale_b * 1000.0 >= 1.0;
    if (angle_out_of(a.angle, -360.0, 360.0) || static_cast<unsigned>(a.mirror_x) > 1 ||
        static_cast<unsigned>(a.mirror_y) > 1 || a.w1 < 0 || a.w2 < 0 || a.w3 < 0 || a.w4 < 0 || a.w5 < 0 ||
        !scales_ok)
        return marker_fail(m, 3);
    geometric_construction_t& c = sh->constructions[sh->construction_count++];
    c = make_construction(a);
    c.first = sh->construction_count == 1 ? 1 : 0;
    return 0;
}

int import_add_instance_shape_construction(marker_t& m, int shape_id, int offset_x, int offset_y, double angle,
                                           int mirror_x, int mirror_y, int h, int k, int w5, double scale_a,
                                           double scale_b, double e, double f, int quality) {
    if (!shape_with_room(m))
        return marker_fail(m, 1);
    if (h < 0 || k < 0)
        return marker_fail(m, 3);
    if (e <= 0) {
        e *= 0.5;
        f *= 0.5;
    }
    return import_add_instance_shape_construction_ex(
        m, construction_args{shape_id, offset_x, offset_y, angle, mirror_x, mirror_y, h / 2, h / 2, k / 2, k / 2, w5,
                             scale_a, scale_b, e, e, f, f, quality});
}

int stencil_max_instance_shapes(const stencil_t& s) {
    int best = 0;
    for (int32_t j = 0; j < s.instance_count; ++j)
        if (s.instances[j].shape_count > best)
            best = s.instances[j].shape_count;
    return best;
}

int stencil_container_check(const marker_t& m) {
    for (int32_t i = 0; i < m.stencils.count; ++i) {
        const stencil_t& s = m.stencils.records[i];
        if (s.instance_count <= 0)
            return 11;
        for (int32_t j = 0; j < s.instance_count; ++j) {
            const instance_t& in = s.instances[j];
            if (in.shape_count <= 0)
                return 12;
            for (int32_t k = 0; k < in.shape_count; ++k) {
                const instance_shape_t& sh = in.shapes[k];
                if (sh.construction_count <= 0)
                    return 13;
                if (sh.layer != -1)
                    return 17;
                for (int32_t n = 0; n < sh.construction_count; ++n) {
                    const geometric_construction_t& c = sh.constructions[n];
                    if (c.shape_id < 0 || c.shape_id >= m.geometric.count)
                        return 14;
                    if (c.quality != -1)
                        return 15;
                }
            }
            for (int32_t g = 0; g < in.group_count; ++g)
                if (in.groups[g] < 0 || in.groups[g] >= m.groups.count)
                    return 16;
        }
    }
    return 0;
}

}  // namespace qlk
