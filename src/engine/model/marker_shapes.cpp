#include <cstdlib>
#include <cstring>

#include "engine/model/container_block.h"
#include "engine/model/marker_import.h"

namespace qlk {

namespace {

void shape_free(geometric_shape_t& s) {
    std::free(s.points);
    std::free(s.attributes);
    s = geometric_shape_t{};
}

}  // namespace

void geometric_container_free(geometric_container_t& c) {
    container_block_free(c.entries, c.count, c.capacity, shape_free);
}

int geometric_container_reserve(geometric_container_t& c, int32_t n) {
    return container_block_reserve(c.entries, c.count, c.capacity, n, shape_free);
}

int import_reserve_geometric_shapes(marker_t& m, int n) {
    if (n <= m.geometric.capacity)
        return 0;
    return marker_fail(m, geometric_container_reserve(m.geometric, n));
}

int import_add_geometric_shape(marker_t& m, point_list_t& scratch, outline_scanner_t& scanner, int type, int* id) {
    if (type == 0 && scratch.count() >= 3) {
        scan_outline(scanner, scratch, 1);
        engine_normalize_polygon_start(scratch.points);
    }
    geometric_container_t& c = m.geometric;
    if (const int status = container_block_grow(c.entries, c.count, c.capacity, shape_free)) {
        if (status == 2)
            geometric_container_free(c);
        return marker_fail(m, status);
    }
    const int count = scratch.count();
    const int minimum = type == 0 ? 3 : type == 1 ? 2 : 1;
    if (type < 0 || type > 2 || count < minimum)
        return marker_fail(m, 3);
    geometric_shape_t& s = c.entries[c.count];
    s = geometric_shape_t{};
    s.points = static_cast<point_t*>(std::malloc(sizeof(point_t) * static_cast<size_t>(count)));
    if (!s.points)
        return marker_fail(m, 2);
    std::memcpy(s.points, scratch.points.data(), sizeof(point_t) * static_cast<size_t>(count));
    s.type = type;
    s.point_count = count;
    if (id)
        *id = c.count;
    ++c.count;
    return 0;
}

int import_set_geometric_shape_attributes(marker_t& m, int id, const int* values, int count) {
    if (id < 0 || id >= m.geometric.count || (count > 0 && !values))
        return marker_fail(m, 3);
    geometric_shape_t& s = m.geometric.entries[id];
    if (count == 0) {
        std::free(s.attributes);
        s.attributes = nullptr;
        s.attribute_count = 0;
        return 0;
    }
    if (count != s.attribute_count || !s.attributes) {
        std::free(s.attributes);
        s.attributes = nullptr;
        s.attribute_count = 0;
        if (count < 0)
            return 2;
        s.attributes = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(count)));
        if (!s.attributes)
            return 2;
        s.attribute_count = count;
    }
    std::memcpy(s.attributes, values, sizeof(int32_t) * static_cast<size_t>(count));
    return 0;
}

int geometric_container_require_shape(const geometric_container_t& c) {
    return c.count <= 0 ? 5 : 0;
}

int geometric_container_check_shapes(const geometric_container_t& c) {
    for (int32_t i = 0; i < c.count; ++i) {
        const geometric_shape_t& s = c.entries[i];
        const std::span<const point_t> points(s.points, static_cast<size_t>(s.point_count));
        if (outline_self_intersects(points, s.type == 0 ? 1 : 0))
            return 18;
        if (s.type != 0)
            continue;
        // Exact: the caller's coordinates may span the whole int range, where
        // 32-bit differences and sums wrap and a large outline could pass
        // as a small one (or the reverse).
        __int128 sum = 0;
        for (int32_t k = 0; k < s.point_count; ++k) {
            const point_t a = s.points[k];
            const point_t b = s.points[(k + 1) % s.point_count];
            sum += static_cast<__int128>(int64_t{a.x} - b.x) * (int64_t{b.y} + a.y);
        }
        const __int128 area = sum / 2;
        if (area > -1000000 && area < 1000000)
            return 19;
    }
    return 0;
}

}  // namespace qlk
